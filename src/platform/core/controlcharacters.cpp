/*
 * Finds control characters and turns a text into a single line without them.
 */
#include "platform/core/controlcharacters.h"

namespace mz {

qsizetype firstControlCharacter(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (isControlCharacter(s[i].unicode()))
            return i;
    return -1;
}

QString withoutControlCharacters(const QString &s)
{
    // A text without control characters is returned as it is, with no rebuilding.
    if (firstControlCharacter(s) < 0)
        return s;
    QString out;
    out.reserve(s.size());
    // Remembers that the current run already has its blank: "a\r\n\tb" becomes "a b", not three
    // blanks.
    bool inBreak = false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == u'\t') {
            if (!inBreak)
                out += QLatin1Char(' ');
            inBreak = true;
            continue;
        }
        inBreak = false;
        if (!isControlCharacter(u))
            out += c;
    }
    return out;
}

} // namespace mz
