/*
 * Finds a slip's items and contribution lines by year, month and worker, so counting and deleting
 * pick the same rows.
 */
#include "payslips/slipedit.h"

namespace payslips {

namespace {
mz::Where slipKeys(qint32 year, int month, qint32 worker)
{
    return mz::Where().eq("LETO", year).eq("MESEC", month).eq("ID", worker);
}
} // namespace

SlipChildren slipChildren(mz::Store &store, qint32 year, int month, qint32 worker)
{
    const mz::Where w = slipKeys(year, month, worker);
    return SlipChildren{store.count(POSTAVKELISTA::table(), w), store.count(POSTAVKELISTAPRISPEVKI::table(), w)};
}

void deleteSlip(mz::Store &store, LISTA &slip)
{
    mz::Transaction tx(store);
    const mz::Where w = slipKeys(slip.LETO, slip.MESEC, slip.ID);
    // Only this worker's rows go here; the month's PLACAZBIR totals and POSTAVKEREK lines, which
    // include the slip's amounts, are not recalculated.
    store.removeWhere(POSTAVKELISTA::table(), w);
    store.removeWhere(POSTAVKELISTAPRISPEVKI::table(), w);
    store.remove(slip);
    tx.commit();
}

} // namespace payslips
