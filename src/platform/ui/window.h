#pragma once
// The window base: one window procedure.
//
//   open()  gives the procedure's name to the error-reporting object, runs init()
//           (take the request, open what the window needs); when init() refuses, the
//           window ends at once without showing; else it restores its place from the
//           settings file.
//   ...     the window's own events
//   end     (finish(response), or the window closed) runs kill(), saves the window's
//           place, takes the name back and emits finished(response).
//
// A window started on a thread of its own owns its Context (adoptContext); one called
// on the caller's thread works in the caller's Context and is run by runForCaller()
// (procedures.h). A window that waits for another refuses to close.

#include "platform/store/context.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

class QKeyEvent;

namespace mz {

class Window : public QWidget {
    Q_OBJECT
public:
    Window(const QString &procedure, Context &ctx, QWidget *parent = nullptr);
    // A window that works without record buffers.
    explicit Window(const QString &procedure, QWidget *parent = nullptr);
    ~Window() override;

    QString procedure() const { return procedure_; }
    bool hasContext() const { return ctx_ != nullptr; }
    Context &ctx() const;
    // The window owns the Context it works in (a procedure on a thread of its own).
    void adoptContext(std::unique_ptr<Context> ctx);
    // The key of this window's thread of work for the error-reporting object.
    const void *threadKey() const { return ctx_ ? static_cast<const void *>(ctx_) : this; }

    // Enter moves to the next field (as Tab does, past the fields marked skipped).
    void setEnterMovesToNextField(bool on) { enterMoves_ = on; }
    bool enterMovesToNextField() const { return enterMoves_; }
    // A skipped widget takes no focus from Tab or Enter (it is still clickable).
    static void setSkipped(QWidget *w, bool skip = true);
    static bool isSkipped(const QWidget *w);
    // Whether the window's place is kept in the settings file (on by default).
    void setRemembersGeometry(bool on) { remembersGeometry_ = on; }
    // A line edit whose whole text is selected whenever it gets the focus, by Tab, a
    // click or the program, so that what is typed replaces it (number and date fields).
    static void setSelectsOnFocus(QWidget *edit, bool on = true);

    // Runs init(); false when the window ended there (it is not to be shown). The
    // keyboard is then the window's: the field init() gave it to, else the one the window
    // opens in (setOpeningField), else its first field.
    bool open();
    // Gives the keyboard to the window as it opened (the field open() chose), or to its
    // first field when that one is gone; whoever shows the window calls it once shown and
    // made active, so the clerk's first keys never reach the window behind it.
    void takeKeyboard();
    bool isOpen() const { return opened_ && !ended_; }
    bool hasEnded() const { return ended_; }
    // Ends the window with `response` (also left in ctx().GlobalResponse).
    void finish(int response);
    int response() const { return response_; }
    // The request this window was run for (after takeRequest()).
    int request() const { return request_; }

    // The widget that moves and sizes as this window: its MDI sub-window, or itself.
    QWidget *frameWidget();
    // The area the window must stay inside: its MDI area's viewport, or the screen's
    // available area.
    QRect visibleArea();
    // Moves the window into the visible area.
    void moveIntoView();
    // Grows the window as far as what it shows needs (never below its fields' and
    // labels' least size, a wrapped text's lines whole at its width), then keeps it in
    // the visible area. The window does so itself whenever its contents change.
    void fitContents();

signals:
    void finished(int response);
    // The frame brought the window forward from another of its windows (not the first
    // time it showed): a window showing stored rows reads them again, as others may have
    // changed them meanwhile.
    void broughtForward();

protected:
    virtual bool init() { return true; }
    virtual void kill() {}
    // A key pressed in `w` (any widget of the window); true when handled.
    virtual bool keyCommand(QWidget *w, QKeyEvent *e);
    // Leaving field `from` by Enter; false keeps the focus in it.
    virtual bool leaveField(QWidget *from) { return true; }
    // Asked when the clerk closes the window (not when it finishes itself): a window
    // holding unsaved input asks whether to keep it; false keeps the window open.
    virtual bool mayClose() { return true; }

    // The request protocol: reads ctx().GlobalRequest, sets both request globals to 0.
    int takeRequest();
    // Moves the focus past `from` to the next field that takes it.
    void focusNextField(QWidget *from);
    // The field the window opens in when its own code gave the keyboard to none (a list
    // window's rows, not a box above them that sets the whole program's working year).
    void setOpeningField(QWidget *field) { preferredField_ = field; }

    // Called once, from the event loop, after the window first showed with the keyboard:
    // what the clerk must read about what the window shows (a value it cannot hold) is
    // said here, over the window, never before the window is there to be read.
    virtual void shown() {}

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void end();
    // `size` grown to what the window's contents need at its width.
    QSize neededSize(QSize size);
    void sayShown();
    void watch(QWidget *w);

    QString procedure_;
    Context *ctx_ = nullptr;
    std::unique_ptr<Context> ownContext_;
    bool enterMoves_ = false;
    bool remembersGeometry_ = true;
    bool opened_ = false;
    bool ended_ = false;
    bool entered_ = false;
    bool placed_ = false;
    bool shownOnce_ = false;
    bool awaitingExposure_ = false;
    bool finishing_ = false;
    int response_ = 0;
    int request_ = 0;
    QPointer<QWidget> openingField_;
    QPointer<QWidget> preferredField_;
};

// True while the session is ending (the program answers yes and saves nothing).
bool sessionEnding();
void setSessionEnding(bool on);

// The key pressed alone (a key of the number pad counts as plain): the windows' F-keys.
inline bool plainKey(const QKeyEvent *e, int key)
{
    return e->key() == key && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace mz
