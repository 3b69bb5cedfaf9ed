/*
 * Reads one worker's loans into a list, so callers can update loans with no cursor open.
 */
#include "payslips/loans.h"

namespace payslips {

QList<KREDIT> workerLoans(mz::Store &store, qint32 worker)
{
    QList<KREDIT> loans;
    KREDIT k;
    for (mz::Cursor c = store.read(KREDIT::KEY_DELAVEC, mz::Where().eq("DELAVEC", worker)); c.next(k);)
        loans.append(k);
    return loans;
}

} // namespace payslips
