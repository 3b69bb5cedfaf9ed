#pragma once
// The program as main runs it: the start and end of startup.h with the real kits, the
// frame's start (framestart.h) with the real windows, and the frame's window until it
// closes.

#include <memory>

class QApplication;

namespace mz {
class Database;
}
namespace mz::signin {
class UserStore;
}

namespace app {

// The whole run, from the start-up steps to the end of shutdown.
void runProgram(QApplication &qapp);

// GlavniMenu: its start, then its window until it closes. A data folder's database
// that the start opened is handed to `dataDb` (it stays open until the end).
void runGlavniMenu(QApplication &qapp, mz::signin::UserStore &users, std::unique_ptr<mz::Database> &dataDb);

} // namespace app
