#pragma once
// The monthly reports of a pay run, by name: T_Rekapitulacija_Vudar, R_Rekapitulacija_Vudar
// (the run of the caller's PLAR line) and R_Kvote_Placa (the caller's PLACA run).

namespace reports::runprints::ui {

void registerProcedures();

} // namespace reports::runprints::ui
