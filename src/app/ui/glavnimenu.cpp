/*
 * Builds the main window from the menu and toolbar tables and turns clicks on it into actions. A
 * triggered item or button passes its control number to accept(), which offers it to the user's
 * own menu first, then finds its table row and hands the row's action to run(). Procedure starts
 * pass the check set in the constructor, which tests the rights of handle_; the sign-in windows,
 * the update permission and the sign-out use the same handle. The first show fills in the company,
 * version and caption, which the constructor leaves open. An accepted close, or failing that the
 * destructor, ends everything through kill(), whose work is done once.
 */
#include "app/ui/glavnimenu.h"

#include "app/framestart.h"
#include "app/usermenu/ui/usermenu.h"
#include "common/netclose/netzapriprogram.h"
#include "data/company.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "data/ui/workingyear.h"
#include "platform/core/daycount.h"
#include "platform/core/inifile.h"
#include "platform/netclose/netclose.h"
#include "platform/selfupdate/updater.h"
#include "platform/signin/ui/signinwindows.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace app {

using menu::Action;

namespace {

// Name of the property in which buildMenu() and buildToolBar() leave the control number on an
// action. The click handlers capture the number themselves and do not read it back from here.
const char *const kControl = "control";
// Section and key of the font switch in the settings file: a value other than 0 means the fonts
// are switched off, and switchFont() writes 1 or 0.
const char *const kFontSection = "Font";
const char *const kDisableKey = "Disable";

// The keys must stay in lower case because the name is lowered before the lookup: "Print.ICO"
// finds "print.ico". A name without an entry gets the plain file icon, so a new toolbar row works
// before it is added here.
QIcon toolIcon(const QString &icon, const QStyle *style)
{
    // The program's icons drawn by the desktop's own style.
    static const QMap<QString, QStyle::StandardPixmap> map{
        {QStringLiteral("xp-konec.ico"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("delavec.ico"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("nastavitve.ico"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("obracpl.ico"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("izdvudar.ico"), QStyle::SP_FileIcon},
        {QStringLiteral("print.ico"), QStyle::SP_FileDialogListView},
        {QStringLiteral("poloz.ico"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("nalog.ico"), QStyle::SP_FileDialogInfoView},
    };
    // The second argument is the fallback for names the map does not hold.
    return style->standardIcon(map.value(icon.toLower(), QStyle::SP_FileIcon));
}

// The item names what the next click will do, not the present state: with the fonts off it offers
// to switch them on ("Vključi"), with the fonts on to switch them off ("Izključi").
QString fontItemText(bool disabled)
{
    return disabled ? QStringLiteral("&Vključi fonte") : QStringLiteral("&Izključi fonte");
}

} // namespace

QString refusedText(const QString &procedure)
{
    return QStringLiteral("Nimate pravice za zagon postopka %1.|Za dostop se obrnite na skrbnika programa.")
        .arg(procedure);
}

QString frameCaption(const QString &version, const QString &date, const QString &folder)
{
    // Version "5.1", date "1.2.2024" and folder "C:\Place" give " >Verzija PLAČE: 5.1 1.2.2024<
    // (Področje: C:\PLACE)"; only the folder is put in capitals.
    return QStringLiteral(" >Verzija PLAČE: ") + mz::rightTrimmed(version) + QLatin1Char(' ') + mz::rightTrimmed(date) +
           QStringLiteral("<  (Področje: ") + mz::rightTrimmed(folder.toUpper()) + QLatin1Char(')');
}

QString versionZoneText(const QString &version, const QString &date)
{
    return QStringLiteral("Verzija ") + mz::rightTrimmed(version) + QLatin1Char('/') + mz::rightTrimmed(date);
}

QString dateZoneText(const QDate &date)
{
    static const char *const days[] = {"nedelja", "ponedeljek", "torek", "sreda", "četrtek", "petek", "sobota"};
    // Qt counts Monday as 1 up to Sunday as 7, while the table starts with Sunday. The remainder
    // turns 7 into 0, "nedelja", and leaves the others in place: Wednesday is 3, "sreda". The
    // names hold a non-ASCII letter, hence fromUtf8.
    return QString::fromUtf8(days[date.dayOfWeek() % 7]) + QStringLiteral(", ") + mz::dateDisplay(date);
}

// The user store is kept by reference and is still needed by kill() in the destructor, so it must
// outlive the frame.
GlavniMenu::GlavniMenu(mz::signin::UserStore &users, qint32 handle, QWidget *parent)
    : mz::Frame(parent),
      users_(users),
      handle_(handle)
{
    setObjectName(QStringLiteral("GlavniMenu"));
    setWindowTitle(QString::fromLatin1(kAppNameDesc));
    resize(1024, 700);
    // Must be set before buildToolBar(), which copies this global into the user label. The name is
    // limited to 40 characters here.
    GLO::IMEDELAVCA = users_.currentName(handle_).left(40);
    buildMenu();
    buildToolBar();
    buildStatusBar();
    setProcedureNames(menu::procedureNames());
    // a window is named by the menu item (else the toolbar button's tip) that opens it
    for (const menu::MenuEntry &e : menu::menuTable())
        mz::procedures::setTitle(e.procedure, e.text);
    // A tip may have several lines; only the part before the first line break becomes the title,
    // so "Print\nCtrl+P" gives "Print".
    for (const menu::ToolEntry &e : menu::toolbarTable())
        mz::procedures::setTitle(e.procedure, e.tip.section(u'\n', 0, 0));
    // Every start by name goes through the user's rights, whoever asks for it.
    setStartCheck([this](const QString &procedure) {
        // handle_ is read through the frame at the moment of each start, not captured, so after
        // changeUser() the next start is tested against the new user without setting the check
        // again.
        if (users_.allowed(handle_, procedure))
            return true;
        mz::message(this, QStringLiteral(" Opozorilo!"), refusedText(procedure), mz::MessageIcon::Warning);
        return false;
    });
}

// Covers a frame destroyed without an accepted close, for example one that was never shown. After
// a normal close kill() returns at once. It runs here while the members and child objects it uses
// still exist.
GlavniMenu::~GlavniMenu() { kill(); }

// Builds the menus in one pass over the table. A row finds its parent among the menus already
// made, so a menu's row must stand before the rows of its items and submenus; otherwise the lookup
// gives null and the call on it fails.
void GlavniMenu::buildMenu()
{
    menuBar()->setObjectName(QStringLiteral("menu"));
    QMap<int, QMenu *> menus;
    for (const menu::MenuEntry &e : menu::menuTable()) {
        QAction *a = nullptr;
        if (e.kind == menu::Kind::Menu) {
            // Parent 0 puts the menu on the menu bar itself; another number is the control number
            // of the enclosing menu.
            QMenu *m = e.parent ? menus.value(e.parent)->addMenu(e.text) : menuBar()->addMenu(e.text);
            menus.insert(e.control, m);
            a = m->menuAction();
        } else {
            a = menus.value(e.parent)->addAction(e.text);
            // The number is copied so that the handler, which runs long after this loop, holds a
            // plain value and does not depend on the table row.
            const int control = e.control;
            connect(a, &QAction::triggered, this, [this, control] { accept(control); });
        }
        a->setProperty(kControl, e.control);
        a->setStatusTip(e.message);
        // Menus are entered as well as items, so action() finds both; applyFontAtStart() and
        // switchFont() later fetch the font item from here by its number.
        actions_.insert(e.control, a);
    }
    // The list of the open work windows follows the items of "&Razno".
    razno_ = menus.value(-121);
    // The list is rebuilt each time the menu is about to open, so the frame need not follow
    // windows as they open, close or change their title.
    connect(razno_, &QMenu::aboutToShow, this, &GlavniMenu::fillWindowList);
}

// Buttons go straight onto the bar, while prompts, number boxes and texts share one small grid of
// two rows: prompts in column 0, boxes in column 1, texts in column 2. The year is in the upper
// row and the month in the lower.
void GlavniMenu::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("Orodna vrstica"));
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(16, 16));
    auto *period = new QWidget(toolBar_);
    auto *grid = new QGridLayout(period);
    grid->setContentsMargins(8, 0, 0, 0);
    grid->setVerticalSpacing(0);
    QFont arial(QStringLiteral("Arial"));
    for (const menu::ToolEntry &e : menu::toolbarTable()) {
        const QString name = QStringLiteral("control%1").arg(e.control);
        switch (e.kind) {
        case menu::ToolKind::Button: {
            QAction *a = toolBar_->addAction(toolIcon(e.icon, style()), QString());
            a->setToolTip(e.tip);
            a->setObjectName(name);
            a->setProperty(kControl, e.control);
            a->setProperty("icon", e.icon);
            const int control = e.control;
            connect(a, &QAction::triggered, this, [this, control] { accept(control); });
            // Buttons share the map with the menu entries, so their control numbers must differ
            // from those of the menu: an equal number would replace the menu's action.
            actions_.insert(e.control, a);
            break;
        }
        case menu::ToolKind::Prompt: {
            auto *l = new QLabel(e.text, period);
            l->setObjectName(name);
            // The table's position only chooses the row: a y of 5 or less goes to the upper one, a
            // greater y to the lower one.
            grid->addWidget(l, e.y > 5 ? 1 : 0, 0);
            break;
        }
        case menu::ToolKind::YearSpin:
        case menu::ToolKind::MonthSpin: {
            const bool isYear = e.kind == menu::ToolKind::YearSpin;
            // a number accepted here is at once the whole program's working period; one
            // the program cannot work with is refused there
            auto *box = new data::ui::WorkingPeriodBox(isYear ? data::ui::WorkingPeriodBox::Part::Year
                                                              : data::ui::WorkingPeriodBox::Part::Month,
                                                       period);
            box->setObjectName(name);
            box->setToolTip(e.tip);
            // no key meant for a window, or typed while one waits, reaches them
            keepForTheClerk(box);
            grid->addWidget(box, isYear ? 0 : 1, 1);
            (isYear ? year_ : month_) = box;
            break;
        }
        case menu::ToolKind::Text: {
            auto *l = new QLabel(period);
            l->setObjectName(name);
            l->setFont(arial);
            // At least its place in the bar, and as wide as its 40 characters need: the
            // company's name is never cut.
            l->setMinimumWidth(140);
            l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
            grid->addWidget(l, e.y > 5 ? 1 : 0, 2);
            (e.control == -174 ? company_ : user_) = l;
            break;
        }
        }
    }
    // Done after the loop because a prompt may come before its box in the table. Both casts rely
    // on the table having a prompt in each row; an empty cell would give a null item here.
    static_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget())->setBuddy(year_);
    static_cast<QLabel *>(grid->itemAtPosition(1, 0)->widget())->setBuddy(month_);
    user_->setText(GLO::IMEDELAVCA.get());
    toolBar_->addWidget(period);
}

// The version label stays empty until windowOpening(); the date and time are filled at once.
void GlavniMenu::buildStatusBar()
{
    auto zone = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        statusBar()->addPermanentWidget(l);
        return l;
    };
    versionZone_ = zone("version");
    dateZone_ = zone("date");
    timeZone_ = zone("time");
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &GlavniMenu::tick);
    // The timer first fires after a full second, so this call keeps the date and time from being
    // blank until then. It needs both labels to exist already.
    tick();
    clock_->start();
}

