/*
 * Numbers a series one above the larger of its stored last number and the number in use; taking a
 * number stores it, peeking only reads.
 */
#include "data/numbering.h"

#include "data/tables.h"

#include <algorithm>

namespace data {

qint32 peekNextNumber(mz::Store &store, const QString &series, qint32 inUse)
{
    STEVILCENJE row;
    row.VRSTA = series;
    if (!store.fetch(STEVILCENJE::KEY_VRSTA, row))
        row.ZADNJA = 0;
    // With 7 stored and 9 in use this gives 10.
    return std::max<qint32>(row.ZADNJA, inUse) + 1;
}

qint32 takeNextNumber(mz::Store &store, const QString &series, qint32 inUse)
{
    mz::Transaction tx(store);
    STEVILCENJE row;
    row.VRSTA = series;
    const bool known = store.fetch(STEVILCENJE::KEY_VRSTA, row);
    const qint32 next = std::max<qint32>(row.ZADNJA, inUse) + 1;
    row.VRSTA = series;
    row.ZADNJA = next;
    if (known)
        store.put(row);
    else
        store.add(row);
    tx.commit();
    return next;
}

} // namespace data
