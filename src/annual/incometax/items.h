#pragma once
// Totals follow their items when a clerk edits the items by hand: every item stored or
// deleted sets the totals it touched to the sums of their items in the same
// transaction, a total missing for an item is made as the gathering makes it, and a
// total left without items goes. A total typed by hand without items is touched only
// when an item comes under it.

#include "annual/incometax/totals.h"

#include <QSet>

namespace mz {
class Store;
}

namespace annual::incometax {

// The total an item belongs to: tax year, worker and income code.
struct IncomeTotalKey {
    qint32 taxYear = 0;
    qint32 worker = 0;
    qint32 code = 0;

    static IncomeTotalKey of(const DOHODNINA &total) { return {total.LETO, total.ID_DELAVEC, total.ID_PREJEMEK}; }
    static IncomeTotalKey of(const DOHODNINAPOSTAVKA &item) { return {item.LETO, item.ID_DELAVEC, item.ID_PREJEMEK}; }
    bool operator==(const IncomeTotalKey &) const = default;
};

// The sums of the total's items into `sums`; answers how many items there are.
// Throws mz::StoreError.
qint64 itemSums(mz::Store &store, const IncomeTotalKey &key, IncomeAmounts &sums);

// Sets the total of `key` to the sums of its items, making it (IncomeAdder) when it is
// missing; with no items left, deletes the total. Call it inside the transaction that
// changed the items. Throws mz::StoreError.
void totalFromItems(mz::Store &store, const IncomeTotalKey &key);

// Adds (`isNew`) or writes back an item, with the totals it left and it joined
// following it, in one transaction. A new item whose key is taken throws
// mz::DuplicateKeyError; any store error leaves item and totals as they were.
void storeItem(mz::Store &store, DOHODNINAPOSTAVKA &item, bool isNew);
// Deletes an item, its total following, in one transaction.
void deleteItem(mz::Store &store, DOHODNINAPOSTAVKA &item);

// How a total typed on its form was written.
enum class TotalWrite {
    Written,
    Gone, // a changed total someone deleted meanwhile (its last item took it): nothing written
};

// Writes a total typed on its form, in one transaction: a total with items takes their
// sums over what was typed. `own` is the row the form changes (0 for a new total).
// When another total holds the key, it is one the form's own item edits made
// (`madeByItems`) and takes the form's values, the form's old row going; any other
// throws mz::DuplicateKeyError and nothing changes. Throws mz::StoreError.
TotalWrite storeTotal(mz::Store &store, DOHODNINA &total, qint64 own, const QSet<qint64> &madeByItems);

// Deletes a total with its items, in one transaction; answers the items deleted.
qint64 deleteTotal(mz::Store &store, DOHODNINA &total);

} // namespace annual::incometax
