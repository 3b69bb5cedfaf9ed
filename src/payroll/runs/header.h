#pragma once
// The pay-run header as the pay-run list's form adds and changes it.

#include "data/tables_payroll.h"
#include "payroll/payrun.h"
#include "platform/store/store.h"

namespace payroll::runs {

// The defaults of a header added through the pay-run list: the working period, a
// regular run paid as a regular payout, the general relief of its tax year, the
// month's days and hours as the header form proposes them, the holiday-allowance
// percents and amount, REK-1 item 011a and the employee contribution percent.
void primeListHeader(mz::Store &store, PLACA &pla, qint32 year, qint32 month, const HeaderSettings &settings);

// Why a header may not be stored as it stands; empty when it may. `original` is the
// stored row a change started from (null for a new header). Checks a valid period, no
// other header of the same year and month, and that a run whose pay slips exist keeps
// its year and month (the slips would lose their run). Throws mz::StoreError.
QString headerRefusal(mz::Store &store, const PLACA &pla, const PLACA *original);

// Why a header may not be deleted on its own; empty when it may: a run with pay slips
// is deleted whole through the deletion of a pay run. Throws mz::StoreError.
QString headerDeletionRefusal(mz::Store &store, const PLACA &pla);

// The first month above 12 of `year` without a run. Throws mz::StoreError.
qint32 firstFreeFurtherMonth(mz::Store &store, qint32 year);

// A header whose kind is set to a holiday allowance or its second part while it is still
// numbered as a regular month: the month becomes the first free month above 12 of its
// year (the allowance 13, its second part 14), and the regular month, unless a pay month
// is named already, the pay month the allowance is paid with ("Leto plače", "Mesec
// plače"). False, and nothing changed, for another kind or a month above 12. Throws
// mz::StoreError.
bool numberAsFurtherRun(mz::Store &store, PLACA &pla);

// The texts. A holiday allowance's header (kind 2 or 3) refused for a month that has a
// run is told that it takes a month above 12, and the first such month still free.
QString duplicateHeaderText(qint32 year, qint32 month, quint8 kind = RegularRun, qint32 firstFreeFurther = 13);
QString periodOfRunWithSlipsText(qint32 year, qint32 month);
QString deleteRunWithSlipsText(qint32 year, qint32 month);

} // namespace payroll::runs
