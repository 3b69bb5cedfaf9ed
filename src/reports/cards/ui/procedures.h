#pragma once
// The worker cards' windows, by name: W_KartonDelavcev and
// W_ZdruzeniKartonDelavcev.

namespace reports::cards::ui {

void registerProcedures();

} // namespace reports::cards::ui
