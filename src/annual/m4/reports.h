#pragma once
// The two printed M-4 reports of a year: R_M4_Obrazec ("M4 obrazec"), one landscape line
// per year row with its worker, and R_M4_Promet ("M4 promet"), the month rows grouped by
// worker. Both head the page with the company and its post office (read once) and number
// their lines over the whole report; neither has totals. Columns 8 and 9 are headed in
// the year's currency: "SIT" up to 2006, "EUR" after.

#include "data/listing/printing.h"
#include "data/tables.h"

#include <QDate>
#include <QString>

#include <memory>

namespace annual::m4 {

// A year row with its worker's EMŠO and name (blank for a missing worker).
struct FormLine {
    M4 row;
    QString emso, name;
};
// A month row with its worker and the year of the worker's year row (0 without one).
struct MonthLine {
    PM4 row;
    qint32 yearRowYear = 0;
    QString emso, name;
};

// The currency that heads the amount columns of a year's reports.
QString currencyHeading(qint32 year);

mz::report::ReportInfo formInfo();    // "R_M4_Obrazec", "M4 obrazec", landscape
mz::report::ReportInfo monthsInfo();  // "R_M4_Promet", "M4 promet", portrait

// The reports of `year`, printed on `today`, read through a connection of their own.
std::unique_ptr<data::listing::StoreReport<FormLine>> formReport(const QString &databasePath, qint32 year,
                                                                  const QDate &today);
std::unique_ptr<data::listing::StoreReport<MonthLine>> monthsReport(const QString &databasePath, qint32 year);

} // namespace annual::m4
