#include "platform/ui/modal.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace mz {

namespace {
const char *const kBlockCount = "mzBlockCount";

struct WaitingWatcher {
    QPointer<QObject> context;
    std::function<void(bool)> changed;
};
QList<WaitingWatcher> &waitingWatchers()
{
    static QList<WaitingWatcher> list;
    return list;
}
// The windows blocked now, and whether any was when last told.
QList<QPointer<QWidget>> &blockedWindows()
{
    static QList<QPointer<QWidget>> list;
    return list;
}
bool &toldWaiting()
{
    static bool told = false;
    return told;
}
// Tells the watchers when the set of blocked windows became or stopped being empty.
void blockedWindowsChanged()
{
    QList<QPointer<QWidget>> &blocked = blockedWindows();
    blocked.removeIf([](const QPointer<QWidget> &w) { return !w; });
    const bool waiting = !blocked.isEmpty();
    if (waiting == toldWaiting())
        return;
    toldWaiting() = waiting;
    waitingWatchers().removeIf([](const WaitingWatcher &w) { return !w.context; });
    const QList<WaitingWatcher> watchers = waitingWatchers();
    for (const WaitingWatcher &w : watchers)
        if (w.context)
            w.changed(waiting);
}
} // namespace

QWidget *windowRoot(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
        if (p->isWindow())
            return p;
    }
    return nullptr;
}

QWidget *firstField(QWidget *w)
{
    if (!w)
        return nullptr;
    QWidget *f = w;
    for (int guard = 0; guard < 10000; ++guard) {
        f = f->nextInFocusChain();
        if (!f || f == w)
            return nullptr;
        if (!w->isAncestorOf(f) || !(f->focusPolicy() & Qt::TabFocus) || f->focusProxy() || !f->isEnabled()
            || !f->isVisibleTo(w) || qobject_cast<QTabBar *>(f))
            continue;
        return f;
    }
    return nullptr;
}

namespace {

// The field that last had the keyboard in each window (by its windowRoot).
QHash<QWidget *, QPointer<QWidget>> &lastFocused()
{
    static QHash<QWidget *, QPointer<QWidget>> fields;
    return fields;
}

// The field of `root`'s window that has the keyboard, or had it last.
QWidget *focusIn(QWidget *root)
{
    auto inside = [root](QWidget *f) { return f && (f == root || root->isAncestorOf(f)); };
    if (QWidget *f = QApplication::focusWidget(); inside(f))
        return f;
    // another window has it (the one just opened for this one to wait for)
    if (QWidget *f = lastFocused().value(root); inside(f))
        return f;
    QWidget *f = root->focusWidget();
    return inside(f) ? f : nullptr;
}

// Makes `root` the frame's active window again and gives the keyboard back to `field`.
void giveBack(QWidget *root, QWidget *field)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(root)) {
        if (QMdiArea *area = sub->mdiArea(); area && sub->isVisible())
            area->setActiveSubWindow(sub);
    }
    // the clerk has just answered a box or closed a window of this one
    if (QWidget *top = root->window(); top && top->isVisible() && !top->isActiveWindow())
        top->activateWindow();
    if (field && field->isEnabled() && field->isVisible())
        field->setFocus(Qt::ActiveWindowFocusReason);
}

// A field of the window that may take the keyboard (not the window itself).
bool isField(QWidget *w, QWidget *root)
{
    return w && w != root && root->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus
        && !w->inherits("mz::Window");
}

// What each waiting window waits for, the latest wait last.
struct Awaited {
    QPointer<QWidget> root;
    QPointer<QWidget> awaited;
    const LocalWait *wait;
};
QList<Awaited> &waits()
{
    static QList<Awaited> list;
    return list;
}

QWidget *awaitedBy(QWidget *root)
{
    const QList<Awaited> &list = waits();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->root == root && it->awaited)
            return it->awaited;
    return nullptr;
}

