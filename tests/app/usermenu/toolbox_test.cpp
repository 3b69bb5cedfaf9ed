/*
 * Drives the user menu through a real main frame: a test triggers the frame's actions by control
 * number under simulated held keys, then checks the queue, the toolbox's buttons, the windows
 * opened and the ini file. Around each test, init and cleanup build and remove a temporary folder
 * with the settings, store and user database. openFrame logs in, shows the frame and loads the
 * menu from path, so stored entries have to be written before it is called. Some effects arrive
 * through the event loop, which is why many checks wait with QTRY or qWait.
 */
#include "app/ui/glavnimenu.h"
#include "app/usermenu/ui/tearofftoolbox.h"
#include "app/usermenu/ui/usermenu.h"
#include "data/tables.h"
#include "platform/core/inifile.h"
#include "platform/signin/users.h"
#include "platform/store/store.h"
#include "platform/ui/message.h"
#include "platform/ui/settings.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mz::signin;
using namespace app::usermenu;

namespace {
// The user is added and logged in under this one text, so init and openFrame have to agree on it.
const QString kArea = QStringLiteral("Mezdovar | Main");
const QString kSection = QStringLiteral("mezdovar");
} // namespace

// QtTest runs the private slots as tests, with init before and cleanup after each one. The helpers
// sit in the plain private section so that they are not taken for tests.
class ToolboxTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // The configuration folder and the settings path both point into the temporary folder
        // before the store and the users are opened, which keeps a run away from the settings of
        // whoever starts it.
        qputenv("MEZDOVAR_CONFIG_DIR", dir->filePath("cfg").toUtf8());
        mz::setSettingsPath(dir->filePath("data/Mezdovar.INI"));
        // This is the user menu's own file. It lies in another folder than the settings file
        // above, so the two stay apart even where file names ignore case.
        path = dir->filePath("Mezdovar.ini");
        store = std::make_unique<mz::Store>(dir->filePath("mezdovar.db"));
        store->ensureSchema(data::allTables());
        users = std::make_unique<UserStore>(dir->filePath("cfg/uporabniki.db"));
        users->addUser(kArea, "ana", "Ana Novak", "a", Level::Administrator);
        // A test that fails halfway returns at once and may leave keys held, as the loop over
        // Shift and Alt can; the next test must start with none.
        keys = Qt::NoModifier;
    }
    void cleanup()
    {
        // Users and store go before the folder, so that their database files are closed when
        // QTemporaryDir deletes them. The path and the variable are reset last, so nothing points
        // at the deleted folder afterwards.
        users.reset();
        store.reset();
        dir.reset();
        mz::setSettingsPath(QString());
        qunsetenv("MEZDOVAR_CONFIG_DIR");
    }

    // Ctrl+click adds an item in name order and uses the click up; the same item again,
    // Shift or Alt held, or a full list leave the click to the item.
    void ctrlClickAddsAnItemInsteadOfRunningIt()
    {
        auto frame = openFrame();
        UserMenu *m = frame->userMenu();
        QVERIFY(!m->toolboxOpen());

        ctrlClick(*frame, -8);   // "&Obračun"
        QVERIFY(frame->windows().isEmpty());
        QCOMPARE(m->queue().size(), 1);
        QCOMPARE(QString(m->queue().at(0).Name), QStringLiteral("Obračun"));
        QCOMPARE(QString(m->queue().at(0).Hint), QStringLiteral("&Obračun"));
        QCOMPARE(m->queue().at(0).Control, -8);
        QVERIFY(m->toolboxOpen());
        // Buttons are numbered from 1, queue positions from 0: button(1) shows at(0).
        QCOMPARE(m->toolbox()->button(1)->text(), QStringLiteral("Obračun"));

        ctrlClick(*frame, -8);   // already there: nothing
        QCOMPARE(m->queue().size(), 1);
        QVERIFY(frame->windows().isEmpty());

        keys = Qt::NoModifier;
        // With no key held the same action runs its item, which shows that adding it to the list
        // did not change what a plain click does.
        frame->action(-8)->trigger();
        QCOMPARE(frame->windows().size(), 1);
        // Ctrl counts only when held alone. Both combinations run the item, so the window count
        // goes from 1 to 3 while the queue stays at one entry.
        for (Qt::KeyboardModifiers held : {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier}) {
            keys = held;
            frame->action(-9)->trigger();
        }
        QCOMPARE(frame->windows().size(), 3);
        QCOMPARE(m->queue().size(), 1);

        // a toolbar button is named by its tooltip's first line and keeps its icon
        ctrlClick(*frame, -167);
        ctrlClick(*frame, -2);   // an item with a status-bar message: that is its hint
        QCOMPARE(m->queue().size(), 3);
        const TearEntry &button = m->queue().at(m->queue().indexOf("Obračun plač"));
        QCOMPARE(QString(button.Icon), QStringLiteral("ObracPL.ico"));
        QCOMPARE(QString(button.Hint), QStringLiteral("Obračun plač\nVnos podatkov o plačah"));
        QCOMPARE(QString(m->queue().at(m->queue().indexOf("Nastavitve tiskalnikov...")).Hint),
                 QStringLiteral("Program za nastavitev tiskalnika"));
        // The order comes from the names, not from the clicks: -8, -167 and -2 were clicked in
        // that order, yet the last one stands first.
        QCOMPARE(names(m->queue()), (QStringList{"Nastavitve tiskalnikov...", "Obračun", "Obračun plač"}));
        QTRY_VERIFY(m->toolbox()->button(3)->isVisible());
        QCOMPARE(m->toolbox()->button(2)->text(), QStringLiteral("Obračun"));

        // Three entries are in the list already, so these six fill it to nine, which is
        // kMaxEntries.
        for (int control : {-15, -16, -17, -18, -19, -21})
            ctrlClick(*frame, control);
        QCOMPARE(m->queue().size(), kMaxEntries);
        // The count is taken just before the tenth click, so the check needs to know only that
        // this click opened one window more.
        const int before = int(frame->windows().size());
        ctrlClick(*frame, -22);   // the tenth runs and is not added
        QCOMPARE(frame->windows().size(), before + 1);
        QVERIFY(!m->queue().contains("Po Stroškovnih Mestih"));
    }

    // A button runs its item as a click in the frame would; a stored number the menu
    // no longer has does nothing.
    void aButtonRunsItsControl()
    {
        // -8 is an item of the menu and -999 is not. Both still get a button, because reading the
        // file does not drop unknown numbers.
        writeEntries({{"Obračun", -8}, {"Staro", -999}});
        auto frame = openFrame();
        UserMenu *m = frame->userMenu();
        QTRY_VERIFY(m->toolboxOpen());
        TearOffToolBox *t = m->toolbox();
        QTRY_VERIFY(t->button(2)->isVisible());
        QVERIFY(!t->button(3)->isVisible());

        // The dead button goes first, while no window is open. The short wait lets a window that
        // opens late show up before the check for none.
        QTest::mouseClick(t->button(2), Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(frame->windows().isEmpty());
        QTest::mouseClick(t->button(1), Qt::LeftButton);
        QTRY_COMPARE(frame->windows().size(), 1);
        // The pop-up's Run has to end in the same place as a click on the button, hence a second
        // window. Neither way of running changes the queue.
        t->choose(1, TearOffToolBox::PopupItem::Run);
        QTRY_COMPARE(frame->windows().size(), 2);
        QCOMPARE(m->queue().size(), 2);
    }

    // What the frame leaves at its end comes back at the next start, toolbox and all.
    void theListAndTheToolboxComeBackAtTheNextStart()
    {
        {
            // The inner block ends the first session: the frame is closed and destroyed before the
            // file is read and the second frame opens on it.
            auto frame = openFrame();
            for (int control : {-93, -8, -87})
                ctrlClick(*frame, control);
            TearOffToolBox *t = frame->userMenu()->toolbox();
            // Texts are on by default, so this gives texts and icons together. Buttons then grow
            // from 13 to 20 units high and from 105 to 105 + 22 = 127 wide, the width checked in
            // the file below.
            t->choose(1, TearOffToolBox::PopupItem::Icon);
            QTRY_COMPARE(t->currentLayout().buttons.value(0).height(), 20);
            // Positions are stored in layout units and not in pixels. The move converts 150 to
            // pixels, and the file has to give 150 back.
            t->move(t->pixelsX(150), t->pixelsY(80));
            frame->close();
        }
        mz::IniFile ini(path);
        QCOMPARE(ini.readString(kSection, "TearQueue:Name1"), QStringLiteral("Banke"));
        // Sorted by name, the list is Banke, Delavci, Obračun, so -8 lands in the third place
        // although it was clicked second.
        QCOMPARE(ini.readString(kSection, "TearQueue:Control3"), QStringLiteral("-8"));
        QCOMPARE(ini.readString(kSection, "GlavniMenu:Icon"), QStringLiteral("+"));
        QCOMPARE(ini.readString(kSection, "TearOffToolBox:Xpos"), QStringLiteral("150"));
        QCOMPARE(ini.readString(kSection, "TearOffToolBox:ButtonWidth"), QStringLiteral("127"));

        auto frame = openFrame();
        UserMenu *m = frame->userMenu();
        QCOMPARE(names(m->queue()), (QStringList{"Banke", "Delavci", "Obračun"}));
        QVERIFY(m->mode().text && m->mode().icon);
        QTRY_VERIFY(m->toolboxOpen());
        QCOMPARE(m->toolbox()->place().buttonWidth, 127);
        // The file holds only name and control number for an entry. This text is found again
        // through the control number, here that of Banke.
        QCOMPARE(m->toolbox()->button(1)->toolTip(), QStringLiteral("Pregled vpisanih bank"));
    }

    // A file of another menu layout: told, emptied and marked as this layout.
    void anOlderMenuLayoutEmptiesTheStoredMenu()
    {
        // Five entries under layout 150, while the menu's present layout is 151; that difference
        // alone sets off the clearing.
        writeEntries({{"A", -8}, {"B", -9}, {"C", -10}, {"D", -11}, {"E", -12}});
        mz::IniFile(path).write(kSection, "GlavniMenu:LastMenuItems", 150);
        // The recorder has to exist before openFrame, because the note is raised while the frame
        // loads the menu.
        mz::MessageRecorder rec;
        auto frame = openFrame();
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages()[0].caption, QStringLiteral("Note:"));
        QCOMPARE(rec.messages()[0].text, QStringLiteral("Namestili ste novo verzijo programa.|Uporabniški meni se bo "
                                                        "pobrisal|in ponovno morate izdelati svoj meni."));
        QCOMPARE(rec.messages()[0].icon, mz::MessageIcon::Information);
        QVERIFY(frame->userMenu()->queue().isEmpty());
        mz::IniFile ini(path);
        QCOMPARE(ini.readInt(kSection, "GlavniMenu:LastMenuItems"), 151);
        for (int n = 1; n <= 5; ++n) {
            // readString gives an empty text for a missing key too, so hasKey is needed to show
            // that the keys were blanked and not removed.
            QVERIFY(ini.hasKey(kSection, QStringLiteral("TearQueue:Name%1").arg(n)));
            QCOMPARE(ini.readString(kSection, QStringLiteral("TearQueue:Name%1").arg(n)), QString());
            QCOMPARE(ini.readString(kSection, QStringLiteral("TearQueue:Control%1").arg(n)), QString());
        }
        // A toolbox may open only once the event loop runs, so an immediate check would pass too
        // early.
        QTest::qWait(20);
        QVERIFY(!frame->userMenu()->toolboxOpen());
    }

    // "&Orodna vrstica": a tip while the list is empty, else the toolbox shown or
    // hidden, and that kept for the next start.
    void theToolboxItemShowsAndHidesTheToolbox()
    {
        auto frame = openFrame();
        UserMenu *m = frame->userMenu();
        {
            mz::MessageRecorder rec;
            // The list is still empty here, so the item only shows the tip.
            frame->action(-3)->trigger();
            QCOMPARE(rec.messages().size(), 1);
            QCOMPARE(rec.messages()[0].caption, QStringLiteral("Tip"));
            QCOMPARE(rec.messages()[0].text, QStringLiteral("Drži tipko Ctrl in klikni na katerokoli izbiro v meniju "
                                                            "ali gumb in v tvoj meni se bo dodala ta izbira."));
        }
        ctrlClick(*frame, -8);
        QVERIFY(m->toolboxOpen());
        frame->action(-3)->trigger();
        QTRY_VERIFY(!m->toolboxOpen());
        // The default passed in is the opposite of the value expected, here and below, so a key
        // that was never written fails the check.
        QCOMPARE(mz::IniFile(path).readInt(kSection, "Tear:View", 1), 0);
        frame->action(-3)->trigger();
        QVERIFY(m->toolboxOpen());
        QCOMPARE(mz::IniFile(path).readInt(kSection, "Tear:View", 0), 1);

        // deleting the last entry closes the toolbox and leaves Tear:View alone
        m->toolbox()->choose(1, TearOffToolBox::PopupItem::Delete);
        QTRY_VERIFY(!m->toolboxOpen());
        QVERIFY(m->queue().isEmpty());
        QCOMPARE(mz::IniFile(path).readInt(kSection, "Tear:View", 0), 1);
    }

    // Closed and opened again, the toolbox stands where it was, floating or docked.
    void theToolboxReopensWhereItWas()
    {
        writeEntries({{"Obračun", -8}, {"Banke", -87}});
        auto frame = openFrame();
        UserMenu *m = frame->userMenu();
        QTRY_VERIFY(m->toolboxOpen());
        QVERIFY(m->toolbox()->isFloating());
        // The units are turned into whole pixels once and that point is compared later, so
        // rounding cannot make the positions differ.
        const QPoint at(m->toolbox()->pixelsX(240), m->toolbox()->pixelsY(130));
        m->toolbox()->move(at);
        frame->action(-3)->trigger();
        QTRY_VERIFY(!m->toolboxOpen());
        frame->action(-3)->trigger();
        QVERIFY(m->toolbox()->isFloating());
        QCOMPARE(m->toolbox()->pos(), at);

        // docked at the bottom: a row of buttons, and again there when reopened
        frame->action(-3)->trigger();
        QTRY_VERIFY(!m->toolboxOpen());
        // The place is read from the file on opening, so it is changed while the toolbox is
        // closed. 8 is also Qt's value for the bottom dock area.
        mz::IniFile(path).write(kSection, "TearOffToolBox:Docked", 8);
        frame->action(-3)->trigger();
        // The toolbox is asked for again after each reopening; no pointer from before a close is
        // used.
        TearOffToolBox *t = m->toolbox();
        QVERIFY(!t->isFloating());
        QCOMPARE(frame->dockWidgetArea(t), Qt::BottomDockWidgetArea);
        // In a row each button takes 105 + 2 = 107 units and the window adds 8, so two buttons
        // make 222. The second one starts at 6 + 107 = 113.
        QCOMPARE(t->currentLayout().window, QSize(2 * 107 + 8, 16));
        QCOMPARE(t->button(2)->geometry(), t->toPixels(QRect(113, 1, 105, 13)));
        frame->action(-3)->trigger();
        QTRY_VERIFY(!m->toolboxOpen());
        QCOMPARE(mz::IniFile(path).readInt(kSection, "TearOffToolBox:Docked"), 8);
        frame->action(-3)->trigger();
        QCOMPARE(frame->dockWidgetArea(m->toolbox()), Qt::BottomDockWidgetArea);
    }

    // Widening the floating toolbox with texts on sets the buttons' width.
    void widenedByTheUserTheButtonsFollow()
    {
        writeEntries({{"Obračun", -8}});
        auto frame = openFrame();
        UserMenu *m = frame->userMenu();
        QTRY_VERIFY(m->toolboxOpen());
        TearOffToolBox *t = m->toolbox();
        QTest::qWait(400);   // what the window's own minimum width does is no resize by the user
        QCOMPARE(t->place().buttonWidth, 105);
        // The floating layout needs 10 units beside the buttons, so an inside width of 200 leaves
        // 190. Without icons the text gets all of it.
        widen(t, 200);
        QTRY_COMPARE(t->place().buttonWidth, 190);
        QCOMPARE(t->place().textWidth, 190);
        QCOMPARE(t->button(1)->width(), t->pixelsX(190));

        // The text keeps its 190 and the icon's 22 come on top, giving 212. Setting the inside to
        // 200 then really narrows the toolbox: 190 for the button, of which 190 - 22 = 168 is
        // text.
        t->choose(1, TearOffToolBox::PopupItem::Icon);   // icons on: the text part is 22 narrower
        QTRY_COMPARE(t->button(1)->width(), t->pixelsX(190 + 22));
        widen(t, 200);
        QTRY_COMPARE(t->place().buttonWidth, 190);
        QCOMPARE(t->place().textWidth, 168);
    }

    // The pop-up's items, "Tekst" and "Ikona" marked by the mode.
    void thePopupShowsTheMode()
    {
        writeEntries({{"Obračun", -8}});
        auto frame = openFrame();
        UserMenu *m = frame->userMenu();
        QTRY_VERIFY(m->toolboxOpen());
        TearOffToolBox *t = m->toolbox();
        // The test owns the menu that popup returns, so it is held in a unique_ptr.
        std::unique_ptr<QMenu> popup(t->popup(1));
        const QList<QAction *> items = popup->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0]->text(), QStringLiteral("Zaženi"));
        QCOMPARE(items[1]->text(), QStringLiteral("Briši"));
        QCOMPARE(items[2]->text(), QStringLiteral("Tekst"));
        QCOMPARE(items[3]->text(), QStringLiteral("Ikona"));
        QVERIFY(items[2]->isChecked());
        QVERIFY(!items[3]->isChecked());

        // A button must show something: with icons off, switching texts off turns icons on, and
        // the width falls to the icon's 22. A new pop-up is then fetched to see the changed marks.
        t->choose(1, TearOffToolBox::PopupItem::Text);   // texts off: icons on
        QTRY_COMPARE(t->button(1)->text(), QString());
        QCOMPARE(t->button(1)->width(), t->pixelsX(22));
        popup.reset(t->popup(1));
        QVERIFY(!popup->actions()[2]->isChecked());
        QVERIFY(popup->actions()[3]->isChecked());
    }

