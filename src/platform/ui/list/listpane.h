#pragma once
// A window's list, declared rather than built by hand: the list is made inside the
// store's error handling (a failure is reported on the window once, and the window is
// not opened), its own buttons go into the list's button row with the function keys
// that press them (F9 printing, with or without a highlighted row), F10 presses the
// close button and the list's closing ends the window. A list standing in a form beside
// its fields has no close button and ends nothing. The window places the list in its
// layout and keeps what is its own.
//
//   list_ = mz::list::ListPane::open(*this, recapList(dim_, run_),
//                                    {{mz::list::PaneButton::print("F9 &Tiskaj", [this] { print(); })}});
//   if (!list_)
//       return false;
//   layout()->addWidget(list_);

#include "platform/ui/list/listdef.h"

#include <QList>
#include <QString>
#include <functional>
#include <qnamespace.h>

namespace mz {
class Window;
}

namespace mz::list {

class ListWidget;

// A button of the list's button row and the function key that presses it.
struct PaneButton {
    QString text; // "F3 &Izračun"
    int key = 0;  // Qt::Key_F3; 0: the button alone
    std::function<void()> action;
    bool needsRow = false; // with no row highlighted the button and its key do nothing

    // The print button and F9.
    static PaneButton print(const QString &text, std::function<void()> action, bool needsRow = false);
};

struct PaneOptions {
    QList<PaneButton> buttons;  // after the request buttons, in this order
    int closeKey = Qt::Key_F10; // presses the close button; 0: no key
    bool embedded = false;      // in a form: no close button, the list's closing ends nothing
};

class ListPane {
public:
    // The list of `def` on `window` (its child, not yet placed). A failure of the store is
    // reported on the window and null is answered.
    static ListWidget *open(Window &window, ListDef def, PaneOptions options = {});
};

} // namespace mz::list
