#pragma once
// The numbers of the general ledger's journal vouchers that this program writes: each
// taken in the caller's transaction, which serialises writers, so two users writing
// vouchers at once never get the same one.

#include <QString>

namespace mz {
class Store;
}

namespace common {

// The next document number of vouchers of `symbol` (TEM:STEVILKADOKUMENTA): a series per
// symbol that never gives a number twice, above the highest held by a voucher of that
// symbol. Throws mz::StoreError.
qint32 S_TEMELNICA_STEVILKA(mz::Store &store, const QString &symbol);

// The id of the next voucher line (TEP:ID): one above the highest. Throws mz::StoreError.
qint32 S_TEMELNICAPOSTAVKA_ID(mz::Store &store);

// The number of the next voucher (TEM:TEMELNICA): one above the highest, 1 for the first.
qint32 nextVoucherNumber(mz::Store &store);

} // namespace common
