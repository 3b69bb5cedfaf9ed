#include "platform/ui/window.h"

#include "platform/ui/altkeys.h"
#include "platform/ui/errors.h"
#include "platform/ui/modal.h"
#include "platform/ui/partkeys.h"
#include "platform/ui/scrollpage.h"
#include "platform/ui/settings.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <atomic>

namespace mz {

namespace {
std::atomic<bool> sessionEndingFlag{false};

bool isFieldWidget(const QWidget *w)
{
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w))
        return false;
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractButton *>(w);
}
} // namespace

bool sessionEnding() { return sessionEndingFlag.load(); }
void setSessionEnding(bool on) { sessionEndingFlag.store(on); }

Window::Window(const QString &procedure, Context &ctx, QWidget *parent)
    : QWidget(parent), procedure_(procedure), ctx_(&ctx)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(procedure);
}

Window::Window(const QString &procedure, QWidget *parent) : QWidget(parent), procedure_(procedure)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(procedure);
}

Window::~Window()
{
    // The window's own parts are gone by now, its widgets not yet: QWidget hides them and
    // deletes them next, and a field left with a typed value reports editingFinished on
    // the focus it loses. Nothing they signal may reach the window's handlers any more,
    // nor a handler of one of its parts that calls back into the window.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    for (QWidget *part : findChildren<QWidget *>())
        part->blockSignals(true);
    if (entered_)
        errors::leaveProcedure(threadKey());
}

Context &Window::ctx() const
{
    Q_ASSERT(ctx_);
    return *ctx_;
}

void Window::adoptContext(std::unique_ptr<Context> ctx)
{
    ctx_ = ctx.get();
    ownContext_ = std::move(ctx);
}

namespace {

// A value the clerk does not type in Tab order, one the program works out or shows
// only, looks so wherever it stands: its box has the window's colour, as a disabled
// field's has, and its text stays dark enough to read. A field that may be typed into
// keeps the white box.
void showWorkedOut(QWidget *w, bool on)
{
    if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QComboBox *>(w))
        return;
    if (w->property("mzWorkedOut").toBool() == on)
        return;
    w->setProperty("mzWorkedOut", on);
    QPalette p = w->palette();
    const QPalette plain = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette(w);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::Base, on ? plain.color(g, QPalette::Window) : plain.color(g, QPalette::Base));
    w->setPalette(p);
}

} // namespace

void Window::setSkipped(QWidget *w, bool skip)
{
    w->setProperty("mzSkipped", skip);
    // Tab passes it by as Enter does; a click still reaches it.
    const QVariant kept = w->property("mzTabFocusPolicy");
    if (skip && !kept.isValid() && (w->focusPolicy() & Qt::TabFocus)) {
        w->setProperty("mzTabFocusPolicy", int(w->focusPolicy()));
        w->setFocusPolicy(Qt::FocusPolicy(int(w->focusPolicy()) & ~int(Qt::TabFocus)));
    } else if (!skip && kept.isValid()) {
        w->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
        w->setProperty("mzTabFocusPolicy", QVariant());
    }
    showWorkedOut(w, skip);
}

bool Window::isSkipped(const QWidget *w) { return w->property("mzSkipped").toBool(); }

void Window::setSelectsOnFocus(QWidget *edit, bool on) { edit->setProperty("mzSelectsOnFocus", on); }

