/*
 * Drops only spaces and tabs at the end; a trailing newline stays.
 */
#include "platform/core/text.h"

namespace mz {

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == QLatin1Char(' ') || s[n - 1] == QLatin1Char('\t'))) --n;
    return n == s.size() ? s : s.left(n);
}

} // namespace mz
