#pragma once
// Control characters in texts: no text the program keeps or files holds one (a pasted
// line break would split a fixed-width record, an escape has no meaning in a name).

#include <QString>
#include <QStringView>

namespace mz {

// A control character: C0, DEL or C1.
inline bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
// The position of the first control character of `s`, or -1.
qsizetype firstControlCharacter(QStringView s);
// `s` as one line: each run of line breaks and tabs becomes one blank, any other control
// character goes.
QString withoutControlCharacters(const QString &s);

} // namespace mz
