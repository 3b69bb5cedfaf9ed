#pragma once
// A worker's row of a holiday-allowance run or of its second part, taxed at the average
// advance rate of one month's income: the last regular pay's taxable income with a
// twelfth of the allowance's taxable part added.

#include "data/tables.h"
#include "payroll/engine/regular_row.h"

namespace payroll {

// Calculates `row` of a holiday-allowance run or of its second part. The allowance less
// the employee contributions on it (the row's 195) is taxed at the average rate (the
// row's "Procent davka regres", worked out from the row's last pay's tax base and the
// scale's tax on the rate's base it keeps beside it: payroll/holidayrate.h); the rate is
// taken by one rule for both kinds, from the
// worker's slip of the header's "Leto plače" and "Mesec plače" (its gross with benefits
// in kind less its employee contributions, and the month's reliefs of the run's tax year
// from `settings` and the header, as a regular month takes them for that gross) with a
// twelfth of the allowance's taxable part added, a flat-rate worker at his flat rate. A
// second part's tax is the whole allowance's less what its first part was taxed, never
// below 0. The allowance itself takes no relief. Without the last pay the row's own
// rate stands. False when the row cannot be calculated (an allowance with no last pay to
// take the rate from and no rate in the row: payroll/untaxedallowance.h): the message
// names the worker and the row is left as it was.
bool calculateHolidayRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const RunSettings &settings, const std::function<void(const RowMessage &)> &notify = {});

} // namespace payroll
