/*
 * Turns typed day, month and year into a QDate, which itself turns out invalid for an impossible
 * day.
 */
#include "platform/core/typeddate.h"

#include <QStringList>

#include <algorithm>

namespace mz {

QDate parseTypedDate(const QString &text)
{
    const QString t = text.trimmed();
    // Eight digits are day, month, year: "10122012" gives 10 December 2012.
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    const QStringList parts = t.split(u'.');
    if (parts.size() != 3 || parts[2].trimmed().size() != 4)
        return QDate();
    int n[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        // toInt accepts a sign, so "+1.2.2012" has to be refused here.
        if (!ok || parts[i].trimmed().startsWith(u'+') || parts[i].trimmed().startsWith(u'-'))
            return QDate();
    }
    return QDate(n[2], n[1], n[0]);
}

} // namespace mz