private:
    // The frame gets a bare pointer to the store, and the lambda reads keys at the moment of the
    // click. A frame must therefore be gone before cleanup, which holds because tests keep it in a
    // local variable.
    std::unique_ptr<app::GlavniMenu> openFrame()
    {
        auto frame = std::make_unique<app::GlavniMenu>(*users, users->login(kArea, "ana", "a"));
        frame->setStore(store.get());
        frame->show();
        frame->loadUserMenu(path);
        frame->userMenu()->setModifiers([this] { return keys; });
        return frame;
    }
    // The user drags the floating toolbox's edge until its inside is `units` wide.
    static void widen(TearOffToolBox *t, int units)
    {
        // Title bar and borders take up the difference between outer and inner width. Adding only
        // what the body lacks keeps that difference, and the height stays as it is.
        t->resize(t->width() + t->pixelsX(units) - t->body()->width(), t->height());
    }
    // trigger() runs the connected slots before it returns, so Ctrl is held for just this one
    // action and later triggers count as plain clicks.
    void ctrlClick(app::GlavniMenu &frame, int control)
    {
        keys = Qt::ControlModifier;
        frame.action(control)->trigger();
        keys = Qt::NoModifier;
    }
    // Numbering starts at 1 and has no gaps, since reading stops at the first blank name. No
    // layout number is written, and a file without one counts as the present layout.
    void writeEntries(const QList<QPair<QString, int>> &entries)
    {
        mz::IniFile ini(path);
        for (int n = 1; n <= entries.size(); ++n) {
            ini.write(kSection, QStringLiteral("TearQueue:Name%1").arg(n), entries[n - 1].first);
            ini.write(kSection, QStringLiteral("TearQueue:Control%1").arg(n), entries[n - 1].second);
        }
    }
    static QStringList names(const TearQueue &q)
    {
        QStringList out;
        for (const TearEntry &e : q.entries())
            out << e.Name;
        return out;
    }

    // Declared first and so destroyed last, after the store and the users whose files lie in it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<mz::Store> store;
    std::unique_ptr<UserStore> users;
    QString path;
    Qt::KeyboardModifiers keys;
};

// The class with Q_OBJECT stands in a .cpp file, so moc's output has to be included here, after
// the class is complete.
QTEST_MAIN(ToolboxTest)
#include "toolbox_test.moc"
