#pragma once
// The recapitulation of a pay run: PLACAREKAPITULACIJA holds the run's totals as
// printable lines, one per pay code found on the month's pay-slip items, one per
// REK-1 contribution line, four subtotals ("110", "310", "320", "410") and the total
// lines. The posting preparation reads the lines by code, so the codes and the
// column each line fills are fixed.

#include "platform/store/context.h"

namespace reports {

// Deletes every recapitulation line of year and month and builds them anew from the
// run's PLACA row, its REK-1 lines (POSTAVKEREK), its pay-slip items (POSTAVKELISTA)
// and the pay-code texts (KODEPLAC). Runs in the caller's transaction on the caller's
// Context; shows nothing. Afterwards the Context's PLACA buffer holds the month's
// pay run (cleared when there is none). Always answers 1; store errors are thrown.
quint8 S_PLACAREKAPITULACIJA_PRIPRAVI(mz::Context &ctx, qint32 year, quint8 month);

} // namespace reports
