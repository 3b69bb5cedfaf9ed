#pragma once
// A worker's loans (KREDIT) as the pay-slip run reads them.

#include "data/tables_payslips.h"
#include "data/loanrules.h"
#include "platform/store/store.h"

#include <QList>

namespace payslips {

// The worker's loans in KRD:KEY_DELAVEC order.
QList<KREDIT> workerLoans(mz::Store &store, qint32 worker);

// The loan rules the calculation shares (data/loanrules.h).
using data::instalmentsStillToPay;
using data::plainLoanWithCount;
using data::takesInstalment;

} // namespace payslips
