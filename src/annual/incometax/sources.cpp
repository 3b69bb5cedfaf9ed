/*
 * Counts the pay slips and, kind by kind, the other income dated within the range; a single row is
 * enough to set a source's flag.
 */
#include "annual/incometax/sources.h"

#include "data/tables.h"

namespace annual::incometax {

PaidSources sourcesPaidIn(mz::Store &store, const QDate &from, const QDate &to)
{
    PaidSources out;
    out.slips = store.count(LISTA::table(), mz::Where().between("DATUMNAKAZILA", from, to)) > 0;
    auto paid = [&](int kind) {
        return store.count(DRUGIPREJEMKI::table(), mz::Where().between("DATUM", from, to).eq("TIPPREJEMEK", kind)) > 0;
    };
    // The kinds of other income as the gathering reads them.
    out.rent = paid(1);
    out.authorsFees = paid(2);
    out.contractWork = paid(3);
    // Kind 4 is not asked for: rows of it alone leave all flags false.
    out.management = paid(5);
    return out;
}

} // namespace annual::incometax
