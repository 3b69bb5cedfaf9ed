#pragma once
// The calculation sheet's workbench without windows: what the calculation list does
// with the sheet when it opens and shows of each row, and what the worker form works
// out while the clerk types.

#include "data/period.h"
#include "data/settings/calculation.h"
#include "data/tables_payroll.h"
#include "data/tables_personnel.h"
#include "platform/store/store.h"

#include <QStringList>
#include <functional>

namespace payroll {

// ---- The calculation list ---------------------------------------------------------

struct SheetSyncResult {
    int removed = 0;     // rows of missing or inactive workers
    int kept = 0;        // such rows kept because they hold entered inputs
    int named = 0;       // rows whose blank name was taken from the worker
    int added = 0;       // rows for workers of the month that had none
    int failed = 0;      // single writes the store refused (that row left as it was)
};

// Brings the sheet in line with the workers, in one transaction: a row whose worker
// is missing or inactive goes, a blank name is taken from the worker, and a worker the
// month preparation would give a row (active, his employment not ended before the
// sheet's month) gets one with the standing values from the worker and personal
// assessment and norm 100. The sheet's month is the one it was last prepared or
// calculated for; `workingPeriod` when none is recorded. A write the store refuses leaves that row as it
// was and the pass goes on. When rows were added or removed, a sheet recorded as
// calculated is recorded as prepared again (its rows no longer all have results).
// Rows of missing or inactive workers that hold entered hours or amounts go only when
// `removeRowsWithInputs`, given those workers' names before anything is written,
// answers true; without it they stay.
SheetSyncResult synchroniseSheet(mz::Store &store, const data::Period &workingPeriod,
                                 const std::function<bool(const QStringList &names)> &removeRowsWithInputs = {});
// The question put before such rows go.
QString removeRowsWithInputsQuestion(const QStringList &names);

// "Masa OD": gross plus employer contributions plus other allowances.
mz::Decimal payrollMass(const OBRACUN &obr);
// True when net pay differs from gross less income tax less employee contributions.
bool netIdentityBroken(const OBRACUN &obr);

// After the sheet's inputs changed (a row added, changed or deleted by hand): a sheet
// recorded as calculated is recorded as prepared for the same month.
void markSheetChanged(mz::Store &store);

// ---- The worker calculation form --------------------------------------------------

using Days = mz::Fixed<3, 1>;

// Days of `hours`: divided by the worker's hours per day, or by the general figure of
// the settings when the worker has none; 0 when neither is set.
Days daysOf(const mz::Decimal &hours, qint32 workersOwnHoursPerDay, qint32 generalHoursPerDay);

// The form's provisional amounts: those of the month preparation, except that the
// amount of "Koda 021" is given only in a regular run, the commuting kilometres follow
// the number of trips, and with no total hours in the header (or no header) the
// amounts from hours are left as they are (only the hours done are summed).
void formProvisionalAmounts(OBRACUN &obr, const DELAVCI &del, const PLACA &pla,
                            const data::settings::CalculationSettings &s, bool netMode);

// OBR:K047 := OBR:K047_NETO x the net-to-gross factor, to the cent.
void netToGross(OBRACUN &obr, const mz::Decimal &factor);

// The "Uredba" limit on an amount (jubilee awards 081-083, solidarity aid 085).
enum class LimitCheck {
    Within,        // nothing changed
    NotSet,        // the limit is 0: the amount was cleared
    Excess,        // the amount was cut to the limit, the excess put in the companion
};
LimitCheck applyLimit(mz::Fixed<11, 2> &amount, mz::Fixed<11, 2> &companion, const mz::Decimal &limit);
QString limitNotSetText();   // "Največja vrednost ni določena, ..."
QString limitExcessText();   // "Vrednost je večja od dovoljene. ..."

} // namespace payroll
