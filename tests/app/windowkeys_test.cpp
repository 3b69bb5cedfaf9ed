// The keys of the frame's windows, on a real X display with a window manager
// (tests/xdisplay), typed as a clerk types them (xdotool): a key acts only in the window
// shown active, also after a box or chooser of it closed, and there its own buttons'
// Alt keys act before the menu bar's; a new row's form takes what is typed at once in
// place of the 0 or code it shows.

#include "app/registry/registry.h"
#include "app/ui/glavnimenu.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "payslips/print/ui/placilneliste.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "reports/hub/ui/izpisplacilnihlist.h"
#include "xclerk.h"

#include "data/ui/workingyear.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

using namespace mz;
using namespace xclerk;

namespace {

void shot(const QString &name) { saveScreen(QStringLiteral(MZ_UI_OUTPUT_DIR "/windowkeys-%1.png").arg(name)); }

// The open windows of the frame running `procedure`.
QList<Window *> windowsOf(app::GlavniMenu &frame, const QString &procedure)
{
    QList<Window *> out;
    for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<Window *>(sub->widget()); w && w->procedure() == procedure && !w->hasEnded())
            out << w;
    return out;
}

// The window holding the keyboard: the frame's window around the focused field.
Window *keyboardWindow()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto *win = qobject_cast<Window *>(w))
            return win;
    return nullptr;
}

QString nameOf(Window *w) { return w ? w->windowTitle() : QStringLiteral("no window"); }

// A case that may end the program is played in a process of its own (this program again,
// told which function and row to run), so that its end fails that case alone.
const char *const kChildRun = "MZ_WINDOWKEYS_CHILD";
bool inChild() { return qEnvironmentVariableIsSet(kChildRun); }
bool runsInAChild(const char *function)
{
    for (const char *f : {"aBoxRaisedAsAMenuOpensHoldsTheKeyboard", "theYearRefusedAsAMenuOpensAndKeysTypedOnEndNothing",
                          "randomKeysOverTheListsEndNothing"})
        if (qstrcmp(function, f) == 0)
            return true;
    return false;
}

// Played in the child: nothing to do here. Played here: the child ran the case and
// ended by itself, every check of it passed.
bool playedInAChild()
{
    if (inChild())
        return false;
    QString which = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        which += QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildRun), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {which});
    const bool ended = child.waitForFinished(100000);
    if (!ended)
        child.kill();
    child.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(child.readAll());
    const bool passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!passed)
        qWarning("%s", qPrintable(out.right(4000)));
    [&] {
        QVERIFY2(ended, "the case did not end in 100 s");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, "the program ended by a crash");
        QVERIFY2(child.exitCode() == 0, "a check of the case failed");
    }();
    return true;
}

// The letters the menu bar's titles answer to, as xdotool names their keys.
QStringList menuBarKeys(QWidget *frame)
{
    QStringList keys;
    for (const QChar c : menuBarLetters(frame))
        keys << QStringLiteral("alt+") + (c == u'Š'   ? QStringLiteral("scaron")
                                          : c == u'Č' ? QStringLiteral("ccaron")
                                                      : QString(c.toLower()));
    return keys;
}

// The key of a menu-bar title that is no Alt key of `window`'s own.
QString menuKeyNotOf(QWidget *frame, Window *window)
{
    QString own;
    for (const AltKey &k : altKeys(window))
        own += k.letter;
    for (const QChar c : menuBarLetters(frame))
        if (!own.contains(c) && c.unicode() < 128)
            return QStringLiteral("alt+") + c.toLower();
    return {};
}

} // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::registerProcedures(); }
    void init()
    {
        if (!inChild() && runsInAChild(QTest::currentTestFunction()))
            return;
        db_ = &fixtures::CompanyDatabase::freshMonthWithSlips(2012, 6);
        fixtures::SignedInUsers &users = db_->users();
        if (!users.store().signedIn(users.admin))
            users.admin = users.current = users.store().login(fixtures::kArea, "skrbnik", "geslo1");
        frame_ = std::make_unique<app::GlavniMenu>(users.store(), users.admin);
        frame_->setStore(&db_->store());
        frame_->resize(1200, 900);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    }
    void cleanup()
    {
        payslips::print::ui::T_PlacilneListe::setReportRunner({});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        frame_.reset();
        QTest::qWait(20);
    }

    void aKeyActsOnlyInTheWindowShownActive();
    void aWindowsOwnAltKeyComesBeforeTheMenuBars();
    void aListTakesKeysAfterItsFormSavedAndAnotherShowsItsRow();
    void theHubAndTheSlipListAreWorkedByKeys();
    void keysTypedWhileABoxIsUpReachTheBoxAlone_data();
    void keysTypedWhileABoxIsUpReachTheBoxAlone();
    void aBoxRaisedAsAMenuOpensHoldsTheKeyboard_data();
    void aBoxRaisedAsAMenuOpensHoldsTheKeyboard();
    void theYearRefusedAsAMenuOpensAndKeysTypedOnEndNothing();
    void randomKeysOverTheListsEndNothing();
    void aNewRowsFormTakesWhatIsTypedAtOnceInPlaceOfWhatItShows_data();
    void aNewRowsFormTakesWhatIsTypedAtOnceInPlaceOfWhatItShows();

