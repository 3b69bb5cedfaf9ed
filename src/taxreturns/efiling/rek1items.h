#pragma once
// The analytical items of a REK-1 file: one per pay slip of the run, or per management
// contract reported on a management run, each with the recipient, the income by
// income type, the contribution bases and amounts, and the withheld tax.

#include "taxreturns/efiling/frame.h"
#include "taxreturns/efiling/rek1.h"

#include <functional>
#include <memory>
#include <span>

namespace taxreturns::efiling {

struct Recipient {
    qint32 worker = 0;
    const LISTA *slip = nullptr;             // a pay run's recipient
    const DRUGIPREJEMKI *contract = nullptr; // a management run's recipient
};

// The run's recipients: its pay slips in worker order, or for a management run the
// management contracts that carry the run's return number.
void forEachRecipient(mz::Store &store, const PLACA &run, const std::function<void(const Recipient &)> &f);

// The names of the recipients reported as non-residents without a country code, read
// apart from the items (writeAnalyticalItem finds them as it writes them).
QStringList nonResidentsWithoutCountry(mz::Store &store, const PLACA &run);

// The rows an item reads beside its slip: the worker, the slip's items and its
// contribution lines. For a pay run they are read alongside the slips, in worker
// order, instead of one look-up per slip; asked for in the slips' order. What each
// gives is valid until the next call of the same function.
class RecipientRows {
public:
    // `form` outlives the rows.
    RecipientRows(mz::Store &store, const PLACA &run, const Rek1Lines &form);
    ~RecipientRows();
    const DELAVCI &worker(qint32 id);
    std::span<const POSTAVKELISTA> items(qint32 id);
    std::span<const POSTAVKELISTAPRISPEVKI> contributionLines(qint32 id);
    // Where a contribution line is filed (Rek1Lines::formLine), each contribution and
    // side worked out once.
    int formLine(qint16 code, QStringView side);

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The content of one "podo:AnalyticalDataItem" (the item is open). A recipient filed as a
// non-resident without a country code is added to `withoutCountry` (his name as stored):
// the file is refused for them.
void writeAnalyticalItem(ExportContext &c, const PLACA &run, const Recipient &r, RecipientRows &rows,
                         QStringList &withoutCountry);

} // namespace taxreturns::efiling
