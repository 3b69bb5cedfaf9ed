/*
 * Collects menu items and toolbar buttons on Ctrl+click and manages the toolbox that shows them.
 * load must come first, as save does nothing without it; it fills the list and mode that the
 * toolbox then changes by reference. capture adds an entry and refreshes or opens the toolbox,
 * whose choices go back to the frame as control numbers. save closes the toolbox and writes the
 * list once.
 */
#include "app/usermenu/ui/usermenu.h"

#include "app/menu/menutable.h"
#include "app/usermenu/ui/tearofftoolbox.h"
#include "platform/ui/message.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>

namespace app::usermenu {

namespace {

void tellWriteFailure(QWidget *owner, const mz::IniFileError &e)
{
    mz::message(owner, QStringLiteral(" Opozorilo!"),
                QStringLiteral("Uporabniškega menija ni bilo mogoče shraniti v datoteko.|") + QString::fromUtf8(e.what()),
                mz::MessageIcon::Warning);
}

} // namespace

// The base class reads frame.window before frame is moved from, since bases are initialised ahead
// of members.
UserMenu::UserMenu(FrameLink frame, const QString &path)
    : QObject(frame.window), frame_(std::move(frame)), path_(path),
      modifiers_([] { return QGuiApplication::keyboardModifiers(); })
{
}

UserMenu::~UserMenu() = default;

// open_ turns false as soon as the toolbox ends, so one that is closed but not yet deleted already
// counts as gone.
TearOffToolBox *UserMenu::toolbox() const { return open_ ? toolbox_.data() : nullptr; }

void UserMenu::load()
{
    UserMenuFile file(path_);
    try {
        if (file.menuLayout() != kMenuLayout) {
            mz::message(frame_.window, QStringLiteral("Note:"),
                        QStringLiteral("Namestili ste novo verzijo programa.|Uporabniški meni se bo pobrisal|in ponovno "
                                       "morate izdelati svoj meni."),
                        mz::MessageIcon::Information, mz::OkButton);
            // Must come before readEntries, or the old entries would be loaded. If clearing fails,
            // the layout mark is not written either, so the next start finds the mismatch again.
            file.clearEntries();
        }
        file.writeMenuLayout();
    } catch (const mz::IniFileError &e) {
        tellWriteFailure(frame_.window, e);
    }
    queue_ = file.readEntries();
    mode_ = file.readDisplayMode();
    loaded_ = true;
    // Queued so that the toolbox opens from the event loop, after load has returned to its caller.
    QMetaObject::invokeMethod(this, &UserMenu::reopen, Qt::QueuedConnection);
}

void UserMenu::reopen()
{
    const int view = queue_.isEmpty() ? 0 : UserMenuFile(path_).tearView();
    if (view != 0 && !toolboxOpen())
        startToolbox();
}

bool UserMenu::capture(int control)
{
    const Qt::KeyboardModifiers keys = modifiers_();
    // Only Ctrl without Shift or Alt captures. False tells the caller that the click was not
    // taken, which is also the answer when the list is full.
    if (!(keys & Qt::ControlModifier) || (keys & (Qt::ShiftModifier | Qt::AltModifier)) || queue_.isFull())
        return false;
    QAction *a = frame_.action ? frame_.action(control) : nullptr;
    if (!a || a->menu())
        return false;

    // A toolbar button has no text: it is named by the first line of its tooltip.
    QString full = a->text();
    QString name = withoutMarkers(full);
    if (mz::rightTrimmed(name).isEmpty()) {
        full = a->toolTip();
        name = full.section(QLatin1Char('\n'), 0, 0);
    }
    name = mz::rightTrimmed(name.simplified());
    // A name already held is not added twice, but the click still counts as captured and brings up
    // the toolbox.
    if (!queue_.contains(name)) {
        TearEntry e;
        e.Name = name;
        const menu::ToolEntry *tool = menu::findToolEntry(control);
        e.Icon = tool ? tool->icon : QString();
        e.Hint = a->statusTip().isEmpty() ? full : a->statusTip();
        e.Control = control;
        queue_.insert(e);
    }
    if (toolboxOpen())
        postLayOut();
    else
        startToolbox();
    return true;
}

void UserMenu::toggleToolbox()
{
    if (queue_.isEmpty()) {
        mz::message(frame_.window, QStringLiteral("Tip"),
                    QStringLiteral("Drži tipko Ctrl in klikni na katerokoli izbiro v meniju ali gumb in v tvoj meni se "
                                   "bo dodala ta izbira."),
                    mz::MessageIcon::None, mz::OkButton);
        return;
    }
    const bool show = !toolboxOpen();
    if (show)
        startToolbox();
    else
        QMetaObject::invokeMethod(toolbox_.data(), &QWidget::close, Qt::QueuedConnection);
    try {
        // reopen reads this value at the next start: 1 opens the toolbox again if the list has
        // entries, 0 leaves it closed.
        UserMenuFile(path_).writeTearView(show ? 1 : 0);
    } catch (const mz::IniFileError &) {
        // the toolbox then opens as before at the next start
    }
}

void UserMenu::startToolbox()
{
    auto *t = new TearOffToolBox(queue_, mode_, path_, frame_.window);
    t->setIconProvider([this](const TearEntry &e) {
        QAction *a = frame_.action ? frame_.action(e.Control) : nullptr;
        return a ? a->icon() : QIcon();
    });
    // Queued so that the button's click handler has returned before the frame runs the control,
    // which may take long or close windows.
    connect(t, &TearOffToolBox::entryChosen, this, [this](int control) {
        if (frame_.accept)
            frame_.accept(control);
    }, Qt::QueuedConnection);
    connect(t, &TearOffToolBox::ended, this, [this, t] {
        // An older toolbox that ends late must not mark its successor as closed.
        if (toolbox_ == t)
            open_ = false;
    });
    // Both are set before start, so that an end signalled from then on finds its toolbox and
    // clears open_.
    toolbox_ = t;
    open_ = true;
    t->start();
}

void UserMenu::postLayOut()
{
    if (TearOffToolBox *t = toolbox())
        QMetaObject::invokeMethod(t, [t] { t->layOut(); }, Qt::QueuedConnection);
}

void UserMenu::save()
{
    // Saving before load would overwrite the stored entries with an empty list.
    if (!loaded_ || saved_)
        return;
    saved_ = true;
    // Closed directly, not queued, so that the toolbox has written its place before the entries go
    // into the same file.
    if (TearOffToolBox *t = toolbox())
        t->close();
    try {
        UserMenuFile(path_).save(queue_, mode_);
    } catch (const mz::IniFileError &e) {
        tellWriteFailure(frame_.window, e);
    }
}

} // namespace app::usermenu