void GlavniMenu::tick()
{
    // Date and time come from one reading, so at midnight the zones cannot show the old day beside
    // the new day's time.
    const QDateTime now = QDateTime::currentDateTime();
    dateZone_->setText(dateZoneText(now.date()));
    timeZone_->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

void GlavniMenu::showEvent(QShowEvent *event)
{
    mz::Frame::showEvent(event);
    // A show event can come again, for instance after the window was hidden, but the opening work
    // belongs to the first one only.
    if (!opened_) {
        opened_ = true;
        windowOpening();
    }
}

void GlavniMenu::windowOpening()
{
    // the company's name, read once; no row gives a blank name
    GLO::SIFRAPODJETJE = 1;
    QString company;
    try {
        // If the read throws, the name stays empty and the frame opens all the same.
        company = mz::rightTrimmed(data::readCompany(store(), 1).NAZIV).left(40);
    } catch (const std::exception &) {
    }
    company_->setText(company);

    versionZone_->setMinimumWidth(150);
    versionZone_->setText(versionZoneText(GLO::VERZIJAPLACE.get(), GLO::VERZIJADATUMPLACE.get()));
    setWindowTitle(frameCaption(GLO::VERZIJAPLACE.get(), GLO::VERZIJADATUMPLACE.get(),
                                QDir::toNativeSeparators(QDir::currentPath())));
}

mz::Window *GlavniMenu::launch(const QString &procedure) { return startProcedure(procedure); }

QAction *GlavniMenu::action(int control) const { return actions_.value(control); }

// The first taker ends the search. The result tells whether the number was known or captured, not
// whether anything was started: a refused procedure still gives true.
bool GlavniMenu::accept(int control)
{
    if (hooks_.captureControl && hooks_.captureControl(control))
        return true;
    if (const menu::MenuEntry *e = menu::findMenuEntry(control)) {
        // A row that is a menu rather than an item has nothing to run, but its number counts as
        // known.
        if (e->kind == menu::Kind::Item)
            run(e->action, e->procedure);
        return true;
    }
    if (const menu::ToolEntry *t = menu::findToolEntry(control)) {
        run(t->action, t->procedure);
        return true;
    }
    return false;
}

void GlavniMenu::run(Action action, const QString &procedure)
{
    switch (action) {
    case Action::Start:
        launch(procedure);
        break;
    case Action::PrinterSetup:
        if (hooks_.printerSetup) {
            hooks_.printerSetup();
        } else {
            // The printer is made on first use and kept in the frame. open() returns while the
            // dialog is still showing, so a local printer would be gone before the user answers,
            // and the choices would not last until the next opening.
            if (!printer_)
                printer_ = std::make_unique<QPrinter>();
            auto *d = new QPrintDialog(printer_.get(), this);
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->setWindowTitle(QStringLiteral("Nastavitve tiskalnikov"));
            d->open();
        }
        break;
    case Action::Toolbox:
        if (hooks_.toggleToolbox)
            hooks_.toggleToolbox();
        else
            addWindow(new mz::NotAvailableWindow(QStringLiteral("TearOffToolBox")));
        break;
    case Action::SelfUpdate:
        // The right is tested before anything is loaded or fetched, and the user is told of a
        // refusal because he asked for the update himself.
        if (!mayInstallUpdates(true))
            break;
        // Without an earlier startUpdates() the updater is made here from the stored settings; an
        // existing one is used again.
        if (!updater_)
            startUpdates(mz::selfupdate::loadConfig(mz::selfupdate::updateSettingsPath()));
        updater_->startDownload(true); // nothing while a download runs
        break;
    case Action::Exit:
        requestExit();
        break;
    case Action::Cut:
        clipboard("cut");
        break;
    case Action::Copy:
        clipboard("copy");
        break;
    case Action::Paste:
        clipboard("paste");
        break;
    case Action::Cascade:
        mdiArea()->cascadeSubWindows();
        break;
    case Action::ArrangeIcons:
        arrangeIcons();
        break;
    case Action::FontChoice:
        chooseFont();
        break;
    case Action::FontSwitch:
        switchFont();
        break;
    case Action::Users:
        showUsers();
        break;
    case Action::Access:
        showAccess();
        break;
    case Action::ChangePassword:
        changePassword();
        break;
    case Action::ChangeUser:
        changeUser();
        break;
    case Action::HelpContents:
    case Action::HelpSearch:
    case Action::HelpHowTo:
        mz::message(this, QStringLiteral("Pomoč"), QStringLiteral("Pomoč za program ni nameščena."));
        break;
    // The number boxes act by themselves when their value changes, so nothing is left to do for
    // them here.
    case Action::None:
    case Action::Year:
    case Action::Month:
        break;
    }
}

void GlavniMenu::clipboard(const char *slot)
{
    if (QWidget *w = QApplication::focusWidget())
        QMetaObject::invokeMethod(w, slot); // editors have cut, copy and paste; others ignore it
}

void GlavniMenu::arrangeIcons()
{
    // the minimised windows in a row along the bottom of the area
    const QRect area = mdiArea()->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow *sub : mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        const QSize s = sub->size();
        // bottom() is the last row inside the area, hence the + 1. In an area 600 high bottom() is
        // 599, and a window 30 high goes to y 570, filling rows 570 to 599.
        sub->move(x, area.bottom() - s.height() + 1);
        x += s.width();
    }
}

