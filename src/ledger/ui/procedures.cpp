#include "ledger/ui/procedures.h"

#include "ledger/ui/placagk.h"
#include "ledger/ui/prenos.h"
#include "ledger/ui/pripravi.h"

namespace ledger::ui {

void registerProcedures()
{
    registerPostingWindows();
    registerPreparationWindows();
    registerTransferWindow();
}

} // namespace ledger::ui