bool Window::open()
{
    if (opened_ || ended_)
        return !ended_;
    errors::enterProcedure(threadKey(), procedure_);
    entered_ = true;
    if (!init()) {
        end();
        return false;
    }
    opened_ = true;
    watch(this);
    settleAltKeys(this);
    // The field that takes the keyboard once the window shows (takeKeyboard): a window
    // showing with none of its own fields focused leaves it where it was, in the frame's
    // working period (or behind a tab bar that is not shown, which takes it nowhere). It is
    // not focused here: the window is not shown yet, and focus moved into a hidden
    // sub-window of the active frame reaches the frame's windows half made.
    auto usable = [this](QWidget *f) { return f && isAncestorOf(f) && f->isEnabled(); };
    QWidget *field = focusWidget();
    // the one the window opens in, or the first field of the part it names (a batch
    // window's fields, not its buttons made before them)
    if (!usable(field) && usable(preferredField_))
        field = (preferredField_->focusPolicy() & Qt::TabFocus) ? preferredField_.data() : firstField(preferredField_);
    if (!usable(field))
        field = firstField(this);
    openingField_ = field;
    // A window closed by its own close() (a "Zapri" button's) rather than its
    // sub-window's leaves no empty sub-window behind in the frame and its window list.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        connect(this, &QObject::destroyed, sub, &QObject::deleteLater);
    // Texts that init() put on a page not shown (a form's prompts taken from the code
    // list) have not reached the window's size yet: its layouts take them in first,
    // innermost first, or the window opens narrower than its labels.
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        (*it)->updateGeometry();
    const QList<QLayout *> layouts = findChildren<QLayout *>();
    for (auto it = layouts.rbegin(); it != layouts.rend(); ++it)
        (*it)->activate();
    if (QLayout *l = frameWidget()->layout())
        l->activate();
    for (ScrollPage *page : findChildren<ScrollPage *>())
        page->layOutHidden();
    if (remembersGeometry_) {
        if (auto g = loadWindowGeometry(procedure_); g && g->width() > 0 && g->height() > 0) {
            // a place kept from a smaller layout still shows every label whole
            QRect r = *g;
            r.setSize(neededSize(r.size()));
            frameWidget()->setGeometry(r);
            placed_ = true;
        }
    }
    // A window opened for the first time takes the size its contents ask for.
    if (!placed_) {
        frameWidget()->adjustSize();
        frameWidget()->resize(neededSize(frameWidget()->size()));
    }
    return true;
}

QSize Window::neededSize(QSize size)
{
    QWidget *f = frameWidget();
    QSize need = size.expandedTo(f->minimumSizeHint());
    // a text that wraps (a warning, a notice) needs its lines at the width it is given
    if (QLayout *l = f->layout(); l && l->hasHeightForWidth())
        need.setHeight(std::max(need.height(), l->totalMinimumHeightForWidth(need.width())));
    return need;
}

void Window::fitContents()
{
    QWidget *f = frameWidget();
    if (QLayout *l = f->layout())
        l->activate();
    const QSize need = neededSize(f->size());
    if (need == f->size())
        return;
    f->resize(need);
    moveIntoView();
}

bool Window::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    // What the window shows grew while it is up (a notice shown under the fields, a
    // longer text): the window grows as far as it needs, never squeezing what it shows;
    // the frame's area still bounds it.
    if (event->type() == QEvent::LayoutRequest && opened_ && !ended_ && isVisible())
        fitContents();
    return done;
}

void Window::finish(int response)
{
    response_ = response;
    if (ctx_)
        ctx_->GlobalResponse = response;
    if (ended_)
        return;
    if (opened_ && frameWidget()->isVisible()) {
        finishing_ = true;
        frameWidget()->close();
        finishing_ = false;
        if (!ended_)   // the close was refused by a subclass: end anyway
            end();
    } else {
        end();
    }
}

void Window::end()
{
    if (ended_)
        return;
    ended_ = true;
    if (response_ == 0)
        response_ = RequestCancelled;
    if (ctx_)
        ctx_->GlobalResponse = response_;
    kill();
    if (opened_ && remembersGeometry_ && !sessionEnding())
        saveWindowGeometry(procedure_, frameWidget()->geometry());
    if (entered_) {
        errors::leaveProcedure(threadKey());
        entered_ = false;
    }
    emit finished(response_);
}

void Window::takeKeyboard()
{
    QWidget *field = openingField_;
    if (!field || !field->isVisible() || !field->isEnabled())
        field = firstField(this);
    if (field && QApplication::focusWidget() != field)
        field->setFocus(Qt::OtherFocusReason);
    // The keyboard may have reached the field before the window watched its focus (a
    // form's own init putting it there): the number or date it shows is selected all the
    // same, so that what the clerk types first takes its place ("1", never "10").
    if (auto *le = qobject_cast<QLineEdit *>(field); le && le->hasFocus() && le->property("mzSelectsOnFocus").toBool())
        le->selectAll();
}

QWidget *Window::frameWidget()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

QRect Window::visibleArea()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        if (QMdiArea *area = sub->mdiArea())
            return area->viewport()->rect();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void Window::moveIntoView()
{
    QWidget *f = frameWidget();
    const QRect area = visibleArea();
    // a top-level window keeps its title bar and borders on the screen too
    const QRect outer = f->isWindow() ? f->frameGeometry() : f->geometry();
    const QRect g = f->geometry();
    const QMargins decoration(g.left() - outer.left(), g.top() - outer.top(), outer.right() - g.right(),
                              outer.bottom() - g.bottom());
    const QRect in = clampInto(outer, area);
    if (in != outer)
        f->setGeometry(in.marginsRemoved(decoration));
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    moveIntoView();
    if (opened_ && !shownOnce_) {
        shownOnce_ = true;
        // after whoever showed it gave it the keyboard
        QTimer::singleShot(0, this, [this] { sayShown(); });
    }
}

