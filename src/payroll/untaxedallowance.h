#pragma once
// The holiday allowances a run cannot tax. An allowance (and its second part) is taxed
// at the average rate of the worker's last regular pay, his pay slip of the header's
// "Leto plače" and "Mesec plače" with a gross or a benefit in kind (a month of unpaid
// leave with a company car counts); without that slip, at the rate his row
// holds ("Procent davka regres:" on the calculation form's tab "Regres"); a flat-rate
// worker at his flat rate, with the slip or without it. A row that pays
// an allowance with neither is never calculated nor made into a slip in part: the
// calculation and the pay-slip run refuse the run by this one rule, naming the workers
// and what the clerk does, so nothing of such an allowance reaches the items, the
// REK-1, the recapitulation, the orders or the voucher without its slip.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/store/store.h"

#include <QString>
#include <QStringList>

namespace payroll {

// Whether a slip of the last pay month is the last pay an allowance's rate is taken
// from: it has a gross, or benefits in kind (the items of 000) without one.
bool lastPayCounts(const mz::Decimal &gross, const mz::Decimal &benefits);

// The allowance the row pays in a run of kind `kind`: its gross allowance (026); in a
// second part, the part entered for this run ("Drugi del regresa:"), never its 026,
// which there holds the whole allowance the calculation worked out.
mz::Decimal allowancePaidBy(const OBRACUN &row, quint8 kind);
// Whether the run can tax the row's allowance: it pays none, the worker's last pay has
// a slip that counts (`lastPayFound`, lastPayCounts), he is taxed at a flat rate (`flatRate`), or the
// row holds a rate of its own.
bool allowanceTaxable(const OBRACUN &row, quint8 kind, bool lastPayFound, bool flatRate);

// The sheet's workers whose allowance the holiday-allowance run `header` cannot tax, in
// the sheet's order, each with the first day of an employment that begins after the
// last pay's month ("Jure Kos (prvi dan zaposlitve 16.07.2012)"). Empty for any other
// kind of run.
QStringList untaxableAllowances(mz::Store &store, const PLACA &header);
// Why the run is refused and what the clerk does: the rate for the row, or no allowance
// in this run.
QString untaxableAllowancesText(const QStringList &workers, const PLACA &header);

} // namespace payroll
