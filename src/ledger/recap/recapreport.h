#pragma once
// The printed recapitulation of one run per cost carrier (R_Placa_Po_SN) or per cost
// place (R_Placa_Po_SM): one line per code with its name and four sums, a page header
// with the company, the title, the period and the page number, and a page footer with
// the running totals of every line printed so far (the last page's are the run's).

#include "data/listing/printing.h"
#include "data/listing/selection.h"
#include "ledger/recap/recap.h"

#include <QDateTime>

#include <memory>

namespace ledger::recap {

// The report of run `run` over the database at `databasePath`, for the period the run
// was built of, headed by company `company`, printed at `printedAt`.
std::unique_ptr<data::listing::ListingReport> recapReport(CostDimension d, const QString &databasePath, qint32 run,
                                                          const data::listing::Selection &period, qint16 company,
                                                          const QDateTime &printedAt = QDateTime::currentDateTime());

} // namespace ledger::recap