private:
    fixtures::CompanyDatabase *db_ = nullptr;
    std::unique_ptr<app::GlavniMenu> frame_;
};

// A long day's windows: the calculation opened first (the first of the frame's windows in
// the order of Tab), two copies of it and of the pay-run list, then the print hub and from
// it the slip list, a click on the hub waiting for it in between. A slip marked, F9,
// "Tiskalnik" chosen and Alt+I typed at once, before the printer dialog showed: the key
// acts nowhere, never as "F3 Izračun" of the calculation behind, which is not brought
// forward either. Escape on the printer dialog gives the slip list back its keys, and
// Alt+I is then its "Izberi" (the list closes, giving the hub back its keys).
void WindowKeysTest::aKeyActsOnlyInTheWindowShownActive()
{
    QPointer<Window> hub, slips;
    std::unique_ptr<BoxCounter> boxes;
    Clerk clerk;
    const auto calculationsOpen = [&] { return windowsOf(*frame_, QStringLiteral("W_Obracun_Vudar")).size(); };
    const auto keysInActive = [&] {
        QMdiSubWindow *active = frame_->mdiArea()->activeSubWindow();
        return active && inside(QApplication::focusWidget(), active);
    };
    const auto slipsShownActive = [&] {
        QMdiSubWindow *shown = frame_->mdiArea()->currentSubWindow();
        return slips && shown && inside(slips, shown);
    };
    // the calculation asks at its start about a worker no longer active: "Ne"
    QPointer<QMessageBox> answered;
    const auto settled = [&] {
        if (QMessageBox *box = shownBox(); box && box != answered && QApplication::activeWindow() == box) {
            answered = box;
            pressKey("Escape");
        }
        return !anyWindowWaits();
    };
    for (const char *p : {"T_ObracunVudar", "T_SeznamPlac", "T_ObracunVudar", "T_SeznamPlac"})
        clerk.then(QStringLiteral("open %1").arg(p), settled, [&, p] {
            // as the menu does it, its own event once the clerk's step is over
            QTimer::singleShot(0, frame_.get(), [this, p] { frame_->launch(QString::fromLatin1(p)); });
        });
    clerk.pause(300);
    clerk.then("the print hub", settled, [&] {
        boxes = std::make_unique<BoxCounter>();
        hub = frame_->launch(QStringLiteral("T_Izpis_Placilnih_List"));
    });
    clerk.then(
        "the hub has the keyboard, the run highlighted",
        [&] { return hub && hub->isActiveWindow() && keyboardWindow() == hub; },
        [&] {
            auto *h = static_cast<reports::hub::T_Izpis_Placilnih_List *>(hub.data());
            clerk.check(h->list()->currentRow() >= 0, "no run is highlighted");
            clickAt(h->button(QStringLiteral("Plačilne liste")));
        });
    clerk.then(
        "the slip list has the keyboard",
        [&] {
            const QList<Window *> open = windowsOf(*frame_, QStringLiteral("T_PlacilneListe"));
            slips = open.isEmpty() ? nullptr : open.first();
            return slips && keyboardWindow() == slips;
        },
        [&] {
            auto *h = static_cast<reports::hub::T_Izpis_Placilnih_List *>(hub.data());
            clickAt(h->list()->view()->viewport());
        });
    clerk.pause(500);
    clerk.then(
        "the slip list has the keyboard again", [&] { return slips && keyboardWindow() == slips; },
        [&] {
            xdo({"key", "--delay", "30", "space", "F9"});
        });
    clerk.then(
        "the printer choice is up",
        [&] { return qobject_cast<report::ui::DestinationDialog *>(QApplication::activeWindow()); },
        [&] {
            shot("printer-choice");
            // the printer, and Alt+I typed ahead while the printer dialog is still to come
            xdoAhead({"key", "--delay", "20", "Down", "Return", "alt+i"});
        });
    clerk.then("the printer dialog is up", [] {
        return QApplication::activeWindow() && QApplication::activeWindow()->inherits("QAbstractPrintDialog");
    });
    clerk.pause(400);
    clerk.then(
        "nothing acted behind it", [] { return true; },
        [&] {
            shot("printer-dialog");
            clerk.check(calculationsOpen() == 0, "Alt+I typed ahead started a calculation");
            clerk.check(slipsShownActive(), "the slip list is no longer the window shown active");
            clerk.check(boxes->shown == 0, "a box showed");
            pressKey("Escape");
        });
    clerk.then(
        "the keyboard is back in the slip list",
        [&] { return !qobject_cast<QDialog *>(QApplication::activeWindow()) && keyboardWindow() == slips; },
        [&] {
            clerk.check(keysInActive(),
                        "the keyboard is in " + nameOf(keyboardWindow()) + ", not in the window shown active");
            pressKey("alt+i");
        });
    clerk.pause(400);
    clerk.then(
        "Izberi closed the slip list; nothing opened behind", [] { return true; },
        [&] {
            shot("after-alt-i");
            clerk.check(calculationsOpen() == 0, "Alt+I started a calculation");
            clerk.check(!slips, "the slip list is still open");
            clerk.check(boxes->shown == 0, "a box showed");
        });
    clerk.then(
        "the hub has the keyboard again", [&] { return hub && keyboardWindow() == hub; },
        [&] { clerk.check(keysInActive(), "the keyboard is not in the window shown active"); });
    RUN_CLERK(clerk);
}

