#pragma once
// R_SpPrispevkiRek ("REKAPITULACIJA PRISPEVKOV IN DAVKOV"): the sole proprietor's summary
// of a run's contributions and taxes as the pay-slip run stored it, by group, with each
// group's sums and the total of every amount. Adds up what is stored and computes
// nothing; a year and month without rows print nothing (the chain's notice that the
// report is empty).

#include "data/listing/printing.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace reports::runprints {

struct ContributionsInput {
    int year = 0;
    int month = 0;
    qint16 company = 0;     // CFG:SIFRA of the company in the header
    QDateTime opened;       // the date and time stamp of the page header
};

// A rate: "22,100%", a leading minus, blank when 0.
QString contributionRateText(const mz::Decimal &rate);
// An amount: "1.234,56", a leading minus, 0,00 for 0.
QString contributionAmountText(const mz::Decimal &amount);
// The company's postal code as a number of up to five digits, blank when it is none.
QString postalCodeNumber(const QString &code);

// Name "R_SpPrispevkiRek", progress "Rekapitulacija prispevkov za s.p." in "Potek..."
// with "Prekliči", title "Rekapitulacija prispevkov", print job "Rekapitulacija
// prispevkov", printer dialog "Izberi tiskalnik".
mz::report::ReportInfo contributionsInfo();

// The summary of `in.year`/`in.month`, read through a connection of its own to
// `databasePath`.
std::unique_ptr<data::listing::ListingReport> contributionsReport(const QString &databasePath,
                                                                  const ContributionsInput &in);

} // namespace reports::runprints