void GlavniMenu::fillWindowList()
{
    // Deleting an action also takes it out of the menu. The separator is kept in the same list, so
    // with no window open the menu shows just its fixed items.
    qDeleteAll(windowList_);
    windowList_.clear();
    const QList<QMdiSubWindow *> subs = mdiArea()->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    windowList_.append(razno_->addSeparator());
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        // The title is put in by the second arg(), after the number, so a percent sign in it is
        // not taken for a place marker. The first window reads "&1 <title>" and can be chosen with
        // the key 1.
        QAction *a = razno_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea()->activeSubWindow());
        // The window may be closed while its entry still exists. The guarded pointer then becomes
        // null and the click does nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                mdiArea()->setActiveSubWindow(target);
        });
        windowList_.append(a);
    }
}

// The menu is made once; a later call returns the existing one and ignores its path. The hooks
// hold a bare pointer to it, which stays good because the frame never replaces it and kill() runs
// the save before the frame's children are deleted.
usermenu::UserMenu *GlavniMenu::loadUserMenu(const QString &path)
{
    if (userMenu_)
        return userMenu_;
    usermenu::UserMenu::FrameLink link{this, [this](int c) { return accept(c); }, [this](int c) { return action(c); }};
    userMenu_ = new usermenu::UserMenu(std::move(link), path.isEmpty() ? usermenu::userMenuPath() : path);
    usermenu::UserMenu *m = userMenu_;
    hooks_.captureControl = [m](int control) { return m->capture(control); };
    hooks_.toggleToolbox = [m] { m->toggleToolbox(); };
    hooks_.saveUserMenu = [m] { m->save(); };
    m->load();
    return m;
}

