#pragma once
// R_KartonDelavcev: one worker's card of a build, landscape, three lines per row (gross,
// net and quantity under each month, the further runs and "Skupaj"), the card's summary
// rows "998" and "999" as ordinary rows after the pay codes; no totals. A worker without
// rows prints nothing (the chain's notice that the report is empty).

#include "data/listing/printing.h"
#include "reports/cards/cardbuild.h"

#include <QDateTime>

#include <memory>

namespace reports::cards {

// The headings of the sixteen columns in print order ("Januar" ... "Ostalo 3", "Skupaj").
QStringList cardColumnHeadings();

// Name "R_KartonDelavcev", "Potek..." with "Prekliči", progress "Karton delavca", title
// "Karton delavca", print job "Karton delavca", dialog "Izberi tiskalnik"; A4 landscape.
mz::report::ReportInfo cardInfo();

struct CardReportInput {
    CardSpan span;
    qint32 worker = 0;
    qint32 mark = 0;         // the build whose rows are printed
    qint16 company = 0;      // CFG:SIFRA of the company named in the header
    QDateTime opened;        // when the report was started, printed in the header
};

std::unique_ptr<data::listing::ListingReport> cardReport(const QString &databasePath, const CardReportInput &in);

} // namespace reports::cards
