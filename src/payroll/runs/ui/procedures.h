#pragma once
// The windows of this folder by name.

namespace payroll::runs::ui {

// Registers T_SeznamPlac, F_SeznamPlac, T_Pregled_Obracun, F_Pregled_Obracun,
// T_Pregled_Rekapitulacija and F_Pregled_Rekapitulacija.
void registerProcedures();

} // namespace payroll::runs::ui
