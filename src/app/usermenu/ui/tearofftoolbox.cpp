/*
 * Shows the user's list as buttons in a dock and lets each button run or delete its entry or
 * switch texts and icons. Changes go into the shared list and mode or into place_, and layOut then
 * rebuilds the buttons from these. start must follow construction: it reads the stored place,
 * docks, lays out and positions the window. Layouts asked for by a button are queued, and kill
 * stores the place once, whichever way the toolbox ends.
 */
#include "app/usermenu/ui/tearofftoolbox.h"

#include "platform/ui/errors.h"
#include "platform/ui/settings.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

namespace app::usermenu {

namespace {

const QString kProcedure = QStringLiteral("TearOffToolBox");

Qt::DockWidgetArea areaOf(int docked)
{
    switch (docked) {
    case DockLeft: return Qt::LeftDockWidgetArea;
    case DockTop: return Qt::TopDockWidgetArea;
    case DockRight: return Qt::RightDockWidgetArea;
    case DockBottom: return Qt::BottomDockWidgetArea;
    default: return Qt::NoDockWidgetArea;
    }
}

int dockingOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea: return DockLeft;
    case Qt::TopDockWidgetArea: return DockTop;
    case Qt::RightDockWidgetArea: return DockRight;
    case Qt::BottomDockWidgetArea: return DockBottom;
    default: return DockFloating;
    }
}

} // namespace

TearOffToolBox::TearOffToolBox(TearQueue &queue, DisplayMode &mode, const QString &path, QMainWindow *frame)
    : QDockWidget(QStringLiteral("Orodni Meni"), frame), queue_(queue), mode_(mode), path_(path), frame_(frame)
{
    setObjectName(kProcedure);
    setAttribute(Qt::WA_DeleteOnClose);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    panel_ = new QFrame(body_);
    panel_->setObjectName(QStringLiteral("control1"));
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    // The buttons are made once and stay hidden until layOut needs them. Each captures its
    // position k, not an entry, so after a deletion it acts on whichever entry has moved up to k.
    for (int k = 1; k <= kButtons; ++k) {
        auto *b = new QToolButton(body_);
        b->setObjectName(QStringLiteral("control%1").arg(k + 1));
        b->setAutoRaise(true);
        b->hide();
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QToolButton::clicked, this, [this, k] { choose(k, PopupItem::Run); });
        connect(b, &QWidget::customContextMenuRequested, this, [this, k, b](const QPoint &at) {
            QMenu *menu = popup(k);
            QAction *chosen = menu->exec(b->mapToGlobal(at));
            // The item is copied out before the menu is deleted, because the chosen action belongs
            // to the menu. A menu dismissed without a choice leaves the variant invalid, and
            // nothing happens.
            const QVariant item = chosen ? chosen->data() : QVariant();
            delete menu;
            if (item.isValid())
                choose(k, PopupItem(item.toInt()));
        });
        buttons_.append(b);
    }
    setWidget(body_);
    body_->installEventFilter(this);
    // Each resize restarts the timer, so a drag gives one layout, 300 ms after its last resize,
    // rather than one per step.
    resizeEnd_.setSingleShot(true);
    resizeEnd_.setInterval(300);
    connect(&resizeEnd_, &QTimer::timeout, this, [this] { layOut(Cause::ResizeEnded); });
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        // Comparing with place_.docked keeps a signal that reports the known side from laying out
        // again.
        if (!isFloating() && area != Qt::NoDockWidgetArea && place_.docked != dockingOf(area)) {
            place_.docked = dockingOf(area);
            layOut(Cause::Docking);
        }
    });
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        const int docked = floating ? int(DockFloating) : dockingOf(frame_->dockWidgetArea(this));
        if (docked != place_.docked) {
            place_.docked = docked;
            layOut(Cause::Docking);
        }
    });
}

// Covers a toolbox deleted without being closed; after a normal close killed_ is set and this does
// nothing.
TearOffToolBox::~TearOffToolBox() { kill(); }

