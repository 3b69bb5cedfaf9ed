#pragma once
// What the universal payment order (UPN) form takes of a recipient's or a payer's name,
// street and place: 33 characters a line. A longer text prints its first 33, so the
// windows where such a text is typed say so (mz::FormField::printedWithin).

#include <QString>

namespace codelists {

inline constexpr int kUpnLineLength = 33;

// The form as those windows name it.
inline QString upnFormName() { return QStringLiteral("Nalog UPN"); }

} // namespace codelists
