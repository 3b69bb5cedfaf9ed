#pragma once
// The calculation reads each pay code's fields (amountField, hoursField) from the
// pay-code table.

#include "payroll/paycodes.h"
