#pragma once
// A worker's row of a holiday-allowance run: the allowance or its second part, taxed at
// the average rate of the worker's last regular pay.

#include "data/tables.h"
#include "payroll/engine/regular_row.h"

namespace payroll {

// Calculates `row` of a holiday-allowance run or of its second part. The rate base takes
// the header's general relief and the worker's children's relief from `settings` (the
// run's tax year once the run has taken its reliefs, as a regular row does). False when
// the row cannot be calculated (no last pay to take the rate from, or a rate base of 0):
// the message names the worker and the row is left as it was.
bool calculateHolidayRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const RunSettings &settings, const std::function<void(const RowMessage &)> &notify = {});

} // namespace payroll
