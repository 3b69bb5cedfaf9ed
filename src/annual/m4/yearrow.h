#pragma once
// A worker's M-4 year row as the clerk corrects it: deleted together with its month
// rows (the rows of the same year and worker), in one transaction.

#include "data/tables.h"

namespace mz {
class Store;
}

namespace annual::m4 {

// Deletes the stored year row `row` was read from and the month rows of its year and
// worker; a failure leaves both tables as they were. Throws mz::StoreError.
void deleteYearRow(mz::Store &store, const M4 &row);

} // namespace annual::m4
