#pragma once
// The recapitulation of a pay run: PLACAREKAPITULACIJA holds the run's totals as
// printable lines, one per pay code found on the month's pay-slip items, one per
// REK-1 contribution line, four subtotals ("110", "310", "320", "410") and the total
// lines. The posting preparation reads the lines by code, so the codes and the
// column each line fills are fixed.

#include "data/period.h"
#include "platform/store/context.h"

namespace payslips {

// Deletes every recapitulation line of the period and builds them anew from the
// run's PLACA row, its REK-1 lines (POSTAVKEREK), its pay-slip items (POSTAVKELISTA)
// and the pay-code texts (KODEPLAC): the last step of the pay-slip run, and what the
// print hub does for a run whose lines were deleted. Runs in the caller's transaction
// on the caller's Context; shows nothing. Afterwards the Context's PLACA buffer holds
// the month's pay run (cleared when there is none). Store errors are thrown.
void buildRecapitulation(mz::Context &ctx, data::Period period);

} // namespace payslips
