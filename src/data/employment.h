#pragma once
// A worker's employment dates as the month's steps read them: the first day ("Datum
// nastopa na delo", DEL:DATUMPRIHODA) and the last ("Datum prekinitve delov. raz.",
// DEL:DATUMODHODA, 0 while employed), whether they leave him out of a pay month or end
// his employment within a year, and the texts a clerk reads.

#include "data/perioddates.h"
#include "data/tables_personnel.h"

#include <QDate>
#include <QString>

namespace data {

// The worker's last day of employment; invalid while employed.
QDate lastDayOfEmployment(const DELAVCI &worker);
// Whether the employment ended before the first day of this pay month (a run numbered
// past 12 is no calendar month: never).
bool employmentEndedBefore(const DELAVCI &worker, int year, int month);
// Whether the employment begins after the last day of this pay month (a run numbered
// past 12 is no calendar month: never).
bool employmentBeginsAfter(const DELAVCI &worker, int year, int month);
// Whether he is employed on none of the pay month's days: his employment ended before
// it or begins after it. The month's steps leave such a worker out of it, by this one
// rule.
bool employedOnNoDayOf(const DELAVCI &worker, int year, int month);
// The date that leaves him out of the month: "zadnji dan zaposlitve 30.11.2012" or
// "prvi dan zaposlitve 16.07.2012".
QString notEmployedText(const DELAVCI &worker, int year, int month);
// Whether the employment ended on or before the last day of `year`.
bool employmentEndedBy(const DELAVCI &worker, int year);
// The days of the calendar month `year`/`month` the worker is employed on: from his
// first day ("Datum nastopa na delo", DEL:DATUMPRIHODA; none: before the month) to his
// last, within the month. Not valid when he is employed on none of them (or for a run
// numbered past 12, which is no calendar month).
DateSpan employedDaysOf(const DELAVCI &worker, int year, int month);
// Whether he is employed on only part of the calendar month (a first or last day within
// it, or none of its days).
bool employedPartOfMonth(const DELAVCI &worker, int year, int month);
// "prvi dan zaposlitve 15.05.2012", "zadnji dan zaposlitve 15.05.2012" or both, the dates
// that cut the month `year`/`month` short; the same words for a man and a woman.
QString partOfMonthText(const DELAVCI &worker, int year, int month);

// "zadnji dan zaposlitve 30.11.2012"
QString lastDayText(const DELAVCI &worker);

} // namespace data
