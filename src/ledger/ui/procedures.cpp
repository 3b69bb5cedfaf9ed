/*
 * Calls the registration function of each window group in turn: cost listings, recapitulation,
 * posting, preparation and transfer, so a caller needs one call.
 */
#include "ledger/ui/procedures.h"

#include "ledger/costs/ui/costlistings.h"
#include "ledger/recap/ui/placapo.h"
#include "ledger/ui/placagk.h"
#include "ledger/ui/prenos.h"
#include "ledger/ui/pripravi.h"

namespace ledger::ui {

void registerProcedures()
{
    costs::ui::registerCostListings();
    recap::ui::registerRecapWindows();
    registerPostingWindows();
    registerPreparationWindows();
    registerTransferWindow();
}

} // namespace ledger::ui
