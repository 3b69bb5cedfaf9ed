/*
 * Runs procedures as MDI child windows and decides which of them gets the keyboard. A start passes
 * the start check, builds a Context and the window on it, and ends in addWindow, which opens the
 * window before showing it. Fields given to keepForTheClerk are watched by the event filter:
 * clerkInKeptField_ tells a deliberate visit from focus that merely landed there, which
 * handKeyboardOn passes on. Closing asks about open windows, closes them in rounds and stores the
 * frame's place last; once the session is ending it neither asks nor stores.
 */
#include "platform/ui/frame.h"

#include "platform/store/database.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/message.h"
#include "platform/ui/modal.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QVBoxLayout>
#include <stdexcept>

namespace mz {

void installSessionHandlers()
{
    static bool installed = false;
    // A second frame must not connect the handlers again. Without an application object the flag
    // stays false, so a later call can still install them.
    if (installed || !qApp)
        return;
    installed = true;
    // Nothing here may wait for the user: the session ends whatever the windows hold.
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager &) { setSessionEnding(true); },
        Qt::DirectConnection);
    QObject::connect(
        qApp, &QGuiApplication::saveStateRequest, qApp, [](QSessionManager &) {}, Qt::DirectConnection);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { setSessionEnding(true); });
}

Frame::Frame(QWidget *parent) : QMainWindow(parent), area_(new QMdiArea(this))
{
    setCentralWidget(area_);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    installSessionHandlers();
    rememberFocusedFields(); // a window that waits gets its field back (modal.h)
    keepKeysInTheActiveWindow();
    keepBarsFromWaits(this); // no key or click reaches the bars while a window waits (modal.h)
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // the frame itself made active again brings no window forward
        if (!sub || sub == lastActive_)
            return;
        // Remembered before the checks below, so that a repeated activation of the same window is
        // not taken for a return to it.
        lastActive_ = sub;
        auto *w = qobject_cast<Window *>(sub->widget());
        if (!w || !w->isOpen())
            return;
        // The first activation belongs to the window's opening and only sets the property;
        // broughtForward goes out from the second one on.
        if (w->property("mzCameForward").toBool())
            emit w->broughtForward();
        w->setProperty("mzCameForward", true);
    });
}

Frame::~Frame() = default;

void Frame::keepForTheClerk(QWidget *field)
{
    // Connected once, with the first field. The handlers go through keptFields_ when they run, so
    // fields added later are covered too.
    if (keptFields_.isEmpty()) {
        onWaitingChanged(this, [this](bool waiting) {
            for (const QPointer<QWidget> &f : std::as_const(keptFields_))
                if (f)
                    f->setEnabled(!waiting);
        });
        // the clerk has gone on to a window of the frame (not the keyboard moved on by a
        // window that starts waiting)
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // Moving from one kept field to another leaves the flag set, and so does focus going
            // to another top-level window, such as a menu, because its window() is not this frame.
            if (now && now->window() == this && !isKeptField(now) && !anyWindowWaits())
                clerkInKeptField_ = false;
        });
    }
    keptFields_.append(field);
    // The waiting handler acts on changes only, so a field added during a wait has to start
    // greyed.
    field->setEnabled(!anyWindowWaits());
    field->installEventFilter(this);
    // A compound field's inner widgets, such as a spin box's line edit, get focus and keys
    // themselves. Parts created after this call are not watched.
    for (QWidget *part : field->findChildren<QWidget *>())
        part->installEventFilter(this);
}

bool Frame::isKeptField(QWidget *w) const
{
    for (const QPointer<QWidget> &f : keptFields_)
        if (f && (w == f || f->isAncestorOf(w)))
            return true;
    return false;
}

