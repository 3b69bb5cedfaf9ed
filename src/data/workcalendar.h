#pragma once
// The working days of a month in Slovenia: its weekdays, and the public holidays that
// are work-free days and fall on one of them. A header counts the holidays among the
// month's days ("Število dni" holds both, "Število praznikov" the holidays of them).

#include <QDate>
#include <QList>

namespace data {

struct MonthDays {
    int weekdays = 0; // Monday to Friday, holidays included
    int holidays = 0; // work-free public holidays on a weekday
};

// The month's days; none for a month outside 1 to 12.
MonthDays monthDays(int year, int month);
// The weekdays and the holidays among them from `first` to `last`, both included; none
// when `last` is before `first`.
MonthDays daysBetween(const QDate &first, const QDate &last);

// The work-free public holidays of the year, in date order: New Year (1 and 2 January,
// 2 January not from 2013 to 2016), Prešeren Day (8 February), Easter Sunday and
// Monday, the Day of Uprising Against Occupation (27 April), Labour Day (1 and 2 May),
// Whit Sunday, Statehood Day (25 June), the Assumption (15 August), Reformation Day
// (31 October), the Day of Remembrance (1 November), Christmas (25 December) and
// Independence and Unity Day (26 December).
QList<QDate> workFreeHolidays(int year);

// Easter Sunday of the Gregorian calendar.
QDate easterSunday(int year);

} // namespace data