// Alt+P in "Seznam prispevkov" is its "Popravi", though the menu bar has "Plače" on P:
// the highlighted contribution's form opens, no menu drops down.
void WindowKeysTest::aWindowsOwnAltKeyComesBeforeTheMenuBars()
{
    QPointer<Window> contributions;
    Clerk clerk;
    clerk.then(
        "Seznam prispevkov", [] { return true; },
        [&] { contributions = frame_->launch(QStringLiteral("T_PRISPEVKI")); });
    clerk.then(
        "its list has the keyboard, Alt+P",
        [&] { return contributions && contributions->isActiveWindow() && keyboardWindow() == contributions; },
        [&] { pressKey("alt+p"); });
    clerk.then(
        "the contribution's form opened",
        [&] {
            Window *w = keyboardWindow();
            return QApplication::activePopupWidget() || (w && w != contributions && qobject_cast<Form *>(w));
        },
        [&] {
            shot("alt-p");
            clerk.check(!QApplication::activePopupWidget(), "a menu of the menu bar dropped down");
            Window *w = keyboardWindow();
            clerk.check(w && w->windowTitle().contains(QStringLiteral("spreminjanje"), Qt::CaseInsensitive),
                        "the window with the keyboard is " + nameOf(w));
            pressKey("Escape");
        });
    clerk.then("the list has the keyboard again", [&] { return contributions && keyboardWindow() == contributions; });
    RUN_CLERK(clerk);
}

// Two copies of "Podatki o plači". In the later one Alt+D adds a month's header (its own
// "Dodaj", not the menu bar's "Datoteka"); its pages turn by Ctrl+PgDn and Ctrl+PgUp and
// come by their Alt keys; F2 saves it. The list then answers F10 and closes, and the
// earlier copy, brought forward, lists the new month too.
void WindowKeysTest::aListTakesKeysAfterItsFormSavedAndAnotherShowsItsRow()
{
    db_->store().removeWhere(PLACA::table(), mz::Where().eq("LETO", 2012).eq("MESEC", 7));
    QPointer<Window> earlier, runs;
    QPointer<Form> form;
    const auto rows = [](Window *w) { return w->findChild<list::ListWidget *>()->model().rowCount(); };
    Clerk clerk;
    clerk.then(
        "Podatki o plači, twice", [] { return true; },
        [&] {
            earlier = frame_->launch(QStringLiteral("T_SeznamPlac"));
            runs = frame_->launch(QStringLiteral("T_SeznamPlac"));
        });
    clerk.then(
        "the later list has the keyboard, Alt+D",
        [&] { return runs && runs->isActiveWindow() && keyboardWindow() == runs; }, [&] { pressKey("alt+d"); });
    clerk.then(
        "the header's form is up, July",
        [&] {
            Window *w = keyboardWindow();
            return QApplication::activePopupWidget() || (w && w != runs && qobject_cast<Form *>(w));
        },
        [&] {
            clerk.check(!QApplication::activePopupWidget(), "a menu of the menu bar dropped down");
            form = qobject_cast<Form *>(keyboardWindow());
            pressKey("ctrl+Next");
        });
    // the form's pages turn by Ctrl+PgDn and Ctrl+PgUp and come by their Alt keys, the
    // keyboard in a field of the page shown
    const auto onPage = [&](int page) {
        return form && form->tabs()->currentIndex() == page &&
               inside(QApplication::focusWidget(), form->tabs()->widget(page));
    };
    clerk.then(
        "Ctrl+PgDn turned to the second page", [&] { return onPage(1); },
        [&] {
            shot("second-page");
            pressKey("ctrl+Prior");
        });
    QChar lastPageKey;
    clerk.then(
        "Ctrl+PgUp turned back", [&] { return onPage(0); },
        [&] {
            QTabWidget *tabs = form->tabs();
            for (int i = 0; i < tabs->count(); ++i)
                clerk.check(!altLetter(tabs->tabText(i)).isNull(), "no Alt key on the page " + tabs->tabText(i));
            lastPageKey = altLetter(tabs->tabText(tabs->count() - 1));
            pressKey(QStringLiteral("alt+") + lastPageKey.toLower());
        });
    clerk.then(
        "its Alt key brought the last page", [&] { return onPage(form->tabs()->count() - 1); },
        [&] {
            xdo({"key", "--delay", "30", "alt+1", "Tab", "ctrl+a", "7", "Tab"});
        });
    clerk.pause(300);
    clerk.then(
        "F2", [] { return true; }, [&] { pressKey("F2"); });
    clerk.then(
        "saved, the list has the keyboard", [&] { return runs && keyboardWindow() == runs && !anyWindowWaits(); },
        [&] {
            shot("header-saved");
            clerk.check(rows(runs) == 2, QStringLiteral("the list shows %1 months").arg(rows(runs)));
            pressKey("F10");
        });
    clerk.then("F10 closed the list", [&] { return !runs; });
    clerk.then("the earlier copy is forward and lists July too",
               [&] { return earlier && keyboardWindow() == earlier && rows(earlier) == 2; });
    RUN_CLERK(clerk);
}

