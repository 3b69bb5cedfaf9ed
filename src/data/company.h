#pragma once
// The company row (PODJETJE) as every step reads it: by its code, or the first row of the
// table. A missing row reads blank, every field cleared (code 0 included), never as an
// error.

#include "data/tables_frame.h"

namespace mz {
class Store;
}

namespace data {

// The company row of `code` read into `into`; false, and `into` blank, when there is
// none. Throws mz::StoreError.
bool readCompany(mz::Store &store, qint16 code, PODJETJE &into);
// The company row of `code`; blank when there is none.
PODJETJE readCompany(mz::Store &store, qint16 code);

// The first company row in the table's order, whichever company is chosen (the payer of
// the yearly income-tax reports, the statistical forms, the quota statement, the
// statements of other income); blank when the table is empty.
PODJETJE readFirstCompany(mz::Store &store);

} // namespace data
