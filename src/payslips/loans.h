#pragma once
// A worker's loans (KREDIT) as the pay-slip run reads them.

#include "data/tables_payslips.h"
#include "platform/store/store.h"

#include <QList>

namespace payslips {

// The worker's loans in KRD:KEY_DELAVEC order.
QList<KREDIT> workerLoans(mz::Store &store, qint32 worker);

// Whether the loan takes an instalment this month: its current stage has one left
// (as the calculation counts it into OBR:K199; a graduated loan whose stages are all
// used up has 0 left and takes nothing).
inline bool takesInstalment(const KREDIT &k) { return k.STEVILOOBROKOV1 > 0; }

// Instalments still to pay before this month's: total less those repaid before the
// payroll took the loan over and those paid through the payroll.
inline qint32 instalmentsStillToPay(const KREDIT &k)
{
    return k.STEVILOOBROKOV - k.STEVILOPREJPLACANIH - k.STEVILOPLACANIH;
}

} // namespace payslips
