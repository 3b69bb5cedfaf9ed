#pragma once
// R_Kvote_Placa ("OBRAČUN KVOTE ZA INVALIDE"): one page of a pay run's disabled-workers
// quota. Every figure but one is the run's as the pay-slip run stored it; line 6's base
// is the minimum pay times the share of it due per unfilled place, as set today. Reads
// only; a run that is not stored prints nothing (the chain's notice that the report is
// empty).

#include "data/listing/printing.h"
#include "platform/core/decimal.h"

#include <QDate>
#include <QString>

#include <memory>

namespace reports::runprints {

struct QuotaStatementInput {
    int year = 0;
    int month = 0;
    mz::Decimal minimumPayShare;   // % of the minimum pay due per unfilled place (the setting)
    QDate today;                   // printed beside the company's place
};

// Line 6's base: minimum pay × share / 100, to the cent.
mz::Decimal quotaMinimumPayBase(const mz::Decimal &minimumPay, const mz::Decimal &share);

// Name "R_Kvote_Placa", progress "Kvota" in "Napredovanje..." with "Prekliči", title "Kvota".
mz::report::ReportInfo quotaInfo();

// The statement of the run `in.year`/`in.month` with the first company of the table,
// read through a connection of its own to `databasePath`.
std::unique_ptr<data::listing::ListingReport> quotaReport(const QString &databasePath, const QuotaStatementInput &in);

} // namespace reports::runprints
