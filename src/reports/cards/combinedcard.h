#pragma once
// The combined worker card: one worker's hours and amounts of a span of months of one
// year in 22 fixed categories (regular work, waiting, substitution, holidays, leave,
// supplements, overtime, sick pay, disability pay, holiday allowance, benefits in kind
// and three sums), and its print lines, written under a mark of their own into
// KARTONDELAVCA for the report and deleted after it.

#include "data/listing/printing.h"
#include "platform/core/decimal.h"
#include "platform/core/job.h"
#include "platform/store/store.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <memory>

namespace reports::cards {

// One line of the combined card. A line without hour codes has no hours field.
struct CombinedCategory {
    QString line;            // "001" ... "022"
    QString text;            // the printed text (KAR:OPIS), blanks kept
    QString label;           // the window's label
    QStringList hourCodes;   // the pay codes whose quantities are its hours
    QStringList amountCodes; // the pay codes whose gross is its amount
    QList<int> hourLines;    // for a sum of lines: the lines (1-based) whose hours it adds
    QList<int> amountLines;  // ... and whose amounts
    bool hasHours() const { return !hourCodes.isEmpty() || !hourLines.isEmpty(); }
};

constexpr int kCombinedLines = 22;

// The 22 lines in order.
const QList<CombinedCategory> &combinedCategories();

// The figures of the 22 lines (index 0 is line "001"); a line without hours keeps 0.
struct CombinedFigures {
    std::array<mz::Decimal, kCombinedLines> hours{}, amounts{};
};

struct CombinedSpan {
    qint32 year = 0;
    qint32 fromMonth = 1;
    qint32 toMonth = 15;
    qint32 worker = 0;
};

// "F3 Izračun": the worker's items of the span (every kind of run; an item without its
// slip counts too), counted and summed by code in one reading of the items' key by
// year and worker, the codes' sums added by the category table, then the three sums of
// lines. `job` gets the count of the worker's items first and the end.
CombinedFigures combinedCard(mz::Store &store, const CombinedSpan &span, mz::JobControl &job);

// "F9 &Izpis": the 22 print lines of `figures` for `worker` under `mark` (hours in
// KOLICINA_1, the amount in BOD_1, every other cell 0), in one transaction.
void writeCombinedLines(mz::Store &store, qint32 worker, qint32 mark, const CombinedFigures &figures);

// Name "R_ZdruzeniKartonDelavcev", "Napredovanje..." with "Prekliči", progress and title
// "Karton delavca", print job "Obrazec_PL", dialog "Izberi Tiskalnik"; A4 portrait.
mz::report::ReportInfo combinedInfo();

// R_ZdruzeniKartonDelavcev: the print lines of `worker` under `mark` on one page, with the
// first company in the file, ruled lines, hours and amounts blank when zero.
std::unique_ptr<data::listing::ListingReport> combinedReport(const QString &databasePath, const CombinedSpan &span,
                                                             qint32 mark);

} // namespace reports::cards
