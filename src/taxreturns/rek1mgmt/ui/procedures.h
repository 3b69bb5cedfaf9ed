#pragma once

namespace taxreturns::rek1mgmt::ui {

// Registers W_Izdelava_REK1 (the management-contract list's kind 5), T_REK1 and F_REK1.
void registerProcedures();

} // namespace taxreturns::rek1mgmt::ui
