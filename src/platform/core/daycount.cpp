#include "platform/core/daycount.h"

#include <limits>

namespace mz {

namespace {
// Day 0 of the count: 28 December 1800.
const qint64 kDayZero = QDate(1800, 12, 28).toJulianDay();
} // namespace

int dayNumber(const QDate &d)
{
    if (!d.isValid()) return 0;
    qint64 n = d.toJulianDay() - kDayZero;
    // days on or before day 0 have no number: they read as "no date"
    if (n <= 0 || n > std::numeric_limits<int>::max()) return 0;
    return int(n);
}

QDate dateFromDayNumber(int days)
{
    if (days <= 0) return QDate();
    return QDate::fromJulianDay(kDayZero + days);
}

QString dateDisplay(const QDate &d, bool blankWhenNull)
{
    if (!d.isValid()) return QString(); // no date shows as blank either way
    int year, month, day;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return QString::asprintf("%02d.%02d.%04d", day, month, year);
    // "dd.mm.yyyy" set digit by digit: reports print tens of thousands of dates
    QString out(10, QLatin1Char('.'));
    QChar *c = out.data();
    auto two = [](QChar *at, int n) {
        at[0] = QLatin1Char(char('0' + n / 10));
        at[1] = QLatin1Char(char('0' + n % 10));
    };
    two(c, day);
    two(c + 3, month);
    two(c + 6, year / 100);
    two(c + 8, year % 100);
    return out;
}

} // namespace mz
