// The keys of the frame's windows, on a real X display with a window manager
// (tests/xdisplay), typed as a clerk types them (xdotool): a key acts only in the window
// shown active, also after a box or chooser of it closed, and there its own buttons'
// Alt keys act before the menu bar's.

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

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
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

} // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::registerProcedures(); }
    void init()
    {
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
        [&] { clerk.check(printed.first().size() == 1, "not one slip printed"); });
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
// alone: no menu of the frame shows, nothing reaches its menu bar or tool bar, the box
// stays up and the window waits for it. Escape then answers the box, the window has the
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
    // the keys of the menu bar's titles (xdotool names Š and Č by their key names)
    QStringList menuKeys;
    for (const QChar c : menuBarLetters(frame_.get()))
        menuKeys << QStringLiteral("alt+") + (c == u'Š'   ? QStringLiteral("scaron")
                                              : c == u'Č' ? QStringLiteral("ccaron")
                                                          : QString(c.toLower()));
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

QTEST_MAIN(WindowKeysTest)
#include "windowkeys_test.moc"
