#pragma once
// R_DopustPregled ("Seznam porabljenega dopusta"): the annual-leave items (pay code
// "010") of one worker in a period, each with its hours and the whole days they make,
// and their sums after the last line. Reads only; no item prints nothing (the chain's
// notice that the report is empty).

#include "data/listing/printing.h"
#include "data/listing/selection.h"

#include <memory>

namespace personnel {

// The pay code of annual leave.
inline const QString kLeaveCode = QStringLiteral("010");

struct LeaveReviewInput {
    int fromYear = 0;
    int toYear = 0;
    int fromMonth = 0;
    int toMonth = 0;
    qint32 worker = 0;
    qint32 generalHoursPerDay = 0;   // GLO:URNADAN, for a worker whose own is 0
    qint16 company = 0;              // CFG:SIFRA of the company in the header and footer

    data::listing::Selection selection() const { return {fromYear, fromMonth, toYear, toMonth, worker}; }
};

// The worker's leave items of the period (PLI rows).
mz::Where leaveItems(const data::listing::Selection &period, qint32 worker);

// Name "R_DopustPregled", progress "Dopust ", title "Kode za delavca in obdobje", print
// job "Izpis kode plač".
mz::report::ReportInfo leaveReviewInfo();

std::unique_ptr<data::listing::ListingReport> leaveReviewReport(const QString &databasePath,
                                                                const LeaveReviewInput &in);

} // namespace personnel
