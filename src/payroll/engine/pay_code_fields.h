#pragma once
// The amount and hours field of each pay code in a calculation row (OBR:K001 and
// OBR:K001_URE for code "001"), so the calculation can speak of a[c] and h[c].

#include "data/tables.h"

namespace payroll {

using RowAmount = mz::Fixed<11, 2>;
using RowHours = mz::Fixed<5, 1>;

// The amount field of pay code `code` (1 for "001"); null when the row has none.
RowAmount OBRACUN::*amountField(int code);
// The hours field of pay code `code`; null when the row has none.
RowHours OBRACUN::*hoursField(int code);

} // namespace payroll
