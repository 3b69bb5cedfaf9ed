#pragma once
// R_Obrazec_PL ("OBRAČUN PLAČ"): the company's identification, the run's paid month, pay
// date and number of payouts in the page header, the four OBR-PL lines as the pay-slip
// run stored them in a ruled table, and the place and date of issue in the page footer.

#include "reports/forms/formframe.h"

namespace reports::forms {

// The four lines: their rows in the table, their texts and the run's fields.
const QList<FormLine> &obrazecPlLines();

// "Ljubljana, 13.12.2012": the company's town and the day it is printed.
QString placeOfIssue(const PODJETJE &cfg, const QDate &today);

std::unique_ptr<data::listing::ListingReport> obrazecPlReport(const QString &databasePath, const FormRun &run);

} // namespace reports::forms