// The one place that decides what a key, a click and the keyboard leaving a field may reach
// while a window waits; the frame and the windows ask it (isBlocked, anyWindowWaits) and
// hand it the frame's bars (keepBarsFromWaits).
//
// - A click into a waiting window brings forward what it waits for: the clerk who clicks
//   the greyed form is answering its box next, and his keys must reach it, not the
//   frame's first field that a click into the frame would give them to.
// - While any window waits, the frame's menu bar and tool bars take no key, shortcut or
//   click (a click on them brings the box forward), no Alt letter opens or arms a menu and
//   a menu of theirs that shows anyway is closed; while a box or dialog is the active
//   window, or the keyboard waits in the frame's empty area for what the window shown
//   active waits for, no key reaches them either, and a key found in the empty area brings
//   the box forward and acts nowhere.
// - The keyboard leaving a field for a menu that opens (or for the menu bar, taking it
//   for Alt) is told to the field once the menu's opening is over, not in the middle of
//   it: the field's own check may raise a box, and a box's wait run inside the menu bar's
//   opening of a menu leaves it, once the box is answered, acting on the menu the box
//   closed meanwhile (the program ended there).
// - A window starting to wait closes every menu that is open or opening: the box takes the
//   keyboard.
class KeyboardGate : public QObject {
public:
    static KeyboardGate &instance()
    {
        static QPointer<KeyboardGate> gate;
        if (!gate) {
            gate = new KeyboardGate(qApp);
            qApp->installEventFilter(gate);
        }
        return *gate;
    }

    void addFrame(QMainWindow *frame)
    {
        if (!frames_.contains(frame))
            frames_.append(frame);
    }