void TearOffToolBox::start()
{
    mz::errors::enterProcedure(this, kProcedure);
    place_ = UserMenuFile(path_).readToolboxPlace();
    dockAs(place_.docked);
    // The layout comes before the positioning below, which needs the final size to fit the window
    // onto the screen.
    layOut(Cause::Start);
    if (isFloating()) {
        QPoint at(pixelsX(place_.x), pixelsY(place_.y));
        // The corner in the window settings wins over the one in the user menu's file, which
        // serves when no geometry is stored.
        if (const std::optional<QRect> stored = mz::loadWindowGeometry(kProcedure))
            at = stored->topLeft();
        QRect r(at, size());
        if (const QScreen *screen = frame_->screen() ? frame_->screen() : QGuiApplication::primaryScreen())
            r = mz::clampInto(r, screen->availableGeometry());
        move(r.topLeft());
    }
    show();
}

void TearOffToolBox::dockAs(int docked)
{
    const Qt::DockWidgetArea area = areaOf(docked);
    // A floating toolbox is first added on the left so that the frame manages it. That can set
    // place_.docked to the left side, so DockFloating is put back before setFloating, whose signal
    // then finds no change.
    frame_->addDockWidget(area == Qt::NoDockWidgetArea ? Qt::LeftDockWidgetArea : area, this);
    if (area == Qt::NoDockWidgetArea) {
        place_.docked = DockFloating;
        setFloating(true);
    }
}

int TearOffToolBox::pixelsX(int units) const
{
    // Four horizontal units make one average character width and eight vertical units one line
    // height. With characters of 8 pixels, 22 units are 44 pixels. Rounding means a trip to pixels
    // and back need not return the same number.
    return qRound(units * QFontMetricsF(font()).averageCharWidth() / 4.0);
}

int TearOffToolBox::pixelsY(int units) const { return qRound(units * QFontMetricsF(font()).height() / 8.0); }

int TearOffToolBox::unitsX(int pixels) const
{
    return qRound(pixels * 4.0 / QFontMetricsF(font()).averageCharWidth());
}

int TearOffToolBox::unitsY(int pixels) const { return qRound(pixels * 8.0 / QFontMetricsF(font()).height()); }

QRect TearOffToolBox::toPixels(const QRect &u) const
{
    return QRect(pixelsX(u.x()), pixelsY(u.y()), pixelsX(u.width()), pixelsY(u.height()));
}

void TearOffToolBox::layOut(Cause cause)
{
    if (queue_.isEmpty()) {
        hide();
        // The close is queued so that it runs from the event loop, once the code that called
        // layOut has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    const bool floating = isFloating();
    // Only the end of a resize may take over the window's width; the other causes lay out with the
    // stored button width.
    if (floating && mode_.text && cause == Cause::ResizeEnded) {
        // the width the window keeps for itself (its title) is not the user's
        if (body_->width() == settledWidth_)
            return;
        takeUserWidth(place_, mode_, unitsX(body_->width()));
    }
    layout_ = layoutToolbox(place_.docked, queue_.size(), place_.buttonWidth, buttonHeight(mode_));

    // Marks the resizes made below as the toolbox's own; without it the event filter would take
    // them for the user's and start the timer.
    layingOut_ = true;
    const QSize window(pixelsX(layout_.window.width()), pixelsY(layout_.window.height()));
    if (floating && mode_.text) {
        // a floating toolbox with texts may be widened or narrowed by the user
        body_->setMinimumSize(pixelsX(22 + 10), window.height());
        // Equal minimum and maximum heights leave only the width free to drag.
        body_->setMaximumSize(QWIDGETSIZE_MAX, window.height());
    } else {
        body_->setFixedSize(window);
    }
    body_->resize(window);
    // Runs over all twenty buttons, so that those past the end of a shortened list are hidden.
    for (int k = 1; k <= kButtons; ++k) {
        QToolButton *b = buttons_[k - 1];
        if (k > queue_.size()) {
            b->hide();
            continue;
        }
        const TearEntry &e = queue_.at(k - 1);
        b->setGeometry(toPixels(layout_.buttons[k - 1]));
        // A single "&" in a button's text would be taken as a shortcut marker, so it is doubled:
        // "A&B" is set as "A&&B" and shown as "A&B".
        b->setText(mode_.text ? mz::rightTrimmed(e.Name).replace(QLatin1Char('&'), QLatin1String("&&")) : QString());
        b->setIcon(mode_.icon && icons_ && !mz::rightTrimmed(e.Icon).isEmpty() ? icons_(e) : QIcon());
        b->setToolButtonStyle(mode_.text && mode_.icon ? Qt::ToolButtonTextBesideIcon
                              : mode_.icon            ? Qt::ToolButtonIconOnly
                                                      : Qt::ToolButtonTextOnly);
        b->setToolTip(mz::rightTrimmed(e.Hint));
        b->show();
    }
    panel_->setGeometry(toPixels(layout_.panel));
    if (floating)
        adjustSize();
    // Measured after adjustSize, which may leave the inside wider than asked for; a later resize
    // ending at this width is then not taken as the user's.
    settledWidth_ = body_->width();
    layingOut_ = false;
    if (isHidden())
        show();
}

void TearOffToolBox::postLayOut()
{
    // Queued so that a button's click or menu handler finishes before the buttons are rearranged.
    // If the toolbox is destroyed first, Qt drops the call.
    QMetaObject::invokeMethod(this, [this] { layOut(Cause::Request); }, Qt::QueuedConnection);
}

QMenu *TearOffToolBox::popup(int k)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popup"));
    // A checked value of -1 makes a plain item; 0 or 1 makes one with a check mark in that state.
    auto add = [&](const char *text, PopupItem item, int checked) {
        QAction *a = menu->addAction(QString::fromUtf8(text));
        a->setData(int(item));
        if (checked >= 0) {
            a->setCheckable(true);
            a->setChecked(checked != 0);
        }
    };
    add("Zaženi", PopupItem::Run, -1);
    add("Briši", PopupItem::Delete, -1);
    add("Tekst", PopupItem::Text, mode_.text ? 1 : 0);
    add("Ikona", PopupItem::Icon, mode_.icon ? 1 : 0);
    return menu;
}

