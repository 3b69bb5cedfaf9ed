#pragma once
// R_KE_Delavci ("Evidenca zaposlenih delavcev"): every active worker by name, each as a
// block of personal data with the three marks (disabled, partly retired, working for
// another employer), followed by a block per employment contract and then a block per
// work permit of the worker. Reads only; no active worker prints nothing (the chain's
// notice that the report is empty).

#include "data/listing/printing.h"

#include <QDateTime>

#include <memory>

namespace personnel {

struct StaffReportInput {
    qint16 company = 0;     // CFG:SIFRA of the company in the header
    QDateTime started;      // the date and time stamp of the page header
};

// Name "R_KE_Delavci", progress "Kadrovska evidenca - Delavci" in "Potek..." with
// "Prekliči", title "Evidenca zaposlenih delavcev", landscape.
mz::report::ReportInfo staffReportInfo();

std::unique_ptr<data::listing::ListingReport> staffReport(const QString &databasePath, const StaffReportInput &in);

// A postal code as printed: the number without leading zeros ("1000"), a code that is
// no number as it stands.
QString postalCodeText(const QString &code);

} // namespace personnel
