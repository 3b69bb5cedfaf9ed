/*
 * Deletes by the year and worker of the row as stored, so unsaved edits in the caller's copy have
 * no effect.
 */
#include "annual/m4/yearrow.h"

#include "platform/store/store.h"

namespace annual::m4 {

void deleteYearRow(mz::Store &store, const M4 &row)
{
    mz::Transaction tx(store);
    M4 stored;
    if (store.fetchRow(stored, row.rowId)) {
        store.removeWhere(PM4::table(), mz::Where().eq("LETO", stored.LETO).eq("ID_DELAVEC", stored.ID_DELAVEC));
        store.remove(stored);
    }
    tx.commit();
}

} // namespace annual::m4
