#pragma once
// R_Rekapitulacija_Vudar: a pay run's recapitulation lines in print order under a page
// header with the run's month and the company, the subtotals and totals set off by rules
// and bold lines. Reads only; a month without lines prints nothing (the chain's notice
// that the report is empty).

#include "data/listing/printing.h"
#include "data/tables.h"

#include <QString>

#include <memory>

namespace reports::runprints {

// "2012/ 6": the year in four digits, a slash, the month in two places without a leading
// zero; a run that is not stored gives "0000/ 0".
QString runPeriodText(int year, int month);

// Where a line's code puts a rule and whether it prints bold.
struct RecapitulationLineStyle {
    bool ruleBefore = false;
    bool bold = false;
    bool ruleAfter = false;
};
RecapitulationLineStyle recapitulationLineStyle(const QString &code);

// Name "R_Rekapitulacija_Vudar", progress "Rekapitulacija plače" in "Napredovanje..."
// with "Prekini", title "Rekapitulacija plače".
mz::report::ReportInfo recapitulationInfo();

// The recapitulation of `year`/`month` with the company `company` (CFG:SIFRA) in its
// header, read through a connection of its own to `databasePath`.
std::unique_ptr<data::listing::ListingReport> recapitulationReport(const QString &databasePath, int year, int month,
                                                                   qint16 company);

} // namespace reports::runprints
