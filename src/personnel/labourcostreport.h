#pragma once
// R_KE_StroskiDela ("Stroški dela"): the labour-cost rows of one year by month and
// worker, each a block of four lines in fifteen columns on a landscape page, without
// totals. Reads only; a year without rows prints nothing (the chain's notice that the
// report is empty).

#include "data/listing/printing.h"

#include <QDateTime>

#include <memory>

namespace personnel {

struct LabourCostReportInput {
    qint32 year = 0;        // the working year when the report starts
    qint16 company = 0;     // CFG:SIFRA of the company in the header
    QDateTime started;      // the date and time stamp of the page header
};

// Name "R_KE_StroskiDela", progress "Kadrovska evidenca - Stroški dela" in "Potek..."
// with "Prekliči", title "Evidenca stroškov dela", landscape.
mz::report::ReportInfo labourCostInfo();

std::unique_ptr<data::listing::ListingReport> labourCostReport(const QString &databasePath,
                                                               const LabourCostReportInput &in);

} // namespace personnel
