#pragma once
// The windows of the ledger posting and cost accounting, registered by name.

namespace ledger::ui {

void registerProcedures();

} // namespace ledger::ui
