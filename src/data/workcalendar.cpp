/*
 * Counts weekdays and the holidays among them by walking a span day by day. monthDays() turns a
 * month into its first and last day for daysBetween(), which looks each weekday up in the lists of
 * workFreeHolidays(). The feasts that move are offsets from easterSunday().
 */
#include "data/workcalendar.h"

#include <algorithm>

namespace data {

QDate easterSunday(int year)
{
    // The anonymous Gregorian computus.
    const int a = year % 19, b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    // h + l counts the days from 22 March to Easter: 2012 gives h = 17, l = 0, m = 0, so 131 / 31
    // = month 4 and 131 % 31 + 1 = day 8.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QList<QDate> workFreeHolidays(int year)
{
    const QDate easter = easterSunday(year);
    // clang-format off
    QList<QDate> days = {QDate(year, 1, 1),  QDate(year, 2, 8),   easter,              easter.addDays(1),
                         QDate(year, 4, 27), QDate(year, 5, 1),   QDate(year, 5, 2),   easter.addDays(49),
                         QDate(year, 6, 25), QDate(year, 8, 15),  QDate(year, 10, 31), QDate(year, 11, 1),
                         QDate(year, 12, 25), QDate(year, 12, 26)};
    // clang-format on
    // The second day of the New Year was a working day from 2013 to 2016.
    if (year < 2013 || year > 2016)
        days << QDate(year, 1, 2);
    // 2 January is appended last and Easter's dates move, so date order needs the sort.
    std::sort(days.begin(), days.end());
    return days;
}

MonthDays daysBetween(const QDate &first, const QDate &last)
{
    MonthDays m;
    if (!first.isValid() || !last.isValid())
        return m;
    // A span may cross New Year, so the holidays of each year it touches are gathered first.
    QList<QDate> holidays;
    for (int year = first.year(); year <= last.year(); ++year)
        holidays << workFreeHolidays(year);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        ++m.weekdays;
        if (holidays.contains(day))
            ++m.holidays;
    }
    return m;
}

MonthDays monthDays(int year, int month)
{
    const QDate first(year, month, 1);
    if (month < 1 || month > 12 || !first.isValid())
        return {};
    // April 2012 runs from the 1st to 1 May less a day: 21 weekdays, 2 of them holidays (9 and 27
    // April).
    return daysBetween(first, first.addMonths(1).addDays(-1));
}

} // namespace data