void Window::sayShown()
{
    if (!isOpen() || !isVisible())
        return;
    // A window of its own is on the screen once the window manager put it there (a
    // window of the frame is there with the frame): what shown() says waits for that.
    if (QWindow *top = window()->windowHandle(); top && !top->isExposed()) {
        if (!awaitingExposure_) {
            awaitingExposure_ = true;
            top->installEventFilter(this);
        }
        return;
    }
    shown();
}

void Window::closeEvent(QCloseEvent *event)
{
    if (!sessionEnding() && isBlocked(this)) {
        event->ignore();
        return;
    }
    if (!ended_ && !finishing_ && !sessionEnding() && opened_ && !mayClose()) {
        event->ignore();
        return;
    }
    end();
    event->accept();
}

int Window::takeRequest()
{
    if (!ctx_)
        return 0;
    request_ = ctx_->GlobalRequest;
    ctx_->GlobalRequest = 0;
    ctx_->GlobalResponse = 0;
    return request_;
}

void Window::watch(QWidget *w)
{
    w->installEventFilter(this);
    for (QObject *o : w->children())
        if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow())
            watch(c);
}

void Window::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (opened_ && event->added())
        if (auto *c = qobject_cast<QWidget *>(event->child()); c && !c->isWindow())
            watch(c);
}

bool Window::keyCommand(QWidget *w, QKeyEvent *e)
{
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && enterMoves_ && isFieldWidget(w)) {
        if (leaveField(w))
            focusNextField(w);
        return true;
    }
    // Ctrl+F4 closes the window as its close button does (a changed form asks first).
    if (e->key() == Qt::Key_F4 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        QWidget *closing = this;
        for (QWidget *p = parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QMdiSubWindow *>(p)) {
                closing = p;
                break;
            }
        closing->close();
        return true;
    }
    return false;
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (awaitingExposure_ && event->type() == QEvent::Expose && watched->isWindowType()) {
        if (auto *top = static_cast<QWindow *>(watched); top->isExposed()) {
            awaitingExposure_ = false;
            top->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { sayShown(); });
        }
        return false;
    }
    // The window watches its top-level QWindow too (to know when it is exposed), and that
    // window gets focus events of its own: only a widget's focus selects a field.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        // After the focus came: a click places the cursor only after the focus moved.
        QWidget *w = static_cast<QWidget *>(watched);
        if (auto *le = qobject_cast<QLineEdit *>(w); le && le->property("mzSelectsOnFocus").toBool()) {
            le->selectAll();
            QTimer::singleShot(0, le, [le] {
                if (le->hasFocus())
                    le->selectAll();
            });
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            QTimer::singleShot(0, spin, [spin] {
                if (spin->hasFocus())
                    spin->selectAll();
            });
        }
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // A key the widget leaves alone travels up to its parents and comes here again
        // for each; keyCommand() decides the same way for all of them.
        auto *key = static_cast<QKeyEvent *>(event);
        if (keyCommand(w, key))
            return true;
        // then the keys of the window's parts (its list pane)
        for (const PartKeys *part : findChildren<PartKeys *>(Qt::FindDirectChildrenOnly))
            if (part->handle(key))
                return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Window::focusNextField(QWidget *from)
{
    // A field on a tab page not shown counts: its page comes forward.
    auto reachable = [this](QWidget *w, QList<QPair<QTabWidget *, QWidget *>> *pages) {
        for (QWidget *p = w; p && p != this; p = p->parentWidget()) {
            if (!p->isHidden())
                continue;
            auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
            auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
            if (!tabs || tabs->indexOf(p) < 0)
                return false;
            pages->append({tabs, p});
        }
        return true;
    };
    QWidget *w = from;
    for (int guard = 0; guard < 1000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == from)
            return;
        if (!isAncestorOf(w) || !isFieldWidget(w) || isSkipped(w) || !w->isEnabled() || w->focusProxy()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto *le = qobject_cast<QLineEdit *>(w); le && le->isReadOnly())
            continue;
        QList<QPair<QTabWidget *, QWidget *>> pages;
        if (!reachable(w, &pages))
            continue;
        for (auto it = pages.rbegin(); it != pages.rend(); ++it)
            it->first->setCurrentWidget(it->second);
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

} // namespace mz
