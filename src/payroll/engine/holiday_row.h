#pragma once
// A worker's row of a holiday-allowance run: the allowance (kind 2) or its second part
// (kind 3), taxed at the average rate of the worker's last regular pay.

#include "data/tables.h"
#include "payroll/engine/regular_row.h"

namespace payroll {

// Calculates `row` of a run of kind 2 or 3 (the header's TIP). False when the row
// cannot be calculated (no last pay to take the rate from, or a rate base of 0): the
// message names the worker and the row is left as it was.
bool calculateHolidayRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const std::function<void(const RowMessage &)> &notify = {});

} // namespace payroll
