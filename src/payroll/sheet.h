#pragma once
// The period and state of the calculation sheet OBRACUN.
//
// The sheet's rows carry no year or month: they belong to whatever month was last
// prepared or calculated. That month is recorded here, in a one-row table of its own
// beside the sheet, written in the same transaction as the rows it describes:
//
//   the month preparation        -> (year, month, Prepared), of a run whose rows it
//                                   sets up (a management run's leaves them as they were)
//   the calculation run          -> (year, month, Calculated)
//   anything changing the inputs -> (same period, Prepared)
//
// so a pay-slip run asked for a month can see whether the sheet was calculated for
// exactly that month, and refuse otherwise instead of replacing that month's slips
// with another month's figures. A data folder from before this record has no row:
// its state is Unknown.

#include "data/tables.h"
#include "platform/store/store.h"

namespace payroll {

enum class SheetState : quint8 { Unknown = 0, Prepared = 1, Calculated = 2 };

struct SheetPeriod {
    int year = 0;
    int month = 0;
    SheetState state = SheetState::Unknown;
};

// The recorded period; Unknown with year and month 0 when none is recorded.
SheetPeriod sheetPeriod(mz::Store &store);
// Records the sheet's period and state (adds the row or writes it back).
void recordSheetPeriod(mz::Store &store, int year, int month, SheetState state);
// True when the sheet was calculated for this year and month and not changed since.
bool sheetCalculatedFor(mz::Store &store, int year, int month);

} // namespace payroll
