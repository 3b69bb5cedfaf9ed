#pragma once
// The statistical forms of the caller's PLACA run (the print hub's highlighted one), by
// name: R_Obrazec_PL and R_Obrezec_3.

namespace reports::forms::ui {

void registerProcedures();

} // namespace reports::forms::ui
