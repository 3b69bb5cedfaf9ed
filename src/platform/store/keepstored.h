#pragma once
// Writing a row back whole without losing what was stored in the columns the write does
// not change. A column read into a field of its own type comes back from it as that type
// holds it: a text or a fraction stored by something other than the program in a number's
// column would be written back as the 0 or the cents it was read as, a number wider than
// its field cut. So each column whose value the write leaves as it reads is given back
// what was stored there, in the same transaction.

#include "platform/store/record.h"
#include "platform/store/store.h"

#include <QVariantList>

namespace mz {

// Writes `row` over its stored row (Store::put), keeping as stored every column whose
// value in `row` is the value `read` holds for it: `read` is the row's sqlValues() as it
// was fetched in the caller's transaction. Fails as Store::put does.
void putKeepingStored(Store &store, RecordBuffer &row, const QVariantList &read);

// What the store holds in `field` of the row `row` was read from, as the clerk reads it:
// a text, a fraction or a number too wide as it is stored, whole units of an amount as the
// amount ("1.000,00").
QString storedValueText(Store &store, const RecordBuffer &row, int field);

// The same, fetching the stored row itself; a row no longer there is written as
// Store::put writes it (and fails as it fails).
void putKeepingStored(Store &store, RecordBuffer &row);

} // namespace mz
