#pragma once
// The changeover from tolars to euros of 1 January 2007, run by the yearly upgrade of
// 2007 after its tax scales: the workers' pay amounts, the first euro row of each rate
// table and the loans. Amounts are divided by 239.64 and rounded to the cent, a half
// away from zero. The stored pay runs, calculation rows and pay slips stay in tolars.
//
// None of these runs on its own: the upgrade of 2007 runs them in its transaction,
// guarded by the data version, so that nothing is converted twice.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/store/store.h"

#include <QDate>

namespace app::upgrades {

// The day from which amounts are in euros.
QDate euroDay();
// A tolar amount in euros, unrounded (the target field rounds it to its places).
mz::Decimal toEuro(const mz::Decimal &tolars);

// A worker's contract gross, net entered and hourly rate in euros.
void convertWorkerToEuro(DELAVCI &worker);

// The first euro row of a rate table, dated 1 January 2007, from the row in force on
// that day (the latest one dated on or before it): none such gets the default amounts,
// one dated that day is left alone, an older one gives its amounts converted (and
// stays). Rows dated later are neither read nor changed. Each answers the rows added.
int addEuroMealRow(mz::Store &store);        // MALICA, default 5.42
int addEuroCommuteRows(mz::Store &store);    // RELACIJESTROSKI per route; none without an older row
int addEuroPerDiemRow(mz::Store &store);     // DNEVNICA, default 15.02, 7.51, 5.26
int addEuroMileageRow(mz::Store &store);     // KILOMETRINE, default 0.29, 0.15

// Every loan's amounts in euros: the amount paid through the payroll, KRD:ZNESEK2, the
// four instalments, and with them the total, the amount repaid before and the amount
// remaining, so that no loan is left half in tolars. Answers the loans converted.
int convertLoansToEuro(mz::Store &store);

} // namespace app::upgrades
