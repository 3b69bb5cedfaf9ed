#pragma once
// A worker's contribution amounts and the split of an item's gross pay into net and
// employee contributions.

#include "data/tables_payslips.h"
#include "payroll/contributions.h"

namespace payslips {

// The worker's amount of one contribution, exact (the calculation's own rule).
using payroll::contributionAmount;

// An item's gross amount split by the run's employee contribution percent p:
// net (100 - p) x amount / 100 and contributions amount x p / 100, each rounded to
// cents on its own (so the two need not add up to the amount).
struct Split {
    mz::Fixed<11, 2> net;
    mz::Fixed<11, 2> contributions;
};
Split splitByPercent(const mz::Decimal &amount, const mz::Decimal &percent);

} // namespace payslips
