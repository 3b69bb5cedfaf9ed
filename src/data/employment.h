#pragma once
// A worker's employment dates as the month's steps read them: the last day of
// employment ("Datum prekinitve delov. raz.", DEL:DATUMODHODA, 0 while employed),
// whether it ended before a pay month or within a year, and the text a clerk reads.

#include "data/tables_personnel.h"

#include <QDate>
#include <QString>

namespace data {

// The worker's last day of employment; invalid while employed.
QDate lastDayOfEmployment(const DELAVCI &worker);
// Whether the employment ended before the first day of this pay month (a run numbered
// past 12 is no calendar month: never).
bool employmentEndedBefore(const DELAVCI &worker, int year, int month);
// Whether the employment ended on or before the last day of `year`.
bool employmentEndedBy(const DELAVCI &worker, int year);
// "zadnji dan zaposlitve 30.11.2012"
QString lastDayText(const DELAVCI &worker);

} // namespace data
