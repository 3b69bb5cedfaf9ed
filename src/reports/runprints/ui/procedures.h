#pragma once
// The monthly reports of a pay run, by name: T_Rekapitulacija_Vudar, R_Rekapitulacija_Vudar
// (the run of the caller's PLAR line), R_Kvote_Placa and R_SpPrispevkiRek (the caller's
// PLACA run), and the sole proprietor's summary rows T_SpPrispevkiRek, F_SpPrispevkiRek.

namespace reports::runprints::ui {

void registerProcedures();

} // namespace reports::runprints::ui
