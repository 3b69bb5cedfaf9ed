#pragma once

#include <functional>
// The main frame: a window with an MDI area in which every procedure started from a
// menu runs as an independent child window with its own Context (the program's
// "thread of its own"). Any number of copies of one procedure may be open.

#include "platform/ui/window.h"

#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QSessionManager;

namespace mz {

class Store;

class Frame : public QMainWindow {
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr);
    ~Frame() override;

    QMdiArea *mdiArea() const { return area_; }

    // The store new windows' Contexts use: the one given, else the process database's
    // connection of the GUI thread.
    void setStore(Store *store) { store_ = store; }
    Store &store() const;

    // The settings file of every window (settings.h); "" for the default.
    QString settingsPath() const;
    void setSettingsPath(const QString &path);

    // Starts procedure `name` as a child window of its own with a new Context; a name
    // with no window yet opens a window saying so. Null when the start check refused it
    // or the window ended in its init without showing.
    Window *startProcedure(const QString &name);
    // Asked before every start by name (the signed-in user's rights); false refuses the
    // start, the check itself tells the user why.
    void setStartCheck(std::function<bool(const QString &)> check) { startCheck_ = std::move(check); }
    // Opens `w` (a window owning its Context, or needing none) as a child window.
    Window *addWindow(Window *w);
    // The open child windows, in the order they were opened.
    QList<Window *> windows() const;

    // The exit button: while windows are open it asks first; then every window closes
    // (each asking about its unsaved input) and the program ends. False when the clerk
    // stayed.
    bool requestExit();
    // Puts the frame where it was left at the last end (kept in the settings file under
    // [Okvir]); nothing when no place is kept.
    void restorePlace();

    // Keeps `field`, one of the frame's own fields outside its windows (the tool bar's
    // working year and month, which change the whole program), for the clerk who means
    // to type there. While any window waits (for a box, a look-up, a form) it is greyed
    // and takes nothing. Otherwise the keyboard reaches it only when the clerk clicks it
    // or calls it by its label's key, or moves on from one such field to the next; the
    // keyboard handed on to it any other way (a window closing or being blocked, the
    // frame made active, Tab out of a window) goes instead to the window shown active
    // (to what it waits for, when it waits), else to what another window waits for, else
    // to the window on top, else to the frame's empty area; the key that found it there
    // acts nowhere.
    void keepForTheClerk(QWidget *field);

protected:
    void closeEvent(QCloseEvent *event) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool confirmExit();
    bool isKeptField(QWidget *w) const;
    // Gives the keyboard to the window it belongs in (see keepForTheClerk).
    void handKeyboardOn();

    QMdiArea *area_;
    QList<QPointer<QWidget>> keptFields_;
    QPointer<QMdiSubWindow> lastActive_;   // the window last brought forward
    bool clerkInKeptField_ = false;
    Store *store_ = nullptr;
    bool exitConfirmed_ = false;
    std::function<bool(const QString &)> startCheck_;
};

// The window shown for a procedure that is not built yet.
class NotAvailableWindow : public Window {
    Q_OBJECT
public:
    explicit NotAvailableWindow(const QString &name, QWidget *parent = nullptr);
};

// Starts procedure `name` as a window of its own beside `caller`, which stays open: a
// child window of the caller's frame (its start check asked), else, for a caller shown
// without a frame, a top-level window with a new Context on `store`. Null when it did
// not open.
Window *startOwnWindow(const QString &name, QWidget *caller, Store &store);

// The session manager may always end the program: answer yes, ask nothing, save
// nothing (no window's place either). Called once by the frame; safe to call again.
void installSessionHandlers();

} // namespace mz
