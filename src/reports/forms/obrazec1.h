#pragma once
// The monthly pay forms of a run: R_Obrezec_1 ("OBRAZEC  1", eleven lines in three
// sections under the agency's box), R_Obrezec_1_Z ("OBRAZEC  1-Z", its first six lines,
// the kind of payout and the stored control total) and R_Obrezec_1_ZAP_M ("OBRAZEC
// 1-ZAP/M", twenty-eight lines). Each prints the lines the pay-slip run stored, blank
// when zero, counts of employees with two decimals and amounts in whole units. The
// thirteen amounts of 1-ZAP/M for a run of 2006 kept in tolars and printed in euros (its
// December run and the further runs of that year) are converted on the copy read for
// printing; nothing is written back.

#include "reports/forms/formframe.h"

namespace reports::forms {

const QList<FormLine> &obrazec1Lines();
const QList<FormLine> &obrazec1ZLines();
const QList<FormLine> &obrazec1ZapMLines();

// "zneski v SIT brez stotinov" for a run stored in tolars, else "zneski v EUR brez centov".
QString wholeUnitsNote(int year);

// A 1-ZAP/M line's value as printed for the run of `year`/`month`.
mz::Decimal zapMValue(const FormLine &line, const PLACA &run, int year, int month);

std::unique_ptr<data::listing::ListingReport> obrazec1Report(const QString &databasePath, const FormRun &run);
std::unique_ptr<data::listing::ListingReport> obrazec1ZReport(const QString &databasePath, const FormRun &run);
std::unique_ptr<data::listing::ListingReport> obrazec1ZapMReport(const QString &databasePath, const FormRun &run);

} // namespace reports::forms
