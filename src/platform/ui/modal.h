#pragma once
// Waiting for a window "on the caller's thread": only the caller's window is blocked,
// every other window of the frame stays usable.
//
// Qt's window modality does not fit the frame: a window-modal dialog blocks its whole
// top-level window, and every child window lives inside the one frame window. So the
// waiting window (its MDI sub-window, or itself when it is a top-level window) is
// disabled while a local event loop runs, and the window waited for is never a child
// of it (a sibling in the MDI area, or a top-level window of its own).

#include <QPointer>
#include <QWidget>

class QEventLoop;

namespace mz {

// The widget that stands for `w` among the frame's windows: the QMdiSubWindow holding
// it, or its top-level window. Null for null.
QWidget *windowRoot(QWidget *w);

// Disables `owner`'s window for its lifetime (nests: the window comes back when the
// last blocker ends). The window refuses to close while blocked (see isBlocked).
class WindowBlocker {
public:
    explicit WindowBlocker(QWidget *owner);
    ~WindowBlocker();
    WindowBlocker(const WindowBlocker &) = delete;
    WindowBlocker &operator=(const WindowBlocker &) = delete;

private:
    QPointer<QWidget> root_;
};

// True while some WindowBlocker holds `w`'s window.
bool isBlocked(QWidget *w);

// Runs a local event loop with `owner`'s window blocked until `loop` quits.
void waitBlocked(QWidget *owner, QEventLoop &loop);

} // namespace mz
