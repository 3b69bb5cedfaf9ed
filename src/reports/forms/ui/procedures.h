#pragma once
// The statistical forms of the caller's PLACA run (the print hub's highlighted one), by
// name: R_Obrazec_PL, R_Obrezec_3, R_Obrezec_1, R_Obrezec_1_Z and R_Obrezec_1_ZAP_M.

namespace reports::forms::ui {

void registerProcedures();

} // namespace reports::forms::ui
