#pragma once
// The one message for a number that was stored by other means than the program's own
// forms (an older version, an import, a hand edit) and that its field cannot hold: a
// column of the store, a key of a settings file. The clerk reads the field by the label
// the form shows and what is stored there, so that he can find and mend it.

#include <QString>

namespace mz {

// "»Bruto« delavca Novak Janez (12) ni število, ki ga polje lahko hrani: shranjeno je
// »abc«." `whose` may be blank.
QString unreadableNumberText(const QString &field, const QString &whose, const QString &stored);
// The same without its full stop, for a message that lists it among others.
QString unreadableNumberPhrase(const QString &field, const QString &whose, const QString &stored);

} // namespace mz
