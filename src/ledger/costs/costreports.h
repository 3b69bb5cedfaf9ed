#pragma once
// The printed pay slips of one cost carrier (R_VudarSN) or one cost place (R_VudarSM)
// over a period: one line per slip with its gross and net pay, both contributions and
// the four net allowances, the totals of the eight amounts after the last slip, and a
// page header with the company, the code's name and the period. Landscape A4.

#include "data/listing/printing.h"
#include "data/listing/selection.h"
#include "ledger/costs/costslips.h"

#include <QDateTime>

#include <memory>

namespace ledger::costs {

// The report over the database at `databasePath`, for a copy of the selection (its
// recipient is the code), headed by company `company`, printed at `printedAt`.
std::unique_ptr<data::listing::ListingReport> costSlipReport(CostDimension d, const QString &databasePath,
                                                             const data::listing::Selection &selection,
                                                             qint16 company,
                                                             const QDateTime &printedAt = QDateTime::currentDateTime());

// The name of a company record, of a cost carrier and of a cost place; blank when
// there is no such row. Throw mz::StoreError.
QString companyName(mz::Store &store, qint16 company);
QString costCodeName(mz::Store &store, CostDimension d, qint32 code);

} // namespace ledger::costs
