#pragma once
// The company's town as the printed forms and the returns' files name it.

#include "data/tables.h"

namespace mz {
class Store;
}

namespace data {

// The company's place as typed; when it is blank, the name of the post office of its
// postal code; blank when neither is known. Throws mz::StoreError.
QString companyTown(mz::Store &store, const PODJETJE &company);

} // namespace data
