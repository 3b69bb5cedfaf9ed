/*
 * Tests the payroll program's main window, its menu tables, the sign-in and access windows, remote
 * closing and the update offer, mostly by triggering actions by control number as a clerk would.
 * Each test gets a new temporary folder with its own database, user store and settings, and builds
 * its own frame on them. Effects are read back from the frame's windows, from recorded messages,
 * from hooks and from the working period held in globals. Procedure registrations, the current
 * folder and some paths belong to the whole process, so tests that change them rely on being
 * followed by a reset. Two tests also start a second process to stand for another running copy.
 */
#include "app/menu/menutable.h"
#include "app/ui/glavnimenu.h"
#include "app/ui/oprogramu.h"
#include "common/netclose/netzapriprogram.h"
#include "common/netclose/ui/netzapriprogram_window.h"
#include "data/globals/glo.h"
#include "data/workingperiod.h"
#include "fixtures/company_fixture.h"
#include "platform/core/inifile.h"
#include "platform/netclose/netclose.h"
#include "platform/selfupdate/updater.h"
#include "platform/signin/ui/signinwindows.h"
#include "platform/signin/users.h"
#include "platform/store/store.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <sodium.h>

using namespace mz::signin;
using app::menu::Action;

namespace {
// Accounts are added, logged in and listed under this one area, so every such call in the tests
// has to pass the same string.
const QString kArea = QStringLiteral("Mezdovar | Main");

// A work window that will not close (it waits for something of its own).
class StubbornWindow : public mz::Window {
public:
    explicit StubbornWindow(mz::Context &ctx) : mz::Window(QStringLiteral("T_Trmast"), ctx) {}
    // False at first, so the window refuses every close until the test sets it to true.
    bool mayClose = false;

protected:
    // A close event arrives already accepted, so doing nothing would let the window go. Calling
    // ignore() is what refuses the close and lets the frame notice it.
    void closeEvent(QCloseEvent *e) override
    {
        if (mayClose)
            mz::Window::closeEvent(e);
        else
            e->ignore();
    }
};

// A work window with a field that asks a question, as the worker form asks about the
// birth date when the EMŠO changes.
class AskingWindow : public mz::Window {
public:
    // Gives the window two edits, so that Tab has somewhere to go from the asking field and
    // leaving it is a real focus change. Both are children of the window, which deletes them.
    explicit AskingWindow(mz::Context &ctx) : mz::Window(QStringLiteral("T_Vprasa"), ctx)
    {
        auto *l = new QVBoxLayout(this);
        field = new QLineEdit(this);
        l->addWidget(new QLineEdit(this));
        l->addWidget(field);
    }
    QLineEdit *field;
};

// A null window gives an empty name, so a comparison then reports a mismatch instead of
// dereferencing null.
QString procedureOf(mz::Window *w) { return w ? w->procedure() : QString(); }
} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and again
// for each data row. A slot whose name ends in _data supplies the rows for the test of the same
// name.
class MenuTest : public QObject {
    Q_OBJECT
private slots:
    // Builds the whole environment anew, so no test depends on what another stored. The
    // configuration folder and the settings path are set before the store and users are created,
    // and all their files lie inside the temporary folder.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Remembered because several tests make the temporary folder, or one below it, the current
        // one.
        previousFolder = QDir::currentPath();
        qputenv("MEZDOVAR_CONFIG_DIR", dir->filePath("cfg").toUtf8());
        mz::setSettingsPath(dir->filePath("Mezdovar.INI"));
        store = std::make_unique<mz::Store>(dir->filePath("mezdovar.db"));
        store->ensureSchema(data::allTables());
        users = std::make_unique<UserStore>(dir->filePath("cfg/uporabniki.db"));
        // The default user is an administrator. The tests about missing rights add a second user
        // of Level::User themselves.
        users->addUser(kArea, "ana", "Ana Novak", "a", Level::Administrator);
        handle = users->login(kArea, "ana", "a");
        // These globals outlive a test, so they are set again each time. The toolbar test, for
        // instance, leaves the period at 2011/13, while others expect to start at 2012/6.
        GLO::VERZIJAPLACE = QStringLiteral("12.504");
        GLO::VERZIJADATUMPLACE = QStringLiteral("16.07.2012");
        GLO::LETO = 2012;
        GLO::MESEC = 6;
        sockets = dir->filePath("sock");
    }
    void cleanup()
    {
        // The order matters: first step out of the temporary folder, then drop the objects whose
        // databases lie in it, and only then delete it. Some platforms refuse to remove a folder
        // that is current or holds open files.
        QDir::setCurrent(previousFolder);
        users.reset();
        store.reset();
        dir.reset();
        // Clears the process-wide path so that it does not go on pointing into the deleted folder.
        mz::setSettingsPath({});
        qunsetenv("MEZDOVAR_CONFIG_DIR");
    }

    // The tables: unique numbers, items under menus, a message where one is given,
    // and the access-rights list holding every procedure started.
    void theTablesHoldEveryControlOnce()
    {
        // One set serves both tables, so a number used in the menu and again on the toolbar fails
        // as well. The total expected at the end is 161 + 14 + 1 = 176.
        QSet<int> seen;
        for (const auto &e : app::menu::menuTable()) {
            QVERIFY2(!seen.contains(e.control), qPrintable(QString::number(e.control)));
            seen.insert(e.control);
            // A parent of 0 marks a top-level entry. Any other value must be the number of an
            // existing row of kind Menu.
            if (e.parent) {
                const auto *p = app::menu::findMenuEntry(e.parent);
                QVERIFY(p && p->kind == app::menu::Kind::Menu);
            }
            // Checks both directions at once: a row that starts something must name a procedure,
            // and a row that does not must leave the name empty.
            QCOMPARE(e.action == Action::Start, !e.procedure.isEmpty());
        }
        for (const auto &t : app::menu::toolbarTable()) {
            QVERIFY(!seen.contains(t.control));
            seen.insert(t.control);
        }
        // -1..-164 without -120, -133, -134; the toolbar's 14; -179 the reliefs by tax year
        QCOMPARE(seen.size(), 164 - 3 + 14 + 1);
        for (int c : {-2, -6, -78, -79, -80, -82, -83, -87, -123, -124, -125, -126, -127, -162, -163, -164, -179})
            QVERIFY2(!app::menu::messageFor(c).isEmpty(), qPrintable(QString::number(c)));
        // The comparison is exact, so the ampersand that marks the shortcut key and the trailing
        // space both count.
        QCOMPARE(app::menu::findMenuEntry(-119)->text, QStringLiteral("Nastavitve knjiženja v &GK in knjiženje "));
        const QStringList names = app::menu::procedureNames();
        QVERIFY(names.contains("T_ObracunVudar") && names.contains("NET_ZAPRIPROGRAM") && names.contains("VALDELAVEC"));
        // Both -8 in the menu and -167 on the toolbar start this procedure, yet it may stand in
        // the rights list only once.
        QCOMPARE(names.count("T_ObracunVudar"), 1);

        // The access window names each procedure by the menu item a clerk knows it by.
        QCOMPARE(app::menu::procedureText("T_NakazilaZaBanko"),
                 QStringLiteral("Plače › Pregledi › Banke › Seznam nakazil za banko"));
        QCOMPARE(app::menu::procedureText("NET_ZAPRIPROGRAM"), QStringLiteral("Datoteka › Odjavi uporabnike"));
        // A text equal to the procedure's own name would mean that no readable name was found.
        // Ampersands and underscores are refused because the clerk would see them as they stand.
        for (const QString &p : names) {
            const QString text = app::menu::procedureText(p);
            QVERIFY2(text != p && !text.contains(QLatin1Char('&')) && !text.contains(QLatin1Char('_')), qPrintable(text));
        }
        // No English in the status bar's hints.
        for (const auto &e : app::menu::menuTable())
            for (const char *word : {"Windows", "Clipboard", "help", "Create"})
                QVERIFY2(!e.message.contains(QLatin1String(word)), qPrintable(e.message));
    }

    // Every control number of the menu and the toolbar does what its row says.
    void everyControlResolvesToItsAction()
    {
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        QStringList done;
        // The hooks stand in for the printer, toolbox and font choices and only note that they
        // were called. The order of the notes is compared after the loop.
        auto &h = frame.hooks();
        h.printerSetup = [&] { done << "printer"; };
        h.toggleToolbox = [&] { done << "toolbox"; };
        // An empty optional is the answer for no font chosen.
        h.chooseFont = [&](const QFont &) {
            done << "font";
            return std::optional<QFont>();
        };
        frame.startUpdates(mz::selfupdate::Config{});   // no source: told so
        frame.show();
        mz::MessageRecorder rec;
        // the sign-in kit's windows are answered as soon as they open
        QStringList dialogs;
        // A modal dialog holds trigger() in its own event loop until it is closed. The timer keeps
        // firing inside that loop, notes the dialog's class and rejects it, so that trigger()
        // returns and the count can be checked.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialogs << d->metaObject()->className();
                d->reject();
            }
        });
        closer.start(20);

        for (const auto &e : app::menu::menuTable()) {
            QAction *a = frame.action(e.control);
            QVERIFY2(a, qPrintable(QString::number(e.control)));
            QCOMPARE(a->statusTip(), e.message);
            // Menu rows only hold other rows, and the exit would close the frame in the middle of
            // the loop, so neither is triggered here.
            if (e.kind == app::menu::Kind::Menu || e.action == Action::Exit)
                continue;
            // The counts are taken just before the trigger, so each case checks what this one row
            // added, whatever the earlier rows left behind.
            const int windowsBefore = frame.mdiArea()->subWindowList().size();
            const int messagesBefore = rec.messages().size();
            const int doneBefore = done.size();
            const int dialogsBefore = dialogs.size();
            a->trigger();
            const QString where = QStringLiteral("%1 %2").arg(e.control).arg(e.text);
            switch (e.action) {
            case Action::Start:
                // A start must add one subwindow, and the newest entry of windows() must carry the
                // procedure named in the row.
                QVERIFY2(frame.mdiArea()->subWindowList().size() == windowsBefore + 1, qPrintable(where));
                QCOMPARE(procedureOf(frame.windows().constLast()), e.procedure);
                break;
            case Action::PrinterSetup:
            case Action::Toolbox:
            case Action::FontChoice:
                QVERIFY2(done.size() == doneBefore + 1, qPrintable(where));
                break;
            case Action::SelfUpdate:
                // The answer may come only after the event loop has run, so the count is polled
                // instead of being read once.
                QTRY_COMPARE(rec.messages().size(), messagesBefore + 1);
                QVERIFY(rec.messages().constLast().text.contains("ni nastavljen"));
                break;
            // The first trigger turns the fonts off: the caption offers to turn them on and
            // Disable is stored as 1. The second trigger turns them back on, so the rows that
            // follow run with the usual setting.
            case Action::FontSwitch:
                QCOMPARE(a->text(), QStringLiteral("&Vključi fonte"));
                QCOMPARE(mz::IniFile(mz::settingsPath()).readInt("Font", "Disable"), 1);
                a->trigger();
                QCOMPARE(a->text(), QStringLiteral("&Izključi fonte"));
                break;
            case Action::Users:
            case Action::Access:
            case Action::ChangePassword:
            case Action::ChangeUser:
                QVERIFY2(dialogs.size() == dialogsBefore + 1, qPrintable(where));
                break;
            case Action::HelpContents:
            case Action::HelpSearch:
            case Action::HelpHowTo:
                QVERIFY2(rec.messages().size() == messagesBefore + 1, qPrintable(where));
                break;
            default:     // the window system's own: clipboard and arrangement
                QCOMPARE(frame.mdiArea()->subWindowList().size(), windowsBefore);
                break;
            }
        }
        // Each hook ran once, in the order in which the rows stand in the table.
        QCOMPARE(done, (QStringList{"printer", "toolbox", "font"}));

        for (const auto &t : app::menu::toolbarTable()) {
            if (t.action != Action::Start)
                continue;
            QAction *a = frame.action(t.control);
            QVERIFY(a);
            QCOMPARE(a->toolTip(), t.tip);
            // The windows opened by the menu loop are still there, so only the last one is
            // compared with the toolbar row.
            a->trigger();
            QCOMPARE(procedureOf(frame.windows().constLast()), t.procedure);
        }
        QVERIFY(!frame.accept(-120));       // a number of nothing does nothing
        QVERIFY(!frame.accept(-999));
    }

    void startingAnItemTwiceOpensTwoWindows()
    {
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        // Starting a procedure that is already open adds a window instead of raising the old one,
        // so -8, -167 and -8 again give three.
        frame.action(-8)->trigger();
        frame.action(-167)->trigger();      // the toolbar's button of the same procedure
        frame.action(-8)->trigger();
        QCOMPARE(frame.windows().size(), 3);
        for (mz::Window *w : frame.windows())
            QCOMPARE(w->procedure(), QStringLiteral("T_ObracunVudar"));
    }

    // The user's own menu sees a click first; what it takes does not run.
    void theUsersOwnMenuTakesAClickFirst()
    {
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        QList<int> captured;
        // Returning true takes the click. Both numbers reach the hook, but -8 is taken and opens
        // nothing, while -9 passes through and opens the one window counted below.
        frame.hooks().captureControl = [&](int c) {
            captured << c;
            return c == -8;
        };
        frame.action(-8)->trigger();
        frame.action(-9)->trigger();
        QCOMPARE(captured, (QList<int>{-8, -9}));
        QCOMPARE(frame.windows().size(), 1);
        QCOMPARE(frame.windows()[0]->procedure(), QStringLiteral("W_Izdelava_Vudar"));
    }

    // A data folder in lower case is shown in upper case; the status zones and the
    // company name on the toolbar are filled when the window opens.
    void theCaptionStatusBarAndCompanyOnOpening()
    {
        const QString data = dir->filePath("podatki/podjetje");
        QVERIFY(QDir().mkpath(data));
        // The frame is not told the data folder. The area in its caption follows the current
        // folder, which therefore has to be set before the frame is built.
        QVERIFY(QDir::setCurrent(data));
        fixtures::buildCompany(*store);
        PODJETJE cfg;
        // fetch() searches by the key field already filled in, so the code must be set before the
        // call. The row itself comes from buildCompany().
        cfg.SIFRA = 1;
        QVERIFY(store->fetch(PODJETJE::KEY_SIFRA, cfg));
        // Longer than the toolbar shows: the first 40 characters end inside the word
        // "proizvodnja", after "pro".
        cfg.NAZIV = QStringLiteral("Mizarstvo Novak d.o.o. in partnerji, proizvodnja pohištva");
        store->put(cfg);

        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        frame.show();
        QCOMPARE(frame.windowTitle(), " >Verzija PLAČE: 12.504 16.07.2012<  (Področje: " + data.toUpper() + ")");
        auto *version = frame.statusBar()->findChild<QLabel *>("version");
        QCOMPARE(version->text(), QStringLiteral("Verzija 12.504/16.07.2012"));
        QVERIFY(version->minimumWidth() >= 150);
        QCOMPARE(frame.statusBar()->findChild<QLabel *>("date")->text(), app::dateZoneText(QDate::currentDate()));
        // The clock moves on while the test runs, so only the form of the time is checked, not its
        // value.
        QVERIFY(QTime::fromString(frame.statusBar()->findChild<QLabel *>("time")->text(), "HH:mm:ss").isValid());
        QCOMPARE(frame.toolBar()->findChild<QLabel *>("control-174")->text(),
                 QStringLiteral("Mizarstvo Novak d.o.o. in partnerji, pro"));   // 40 characters
        // The toolbar shows the user's full name, not the login "ana".
        QCOMPARE(frame.toolBar()->findChild<QLabel *>("control-177")->text(), QStringLiteral("Ana Novak"));

        // Fixed dates make the weekday names testable: 15 July 2012 was a Sunday and 21 July a
        // Saturday.
        QCOMPARE(app::dateZoneText(QDate(2012, 7, 15)), QStringLiteral("nedelja, 15.07.2012"));
        QCOMPARE(app::dateZoneText(QDate(2012, 7, 21)), QStringLiteral("sobota, 21.07.2012"));
    }

    // The database has its tables but no company row, since buildCompany() is not called. The
    // label must still exist and be empty.
    void aMissingCompanyRowGivesABlankName()
    {
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        frame.show();
        QCOMPARE(frame.toolBar()->findChild<QLabel *>("control-174")->text(), QString());
    }

    // The spin boxes are the program's working period, both ways; what the clerk types
    // counts only when the program can work with it.
    void theToolbarEditsTheWorkingPeriod()
    {
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        // The boxes start from the period that init() put into the globals. The month is padded to
        // two digits, so 6 reads "06".
        QCOMPARE(frame.yearBox()->text(), QStringLiteral("2012"));
        QCOMPARE(frame.monthBox()->text(), QStringLiteral("06"));
        frame.yearBox()->setValue(2011);
        frame.monthBox()->setValue(12);
        QCOMPARE(GLO::LETO.get(), 2011);
        QCOMPARE(GLO::MESEC.get(), 12);
        data::setWorkingPeriod({2011, 2});   // as the month preparation sets it
        QCOMPARE(frame.monthBox()->text(), QStringLiteral("02"));   // at once, not at the clock's next tick
        // Month 13 is accepted when the program sets it, though the same number typed by the clerk
        // is refused in the test with data rows further down.
        data::setWorkingPeriod({2011, 13});  // a further run, chosen in the calculation window
        QCOMPARE(frame.monthBox()->text(), QStringLiteral("13"));
        QCOMPARE(GLO::MESEC.get(), 13);
    }

    // A question answered in a work window: the clerk's next digits go into the field
    // that asked, not into the working period's "Leto" box.
    void theKeysAfterAnAnsweredQuestionStayInTheAskingField()
    {
        data::setWorkingPeriod({2012, 11});
        // The registry of procedures is shared by the whole process, so the entry is removed again
        // at the end of the test.
        mz::procedures::add("T_Vprasa", [](mz::Context &ctx) { return new AskingWindow(ctx); });
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        frame.show();
        // Without an active window QApplication::focusWidget() is null, and the focus checks below
        // would mean nothing.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // The static_cast holds because the factory registered above for this name creates an
        // AskingWindow.
        auto *w = static_cast<AskingWindow *>(frame.launch("T_Vprasa"));
        QVERIFY(w);
        w->field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->field);
        // Must be queued before mz::ask(), which does not return until the box is answered. The
        // timer fires inside the box's event loop and presses "&Da". A real box is needed here,
        // because the test is about where the focus goes when it closes.
        QTimer::singleShot(0, [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                    for (QAbstractButton *b : box->buttons())
                        if (b->text() == QStringLiteral("&Da"))
                            b->click();
        });
        QVERIFY(mz::ask(w->field, QStringLiteral(" Opozorilo!"), QStringLiteral("Ali popravim datum rojstva?")));
        QTRY_COMPARE(QApplication::focusWidget(), w->field);
        // The keys go to whatever widget has the focus, not straight to the field. Had the focus
        // jumped to the year box, 4200 would have landed there and Tab would have entered it.
        QTest::keyClicks(QApplication::focusWidget(), "4200");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->field->text(), QStringLiteral("4200"));
        QCOMPARE(data::workingPeriod(), (data::Period{2012, 11}));
        QCOMPARE(frame.yearBox()->text(), QStringLiteral("2012"));
        mz::procedures::remove("T_Vprasa");
    }

    // A year or month the program cannot work with is refused with a message and leaves
    // the working period as it was, the box showing it again.
    void theToolbarRefusesPeriodsTheProgramCannotWorkWith_data()
    {
        // isYear picks the box, typed is what the clerk enters, and named is how the refusal must
        // begin. Each row is run as a test of its own.
        QTest::addColumn<bool>("isYear");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        QTest::newRow("month 13") << false << "13" << "Mesec 13 ni pravilen.";
        QTest::newRow("month 42") << false << "42" << "Mesec 42 ni pravilen.";
        QTest::newRow("year 4200") << true << "4200" << "Leto 4200 ni pravilno.";
        QTest::newRow("year 999") << true << "999" << "Leto 999 ni pravilno.";
        QTest::newRow("year 1979") << true << "1979" << "Leto 1979 ni pravilno.";
    }
    void theToolbarRefusesPeriodsTheProgramCannotWorkWith()
    {
        QFETCH(bool, isYear);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        // Differs from the 2012/6 set by init(), and is what a refused entry must fall back to.
        data::setWorkingPeriod({2012, 11});
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QSpinBox *box = isYear ? frame.yearBox() : frame.monthBox();
        mz::MessageRecorder answers;
        box->setFocus();
        // Selecting the old text makes the typed digits replace it instead of being added to it.
        box->selectAll();
        QTest::keyClicks(box, typed);
        // For "42" the first digit alone would already be month 4. The period must not follow such
        // halfway values, only the number entered with Return.
        QCOMPARE(data::workingPeriod(), (data::Period{2012, 11}));   // nothing counts per digit
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.startsWith(named), qPrintable(answers.messages()[0].text));
        QCOMPARE(data::workingPeriod(), (data::Period{2012, 11}));
        QCOMPARE(box->text(), isYear ? QStringLiteral("2012") : QStringLiteral("11"));
        // a number it can work with is the working period at once
        box->selectAll();
        // The message count stays at 1, so a good value is taken without a word. Typing 2010 gives
        // 2010/11 and typing 3 gives 2012/3: only the edited part changes.
        QTest::keyClicks(box, isYear ? "2010" : "3");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(data::workingPeriod(), isYear ? (data::Period{2010, 11}) : (data::Period{2012, 3}));
    }

    // Closing: while a work window refuses nothing ends; then the user is signed out,
    // the remote-close server stopped and the user's own menu saved.
    void closingTheFrameEndsItsServicesOnlyWhenItCloses()
    {
        QVERIFY(QDir::setCurrent(dir->path()));
        mz::procedures::add("T_Trmast", [](mz::Context &ctx) { return new StubbornWindow(ctx); });
        // Created on the heap so that the test can delete it before its end and check that
        // destruction does not save the user's menu a second time.
        auto *frame = new app::GlavniMenu(*users, handle);
        frame->setStore(store.get());
        int saved = 0;
        frame->hooks().saveUserMenu = [&] { ++saved; };
        frame->show();
        QVERIFY(frame->startRemoteClose(sockets));
        auto *stubborn = static_cast<StubbornWindow *>(frame->launch("T_Trmast"));
        QVERIFY(stubborn);

        // the exit asks first while windows are open; yes, but the window stays
        mz::MessageRecorder answers([](const mz::Message &) { return mz::YesButton; });
        frame->action(-6)->trigger();
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.contains(QStringLiteral("končati program")));
        QVERIFY(frame->isVisible());
        // The yes alone ends nothing. As long as one window refuses, the sign-in, the listener and
        // the unsaved menu must all be as before.
        QVERIFY(users->signedIn(handle));
        QVERIFY(frame->remoteClose()->isListening());
        QCOMPARE(saved, 0);

        stubborn->mayClose = true;
        // This time the close goes through the toolbar's number instead of the menu's -6, and now
        // the work window lets go.
        frame->action(-165)->trigger();
        QVERIFY(!frame->isVisible());
        QVERIFY(!users->signedIn(handle));
        // The server object is still there after the close and has only stopped listening, so it
        // can be asked until the frame is deleted.
        QVERIFY(!frame->remoteClose()->isListening());
        QCOMPARE(saved, 1);
        delete frame;
        QCOMPARE(saved, 1);                  // once
        mz::procedures::remove("T_Trmast");
    }

    // Another copy's request closes the frame as its own close would.
    void aCloseRequestClosesTheFrame()
    {
        // The request below names this folder, and startRemoteClose() is given only the socket
        // folder, so the current folder has to match for the two to meet.
        QVERIFY(QDir::setCurrent(dir->path()));
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        frame.show();
        QVERIFY(frame.startRemoteClose(sockets));
        frame.remoteClose()->setTimes(20, 10);
        QCOMPARE(frame.remoteClose()->warningText().left(40), QStringLiteral("Zaradi določenih razlogov je potrebno za"));
        // The result is the number of copies that took the request, here the frame in this same
        // process. The frame closes later, from the event loop, so its visibility is polled.
        QCOMPARE(mz::netclose::requestClose(common::kNetCloseGroup, dir->path(), {"Skrbnik", 0}, nullptr, sockets), 1);
        QTRY_VERIFY(!frame.isVisible());
        QVERIFY(!users->signedIn(handle));
    }

    // "Odjavi uporabnike" asks, then closes the copy running in another process on
    // the same data area, and tells how many took the request.
    void odjaviUporabnikeClosesTheOtherCopy()
    {
        QVERIFY(QDir::setCurrent(dir->path()));
        common::registerNetCloseProcedures();
        // A static setting that outlives the window and the test. It is cleared again at the end.
        common::NetZapriProgramWindow::setSocketFolder(sockets);
        QProcess copy;
        copy.start(NETCLOSE_COPY, {sockets, common::kNetCloseGroup, dir->path(), "Bojan Kos"});
        // The copy's first output serves as the sign that it is up. A request sent earlier might
        // find nobody listening.
        QVERIFY(copy.waitForReadyRead(10000));

        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        // Answering no must leave it at the question: no second message, and the other copy still
        // running.
        mz::MessageRecorder no([](const mz::Message &) { return mz::NoAnswerButton; });
        frame.action(-4)->trigger();
        QCOMPARE(no.messages().size(), 1);    // the question only
        QCOMPARE(copy.state(), QProcess::Running);

        // Created while the first recorder still exists, this one receives the messages from here
        // on. It says yes to the question and OK to the closing report, which offers no yes
        // button.
        mz::MessageRecorder yes([](const mz::Message &m) { return m.buttons & mz::YesButton ? mz::YesButton : mz::OkButton; });
        frame.action(-4)->trigger();
        QCOMPARE(yes.messages().size(), 2);
        QCOMPARE(yes.messages()[1].text, common::closeRequestResultText(1, {}));
        QVERIFY(copy.waitForFinished(10000));
        // The copy's own output shows that it went through its closing step, which its mere end
        // would not prove.
        QVERIFY(copy.readAllStandardOutput().contains("closed"));
        QVERIFY(frame.windows().isEmpty());   // nothing stays open
        common::NetZapriProgramWindow::setSocketFolder({});
    }

    // "Dostop uporabnikov" lists what the clerk knows from the menu, and keeps the
    // procedures' names as the rights.
    void theAccessWindowNamesTheMenuItems()
    {
        users->addUser(kArea, "bojan", "Bojan Kos", "b", Level::User);
        // The access window works on behalf of a signed-in user, so the administrator's record is
        // looked up from the handle and must exist.
        const std::optional<mz::signin::User> admin = users->signedIn(handle);
        QVERIFY(admin);
        QList<mz::signin::ProcedureChoice> choices;
        for (const QString &p : app::menu::procedureNames())
            choices.append({p, app::menu::procedureText(p)});
        mz::signin::AccessWindow w(*users, *admin, choices);
        auto *user = w.findChild<QComboBox *>("user");
        auto *rights = w.findChild<QListWidget *>("rights");
        QVERIFY(user && rights);
        // Matched by its beginning, because the entry may show more than the login.
        user->setCurrentIndex(user->findText("bojan", Qt::MatchStartsWith));
        QCOMPARE(rights->count(), choices.size());
        QCOMPARE(rights->item(0)->text(), app::menu::procedureText(choices[0].procedure));
        // An exact match is needed because the texts of other items can contain this one.
        const auto sheet = rights->findItems(QStringLiteral("Plače › Obračun"), Qt::MatchExactly);
        QCOMPARE(sheet.size(), 1);
        // Ticking the box changes only the list. The rights are read back after accept().
        sheet[0]->setCheckState(Qt::Checked);
        w.accept();
        // The right is stored in upper case, T_OBRACUNVUDAR, while the menu table writes
        // T_ObracunVudar.
        for (const User &u : users->users(kArea))
            if (u.login == "bojan")
                QCOMPARE(users->allowedProcedures(u.id), QStringList{"T_OBRACUNVUDAR"});
        // accept() has hidden the window, so it is shown again for the picture, and the pending
        // events are handled so that it is laid out and painted.
        w.show();
        QCoreApplication::processEvents();
        w.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/Dostop_uporabnikov.png"));
    }

    void aUserWithoutTheRightMayNotCloseTheOthers()
    {
        users->addUser(kArea, "bojan", "Bojan Kos", "b", Level::User);
        // The frame runs under this user's own handle. With the administrator's handle from init()
        // the procedure would be allowed.
        const qint32 h = users->login(kArea, "bojan", "b");
        app::GlavniMenu frame(*users, h);
        frame.setStore(store.get());
        common::registerNetCloseProcedures();
        mz::MessageRecorder rec;
        frame.action(-4)->trigger();
        // The refusal is the only message, so the question about closing the others was never
        // asked.
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages()[0].text, app::refusedText("NET_ZAPRIPROGRAM"));
    }

    // The About window: before any company data it shows blanks and version 000;
    // with them the company block; the signed-in users read afresh on each press.
    void theAboutWindow()
    {
        QVERIFY(QDir::setCurrent(dir->path()));
        app::registerFrameProcedures();
        app::GlavniMenu frame(*users, handle);
        frame.setStore(store.get());
        frame.show();
        // The cast gives null if the name led to some other window, and the check after it stops
        // the test before it is used.
        auto *empty = qobject_cast<app::W_O_Programu_Vudar *>(frame.launch("W_O_Programu_Vudar"));
        QVERIFY(empty);
        QCOMPARE(empty->shown("Verzija podatkov:"), QStringLiteral("000"));
        QCOMPARE(empty->shown("Verzija programa:"), QStringLiteral("12.504"));
        QCOMPARE(empty->shown("company0"), QString());
        QCOMPARE(empty->shown("company3"), QString());
        // The folder is shown with the platform's separators and cut to 100 characters.
        QCOMPARE(empty->shown("Lokacija podatkov:"), QDir::toNativeSeparators(dir->path()).left(100));
        QCOMPARE(empty->shown("users"), QString());

        fixtures::buildCompany(*store);
        PODJETJE cfg;
        cfg.SIFRA = 1;
        QVERIFY(store->fetch(PODJETJE::KEY_SIFRA, cfg));
        POSTA pos;
        // The postal row is found by the code in the company row, so the company must be fetched
        // first.
        pos.SIFRA = cfg.SIFRAPOSTA;
        QVERIFY(store->fetch(POSTA::KSIFRA, pos));
        // A second window is opened to read the new rows. The first one was filled while the
        // database was still empty.
        auto *about = qobject_cast<app::W_O_Programu_Vudar *>(frame.launch("W_O_Programu_Vudar"));
        // The data version is padded with zeros to three digits: 7 would read "007".
        QCOMPARE(about->shown("Verzija podatkov:"), QStringLiteral("%1").arg(cfg.PLACAVERZIJAPODATKOV, 3, 10, QChar('0')));
        QCOMPARE(about->shown("company0"), mz::rightTrimmed(cfg.NAZIV));
        QCOMPARE(about->shown("company2"), mz::rightTrimmed(cfg.SIFRAPOSTA));
        QCOMPARE(about->shown("company3"), mz::rightTrimmed(pos.NAZIV));

        // The frame is not listening yet and no other copy runs, so the list holds just the user
        // of this one.
        about->listSignedIn();
        QCOMPARE(about->local().SEZNAMUPORABNIKOV, QStringLiteral("Ana Novak"));
        QVERIFY(frame.startRemoteClose(sockets));
        QProcess copy;
        copy.start(NETCLOSE_COPY, {sockets, common::kNetCloseGroup, dir->path(), "Bojan Kos"});
        QVERIFY(copy.waitForReadyRead(10000));
        // The second process now runs on the same area and group. Pressing the button must ask
        // again and add its user after a comma.
        about->findChild<QPushButton *>("list")->click();
        QCOMPARE(about->local().SEZNAMUPORABNIKOV, QStringLiteral("Ana Novak, Bojan Kos"));
        // Nothing asks this copy to close, so it is killed, and waited for so that the QProcess is
        // not destroyed while it still runs.
        copy.kill();
        copy.waitForFinished();

        about->findChild<QPushButton *>("areas")->click();
        QCOMPARE(frame.windows().constLast()->procedure(), QStringLiteral("T_PODROCJA"));
        mz::procedures::remove("W_O_Programu_Vudar");
    }

    // A newer signed package found by the automatic check is fetched and offered; the
    // user's no installs nothing, his yes installs it and closes the frame.
    void anUpdateIsInstalledOnlyOnConsent()
    {
        // The buffers must have exactly the sizes libsodium expects, since it writes the keys
        // straight into them. The pair is made for this run only: the secret half signs the
        // package and the public half goes into the update settings.
        QByteArray pub(crypto_sign_PUBLICKEYBYTES, 0), sec(crypto_sign_SECRETKEYBYTES, 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(pub.data()), reinterpret_cast<unsigned char *>(sec.data()));
        // 12.505 is newer than the 12.504 that init() sets as the running version, which is what
        // makes the package worth offering.
        const QByteArray package = mz::selfupdate::buildPackage("12.505", {{"mezdovar", "nov", true}});
        QByteArray sig(crypto_sign_BYTES, 0);
        // The signature covers every byte of the package, so the file written below must hold
        // exactly these bytes. The length pointer may be null because a detached signature has a
        // fixed size.
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(package.constData()), package.size(),
                             reinterpret_cast<const unsigned char *>(sec.constData()));
        const QString source = dir->filePath("vir"), target = dir->filePath("program");
        QDir().mkpath(source);
        QDir().mkpath(target);
        QFile p(source + "/paket.mzp");
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.write(package);
        p.close();
        QFile m(source + "/manifest.ini");
        QVERIFY(m.open(QIODevice::WriteOnly));
        // The manifest carries the signature as hexadecimal text and names the package by its file
        // name in the same folder.
        m.write("[Nadgradnja]\nVerzija=12.505\nDatum=01.09.2012\nPaket=paket.mzp\nPodpis=" + sig.toHex() + "\n");
        m.close();
        mz::selfupdate::Config config{source, pub, true, target};

        // The refusal has to come first. After an installation the file would already lie in the
        // target folder, and the check that a no installs nothing could not hold.
        for (const bool consent : {false, true}) {
            // The second round signs in anew, so it does not depend on the first frame having left
            // the old handle valid.
            app::GlavniMenu frame(*users, consent ? users->login(kArea, "ana", "a") : handle);
            frame.setStore(store.get());
            frame.show();
            mz::MessageRecorder rec([&](const mz::Message &msg) {
                return msg.buttons & mz::YesButton ? (consent ? mz::YesButton : mz::NoAnswerButton) : mz::OkButton;
            });
            frame.startUpdates(config);
            QTRY_VERIFY(!rec.messages().isEmpty());
            QVERIFY(rec.messages()[0].text.startsWith("Na voljo je nova verzija programa 12.505 (01.09.2012)."));
            // Both effects follow the answer: after a no there is no file and the frame stays
            // open, after a yes the file is there and the frame is closed.
            QCOMPARE(QFile::exists(target + "/mezdovar"), consent);
            QCOMPARE(frame.isVisible(), !consent);
        }
    }

private:
    // Declared before the store and the users, so if cleanup() has not released them, they are
    // still destroyed before the folder that holds their files.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<mz::Store> store;
    std::unique_ptr<UserStore> users;
    // The sign-in of "ana" made by init(). Frames are built on it, and tests ask the user store
    // whether it is still signed in.
    qint32 handle = 0;
    QString previousFolder, sockets;
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(MenuTest)
#include "menu_test.moc"