// The print hub by keys: Tab from its runs reaches its print buttons, the focus shown,
// Alt+N is "Plačilne liste". In the slip list Space marks the highlighted slip and moves
// down, Alt+S marks all, Alt+T clears them; F9 with none marked says how to mark them and
// prints nothing, with slips marked prints those.
void WindowKeysTest::theHubAndTheSlipListAreWorkedByKeys()
{
    QPointer<reports::hub::T_Izpis_Placilnih_List> hub;
    QPointer<payslips::print::ui::T_PlacilneListe> slips;
    QList<QSet<qint32>> printed; // the slips marked at each print
    payslips::print::ui::T_PlacilneListe::setReportRunner(
        [&](payslips::print::R_PlacilneListe &, QWidget *) { printed << slips->marks(); });
    Clerk clerk;
    clerk.then(
        "the print hub", [] { return true; },
        [&] {
            hub = qobject_cast<reports::hub::T_Izpis_Placilnih_List *>(
                frame_->launch(QStringLiteral("T_Izpis_Placilnih_List")));
        });
    const auto onPrintButton = [&] {
        auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget());
        if (!b || !hub)
            return false;
        for (const reports::hub::HubButton &h : reports::hub::hubButtons())
            if (b == hub->button(h.text))
                return true;
        return false;
    };
    int tabs = 0;
    clerk.then("its runs have the keyboard", [&] { return hub && keyboardWindow() == hub; });
    clerk.then(
        "Tab on to its print buttons",
        [&] {
            if (onPrintButton() || ++tabs > 12)
                return true;
            pressKey("Tab");
            QTest::qWait(50);
            return false;
        },
        [&] {
            QWidget *f = QApplication::focusWidget();
            shot("hub-tab");
            clerk.check(onPrintButton(), "Tab did not reach a print button of the hub");
            clerk.check(f && f->hasFocus() && f->window()->testAttribute(Qt::WA_KeyboardFocusChange),
                        "the focus is not shown");
            pressKey("alt+n");
        });
    clerk.then(
        "Alt+N opened the slip list",
        [&] {
            auto *w = qobject_cast<payslips::print::ui::T_PlacilneListe *>(keyboardWindow());
            if (w)
                slips = w;
            return slips && slips->list()->view()->hasFocus();
        },
        [&] {
            slips->list()->setCurrentRow(0);
            xdo({"key", "--delay", "30", "space", "space"});
        });
    clerk.then(
        "Space marked two slips, the highlight below them", [&] { return slips->marks().size() == 2; },
        [&] {
            clerk.check(slips->list()->currentRow() == 2,
                        QStringLiteral("the highlight is on row %1").arg(slips->list()->currentRow()));
            pressKey("alt+s");
        });
    clerk.then(
        "Alt+S marked all", [&] { return slips->marks().size() == slips->list()->model().rowCount(); },
        [&] { pressKey("alt+t"); });
    clerk.then(
        "Alt+T cleared them, F9", [&] { return slips->marks().isEmpty(); }, [&] { pressKey("F9"); });
    clerk.then(
        "told how to mark", [&] { return shownBox() && QApplication::activeWindow() == shownBox(); },
        [&] {
            shot("nothing-marked");
            clerk.check(shownBox()->text().contains(QStringLiteral("preslednico")), shownBox()->text());
            clerk.check(printed.isEmpty(), "printed with nothing marked");
            pressKey("Return");
        });
    clerk.then(
        "back in the list, Space and F9", [&] { return !shownBox() && slips->list()->view()->hasFocus(); },
        [&] {
            xdo({"key", "--delay", "30", "space", "F9"});
        });
    clerk.then(
        "the marked slip printed", [&] { return printed.size() == 1; },
        [&] {
            clerk.check(printed.first().size() == 1, "not one slip printed");
            pressKey("F10");
        });
    // the hub waited for the slip list all along
    clerk.then("F10 closed the slip list, the hub has the keyboard back",
               [&] { return !slips && hub && keyboardWindow() == hub && !anyWindowWaits(); });
    RUN_CLERK(clerk);
}

