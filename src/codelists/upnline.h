#pragma once
// What the universal payment order (UPN) form takes of a recipient's or a payer's name,
// street and place: 33 characters a line; of a purpose 42, of a reference after its model
// 22. A longer text prints its first ones, so the windows that show or take such a text
// say so (mz::FormField::printedWithin).

#include <QString>

namespace codelists {

inline constexpr int kUpnLineLength = 33;
inline constexpr int kUpnPurposeLength = 42;
inline constexpr int kUpnReferenceLength = 22;

// The form as those windows name it.
inline QString upnFormName() { return QStringLiteral("Nalog UPN"); }

} // namespace codelists
