#pragma once
// Contribution amounts of a worker and the split of an item's gross pay into net and
// employee contributions.

#include "data/tables_payslips.h"

namespace payslips {

// The worker's amount of one contribution, exact (the caller rounds where it stores):
// side "1" charges the employer's base E (code 401 E + U + A, 402 E + A, 404 E + U);
// side "2" with a flag charges only unpaid absence A and/or the unpaid difference U;
// side "2" without flags charges the employee's base Z (code 301 Z + A, 303 Z + U + A);
// any other side charges nothing.
mz::Decimal contributionAmount(const PRISPEVKI &pri, const mz::Decimal &employerBase,
                               const mz::Decimal &employeeBase, const mz::Decimal &unpaidDifference,
                               const mz::Decimal &unpaidAbsence);

// An item's gross amount split by the run's employee contribution percent p:
// net (100 - p) x amount / 100 and contributions amount x p / 100, each rounded to
// cents on its own (so the two need not add up to the amount).
struct Split {
    mz::Fixed<11, 2> net;
    mz::Fixed<11, 2> contributions;
};
Split splitByPercent(const mz::Decimal &amount, const mz::Decimal &percent);

} // namespace payslips
