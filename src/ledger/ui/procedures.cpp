#include "ledger/ui/procedures.h"

#include "ledger/ui/placagk.h"

namespace ledger::ui {

void registerProcedures() { registerPostingWindows(); }

} // namespace ledger::ui
