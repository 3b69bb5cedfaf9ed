#pragma once
// Registers every window procedure of the program by name, so the menu, the toolbar,
// the user's own menu and other windows can start any of them.

namespace app {

void registerProcedures();

} // namespace app