// Read from the settings file at each call, so there is no copy in memory that switchFont() would
// have to keep in step.
bool GlavniMenu::fontDisabled() const
{
    return mz::IniFile(mz::settingsPath())
               .readInt(QString::fromLatin1(kFontSection), QString::fromLatin1(kDisableKey)) != 0;
}

// Needs the menu to be built, since it sets the text of the font item taken from the action map.
void GlavniMenu::applyFontAtStart()
{
    const bool disabled = fontDisabled();
    if (!disabled)
        mz::applySavedUserFont();
    actions_.value(-131)->setText(fontItemText(disabled));
}

void GlavniMenu::chooseFont()
{
    // While the fonts are switched off a choice is not offered at all, so the saved font stays as
    // it was.
    if (fontDisabled())
        return;
    const QFont current = font();
    // Stays empty when the dialog or the hook is cancelled, which keeps a cancel apart from
    // choosing the current font again.
    std::optional<QFont> chosen;
    if (hooks_.chooseFont) {
        chosen = hooks_.chooseFont(current);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, this, QStringLiteral("Izberi font"));
        if (ok)
            chosen = f;
    }
    if (chosen)
        mz::setUserFont(*chosen); // applied and kept; a cancel keeps nothing
}

void GlavniMenu::switchFont()
{
    // The new state is the opposite of the stored one. It is written before anything on screen
    // changes, so when the write fails the item text and the fonts still agree with the file.
    const bool disabled = !fontDisabled();
    try {
        mz::IniFile(mz::settingsPath())
            .write(QString::fromLatin1(kFontSection), QString::fromLatin1(kDisableKey), disabled ? 1 : 0);
    } catch (const mz::IniFileError &e) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QString::fromUtf8(e.what()), mz::MessageIcon::Warning);
        return;
    }
    actions_.value(-131)->setText(fontItemText(disabled));
    // The open windows keep what they show; the windows opened from now on follow.
    setFont(font());
    for (mz::Window *w : windows())
        w->setFont(w->font());
    if (disabled) {
        QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    } else {
        mz::applySavedUserFont();
    }
}