namespace {

// Counts what of the frame's menu bar and tool bar a key reached and which of its menus
// showed, while `counting` holds.
class FrameKeyWatch : public QObject {
public:
    FrameKeyWatch(QMainWindow *frame, std::function<bool()> counting) : frame_(frame), counting_(std::move(counting))
    {
        qApp->installEventFilter(this);
    }
    QStringList reached;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (!o->isWidgetType() || !counting_())
            return false;
        auto *w = static_cast<QWidget *>(o);
        const bool ofBars = inside(w, frame_->menuBar()) ||
                            (frame_->findChild<QToolBar *>() && inside(w, frame_->findChild<QToolBar *>()));
        if (ofBars && (t == QEvent::KeyPress || t == QEvent::ShortcutOverride || t == QEvent::Shortcut))
            reached << QStringLiteral("%1 to %2")
                           .arg(t == QEvent::Shortcut ? "a shortcut" : "a key", w->metaObject()->className());
        if (t == QEvent::Show && qobject_cast<QMenu *>(w))
            reached << QStringLiteral("the menu %1 showed").arg(static_cast<QMenu *>(w)->title());
        return false;
    }

private:
    QMainWindow *frame_;
    std::function<bool()> counting_;
};

} // namespace

// A box up over a window: the keys a hurried clerk types at it (Tab and Shift+Tab, digits,
// F6, F9, the Alt letters of the menu bar's titles and of the window's own buttons, Alt
// alone), a click on the box and one beside it on the frame's empty area, reach the box
// alone, and so do the keys typed after a click beside the box on the menu bar, on the tool
// bar or below the window's table: no menu of the frame shows, nothing reaches its menu bar or tool bar, the
// box stays up and the window waits for it. Escape then answers the box, the window has the
// keyboard back and the menu bar is as it was. The keys typed after the click beside the
// box once went to the menu bar's titles, each dropping its menu down over the waiting
// window.
void WindowKeysTest::keysTypedWhileABoxIsUpReachTheBoxAlone_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("ownKey"); // an Alt key of the window's own buttons
    QTest::newRow("Banke") << "VALBANKA"
                           << "alt+p";
    QTest::newRow("M4 obrazec") << "T_M4_Pregled"
                                << "alt+o";
    QTest::newRow("Seznam prispevkov") << "T_PRISPEVKI"
                                       << "alt+b";
}

void WindowKeysTest::keysTypedWhileABoxIsUpReachTheBoxAlone()
{
    QFETCH(QString, procedure);
    QFETCH(QString, ownKey);
    QPointer<Window> window;
    QPointer<QMessageBox> box;
    bool boxUp = false;
    FrameKeyWatch watch(frame_.get(), [&] { return boxUp; });
    const QStringList menuKeys = menuBarKeys(frame_.get());
    const auto raiseBox = [&] {
        // as the window asks it, once the clerk's step is over
        QTimer::singleShot(0, window, [&] {
            if (window)
                message(window, QStringLiteral(" Opozorilo!"),
                        QStringLiteral("V seznamu označite vrstico, nato ponovite."), MessageIcon::Information);
        });
    };
    const auto boxActive = [&] {
        box = shownBox();
        return box && QApplication::activeWindow() == box;
    };
    Clerk clerk;
    clerk.then(
        "the window", [] { return true; }, [&] { window = frame_->launch(procedure); });
    clerk.then(
        "it has the keyboard; a box of it",
        [&] { return window && window->isActiveWindow() && keyboardWindow() == window; }, raiseBox);
    clerk.then("the box is up and active; keys, a click on it", boxActive, [&] {
        boxUp = true;
        xdo(QStringList{"key", "--delay", "40", "shift+Tab", "Tab", "3", "F6", "0", "F9"} + menuKeys +
            QStringList{ownKey, "alt+a", "a", "Alt_L", "comma"});
        clickAt(box, QPoint(box->width() / 2, 8));
    });
    clerk.then("a click beside the box, on the frame's empty area", boxActive, [&] {
        QMdiArea *area = frame_->mdiArea();
        clickAt(area, QPoint(area->width() - 10, area->height() - 10));
    });
    clerk.pause(200);
    clerk.then(
        "the keys typed then", [] { return true; },
        [&] {
            xdo(QStringList{"key", "--delay", "40"} + menuKeys + QStringList{ownKey, "F9", "Alt_L"});
        });
    clerk.then(
        "a click on the menu bar's first title and on the tool bar, Down and Up", [] { return true; },
        [&] {
            QMenuBar *bar = frame_->menuBar();
            clickAt(bar, bar->actionGeometry(bar->actions().constFirst()).center());
            xdo({"key", "--delay", "40", "Down", "Up"});
            auto *tools = frame_->findChild<QToolBar *>();
            clickAt(tools, QPoint(tools->width() - 12, tools->height() / 2));
            xdo({"key", "--delay", "40", "Down", "Up", "Alt_L", "Down"});
        });
    clerk.then(
        "a click below the window's table, Down and Up", [] { return true; },
        [&] {
            if (auto *table = window ? window->findChild<QTableView *>() : nullptr)
                clickAt(table->viewport(), QPoint(table->viewport()->width() / 2, table->viewport()->height() - 6));
            xdo({"key", "--delay", "40", "Down", "Up", "Down"});
        });
    clerk.pause(300);
    clerk.then(
        "the box is up, nothing reached the frame's bars", [] { return true; },
        [&] {
            shot("box-" + procedure);
            clerk.check(box && box->isVisible(), "the box was answered");
            clerk.check(window && isBlocked(window), "the window no longer waits");
            clerk.check(!QApplication::activePopupWidget(), "a menu is open");
            clerk.check(watch.reached.isEmpty(), watch.reached.join(", "));
            boxUp = false;
        });
    clerk.then("the box has the keyboard, Escape", boxActive, [&] { pressKey("Escape"); });
    clerk.then(
        "the window has the keyboard back, the menu bar as it was",
        [&] { return !box && window && keyboardWindow() == window && !anyWindowWaits(); },
        [&] {
            clerk.check(!frame_->menuBar()->hasFocus() && !frame_->menuBar()->activeAction(), "the menu bar is armed");
        });
    RUN_CLERK(clerk);
}

