#pragma once
// The pay-slip items of a range of pay codes over a period: of every worker (the
// pay-code review, its codes taken as numbers and kept in the listing selection) or of
// one worker (codes compared as three-character texts, so "1" comes after "001" and
// before "100"). Both lists and both printed reviews show the same rows: the item with
// its worker's name through its slip (empty when the slip or the worker is missing) and
// every amount of a run kept in tolars in euros, rounded to the cent.

#include "data/listing/printing.h"
#include "data/listing/selection.h"
#include "platform/report/layout.h"

#include <memory>

namespace reports::reviews {

// The items of the period whose code, as a number, lies from selection.recipient to
// selection.toRecipient.
mz::Where payCodeItems(const data::listing::Selection &selection);

// One worker's items of the period with their codes between two texts.
struct WorkerCodes {
    data::listing::Selection period;
    qint32 worker = 0;
    QString fromCode;
    QString toCode;
};
// An item counts as its slip's worker's: an item without its slip is nobody's.
mz::Where workerCodeItems(const WorkerCodes &selection);

struct PayItemRow {
    qint32 year = 0;
    qint32 month = 0;
    qint32 worker = 0;
    QString name;
    QString code;
    mz::Decimal quantity;
    mz::Decimal gross;   // in euros
    mz::Decimal net;     // in euros
};

// The items passing `where`, in the order of year, month and worker.
mz::report::RecordSource<PayItemRow> payItemRows(mz::Store &store, const mz::Where &where);

// R_P022_Koda: the items of the pay-code review for a copy of the selection.
std::unique_ptr<data::listing::ListingReport> payCodeReport(const QString &databasePath,
                                                            const data::listing::Selection &selection);
// R_VudarDelavecKoda: one worker's items, the company `company` named on every page.
std::unique_ptr<data::listing::ListingReport> workerCodeReport(const QString &databasePath,
                                                               const WorkerCodes &selection, qint16 company);

} // namespace reports::reviews