    // A window started to wait: the menus close, and this filter goes ahead of any put on
    // the whole program since (the menu bar's own, while Alt is held, arms the menu bar
    // when Alt is let go, wherever).
    void windowStartsWaiting()
    {
        closeMenus();
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            return watched->isWidgetType() &&
                   deferLeaving(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return watched->isWidgetType() && keepClickFromWaits(static_cast<QWidget *>(watched), event->type());
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            return keepKeyFromBars(watched, event);
        case QEvent::Show:
            if (auto *menu = qobject_cast<QMenu *>(watched); menu && anyWindowWaits() && isOfBars(menu))
                QTimer::singleShot(0, menu, [menu] {
                    if (anyWindowWaits())
                        menu->close();
                });
            return false;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    static void closeMenus()
    {
        for (int guard = 0; guard < 16; ++guard) {
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            popup->close();
            if (popup == QApplication::activePopupWidget())
                popup->hide();
        }
    }

    bool deferLeaving(QWidget *w, QFocusEvent *event)
    {
        const Qt::FocusReason reason = event->reason();
        if (event == redelivering_ || (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) ||
            qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w) || w->window()->windowType() == Qt::Popup)
            return false;
        if (leaving_.contains(w))
            return true;
        leaving_.append(w);
        QPointer<QWidget> field(w);
        QTimer::singleShot(0, this, [this, field, reason] {
            leaving_.removeAll(field);
            leaving_.removeAll(nullptr);
            // back in the field already (the menu closed at once): it never left
            if (!field || (!QApplication::activePopupWidget() && QApplication::focusWidget() == field))
                return;
            QFocusEvent out(QEvent::FocusOut, reason);
            const QEvent *outer = redelivering_;
            redelivering_ = &out;
            QCoreApplication::sendEvent(field, &out);
            redelivering_ = outer;
        });
        return true;
    }

    bool keepClickFromWaits(QWidget *w, QEvent::Type t)
    {
        if (t != QEvent::MouseButtonRelease && isBlocked(w) && bringAwaitedForward(w))
            return true;
        if (!anyWindowWaits() || !isOfBars(w))
            return false;
        if (t != QEvent::MouseButtonRelease)
            bringLatestAwaitedForward();
        return true;
    }

    bool keepKeyFromBars(QObject *watched, QEvent *event)
    {
        const QEvent::Type t = event->type();
        // a shortcut of an item of the frame's menus
        if (auto *action = qobject_cast<QAction *>(watched)) {
            if (t != QEvent::Shortcut || !anyWindowWaits())
                return false;
            for (QObject *o : action->associatedObjects())
                if (o->isWidgetType() && isOfBars(static_cast<QWidget *>(o))) {
                    event->accept();
                    return true;
                }
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        QWidget *active = QApplication::activeWindow();
        QMainWindow *frame = frameOf(w);
        if (!frame) {
            // Alt let go in a box or dialog: the box's alone
            if (t == QEvent::KeyRelease && hasFrame() && !frames_.contains(active) &&
                qobject_cast<QDialog *>(w->window())) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                return key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr;
            }
            return false;
        }
        auto *area = qobject_cast<QMdiArea *>(frame->centralWidget());
        const bool ofBars = isOfBars(w);
        const bool emptyArea = w == frame || (area && (w == area || w == area->viewport()));
        if (!ofBars && !emptyArea)
            return false;
        const bool boxActive = active != frame;
        // the keyboard left in the frame's empty area by the window shown active, which waits
        QWidget *focus = QApplication::focusWidget();
        QMdiSubWindow *shown = area ? area->currentSubWindow() : nullptr;
        const bool awaitedByShown = shown && shown->isVisible() && isBlocked(shown) &&
                                    (!focus || focus == frame || focus == area || isBlocked(focus));
        if (!boxActive && !awaitedByShown && !(ofBars && anyWindowWaits()))
            return false;
        if (awaitedByShown && !boxActive && (t == QEvent::KeyPress || t == QEvent::ShortcutOverride))
            bringAwaitedForward(shown);
        event->accept();
        return true;
    }

    bool hasFrame() const
    {
        return std::any_of(frames_.cbegin(), frames_.cend(), [](const QPointer<QMainWindow> &f) { return !f.isNull(); });
    }

    // The frame whose bars or empty area `w` is (its window).
    QMainWindow *frameOf(QWidget *w) const
    {
        for (const QPointer<QMainWindow> &f : frames_)
            if (f && w->window() == f)
                return f;
        return nullptr;
    }

    // Of a frame's menu bar (its menus too, windows of their own) or tool bars.
    bool isOfBars(QWidget *w) const
    {
        const auto under = [w](QWidget *bar) {
            for (QWidget *p = w; p; p = p->parentWidget())
                if (p == bar)
                    return true;
            return false;
        };
        for (const QPointer<QMainWindow> &f : frames_) {
            if (!f)
                continue;
            if (QWidget *bar = f->menuWidget(); bar && under(bar))
                return true;
            for (QToolBar *bar : f->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
                if (under(bar))
                    return true;
        }
        return false;
    }

    static void bringLatestAwaitedForward();

    QList<QPointer<QMainWindow>> frames_;
    QList<QPointer<QWidget>> leaving_;
    const QEvent *redelivering_ = nullptr; // the leaving told now, not to be put off again
};

} // namespace

bool bringAwaitedForward(QWidget *w)
{
    QWidget *awaited = awaitedBy(windowRoot(w));
    if (!awaited)
        return false;
    // a box over the window waited for comes forward instead
    for (int guard = 0; guard < 32; ++guard) {
        QWidget *next = isBlocked(awaited) ? awaitedBy(windowRoot(awaited)) : nullptr;
        if (!next || next == awaited)
            break;
        awaited = next;
    }
    QWidget *root = windowRoot(awaited);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(root)) {
        if (!sub->isVisible())   // still opening: it shows with the keyboard itself
            return true;
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        if (QWidget *top = sub->window(); top && !top->isActiveWindow())
            top->activateWindow();
        // the frame, made active by the click, gave the keyboard to its own first field
        if (QWidget *f = QApplication::focusWidget(); !f || !sub->isAncestorOf(f)) {
            if (QWidget *field = keyboardField(sub))
                field->setFocus(Qt::ActiveWindowFocusReason);
        }
        return true;
    }
    awaited->window()->raise();
    awaited->window()->activateWindow();
    return true;
}

namespace {
void KeyboardGate::bringLatestAwaitedForward()
{
    const QList<Awaited> list = waits();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->root && it->awaited && bringAwaitedForward(it->root))
            return;
}
} // namespace

void keepBarsFromWaits(QMainWindow *frame) { KeyboardGate::instance().addFrame(frame); }

void keepAbove(QWidget *w, QWidget *owner)
{
    QWidget *top = owner ? owner->window() : nullptr;
    if (!top || !top->windowHandle())
        return;
    w->winId();
    if (w->windowHandle())
        w->windowHandle()->setTransientParent(top->windowHandle());
}