// A box comes up as a menu of the menu bar opens: the field the clerk leaves for the menu
// refuses what he typed (the tool bar's "Leto" refusing a year, a window's field its
// value). The box holds the keyboard as any window's box does: the menu closes, the keys
// typed meanwhile (the menu bar's Alt letters, function keys, Escape from a second typist,
// a click on the box) reach no bar and open no menu, and once the box is answered the
// program goes on. The menu's opening once ran the box inside the menu bar's own handling
// of the Alt key, which the box's end then left acting on a menu already gone: the
// program ended by a segmentation fault.
void WindowKeysTest::aBoxRaisedAsAMenuOpensHoldsTheKeyboard_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<bool>("byTheYear"); // the tool bar's year refuses, else the window's field
    QTest::newRow("tool bar, Leto") << "VALKREDITOR" << true;
    QTest::newRow("Kreditorji") << "VALKREDITOR" << false;
    QTest::newRow("Banke") << "VALBANKA" << false;
    QTest::newRow("Podatki o plači") << "T_SeznamPlac" << false;
    QTest::newRow("Seznam prispevkov") << "T_PRISPEVKI" << false;
    QTest::newRow("M4 obrazec") << "T_M4_Pregled" << false;
}

void WindowKeysTest::aBoxRaisedAsAMenuOpensHoldsTheKeyboard()
{
    if (playedInAChild())
        return;
    QFETCH(QString, procedure);
    QFETCH(bool, byTheYear);
    QPointer<Window> window;
    QPointer<QMessageBox> box;
    QPointer<QWidget> field;
    bool boxUp = false;
    FrameKeyWatch watch(frame_.get(), [&] { return boxUp; });
    data::ui::WorkingPeriodBox *year = nullptr;
    for (auto *b : frame_->findChildren<data::ui::WorkingPeriodBox *>())
        if (b->part() == data::ui::WorkingPeriodBox::Part::Year)
            year = b;
    QVERIFY(year);
    // a field of the window that refuses what it holds when the keyboard leaves it
    struct Refusing : QObject {
        std::function<void()> refuse;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::FocusOut && refuse) {
                auto go = std::move(refuse);
                refuse = {};
                go();
            }
            return false;
        }
    } refusing;
    QString menuKey;
    Clerk clerk;
    clerk.then(
        "the window", [] { return true; }, [&] { window = frame_->launch(procedure); });
    clerk.then(
        "it has the keyboard",
        [&] { return window && window->isActiveWindow() && keyboardWindow() == window; },
        [&] {
            menuKey = menuKeyNotOf(frame_.get(), window);
            clerk.check(!menuKey.isEmpty(), "every menu-bar letter is the window's own");
            if (byTheYear) {
                clickAt(year);
                xdo({"key", "--delay", "40", "ctrl+a", "9"});
                return;
            }
            field = QApplication::focusWidget();
            field->installEventFilter(&refusing);
            refusing.refuse = [&] {
                message(window, QStringLiteral(" Opozorilo!"), QStringLiteral("Vrednost v polju ni pravilna."),
                        MessageIcon::Warning);
            };
        });
    clerk.then(
        "typed, the menu's Alt letter", [&] { return !byTheYear || year->hasFocus(); },
        [&] { pressKey(menuKey); });
    clerk.then(
        "the box is up",
        [&] {
            box = shownBox();
            return box != nullptr;
        },
        [&] {
            boxUp = true;
            xdo({"key", "--delay", "40", "shift+Tab", "Tab", "3", "F6", "0"});
            // a second typist, 0.12 s apart, while the first goes on
            xdoAhead({"key", "--delay", "120", "F9", "F2", menuKey});
            xdo(QStringList{"key", "--delay", "40"} + menuBarKeys(frame_.get()) + QStringList{"a", "Alt_L", "comma"});
        });
    clerk.pause(400);
    clerk.then(
        "the box held every key; a click on it", [] { return true; },
        [&] {
            shot("menu-box-" + procedure + (byTheYear ? "-year" : ""));
            clerk.check(box && box->isVisible(), "the box was answered or closed");
            clerk.check(!QApplication::activePopupWidget(), "a menu is open over the box");
            clerk.check(watch.reached.isEmpty(), watch.reached.join(", "));
            if (box)
                clickAt(box, QPoint(box->width() / 2, 8));
        });
    clerk.then(
        "the box has the keyboard, Escape", [&] { return box && QApplication::activeWindow() == box; },
        [&] {
            clerk.check(!QApplication::activePopupWidget(), "a menu is open over the box");
            boxUp = false;
            xdo({"key", "--delay", "40", "Escape", "End"});
        });
    clerk.pause(300);
    clerk.then(
        "the box answered, nothing waits, no menu open, the keyboard back",
        // The window manager hands the keyboard back a moment after the box goes: wait for
        // it to land somewhere, then check where.
        [&] {
            return !box && !anyWindowWaits() && !QApplication::activePopupWidget()
                   && (keyboardWindow() != nullptr || (byTheYear && year->hasFocus()));
        },
        [&] {
            clerk.check(watch.reached.isEmpty(), watch.reached.join(", "));
            Window *w = keyboardWindow();
            if (byTheYear)
                clerk.check(year->hasFocus() || w == window, "the keyboard is neither in Leto nor in the window");
            else
                clerk.check(w == window, "the keyboard is in " + nameOf(w));
        });
    RUN_CLERK(clerk);
}

