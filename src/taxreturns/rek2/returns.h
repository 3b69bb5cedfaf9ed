#pragma once
// The REK-2 returns as rows: the kinds of income a return reports, the number the next
// return takes, and the deletion of a return.
//
// A return owns no list of its records: an other-income record carries the number of
// the return that reported it (DRU:ID_REK2, 0 while unreported). Deleting a return
// therefore gives its records back (ID_REK2 := 0), so that the next return of their
// kind reports them again, and no record is left carrying the number of a return that
// is gone. A number once given is not given again.

#include "data/tables.h"

#include <QList>
#include <QString>

namespace mz {
class Store;
}

namespace taxreturns::rek2 {

// An income kind a REK-2 reports (kind 5, management, goes on a REK-1).
struct IncomeKind {
    quint8 kind;
    QString name;
};
// Rent 1, author's fee 2, contract work 3, profit payout 4, flat-rate earners 6.
const QList<IncomeKind> &incomeKinds();
bool isIncomeKind(int kind);

// The next return's number, as a form shows it before saving: one above the highest
// number ever given, in REK2 and in the records' marks.
qint32 nextReturnNumber(mz::Store &store);
// That number, taken for good: never given again, even after its return is deleted.
// Works in the caller's transaction.
qint32 takeReturnNumber(mz::Store &store);

// Deletes the return the buffer was read from and gives back its records, in one
// transaction: when either step fails nothing changes (the StoreError goes on to the
// caller). The records given back are those carrying the return's number. Answers how
// many records were given back.
qint64 deleteReturn(mz::Store &store, REK2 &ret);

} // namespace taxreturns::rek2