void rememberFocusedFields()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (QWidget *root = windowRoot(now)) {
            auto &fields = lastFocused();
            if (!fields.contains(root))
                QObject::connect(root, &QObject::destroyed, qApp, [root] { lastFocused().remove(root); });
            fields.insert(root, now);
        }
    });
}

WindowBlocker::WindowBlocker(QWidget *owner) : root_(windowRoot(owner)), owner_(owner)
{
    rememberFocusedFields();
    if (!root_)
        return;
    const int n = root_->property(kBlockCount).toInt();
    root_->setProperty(kBlockCount, n + 1);
    if (n == 0) {
        focus_ = focusIn(root_);
        blockedWindows().append(root_);
        blockedWindowsChanged();
        // The keyboard the window gives away stays in the frame's empty area until what
        // the window waits for takes it: left with no field, it would go, once the frame is
        // the active window again (a chooser just closed, the next dialog still to show),
        // to the first field of the frame's first window, making that one the active
        // window and a key typed meanwhile act there.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(root_.data())) {
            QWidget *top = sub->window();
            QWidget *kept = top ? top->focusWidget() : nullptr;
            if (QMdiArea *area = sub->mdiArea(); area && kept && (kept == sub || sub->isAncestorOf(kept)))
                area->setFocus(Qt::OtherFocusReason);
        }
        root_->setEnabled(false);
    }
    KeyboardGate::instance().windowStartsWaiting();
}

WindowBlocker::~WindowBlocker()
{
    if (!root_) {   // the window is gone (the program ending): it waits no more
        blockedWindowsChanged();
        return;
    }
    const int n = root_->property(kBlockCount).toInt() - 1;
    root_->setProperty(kBlockCount, n > 0 ? n : QVariant());
    if (n <= 0) {
        blockedWindows().removeAll(root_);
        blockedWindowsChanged();
        root_->setEnabled(true);
        // the field that asked, else the one that had the keyboard
        QWidget *field = isField(owner_, root_) ? owner_.data() : focus_.data();
        if (field && field != root_ && !root_->isAncestorOf(field))
            field = nullptr;
        giveBack(root_, field);
    }
}

bool anyWindowWaits()
{
    const QList<QPointer<QWidget>> &blocked = blockedWindows();
    return std::any_of(blocked.cbegin(), blocked.cend(), [](const QPointer<QWidget> &w) { return !w.isNull(); });
}

void onWaitingChanged(QObject *context, std::function<void(bool)> changed)
{
    waitingWatchers().append({context, std::move(changed)});
}

QWidget *keyboardField(QWidget *w)
{
    QWidget *root = windowRoot(w);
    if (!root)
        return nullptr;
    QWidget *field = lastFocused().value(root);
    if (!field || !root->isAncestorOf(field) || !field->isVisible() || !field->isEnabled())
        field = firstField(root);
    return field;
}

bool isBlocked(QWidget *w)
{
    QWidget *root = windowRoot(w);
    return root && root->property(kBlockCount).toInt() > 0;
}

LocalWait::LocalWait(QWidget *owner) : root_(windowRoot(owner)), block_(owner) {}

LocalWait::~LocalWait()
{
    if (loop_)
        loop_->quit();
    forget();
}

void LocalWait::expect(QWidget *awaited)
{
    if (!root_ || !awaited || awaited_ == awaited)
        return;
    forget();
    awaited_ = awaited;
    registered_ = true;
    waits().append({root_, awaited, this});
}

void LocalWait::forget()
{
    if (!registered_)
        return;
    waits().removeIf([this](const Awaited &a) { return !a.root || a.wait == this; });
    awaited_ = nullptr;
    registered_ = false;
}

void LocalWait::finish()
{
    finished_ = true;
    if (loop_)
        loop_->quit();
}

void LocalWait::wait(QWidget *awaited)
{
    if (finished_)
        return;
    expect(awaited);
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    forget();
}

int waitForDialog(QDialog &dialog, QWidget *owner)
{
    dialog.setWindowModality(Qt::NonModal);
    keepAbove(&dialog, owner);
    LocalWait wait(owner);
    const QMetaObject::Connection answered =
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&wait] { wait.finish(); });
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.isVisible())
        wait.wait(&dialog);
    QObject::disconnect(answered);
    return dialog.result();
}

} // namespace mz
