#include "platform/ui/modal.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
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

// While a window waits, a click into it brings forward what it waits for: the clerk
// who clicks the greyed form is answering its box next, and his keys must reach it,
// not the frame's first field that a click into the frame would give them to.
class Redirect : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (isBlocked(w) && bringAwaitedForward(w))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void redirectClicks()
{
    static Redirect *redirect = nullptr;
    if (redirect || !qApp)
        return;
    redirect = new Redirect(qApp);
    qApp->installEventFilter(redirect);
}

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
    redirectClicks();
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
