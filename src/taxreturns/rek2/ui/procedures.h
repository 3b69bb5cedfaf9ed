#pragma once

namespace taxreturns::rek2::ui {

// Registers W_Izdelava_REK2, T_REK2, F_REK2, T_REK2_Pregled and F_REK2_Pregled by name.
void registerProcedures();

} // namespace taxreturns::rek2::ui
