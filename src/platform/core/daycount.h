#pragma once
// Dates are held as QDate in memory and, in the store and wherever the program
// computes on day numbers, as the day count: days since 28 December 1800,
// 0 meaning "no date". This is the one place where the two meet.

#include <QDate>

namespace mz {

// 0 for a null or invalid date.
int dayNumber(const QDate &d);
// A null QDate for 0 (and for negative numbers).
QDate dateFromDayNumber(int days);
// "d6." display form: "14.12.2026"; blank for a null date when blankWhenNull.
QString dateDisplay(const QDate &d, bool blankWhenNull = true);

} // namespace mz
