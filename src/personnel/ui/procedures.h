#pragma once
// The personnel records' windows and reports, by name: W_KE_PripraviStroske,
// T_KE_StroskiDela, F_KE_StroskiDela, R_KE_StroskiDela, W_ZakljucekDopusta; T_KE_Delavci,
// F_KE_Delavci, R_KE_Delavci, T_KE_PogodbeZaposlitev, F_KE_PogodbeZaposlitev,
// T_KE_DelovnaDovoljenja, F_KE_DelovnaDovoljenja, T_KE_DelovniCas, F_KE_DelovniCas,
// R_KE_IzrabaDelovnegaCasa.

namespace personnel::ui {

void registerProcedures();

} // namespace personnel::ui