bool Frame::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // ShortcutOverride comes before the key press, so it has to be caught as well or the key could
    // be treated as typing in the field.
    if ((t == QEvent::FocusIn || t == QEvent::KeyPress || t == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        isKeptField(static_cast<QWidget *>(watched))) {
        if (t == QEvent::FocusIn) {
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::MouseFocusReason:    // clicked
            case Qt::ShortcutFocusReason: // its label's key
            case Qt::OtherFocusReason:    // put there by the program's own call
                clerkInKeptField_ = true;
                break;
            // Other reasons leave the flag as it is: a return from a menu keeps the clerk in the
            // field, while Tab from outside does not let the clerk in.
            case Qt::PopupFocusReason: // back from a menu opened from it
            default:
                break;
            }
        }
        // a window starting to wait moves the keyboard on through the fields it greys
        if (anyWindowWaits())
            return t != QEvent::FocusIn;
        // The flag is false here when focus arrived without a click, label key or program call.
        // The keyboard is moved first and the event then swallowed, so the field never acts on it.
        if (!clerkInKeptField_) {
            handKeyboardOn();
            // the key was not meant for the field: it is no shortcut of the frame's either
            if (t == QEvent::ShortcutOverride)
                event->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Frame::handKeyboardOn()
{
    // Cleared first, because the clerk counts as gone from the kept fields wherever the keyboard
    // ends up below.
    clerkInKeptField_ = false;
    // the window shown active, or what it waits for
    QMdiSubWindow *sub = area_->currentSubWindow();
    // A blocked window cannot take the keys itself. If nothing awaited can be brought forward, the
    // search goes on.
    if (sub && sub->isVisible() && isBlocked(sub) && bringAwaitedForward(sub))
        return;
    // what another window waits for, the latest wait first
    const QList<QMdiSubWindow *> history = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Other waits matter only when no current window is visible. The history list ends with the
    // latest activation, hence the reverse walk.
    if (!sub || !sub->isVisible())
        for (auto it = history.crbegin(); it != history.crend(); ++it)
            if (isBlocked(*it) && bringAwaitedForward(*it))
                return;
    // A hidden or disabled window cannot hold the keyboard, so the topmost usable one replaces it;
    // stacking order lists the top window last.
    if (!sub || !sub->isVisible() || !sub->isEnabled()) {
        sub = nullptr;
        const QList<QMdiSubWindow *> stacked = area_->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stacked.crbegin(); it != stacked.crend() && !sub; ++it)
            if ((*it)->isVisible() && (*it)->isEnabled())
                sub = *it;
    }
    if (sub) {
        // Activation comes before the field's focus, since activating a subwindow can itself move
        // the focus.
        area_->setActiveSubWindow(sub);
        if (QWidget *field = keyboardField(sub)) {
            field->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
    // Reached when no window is usable or the chosen one offers no field; the area takes the keys
    // so that they do not stay in the kept field.
    area_->setFocus(Qt::ActiveWindowFocusReason);
}

Store &Frame::store() const
{
    // A store set on the frame wins over the process database. With neither, the call throws
    // instead of returning a reference to nothing.
    if (store_)
        return *store_;
    if (Database *db = Database::instance())
        return db->store();
    throw std::logic_error("Frame::store: no database is open");
}

QString Frame::settingsPath() const { return mz::settingsPath(); }
void Frame::setSettingsPath(const QString &path) { mz::setSettingsPath(path); }

Window *Frame::startProcedure(const QString &name)
{
    if (startCheck_ && !startCheck_(name))
        return nullptr;
    Window *w = nullptr;
    if (procedures::has(name)) {
        // The window is built on *ctx, so the Context must exist first; adoption then hands its
        // ownership to the window. If create returns null, the Context ends with this block.
        auto ctx = std::make_unique<Context>(store());
        w = procedures::create(name, *ctx);
        if (w)
            w->adoptContext(std::move(ctx));
    }
    if (!w)
        w = new NotAvailableWindow(name);
    return addWindow(w);
}

Window *startOwnWindow(const QString &name, QWidget *caller, Store &store)
{
    // The walk starts at the caller itself, so a Frame passed as caller is found too. Inside a
    // frame the `store` argument is not used, since the frame supplies its own.
    for (QWidget *p = caller; p; p = p->parentWidget())
        if (auto *frame = qobject_cast<Frame *>(p))
            return frame->startProcedure(name);
    Window *w = nullptr;
    if (procedures::has(name)) {
        auto ctx = std::make_unique<Context>(store);
        w = procedures::create(name, *ctx);
        if (w)
            w->adoptContext(std::move(ctx));
    }
    if (!w)
        w = new NotAvailableWindow(name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->open())
        return nullptr;
    w->show();
    w->takeKeyboard();
    return w;
}

Window *Frame::addWindow(Window *w)
{
    QMdiSubWindow *sub = area_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The subwindow owns `w` by now, so deleting it deletes `w` as well; the caller's pointer is
    // dead after a null answer.
    if (!w->open()) {
        delete sub;
        return nullptr;
    }
    sub->show();
    area_->setActiveSubWindow(sub);
    w->takeKeyboard();
    return w;
}

QList<Window *> Frame::windows() const
{
    QList<Window *> out;
    // A window that has ended may still be in the MDI area until its deletion, so it is skipped
    // and does not cause an exit question.
    for (QMdiSubWindow *sub : area_->subWindowList(QMdiArea::CreationOrder))
        if (auto *w = qobject_cast<Window *>(sub->widget()); w && !w->hasEnded())
            out.append(w);
    return out;
}

namespace {
const QString kPlaceSection = QStringLiteral("Okvir");
}

bool Frame::confirmExit()
{
    if (sessionEnding() || windows().isEmpty())
        return true;
    return ask(this, QStringLiteral(" Potrditev"),
               QStringLiteral("Odprta so okna programa.|Ali res želite končati program?"));
}

bool Frame::requestExit()
{
    if (!confirmExit())
        return false;
    // Tells closeEvent that the question has been answered. It is reset even when a child window
    // keeps the frame open, so the next attempt asks again.
    exitConfirmed_ = true;
    const bool closed = close();
    exitConfirmed_ = false;
    return closed;
}

void Frame::restorePlace()
{
    const auto g = loadWindowGeometry(kPlaceSection);
    // A kept size under 200 by 150 counts as no place at all; exactly 200 by 150 is used.
    if (!g || g->width() < 200 || g->height() < 150)
        return;
    QRect r = *g;
    if (QScreen *s = screen())
        r = clampInto(r, s->availableGeometry());
    // The normal geometry is set before maximizing, so that restoring the window later returns it
    // to this rectangle.
    setGeometry(r);
    if (loadWindowMaximized(kPlaceSection))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void Frame::closeEvent(QCloseEvent *event)
{
    // The title bar's close asks as the exit button does.
    if (event->spontaneous() && !exitConfirmed_ && !confirmExit()) {
        event->ignore();
        return;
    }
    // a window waiting for another closes once that one has: again while any closed
    for (qsizetype open = area_->subWindowList().size(); open > 0;) {
        area_->closeAllSubWindows();
        const qsizetype left = area_->subWindowList().size();
        // With three windows, one waiting for another, a round may leave one and the next none. A
        // round that closes nothing means a window refused, and the loop ends.
        if (left >= open)
            break;
        open = left;
    }
    // One window that stays keeps the whole frame open, except at session end, when the close is
    // accepted regardless.
    if (!sessionEnding() && !area_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    if (!sessionEnding() && isVisible()) {
        // normalGeometry is the unmaximized rectangle, so a frame closed maximized still keeps its
        // ordinary size beside the maximized mark.
        saveWindowGeometry(kPlaceSection, normalGeometry());
        saveWindowMaximized(kPlaceSection, isMaximized());
    }
    event->accept();
}

NotAvailableWindow::NotAvailableWindow(const QString &name, QWidget *parent) : Window(name, parent)
{
    setRemembersGeometry(false);
    const QString title = procedures::title(name);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Ni na voljo") : title);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(notAvailableText(name), this);
    label->setObjectName(QStringLiteral("notAvailable"));
    layout->addWidget(label);
}

} // namespace mz