void TearOffToolBox::choose(int k, PopupItem item)
{
    // The list may have become shorter since the menu was opened, so a position past its end is
    // ignored.
    if (k < 1 || k > queue_.size())
        return;
    switch (item) {
    case PopupItem::Run:
        emit entryChosen(queue_.at(k - 1).Control);
        return;     // a click runs the entry and nothing more
    case PopupItem::Delete:
        queue_.removeAt(k - 1);
        break;
    case PopupItem::Text:
        switchText(mode_, place_);
        break;
    case PopupItem::Icon:
        switchIcon(mode_, place_);
        break;
    }
    postLayOut();
}

bool TearOffToolBox::eventFilter(QObject *watched, QEvent *event)
{
    // The end of a user's resize of the floating toolbox: no further resize for a moment.
    if (watched == body_ && event->type() == QEvent::Resize && !layingOut_ && isFloating() && mode_.text)
        resizeEnd_.start();
    return QDockWidget::eventFilter(watched, event);
}

void TearOffToolBox::moveEvent(QMoveEvent *event)
{
    QDockWidget::moveEvent(event);
    // A docked toolbox's position is relative to the frame and must not replace the stored
    // floating place.
    if (!isFloating())
        return;
    if (x() < 0 || y() < 0) {
        // This move brings a move event of its own, which stores the corrected place: -5, 40 is
        // kept as 0, 40.
        move(std::max(0, x()), std::max(0, y()));
        return;
    }
    place_.x = unitsX(x());
    place_.y = unitsY(y());
}

void TearOffToolBox::closeEvent(QCloseEvent *event)
{
    QDockWidget::closeEvent(event);
    // A refused close leaves the toolbox in use, so nothing is stored or ended yet.
    if (event->isAccepted())
        kill();
}

void TearOffToolBox::kill()
{
    if (killed_)
        return;
    // Set before anything else, so that the close and the later destructor together store the
    // place and emit ended once.
    killed_ = true;
    resizeEnd_.stop();
    try {
        UserMenuFile(path_).writeToolboxPlace(place_);
    } catch (const mz::IniFileError &) {
        // the toolbox's place is not worth a message
    }
    mz::saveWindowGeometry(kProcedure, QRect(pos(), size()));
    mz::errors::leaveProcedure(this);
    emit ended();
}

} // namespace app::usermenu
