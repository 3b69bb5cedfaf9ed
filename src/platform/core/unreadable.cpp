/*
 * Builds the message in one phrase function, to which the text version adds the full stop.
 */
#include "platform/core/unreadable.h"

#include "platform/core/controlcharacters.h"

namespace mz {

QString unreadableNumberPhrase(const QString &field, const QString &whose, const QString &stored)
{
    const QString who = withoutControlCharacters(whose);
    // All three values are filled in at once, so a "%3" inside one stays as it is.
    return QStringLiteral("»%1«%2 ni število, ki ga polje lahko hrani: shranjeno je »%3«")
        .arg(field, who.isEmpty() ? QString() : QLatin1Char(' ') + who, withoutControlCharacters(stored));
}

QString unreadableNumberText(const QString &field, const QString &whose, const QString &stored)
{
    return unreadableNumberPhrase(field, whose, stored) + QLatin1Char('.');
}

} // namespace mz
