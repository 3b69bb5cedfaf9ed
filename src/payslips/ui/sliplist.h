#pragma once
// The list of pay slips the reviews share: a slip's worker joined by code (a slip whose
// worker is gone shows the name kept on it), "Zapri (F10)", "Pošlji ...", and, set into
// its window, "&Vpogled" showing the highlighted slip read-only.

#include "platform/ui/list/listdef.h"

namespace mz {
class Window;
}
namespace mz::list {
class ListWidget;
}

namespace payslips::ui {

// The list of LISTA rows with DELAVCI joined; the caller adds columns, tabs and totals.
mz::list::ListDef slipList(const QString &name, const QString &caption);

// The worker's name as the worker master has it; the name kept on the slip when the
// worker is no longer there.
QVariant nameOnSlip(mz::Context &c);

// The list set into its window's layout (a list pane: F10 and its closing end the
// window), "&Vpogled" showing the highlighted slip (not offered to a window opened only
// to look); when `rereadAfterView`, the list and its totals are read again when the
// slip's window closes. Null when the slips cannot be read, the clerk told why.
mz::list::ListWidget *placeSlipList(mz::Window *w, mz::list::ListDef d, int request, bool rereadAfterView = false);

} // namespace payslips::ui