void GlavniMenu::showUsers() { mz::signin::browseOperators(users_, handle_, this); }
void GlavniMenu::showAccess()
{
    // Each procedure name is paired with its menu text, so the window can offer a readable choice
    // beside the name that the rights are kept under.
    QList<mz::signin::ProcedureChoice> choices;
    for (const QString &p : procedureNames_)
        choices.append({p, menu::procedureText(p)});
    mz::signin::setAllAccess(users_, handle_, choices, this);
}
void GlavniMenu::changePassword() { mz::signin::changePassword(users_, handle_, this); }
// The returned handle replaces the old one, and from then on the start check, the update
// permission and the sign-out in kill() all work with it.
void GlavniMenu::changeUser() { handle_ = mz::signin::changeLogin(users_, handle_, signInArea(), this); }

// Texts, times, user name and handlers are all in place before init() and announce(), so a request
// arriving right after joining finds its handlers connected. announce() is tried only if init()
// succeeded. On failure the server object stays, but the program runs on without remote closing.
bool GlavniMenu::startRemoteClose(const QString &folder)
{
    server_ = std::make_unique<mz::netclose::Server>();
    server_->setWarningText(QStringLiteral("Zaradi določenih razlogov je potrebno zapreti ta program. Prosimo, da "
                                           "shranite trenutne podatke in takoj zaprete program!"));
    server_->setClosingText(QStringLiteral("Administratot je začel z zapiranjem tega programa."));
    server_->setTimes(4500, 1000);
    server_->setUserName(GLO::IMEDELAVCA.get());
    connect(server_.get(), &mz::netclose::Server::warning, this, [this](const QString &text, const QString &) {
        // a notice that waits for no one: the copy closes whether it was read or not
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral(" Opozorilo!"), text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("netCloseNotice"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
        statusBar()->showMessage(text);
    });
    connect(server_.get(), &mz::netclose::Server::closing, this, [this](const QString &text) {
        statusBar()->showMessage(text);
        // The notice deletes itself when the user closes it, so it is looked up by name each time
        // instead of being kept as a pointer; if it is gone, only the status bar shows the text.
        if (auto *box = findChild<QMessageBox *>(QStringLiteral("netCloseNotice")))
            box->setText(text);
    });
    connect(server_.get(), &mz::netclose::Server::closeRequested, this, [this] {
        if (auto *box = findChild<QMessageBox *>(QStringLiteral("netCloseNotice")))
            box->close();
        close();
    });
    if (!server_->init(QString::fromLatin1(common::kNetCloseGroup), QDir::currentPath(), folder) ||
        !server_->announce(true)) {
        statusBar()->showMessage(server_->lastError());
        return false;
    }
    return true;
}

// This copy's user comes first and is listed even without a running server. The others are added
// only while the server listens, and are looked for in the folder of its own socket, so a folder
// given to startRemoteClose() is followed here too.
QStringList GlavniMenu::signedInUsers() const
{
    QStringList out{GLO::IMEDELAVCA.get()};
    if (server_ && server_->isListening()) {
        const QString folder = QFileInfo(server_->socketName()).absolutePath();
        for (const mz::netclose::Copy &c :
             mz::netclose::runningCopies(QString::fromLatin1(common::kNetCloseGroup), QDir::currentPath(),
                                         QCoreApplication::applicationPid(), folder))
            out.append(c.user);
    }
    return out;
}

// A second call replaces the updater together with its connections. The signals are connected
// before the check starts, so no answer can be missed.
void GlavniMenu::startUpdates(const mz::selfupdate::Config &config)
{
    updater_ = std::make_unique<mz::selfupdate::Updater>(config, GLO::VERZIJAPLACE.get());
    auto *u = updater_.get();
    // a newer version found by the automatic check is fetched at once, unless a
    // download already runs
    connect(u, &mz::selfupdate::Updater::available, this, [u] {
        if (!u->isDownloading())
            u->startDownload(false);
    });
    connect(u, &mz::selfupdate::Updater::upToDate, this, [this] {
        mz::message(this, QStringLiteral("Nadgradnja programa"), QStringLiteral("Program je že zadnje verzije."));
    });
    connect(u, &mz::selfupdate::Updater::failed, this, [this](const QString &text, bool tell) {
        // The flag carried by the signal decides how loud a failure is: a message box when the
        // user is to be told, otherwise ten seconds in the status bar.
        if (tell)
            mz::message(this, QStringLiteral("Nadgradnja programa"), text, mz::MessageIcon::Warning);
        else
            statusBar()->showMessage(text, 10000);
    });
    connect(u, &mz::selfupdate::Updater::ready, this, &GlavniMenu::offerUpdate);
    if (config.automatic)
        u->startCheck();
}

// Installing replaces the program's files for everybody: the administrator's work.
bool GlavniMenu::mayInstallUpdates(bool tell)
{
    // No signed-in user for the handle gives an empty value, which counts as not permitted.
    const std::optional<mz::signin::User> u = users_.signedIn(handle_);
    if (u && u->isAdministrator())
        return true;
    if (tell)
        mz::message(this, QStringLiteral("Nadgradnja programa"),
                    QStringLiteral("Nadgradnjo programa lahko namesti samo skrbnik programa."),
                    mz::MessageIcon::Warning);
    return false;
}

// Runs when a package is ready. Declining or a failed installation leaves the program running with
// nothing closed; only a successful installation goes on to close the frame.
void GlavniMenu::offerUpdate(const QString &version, const QString &date)
{
    // The right is tested again because the automatic check fetches a package for whoever is
    // signed in. Others get a line in the status bar instead of a refusal for something they did
    // not ask for.
    if (!mayInstallUpdates(false)) {
        statusBar()->showMessage(
            QStringLiteral("Na voljo je nova verzija programa %1; namesti jo lahko skrbnik.").arg(version), 10000);
        return;
    }
    if (!mz::ask(this, QStringLiteral("Nadgradnja programa"),
                 QStringLiteral("Na voljo je nova verzija programa %1 (%2).|Ali jo želite namestiti? Program se bo po "
                                "namestitvi zaprl.")
                     .arg(version, date)))
        return;
    QString error;
    if (!updater_->installPackage(&error)) {
        mz::message(this, QStringLiteral("Nadgradnja programa"), error, mz::MessageIcon::Error);
        return;
    }
    mz::message(this, QStringLiteral("Nadgradnja programa"),
                QStringLiteral("Nova verzija programa je nameščena.|Program ponovno zaženite."));
    // Goes through closeEvent(), so the usual end with sign-out and saving takes place, and the
    // close can still be refused there.
    close();
}

void GlavniMenu::kill()
{
    if (killed_)
        return;
    // Set before the work begins, so a call that comes back here during the steps below returns at
    // once.
    killed_ = true;
    if (handle_) {
        users_.logout(handle_);
        // Zero stands for nobody signed in, so the same handle is not signed out twice.
        handle_ = 0;
    }
    if (server_)
        server_->kill();
    // The hook is empty when loadUserMenu() was never called; then there is nothing to save.
    if (hooks_.saveUserMenu)
        hooks_.saveUserMenu();
    if (updater_)
        updater_->closeAll();
    clock_->stop();
}

void GlavniMenu::closeEvent(QCloseEvent *event)
{
    // The base class decides first. If it refuses the close, the user stays signed in and the
    // server, updater and clock go on; only an accepted close ends them.
    mz::Frame::closeEvent(event);
    if (event->isAccepted())
        kill();
}

} // namespace app
