#pragma once
// A worker's employment dates as the month's steps read them: the first day ("Datum
// nastopa na delo", DEL:DATUMPRIHODA) and the last ("Datum prekinitve delov. raz.",
// DEL:DATUMODHODA, 0 while employed), whether they leave him out of a pay run (a month,
// or a year's further run up to its pay month) or end his employment within a year, and
// the texts a clerk reads.

#include "data/perioddates.h"
#include "data/tables_payroll.h"
#include "data/tables_personnel.h"

#include <QDate>
#include <QString>

namespace data {

// The worker's last day of employment; invalid while employed.
QDate lastDayOfEmployment(const DELAVCI &worker);
// The days a pay run is judged by, whether a worker belongs in it: a calendar month's
// own days; a year's further run's (a month past 12: a holiday allowance, another
// payment) from its year's first day to the last day of the pay month its header names
// ("Leto plače", "Mesec plače"), or to its year's last day when it names none (or one
// before its year). A worker employed on none of them is not prepared into the run.
struct RunDays {
    int year = 0, month = 0;       // the run
    int payYear = 0, payMonth = 0; // a further run's pay month, where it names one taken
    DateSpan days;                 // invalid for a run that is not valid
    // "v 12. mesecu 2012", "od 01.01.2012 do 30.06.2012 (do konca meseca plače 6/2012)",
    // "v letu 2012"
    QString text() const;
};
RunDays runDays(int year, int month, int payYear = 0, int payMonth = 0);
// The same, the pay month read from the run's header (none without a header). Throws
// mz::StoreError.
RunDays runDays(mz::Store &store, int year, int month);

// Whether the employment ended before the first of `days`.
bool employmentEndedBefore(const DELAVCI &worker, const DateSpan &days);
// Whether the employment begins after the last of `days`.
bool employmentBeginsAfter(const DELAVCI &worker, const DateSpan &days);
// Whether he is employed on none of `days`: his employment ended before them or begins
// after them. Every step of a run leaves such a worker out of it, by this one rule.
bool employedOnNoDayOf(const DELAVCI &worker, const DateSpan &days);
// The date that leaves him out of `days`: "zadnji dan zaposlitve 30.11.2012" or "prvi
// dan zaposlitve 16.07.2012".
QString notEmployedText(const DELAVCI &worker, const DateSpan &days);
// The same for the calendar month `year`/`month` (never for a run numbered past 12).
bool employmentBeginsAfter(const DELAVCI &worker, int year, int month);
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
