/*
 * Changes single items and totals by hand-edit and keeps each touched total equal to the sums of
 * its items. Storing or deleting an item first changes its row and then adds up again everything
 * left under the key, so the sums must be read after that change and in the same transaction.
 * Storing a total works the other way round: the sums are read first and laid over the typed
 * amounts. Rows are found either by key (tax year, worker, code) or by row id, and comparing the
 * two tells a plain edit from a moved or clashing one.
 */
#include "annual/incometax/items.h"

#include "platform/store/store.h"
#include "platform/store/keepstored.h"

namespace annual::incometax {

namespace {

mz::Where itemsOf(const IncomeTotalKey &key)
{
    return mz::Where().eq("LETO", key.taxYear).eq("ID_DELAVEC", key.worker).eq("ID_PREJEMEK", key.code);
}

bool fetchTotal(mz::Store &store, const IncomeTotalKey &key, DOHODNINA &total)
{
    total.clear();
    total.LETO = key.taxYear;
    total.ID_DELAVEC = key.worker;
    total.ID_PREJEMEK = key.code;
    return store.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, total);
}

void setAmounts(DOHODNINA &total, const IncomeAmounts &a)
{
    total.BRUTO = a.BRUTO;
    total.STROSKI = a.STROSKI;
    total.AKONTACIJA = a.AKONTACIJA;
    total.AKONTACIJATUJINA = a.AKONTACIJATUJINA;
    total.PRISPEVKI = a.PRISPEVKI;
    total.SAMOPRISPEVKI = a.SAMOPRISPEVKI;
    total.SINDIKATCLANARINA = a.SINDIKATCLANARINA;
}

} // namespace

// Zeroes `sums` first, so nothing the caller held is mixed in. The count is needed beside the
// sums: items of 100 and -100 add up to zero but answer 2, which is not the same as having no
// items.
qint64 itemSums(mz::Store &store, const IncomeTotalKey &key, IncomeAmounts &sums)
{
    sums = IncomeAmounts{};
    qint64 n = 0;
    DOHODNINAPOSTAVKA item;
    mz::Cursor items = store.read(DOHODNINAPOSTAVKA::K_LETODELAVECPREJEMEK, itemsOf(key));
    while (items.next(item)) {
        sums += IncomeAmounts::of(item);
        ++n;
    }
    return n;
}

void totalFromItems(mz::Store &store, const IncomeTotalKey &key)
{
    IncomeAmounts sums;
    const qint64 items = itemSums(store, key, sums);
    DOHODNINA total;
    const bool found = fetchTotal(store, key, total);
    if (items == 0) {
        if (found)
            store.remove(total);
        return;
    }
    if (!found) {
        // Made as the gathering makes it: nothing added to the item, the total with the
        // payer's tax number and the worker's tax office.
        DOHODNINAPOSTAVKA first;
        // Only the month and the date of this first item are used; there is one, since `items` is
        // not 0.
        mz::Cursor c = store.read(DOHODNINAPOSTAVKA::K_LETODELAVECPREJEMEK, itemsOf(key));
        c.next(first);
        IncomeAdder(store, payerTaxNumber(store))
            .add(IncomeItemKey{key.taxYear, first.MESEC, key.worker, key.code}, first.DATUM, IncomeAmounts{});
        // Read again so that the amounts go onto the row the adder has just made.
        fetchTotal(store, key, total);
    }
    setAmounts(total, sums);
    mz::putKeepingStored(store, total);
}

void storeItem(mz::Store &store, DOHODNINAPOSTAVKA &item, bool isNew)
{
    mz::Transaction tx(store);
    const IncomeTotalKey now = IncomeTotalKey::of(item);
    if (isNew) {
        store.add(item);
    } else {
        // The old item is read by row id, because the clerk may have changed any part of its key.
        DOHODNINAPOSTAVKA before;
        if (!store.fetchRow(before, item.rowId))
            throw mz::StoreError("Postavke ni več: med urejanjem jo je nekdo izbrisal.");
        // What the save does not change stays as stored, a text or a fraction included.
        mz::putKeepingStored(store, item, before.sqlValues());
        // An item moved from code 1101 to 1103 leaves 1101 with one item fewer, so that total is
        // set here and the one for 1103 below.
        if (const IncomeTotalKey left = IncomeTotalKey::of(before); !(left == now))
            totalFromItems(store, left);
    }
    totalFromItems(store, now);
    tx.commit();
}

void deleteItem(mz::Store &store, DOHODNINAPOSTAVKA &item)
{
    mz::Transaction tx(store);
    DOHODNINAPOSTAVKA stored;
    // The stored key decides which total follows, not what the form holds unsaved. An item already
    // gone changes nothing.
    if (store.fetchRow(stored, item.rowId)) {
        store.remove(stored);
        totalFromItems(store, IncomeTotalKey::of(stored));
    }
    tx.commit();
}

TotalWrite storeTotal(mz::Store &store, DOHODNINA &total, qint64 own, const QSet<qint64> &madeByItems)
{
    const IncomeTotalKey key = IncomeTotalKey::of(total);
    mz::Transaction tx(store);
    IncomeAmounts sums;
    if (itemSums(store, key, sums) > 0)
        setAmounts(total, sums);
    DOHODNINA stored;
    const bool ownThere = own != 0 && store.fetchRow(stored, own);
    DOHODNINA found;
    if (fetchTotal(store, key, found) && found.rowId != own) {
        // The form's own item edits made the total already: the form's values go onto it
        // (and a total whose key the clerk changed leaves its old place).
        if (!madeByItems.contains(found.rowId))
            throw mz::DuplicateKeyError("Dohodnina tega delavca za ta prejemek in leto že obstaja.");
        if (ownThere)
            store.remove(stored);
        total.rowId = found.rowId;
        mz::putKeepingStored(store, total, found.sqlValues());
    } else if (own == 0) {
        total.rowId = 0;
        store.add(total);
    } else if (!ownThere) {
        // Nothing has been written by this point, so leaving without a commit loses nothing.
        return TotalWrite::Gone;
    } else {
        mz::putKeepingStored(store, total, stored.sqlValues());
    }
    tx.commit();
    return TotalWrite::Written;
}

qint64 deleteTotal(mz::Store &store, DOHODNINA &total)
{
    mz::Transaction tx(store);
    DOHODNINA stored;
    qint64 items = 0;
    if (store.fetchRow(stored, total.rowId)) {
        items = store.removeWhere(DOHODNINAPOSTAVKA::table(), itemsOf(IncomeTotalKey::of(stored)));
        store.remove(stored);
    }
    tx.commit();
    return items;
}

} // namespace annual::incometax
