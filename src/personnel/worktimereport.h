#pragma once
// R_KE_IzrabaDelovnegaCasa ("Evidenca izrabe delovnega časa"): the working-time rows of
// one year and month, a group per worker (in worker order; a worker's rows in the
// order they were entered), one line per row and no totals. Reads only; a month
// without rows prints nothing (the chain's notice that the report is empty).

#include "data/listing/printing.h"

#include <QDateTime>

#include <memory>

namespace personnel {

struct WorkTimeReportInput {
    qint32 year = 0;        // the working period when the report starts
    qint32 month = 0;
    qint16 company = 0;     // CFG:SIFRA of the company in the header
    QDateTime started;      // the date and time stamp of the page header
};

// Name "R_KE_IzrabaDelovnegaCasa", progress "Kadrovska evidenca - Izraba časa" in
// "Potek..." with "Prekliči", title "Evidenca izrabe delovnega časa".
mz::report::ReportInfo workTimeReportInfo();

std::unique_ptr<data::listing::ListingReport> workTimeReport(const QString &databasePath,
                                                             const WorkTimeReportInput &in);

} // namespace personnel
