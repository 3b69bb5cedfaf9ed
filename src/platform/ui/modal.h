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

#include <functional>

class QDialog;
class QEventLoop;
class QMainWindow;

namespace mz {

// The widget that stands for `w` among the frame's windows: the QMdiSubWindow holding
// it, or its top-level window. Null for null.
QWidget *windowRoot(QWidget *w);

// The widget of `w` that takes the keyboard when nothing there has had it: its first
// field in the order of Tab, shown, enabled and taking Tab (a list's rows, never the
// tab bar above them); null when there is none.
QWidget *firstField(QWidget *w);

// Disables `owner`'s window for its lifetime (nests: the window comes back when the
// last blocker ends). The window refuses to close while blocked (see isBlocked).
// When it comes back it is the active window again with the keyboard in `owner` when
// that is one of its fields (the field that asked), else in the field that had it: a
// disabled window gives its focus away, and the frame would hand it to its first field
// (the working period's boxes), where the clerk's next keys would land.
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

// True while any window waits (for a box, a dialog, a look-up or a form of its own).
bool anyWindowWaits();
// Calls `changed` (while `context` lives) each time the first window starts waiting
// (true) and when the last one stops (false), before that window is given back the
// keyboard.
void onWaitingChanged(QObject *context, std::function<void(bool waiting)> changed);

// The field of `w`'s window that takes the keyboard when the window is made active: the
// one it had last, else its first field; null when it has none.
QWidget *keyboardField(QWidget *w);

// Waiting for a box or a window shown for `owner`: the owner's window is blocked from
// the start, before the awaited window shows (the focus it gives away moves while it is
// already blocked, so no field of it is checked meanwhile), and the wait ends when
// finish() is called, also when that happens before wait() runs (the box answered
// while something else was still being set up).
//
//     LocalWait wait(owner);
//     connect(box, &QDialog::finished, [&] { wait.finish(); });
//     box->show();
//     wait.wait(box);
class LocalWait {
public:
    explicit LocalWait(QWidget *owner);
    ~LocalWait();
    LocalWait(const LocalWait &) = delete;
    LocalWait &operator=(const LocalWait &) = delete;

    void finish();
    bool isFinished() const { return finished_; }
    // The window waited for is known before wait() runs (a window still opening, whose
    // init may ask a box of its own): a click into the blocked window brings it, or its
    // box, forward from now on.
    void expect(QWidget *awaited);
    // Runs a local event loop until finish(). While it runs `awaited` holds the
    // keyboard: a click into the blocked window (or a window blocked for it) brings it
    // forward as the active window. Null: nothing is shown (an answer given by a hook).
    void wait(QWidget *awaited);

private:
    void forget();

    QPointer<QWidget> root_;
    WindowBlocker block_;
    QEventLoop *loop_ = nullptr;
    bool finished_ = false;
    QPointer<QWidget> awaited_;
    bool registered_ = false;
};

// Brings forward what `w`'s window waits for (the box or window on top of the waits
// for it), as the active window with the keyboard (a window of the frame gets it in
// the field it had last, else in its first field); false when it waits for nothing.
bool bringAwaitedForward(QWidget *w);

// Shows `dialog` above `owner`'s window and waits for its answer (QDialog::result())
// with only that window blocked: the frame's other windows, and the previews of its
// reports, stay usable. The dialog is a top-level window of its own, never a child of
// the waiting window (a child would be disabled with it), and it holds the keyboard
// while shown (Enter and Escape answer it).
int waitForDialog(QDialog &dialog, QWidget *owner);

// Hands `frame`'s menu bar and tool bars to the one place that decides what a key or a click
// may reach while a window waits: while any waits, no key, shortcut or click reaches them and
// no menu of theirs opens (a click on them brings the box forward); a window starting to
// wait closes every open menu. The frame calls it once.
void keepBarsFromWaits(QMainWindow *frame);

// Makes `w` (a box or dialog shown for `owner`) a window kept above `owner`'s window.
void keepAbove(QWidget *w, QWidget *owner);

} // namespace mz
