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

class QDialog;
class QEventLoop;

namespace mz {

// The widget that stands for `w` among the frame's windows: the QMdiSubWindow holding
// it, or its top-level window. Null for null.
QWidget *windowRoot(QWidget *w);

// Disables `owner`'s window for its lifetime (nests: the window comes back when the
// last blocker ends). The window refuses to close while blocked (see isBlocked).
// When it comes back it is the active window again with the keyboard in the field
// that had it (else in `owner`): a disabled window gives its focus away to the next
// field of the frame (the working period's boxes), where the clerk's next keys would
// land.
class WindowBlocker {
public:
    explicit WindowBlocker(QWidget *owner);
    ~WindowBlocker();
    WindowBlocker(const WindowBlocker &) = delete;
    WindowBlocker &operator=(const WindowBlocker &) = delete;

private:
    QPointer<QWidget> root_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> focus_;
};

// From now on remembers, for each of the frame's windows, the field that last had the
// keyboard there (what a WindowBlocker gives back). The frame calls it once; calling it
// again does nothing.
void rememberFocusedFields();

// True while some WindowBlocker holds `w`'s window.
bool isBlocked(QWidget *w);

// Runs a local event loop with `owner`'s window blocked until `loop` quits.
void waitBlocked(QWidget *owner, QEventLoop &loop);

// Shows `dialog` above `owner`'s window and waits for its answer (QDialog::result())
// with only that window blocked: the frame's other windows, and the previews of its
// reports, stay usable. The dialog is a top-level window of its own, never a child of
// the waiting window (a child would be disabled with it).
int waitForDialog(QDialog &dialog, QWidget *owner);

} // namespace mz
