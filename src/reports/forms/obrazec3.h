#pragma once
// R_Obrezec_3 ("OBRAZEC  3", the holiday allowance): the payer's identification with its
// post office, and the nine form lines of the run as the pay-slip run stored them, counts
// of employees included, each with two decimals and blank when zero. One page.

#include "reports/forms/formframe.h"

namespace reports::forms {

const QList<FormLine> &obrazec3Lines();

std::unique_ptr<data::listing::ListingReport> obrazec3Report(const QString &databasePath, const FormRun &run);

} // namespace reports::forms