// The sequence a tester typed over "Kreditorji" that ended the program, replayed through the
// X server 40 ms apart: the year refused as the menu "Datoteka" opens, a second typist's
// F9, Escape and Alt+A 0.12 s apart meanwhile, the box answered. The program is there at
// the end.
void WindowKeysTest::theYearRefusedAsAMenuOpensAndKeysTypedOnEndNothing()
{
    if (playedInAChild())
        return;
    QPointer<Window> window;
    data::ui::WorkingPeriodBox *year = nullptr;
    for (auto *b : frame_->findChildren<data::ui::WorkingPeriodBox *>())
        if (b->part() == data::ui::WorkingPeriodBox::Part::Year)
            year = b;
    QVERIFY(year);
    const auto belowLastRow = [&] {
        if (QTableView *f = window ? window->findChild<QTableView *>() : nullptr)
            clickAt(f->viewport(), QPoint(f->viewport()->width() / 2, f->viewport()->height() - 6));
    };
    const auto onTheBox = [&] {
        if (QMessageBox *b = shownBox())
            clickAt(b, QPoint(b->width() / 2, 8));
    };
    const auto key = [](const char *k) { return [k] { pressKey(QString::fromLatin1(k)); }; };
    const QList<std::function<void()>> steps = {
        key("space"), key("shift+Tab"), key("Escape"), [&] { clickAt(year); }, key("F2"), key("F8"),
        key("Escape"), key("Return"), belowLastRow, key("period"), [&] { clickAt(year); }, key("Down"),
        key("Down"), key("9"), belowLastRow, key("a"), key("space"), key("Delete"), key("BackSpace"),
        key("alt+d"), key("Tab"), key("shift+Tab"), key("Tab"), key("3"), key("F6"), key("0"),
        [] { xdoAhead({"key", "--delay", "120", "F9", "Escape", "alt+a"}); }, key("a"), onTheBox, key("comma"),
        key("Escape"), key("F6")};
    Clerk clerk;
    clerk.then(
        "Kreditorji", [] { return true; }, [&] { window = frame_->launch(QStringLiteral("VALKREDITOR")); });
    clerk.then("its table has the keyboard",
               [&] { return window && window->isActiveWindow() && keyboardWindow() == window; });
    for (int i = 0; i < steps.size(); ++i) {
        clerk.then(QStringLiteral("key or click %1").arg(i + 1), [] { return true; }, steps[i]);
        clerk.pause(40);
    }
    clerk.pause(500);
    clerk.then(
        "the program is there", [] { return true; },
        [&] {
            shot("kreditorji-sequence");
            // whatever is up at the end is answered, as the clerk would
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    d->reject();
        });
    clerk.then("nothing waits", [] { return !anyWindowWaits(); });
    RUN_CLERK(clerk);
}

