#pragma once
// The personnel records' windows and reports, by name: W_KE_PripraviStroske,
// T_KE_StroskiDela, F_KE_StroskiDela, R_KE_StroskiDela, W_ZakljucekDopusta.

namespace personnel::ui {

void registerProcedures();

} // namespace personnel::ui
