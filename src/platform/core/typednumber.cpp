/*
 * Checks grouping points by their positions and joins the groups; whether the characters are
 * digits is left to the caller.
 */
#include "platform/core/typednumber.h"

#include <QList>
#include <QStringView>

namespace mz {

bool ungroupWhole(const QString &text, QString *digits)
{
    QStringView t = QStringView(text).trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t = t.mid(1);
    if (!t.contains(QLatin1Char('.'))) {
        *digits = negative ? QLatin1Char('-') + t.toString() : t.toString();
        return true;
    }
    const QList<QStringView> groups = t.split(QLatin1Char('.'));
    QString out = negative ? QStringLiteral("-") : QString();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        // "12.345" splits into "12" and "345" and passes; "1.23" fails because "23" is not three
        // long.
        if (i == 0 ? (g.isEmpty() || g.size() > 3) : g.size() != 3)
            return false;
        out += g;
    }
    *digits = out;
    return true;
}

} // namespace mz