// A long run of random keys and clicks through the X server over the lists, the code lists
// and the pay-run list, 40 ms apart: the keys a hurried clerk types, the menu bar's Alt
// letters, clicks on the tool bar's year and month, on the boxes that come up, below the
// tables, on the menu bar and the frame's empty area, and a second typist's bursts. The
// program is there at the end. Run by hand (MZ_KEYS_SOAK=<actions>, MZ_KEYS_SOAK_SEED=<n>),
// not in the suite's run.
void WindowKeysTest::randomKeysOverTheListsEndNothing()
{
    const int actions = qEnvironmentVariableIntValue("MZ_KEYS_SOAK");
    if (actions <= 0)
        QSKIP("run by hand: MZ_KEYS_SOAK=<actions>");
    if (playedInAChild())
        return;
    const quint32 seed = qEnvironmentVariableIsSet("MZ_KEYS_SOAK_SEED")
                             ? quint32(qEnvironmentVariableIntValue("MZ_KEYS_SOAK_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("soak seed %u", seed);
    QRandomGenerator random(seed);
    qApp->setQuitOnLastWindowClosed(false);
    const QStringList procedures = {"VALKREDITOR", "VALBANKA",      "T_SeznamPlac",  "T_PRISPEVKI", "VALPOSTA",
                                    "VALDRZAVA",   "VALSINDIKAT",   "VALKODEPLAC",   "VALOBCINA",   "VALMALICA",
                                    "VALRELACIJA", "VALKILOMETRINA", "T_SEZNAMKREDITOV", "T_M4_Pregled"};
    QStringList keys = {"Tab", "shift+Tab", "Return", "Escape", "space", "Up", "Down", "End", "Home", "Prior",
                        "Next", "Delete", "BackSpace", "comma", "period", "minus", "a", "b", "3", "0", "9",
                        "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "Alt_L", "alt+a", "alt+o", "alt+i",
                        "alt+z", "alt+s", "ctrl+a"};
    keys += menuBarKeys(frame_.get());
    QList<data::ui::WorkingPeriodBox *> period = frame_->findChildren<data::ui::WorkingPeriodBox *>();
    int done = 0;
    int opened = 0;
    const auto act = [&] {
        // a window to work in, the next in turn, when none is open or now and then
        if (frame_->windows().isEmpty() || random.bounded(20) == 0) {
            const QString p = procedures[opened++ % procedures.size()];
            QTimer::singleShot(0, frame_.get(), [this, p] { frame_->launch(p); });
            ++done;
            return;
        }
        if (!frame_->isVisible())
            frame_->show();
        const int r = int(random.bounded(100));
        if (r < 70) {
            pressKey(keys[int(random.bounded(qsizetype(keys.size())))]);
        } else if (r < 78) {
            clickAt(period[int(random.bounded(qsizetype(period.size())))]);
        } else if (r < 86) {
            if (QMessageBox *b = shownBox())
                clickAt(b, QPoint(b->width() / 2, 8));
            else
                pressKey("F9");
        } else if (r < 91) {
            if (auto *table = qobject_cast<QTableView *>(QApplication::focusWidget()); table && table->isVisible())
                clickAt(table->viewport(), QPoint(table->viewport()->width() / 2, table->viewport()->height() - 6));
            else
                clickAt(frame_->mdiArea(), QPoint(frame_->mdiArea()->width() - 10, frame_->mdiArea()->height() - 10));
        } else if (r < 95) {
            QMenuBar *bar = frame_->menuBar();
            const QList<QAction *> titles = bar->actions();
            clickAt(bar, bar->actionGeometry(titles[int(random.bounded(qsizetype(titles.size())))]).center());
        } else {
            xdoAhead({"key", "--delay", "120", "F9", "Escape", "alt+a"});
        }
        ++done;
    };
    QTimer timer;
    timer.setInterval(40);
    bool unwound = false;
    connect(&timer, &QTimer::timeout, &timer, [&] {
        if (done < actions) {
            act();
            return;
        }
        // whatever is up at the end is answered and the windows closed, so that every wait
        // this timer runs in ends
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        for (Window *w : frame_->windows())
            if (!isBlocked(w))
                w->finish(RequestCancelled);
        unwound = !anyWindowWaits();
    });
    timer.start();
    const bool ended = QTest::qWaitFor([&] { return done >= actions && unwound; }, actions * 2000);
    timer.stop();
    qInfo("soak: %d random actions over %d window openings", done, opened);
    QVERIFY2(ended, "the windows did not close at the end");
}

void WindowKeysTest::aNewRowsFormTakesWhatIsTypedAtOnceInPlaceOfWhatItShows_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a loan of Seznam kreditov, its worker") << "T_SEZNAMKREDITOV" << "1";
    QTest::newRow("a contribution of Seznam prispevkov, its code proposed") << "T_PRISPEVKI" << "99";
    QTest::newRow("a month of Podatki o plači, its year") << "T_SeznamPlac" << "2013";
}

// Insert in a list opens its form for a new row with the keyboard in its first field,
// which shows 0 or the code proposed: the code the clerk types at once takes the place
// of what it shows, never standing before it ("1" is worker 1, not worker 10).
void WindowKeysTest::aNewRowsFormTakesWhatIsTypedAtOnceInPlaceOfWhatItShows()
{
    QFETCH(QString, procedure);
    QFETCH(QString, typed);
    QPointer<Window> list;
    QPointer<QLineEdit> field;
    Clerk clerk;
    clerk.then(
        procedure, [] { return true; }, [&] { list = frame_->launch(procedure); });
    clerk.then(
        "its list has the keyboard, Insert",
        [&] { return list && list->isActiveWindow() && keyboardWindow() == list; },
        [&] { pressKey("Insert"); });
    clerk.then(
        "the new row's form has the keyboard in its first field",
        [&] {
            Window *w = keyboardWindow();
            field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            return w && w != list && qobject_cast<Form *>(w) && field;
        },
        [&] { typeKeys(typed); });
    clerk.pause(300);
    clerk.then(
        "the code typed in its place", [] { return true; },
        [&] {
            shot("new-row-" + procedure);
            clerk.check(field && field->text().trimmed() == typed,
                        "the field shows " + (field ? field->text() : QStringLiteral("nothing")));
            pressKey("F10");
        });
    clerk.then("the form left, the list has the keyboard", [&] { return list && keyboardWindow() == list; });
    RUN_CLERK(clerk);
}

QTEST_MAIN(WindowKeysTest)
#include "windowkeys_test.moc"
