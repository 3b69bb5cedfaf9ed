// Who holds the keyboard, on a real X display with a window manager (tests/xdisplay):
// the main frame with its working year, the income-tax item form over the fixture
// company, and the keys a clerk types sent through the X server (xdotool), so the
// window manager decides which window gets them, as on the clerk's desktop.
//
// A refusal box is the active window and takes the keys while it is up (digits never
// reach the frame's "Leto"), a click on the waiting form brings it back, one box shows
// at a time, the keyboard goes back to the field that asked, no window stays disabled
// whichever box is answered first, a value refused is refused again when Tabbed past
// unmended, F10 leaves a form with a wrong value without a word,
// and the report's choosers take Escape themselves. A window opened from the menu takes
// the keys typed at once (never the tool bar's year), a click on a list or form waiting
// for its box or look-up brings that forward with the keyboard, and a look-up opens in
// its list, picks on Return and closes on Escape and F10. "Nastavitve plač" names a value
// of the settings file it cannot read as it opens, over itself once it is on the screen,
// takes the clerk's mend by keyboard, and refuses a value it refused again when the
// clerk Tabs past it; so does the worker's form over a number it cannot read.

#include "annual/incometax/ui/seznam.h"
#include "app/menu/menutable.h"
#include "app/registry/registry.h"
#include "app/settings/ui/nastavitve.h"
#include "app/settings/ui/nastavitvesp.h"
#include "app/ui/glavnimenu.h"
#include "codelists/ui/codelist.h"
#include "codelists/ui/codelists.h"
#include "common/ui/placilninalogi.h"
#include "data/globals/glo.h"
#include "data/settings/catalogue.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/company_fixture.h"
#include "platform/core/inifile.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/batch.h"
#include "platform/ui/form.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/modal.h"
#include "platform/ui/procedures.h"
#include "xclerk.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>
#include <functional>

using namespace mz;
using namespace xclerk;

namespace {

// A picture of the whole screen, window manager's frames included.
void shot(const QString &name) { saveScreen(QStringLiteral(MZ_UI_OUTPUT_DIR "/keyboard-%1.png").arg(name)); }

// Whether a window of `procedure` stood in the frame, shown and on the screen, when the
// first message box showed.
class WindowUnderFirstBox : public QObject {
public:
    WindowUnderFirstBox(app::GlavniMenu &frame, const QString &procedure) : frame_(frame), procedure_(procedure)
    {
        qApp->installEventFilter(this);
    }
    bool seen = false;
    bool shown = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (seen || e->type() != QEvent::Show || !qobject_cast<QMessageBox *>(o))
            return false;
        seen = true;
        for (Window *w : frame_.windows())
            if (w->procedure() == procedure_ && w->frameWidget()->isVisible() && !w->visibleRegion().isEmpty()
                && frame_.isVisible() && frame_.windowHandle()->isExposed())
                shown = true;
        return false;
    }

private:
    app::GlavniMenu &frame_;
    QString procedure_;
};

// A window of the frame with one field, owner of the report's choosers.
class EntryWindow : public Window {
public:
    explicit EntryWindow(Context &ctx) : Window(QStringLiteral("T_KeyboardEntry"), ctx)
    {
        auto *l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        l->addWidget(edit);
    }
    QLineEdit *edit;
};

QLineEdit *editorOf(Form *f, const char *field) { return qobject_cast<QLineEdit *>(f->field(field).editor()); }

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::registerProcedures(); }
    void init()
    {
        // the pay-run list refuses to delete a month with its pay slips
        db_ = QByteArray(QTest::currentDataTag()).startsWith("pay-run")
                      || QByteArray(QTest::currentTestFunction()).startsWith("aBatchWindow")
                  ? &fixtures::CompanyDatabase::freshMonthWithSlips(2012, 6)
                  : &fixtures::CompanyDatabase::fresh();
        // the frame of the test before signed its user out on its end
        fixtures::SignedInUsers &users = db_->users();
        if (!users.store().signedIn(users.admin))
            users.admin = users.current = users.store().login(fixtures::kArea, "skrbnik", "geslo1");
        frame_ = std::make_unique<app::GlavniMenu>(users.store(), users.admin);
        frame_->setStore(&db_->store());
        frame_->resize(1100, 800);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        year_ = frame_->yearBox()->value();
        period_ = period();
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        frame_.reset();
        QTest::qWait(20);
    }

    void aRefusalBoxHoldsTheKeyboardAndGivesItBackToTheField();
    void aClickOnTheWaitingFormBringsItsBoxBack();
    void boxesAnsweredInAnyOrderLeaveNoWindowDisabled_data();
    void boxesAnsweredInAnyOrderLeaveNoWindowDisabled();
    void f10CancelsAFormWithAWrongValueWithoutAWord();
    void aFieldPassedByDuringABoxIsCheckedWhenLeftNext();
    void aRefusedValueIsRefusedAgainWhenTabbedPast();
    void theReportChoosersTakeEscape();
    void aWindowOpenedFromTheMenuTakesTheKeysTypedAtOnce();
    void aClickOnAWaitingWindowBringsWhatItWaitsFor_data();
    void aClickOnAWaitingWindowBringsWhatItWaitsFor();
    void aLookUpOpensInItsListAndAnswersItsKeys_data();
    void aLookUpOpensInItsListAndAnswersItsKeys();
    void aNameTheFormCutsIsAskedBeforeTheOrdersPrint();
    void aWindowOpensWithAFieldHoldingTheKeyboard_data();
    void aWindowOpensWithAFieldHoldingTheKeyboard();
    void aBatchWindowThatClosesItselfLeavesTheKeyboardBelowIt();
    void aSettingsWindowNamesAValueItCannotReadAndTakesItsMendByKeyboard_data();
    void aSettingsWindowNamesAValueItCannotReadAndTakesItsMendByKeyboard();
    void aValueTheSettingsWindowRefusedIsRefusedAgainWhenTabbedPast();
    void aLoanSavedWithoutInstalmentsSaysSoOverItsForm();
    void theWorkerFormNamesAValueItCannotReadAsItOpensAndTakesTheClerksZero();

private:
    // The income-tax item form, a new item, in a window of the frame.
    Form *openItemForm()
    {
        auto ctx = std::make_unique<Context>(db_->store());
        ctx->GlobalRequest = InsertRecord;
        auto *form = new annual::incometax::ui::F_DohodninaPostavka(*ctx);
        form->adoptContext(std::move(ctx));
        return qobject_cast<Form *>(frame_->addWindow(form));
    }
    bool keyboardIn(QWidget *w) const { return inside(QApplication::focusWidget(), w); }
    // The working period as the tool bar shows it and as the program keeps it.
    QString period() const
    {
        const data::Period p = data::workingPeriod();
        return QStringLiteral("%1/%2 (tool bar %3/%4)")
            .arg(p.month)
            .arg(p.year)
            .arg(frame_->monthBox()->value())
            .arg(frame_->yearBox()->value());
    }
    // Ends every window of the frame, the latest first (a window waiting for another
    // ends after it), and answers every box; true once none is left.
    bool closeAll()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        const QList<Window *> open = frame_->windows();
        for (auto it = open.crbegin(); it != open.crend(); ++it)
            if (!isBlocked(*it)) {
                (*it)->finish(RequestCancelled);
                break;
            }
        return frame_->mdiArea()->subWindowList().isEmpty();
    }

    fixtures::CompanyDatabase *db_ = nullptr;
    std::unique_ptr<app::GlavniMenu> frame_;
    int year_ = 0;
    QString period_;
};

// Month 13 and Tab into the empty worker field (whose look-up the form would open): the
// month's box comes up alone and active, the worker's look-up stays shut, the digits the
// clerk types next reach neither the form nor the frame's year, and once answered the
// keyboard is back in the month with the form usable; after it the worker's look-up
// opens and, closed, leaves nothing disabled.
void KeyboardTest::aRefusalBoxHoldsTheKeyboardAndGivesItBackToTheField()
{
    Form *form = openItemForm();
    QVERIFY(form);
    QLineEdit *month = editorOf(form, "MESEC");
    QLineEdit *worker = editorOf(form, "ID_DELAVEC");
    BoxCounter boxes;
    Clerk clerk;
    clerk.then("the form comes forward", [&] { return form->isActiveWindow(); }, [&] { month->setFocus(); });
    clerk.then("month 13, Tab", [&] { return QApplication::focusWidget() == month; },
               [&] {
                   typeKeys("13");
                   pressKey("Tab");
               });
    clerk.then("the box is up with the keyboard",
               [&] { return shownBox() && QApplication::activeWindow() == shownBox(); },
               [&] {
                   clerk.check(keyboardIn(shownBox()), "the keyboard is not in the box");
                   clerk.check(!form->isEnabled(), "the form is not waiting");
                   clerk.check(frame_->mdiArea()->subWindowList().size() == 1, "a look-up opened beside the box");
                   typeKeys("2013");
               });
    clerk.pause(250);
    clerk.then("digits typed into the box", [] { return true; },
               [&] {
                   shot("box-up");
                   clerk.check(frame_->yearBox()->value() == year_, "the digits changed the working year");
                   clerk.check(!frame_->yearBox()->hasFocus(), "the working year has the keyboard");
                   clerk.check(QApplication::activeWindow() == shownBox(), "the box lost the keyboard");
                   clerk.check(boxes.shown == 1, QStringLiteral("%1 boxes showed").arg(boxes.shown));
                   pressKey("Return");
               });
    clerk.then("the keyboard is back in the month",
               [&] { return !shownBox() && QApplication::focusWidget() == month; },
               [&] {
                   shot("box-answered");
                   clerk.check(form->isEnabled(), "the form stayed disabled");
                   clerk.check(frame_->isActiveWindow(), "the frame is not the active window");
                   pressKey("ctrl+a");
                   typeKeys("12");
               });
    clerk.then("the month takes the digits", [&] { return month->text() == "12"; },
               [&] {
                   pressKey("Tab");   // into the worker field
               });
    clerk.then("in the worker field", [&] { return QApplication::focusWidget() == worker; },
               [&] { pressKey("Tab"); });
    clerk.then("the worker's look-up opens", [&] { return frame_->mdiArea()->subWindowList().size() == 2; },
               [&] {
                   clerk.check(!form->isEnabled(), "the form does not wait for its look-up");
                   clerk.check(boxes.shown == 1, "another box showed");
               });
    clerk.then("the look-up is the active window",
               [&] { return QApplication::focusWidget() && !inside(QApplication::focusWidget(), form); },
               [&] {
                   QMdiSubWindow *lookup = frame_->mdiArea()->activeSubWindow();
                   clerk.check(lookup && !inside(form, lookup), "the look-up is not the active window");
                   shot("lookup");
                   for (QPushButton *b : lookup->findChildren<QPushButton *>())
                       if (b->text() == QLatin1String("&Zapri"))
                           clickAt(b);
               });
    clerk.then("the look-up closed", [&] { return frame_->mdiArea()->subWindowList().size() == 1; });
    clerk.then("the form is usable with the keyboard in the worker field",
               [&] { return form->isEnabled() && QApplication::focusWidget() == worker; },
               [&] { clerk.check(frame_->yearBox()->value() == year_, "the working year changed"); });
    RUN_CLERK(clerk);
    form->finish(RequestCancelled);
}

// The clerk clicks the greyed form while its box is up (the window manager makes the
// frame active): the box comes forward again and the keys go to it, not to "Leto".
void KeyboardTest::aClickOnTheWaitingFormBringsItsBoxBack()
{
    Form *form = openItemForm();
    QVERIFY(form);
    QLineEdit *month = editorOf(form, "MESEC");
    Clerk clerk;
    clerk.then("the form comes forward", [&] { return form->isActiveWindow(); }, [&] { month->setFocus(); });
    clerk.then("month 13, Tab", [&] { return QApplication::focusWidget() == month; },
               [&] {
                   typeKeys("13");
                   pressKey("Tab");
               });
    clerk.then("the box is up", [&] { return shownBox() && QApplication::activeWindow() == shownBox(); },
               [&] { clickAt(editorOf(form, "LETO")); });
    clerk.pause(300);
    clerk.then("the box is forward again", [&] { return QApplication::activeWindow() == shownBox(); },
               [&] { typeKeys("5123"); });
    clerk.pause(250);
    clerk.then("the digits went nowhere", [] { return true; },
               [&] {
                   shot("box-after-click");
                   clerk.check(frame_->yearBox()->value() == year_, "the digits changed the working year");
                   clerk.check(editorOf(form, "LETO")->text() != "5123", "the digits reached the waiting form");
                   pressKey("Escape");
               });
    clerk.then("the keyboard is back in the month",
               [&] { return !shownBox() && QApplication::focusWidget() == month && form->isEnabled(); });
    RUN_CLERK(clerk);
    form->finish(RequestCancelled);
}

void KeyboardTest::boxesAnsweredInAnyOrderLeaveNoWindowDisabled_data()
{
    QTest::addColumn<bool>("firstBoxFirst");
    QTest::newRow("the first box answered first") << true;
    QTest::newRow("the second box answered first") << false;
}

// Two forms, each with its box up (the second raised while the first waits); the boxes
// answered in either order leave both forms usable, with no box left.
void KeyboardTest::boxesAnsweredInAnyOrderLeaveNoWindowDisabled()
{
    QFETCH(bool, firstBoxFirst);
    Form *a = openItemForm();
    Form *b = openItemForm();
    QVERIFY(a && b);
    frame_->mdiArea()->tileSubWindows();
    QPointer<QMessageBox> boxA, boxB;
    Clerk clerk;
    auto refuseMonth = [&](Form *f) {
        clickAt(editorOf(f, "MESEC"));
        pressKey("ctrl+a");
        typeKeys("13");
        pressKey("Tab");
    };
    clerk.then("the first form's box", [] { return true; }, [&] { refuseMonth(a); });
    clerk.then("the first box is up", [&] { return shownBox() != nullptr; },
               [&] {
                   boxA = shownBox();
                   clerk.check(b->isEnabled(), "the other form is blocked too");
                   refuseMonth(b);
               });
    clerk.then("the second box is up", [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box != boxA && box->isVisible())
                boxB = box;
        return boxB && QApplication::activeWindow() == boxB;
    },
               [&] {
                   shot("two-boxes");
                   clerk.check(!a->isEnabled() && !b->isEnabled(), "a form with its box up is usable");
                   QMessageBox *first = firstBoxFirst ? boxA.data() : boxB.data();
                   first->activateWindow();
               });
    clerk.then("the box to answer first has the keyboard",
               [&] { return QApplication::activeWindow() == (firstBoxFirst ? boxA : boxB); },
               [&] { pressKey("Return"); });
    clerk.then("one box left",
               [&] {
                   QMessageBox *answered = firstBoxFirst ? boxA : boxB;
                   return !answered || !answered->isVisible();
               },
               [&] {
                   QMessageBox *other = firstBoxFirst ? boxB : boxA;
                   clerk.check(other && other->isVisible(), "the other box went too");
                   if (other)
                       other->activateWindow();
               });
    clerk.then("the other box has the keyboard",
               [&] { return QApplication::activeWindow() == (firstBoxFirst ? boxB : boxA); },
               [&] { pressKey("Return"); });
    clerk.then("no box is left and both forms are usable",
               [&] { return !shownBox() && a->isEnabled() && b->isEnabled(); },
               [&] { clerk.check(frame_->yearBox()->value() == year_, "the working year changed"); });
    RUN_CLERK(clerk);
    a->finish(RequestCancelled);
    b->finish(RequestCancelled);
}

// F10, or a click on "F10 Preklic", ends a form holding a wrong month as cancelled, and
// no box asks about the month first.
void KeyboardTest::f10CancelsAFormWithAWrongValueWithoutAWord()
{
    Form *byKey = openItemForm();
    QVERIFY(byKey);
    QPointer<Form> keyForm = byKey;
    BoxCounter boxes;
    Clerk clerk;
    clerk.then("the form comes forward", [&] { return byKey->isActiveWindow(); },
               [&] { editorOf(byKey, "MESEC")->setFocus(); });
    clerk.then("month 13, F10", [&] { return QApplication::focusWidget() == editorOf(byKey, "MESEC"); },
               [&] {
                   typeKeys("13");
                   pressKey("F10");
               });
    clerk.then("the form ended", [&] { return !keyForm || keyForm->hasEnded(); });
    RUN_CLERK(clerk);
    QCOMPARE(boxes.shown, 0);

    Form *byClick = openItemForm();
    QVERIFY(byClick);
    QPointer<Form> clickForm = byClick;
    int response = 0;
    connect(byClick, &Window::finished, this, [&](int r) { response = r; });
    Clerk mouse;
    mouse.then("the form comes forward", [&] { return byClick->isActiveWindow(); },
               [&] { editorOf(byClick, "MESEC")->setFocus(); });
    mouse.then("month 13, a click on F10 Preklic",
               [&] { return QApplication::focusWidget() == editorOf(byClick, "MESEC"); },
               [&] {
                   typeKeys("13");
                   clickAt(byClick->cancelButton());
               });

    mouse.then("the form ended", [&] { return !clickForm || clickForm->hasEnded(); });
    RUN_CLERK(mouse);
    QCOMPARE(boxes.shown, 0);
    QCOMPARE(response, int(RequestCancelled));
}

// The year holds a wrong value (not yet checked) when the month is refused on Shift+Tab:
// the year, reached while the month's box came up, is not checked then. The month put
// right, the clerk goes back to the year and leaves it unchanged: now its box comes up,
// alone and active, and the keyboard goes back to the year, its text kept.
void KeyboardTest::aFieldPassedByDuringABoxIsCheckedWhenLeftNext()
{
    Form *form = openItemForm();
    QVERIFY(form);
    QLineEdit *year = editorOf(form, "LETO");
    QLineEdit *month = editorOf(form, "MESEC");
    BoxCounter boxes;
    Clerk clerk;
    clerk.then("the form comes forward", [&] { return form->isActiveWindow(); }, [&] { month->setFocus(); });
    clerk.then("a wrong year, month 13, Shift+Tab", [&] { return QApplication::focusWidget() == month; },
               [&] {
                   year->setText(QStringLiteral("20x3"));
                   typeKeys("13");
                   pressKey("shift+Tab");
               });
    clerk.then("the month's box is up", [&] { return shownBox() && QApplication::activeWindow() == shownBox(); },
               [&] {
                   clerk.check(shownBox()->text().contains(QStringLiteral("Mesec")), shownBox()->text());
                   pressKey("Return");
               });
    clerk.then("the keyboard is back in the month", [&] { return !shownBox() && QApplication::focusWidget() == month; },
               [&] {
                   clerk.check(boxes.shown == 1, QStringLiteral("%1 boxes showed").arg(boxes.shown));
                   pressKey("ctrl+a");
                   typeKeys("12");
                   pressKey("shift+Tab");
               });
    clerk.then("in the year, no box", [&] { return QApplication::focusWidget() == year; },
               [&] {
                   clerk.check(boxes.shown == 1, "the month put right raised a box");
                   clerk.check(year->text() == QLatin1String("20x3"), "the year's text was replaced: " + year->text());
                   pressKey("Tab");   // the year left unchanged
               });
    clerk.then("the year's box is up", [&] { return shownBox() && QApplication::activeWindow() == shownBox(); },
               [&] {
                   clerk.check(keyboardIn(shownBox()), "the keyboard is not in the box");
                   clerk.check(shownBox()->text().contains(QStringLiteral("Leto")), shownBox()->text());
                   clerk.check(boxes.shown == 2, QStringLiteral("%1 boxes showed").arg(boxes.shown));
                   shot("passed-by-box");
                   pressKey("Return");
               });
    clerk.then("the keyboard is back in the year", [&] { return !shownBox() && QApplication::focusWidget() == year; },
               [&] {
                   clerk.check(form->isEnabled(), "the form stayed disabled");
                   clerk.check(boxes.shown == 2, QStringLiteral("%1 boxes showed").arg(boxes.shown));
                   clerk.check(year->text() == QLatin1String("20x3"), "the year's text was replaced: " + year->text());
                   clerk.check(frame_->yearBox()->value() == year_, "the working year changed");
               });
    RUN_CLERK(clerk);
    form->finish(RequestCancelled);
}

// Month 13 refused, the box answered: Tab past the month unmended brings the box again
// and the keyboard back to the month, never on to the next field with 13 left standing;
// mended, Tab goes on without a word.
void KeyboardTest::aRefusedValueIsRefusedAgainWhenTabbedPast()
{
    Form *form = openItemForm();
    QVERIFY(form);
    QLineEdit *month = editorOf(form, "MESEC");
    QLineEdit *worker = editorOf(form, "ID_DELAVEC");
    BoxCounter boxes;
    Clerk clerk;
    auto boxUp = [] { return shownBox() && QApplication::activeWindow() == shownBox(); };
    clerk.then("the form comes forward", [&] { return form->isActiveWindow(); }, [&] { month->setFocus(); });
    clerk.then("month 13, Tab", [&] { return QApplication::focusWidget() == month; },
               [&] {
                   typeKeys("13");
                   pressKey("Tab");
               });
    clerk.then("refused", boxUp, [&] { pressKey("Return"); });
    for (int again = 1; again <= 2; ++again) {
        clerk.then(QStringLiteral("the keyboard back in the month (%1)").arg(again),
                   [&] { return !shownBox() && QApplication::focusWidget() == month; },
                   [&, again] { pressKey(again == 1 ? "Tab" : "shift+Tab"); });
        clerk.then(QStringLiteral("left unmended: refused again (%1)").arg(again), boxUp, [&] {
            clerk.check(shownBox()->text().contains(QStringLiteral("Mesec")), shownBox()->text());
            pressKey("Return");
        });
    }
    clerk.then("the keyboard back in the month, 13 standing",
               [&] { return !shownBox() && QApplication::focusWidget() == month; },
               [&] {
                   shot("refused-again");
                   clerk.check(month->text() == QLatin1String("13"), "the month shows " + month->text());
                   pressKey("ctrl+a");
                   typeKeys("12");
                   pressKey("Tab");
               });
    clerk.then("mended, on to the worker", [&] { return QApplication::focusWidget() == worker; },
               [&] { clerk.check(boxes.shown == 3, QStringLiteral("%1 boxes showed").arg(boxes.shown)); });
    RUN_CLERK(clerk);
    form->finish(RequestCancelled);
}

// "Izberi tiskalnik" and "Shrani HTML" come up active: Escape closes each, and the
// keyboard is back in the field of the window that asked.
void KeyboardTest::theReportChoosersTakeEscape()
{
    auto ctx = std::make_unique<Context>(db_->store());
    auto *owner = new EntryWindow(*ctx);
    owner->adoptContext(std::move(ctx));
    QVERIFY(frame_->addWindow(owner));
    report::ui::WindowOutput out(owner->edit);
    report::ReportInfo info(QStringLiteral("R_Keyboard"), QStringLiteral("Tiskanje"), QStringLiteral("Preizkus"));
    info.dialogTitle = QStringLiteral("Izberi tiskalnik");
    info.fileName = QStringLiteral("preizkus");
    bool answered = false;
    std::optional<report::DestinationChoice> choice;
    auto ask = [&] {
        answered = false;
        QTimer::singleShot(0, this, [&] {
            choice = out.choose(info);
            answered = true;
        });
    };
    auto active = [](const QString &title) {
        QWidget *w = QApplication::activeWindow();
        return w && w->windowTitle() == title && inside(QApplication::focusWidget(), w);
    };
    Clerk clerk;
    clerk.then("the field has the keyboard", [&] { return owner->isActiveWindow(); },
               [&] {
                   owner->edit->setFocus();
                   ask();
               });
    clerk.then("the printer chooser is active", [&] { return active("Izberi tiskalnik"); },
               [&] {
                   shot("printer-chooser");
                   clerk.check(!owner->isEnabled(), "the asking window is usable");
                   pressKey("Escape");
               });
    clerk.then("Escape answered it", [&] { return answered; },
               [&] { clerk.check(!choice.has_value(), "Escape chose a destination"); });
    clerk.then("the keyboard is back in the field", [&] { return QApplication::focusWidget() == owner->edit; },
               [&] { ask(); });
    clerk.then("the chooser again, HTML", [&] { return active("Izberi tiskalnik"); },
               [&] {
                   static_cast<report::ui::DestinationDialog *>(QApplication::activeWindow())
                       ->setDestination(report::Destination::Html);
                   pressKey("Return");
               });
    clerk.then("the save dialog is active", [&] { return active("Shrani HTML"); },
               [&] {
                   shot("save-html");
                   pressKey("Escape");
               });
    clerk.then("Escape answered it", [&] { return answered; },
               [&] { clerk.check(!choice.has_value(), "Escape saved a file"); });
    clerk.then("the keyboard is back in the field, the year as it was",
               [&] { return QApplication::focusWidget() == owner->edit; },
               [&] { clerk.check(frame_->yearBox()->value() == year_, "the working year changed"); });
    RUN_CLERK(clerk);
    owner->finish(RequestCancelled);
}

// Every window of the menu "Šifranti", opened as the menu opens it (the first through
// the menu itself, clicked item by item), then at once End, BackSpace, BackSpace, "11"
// and Return, as a clerk setting the year 2011 would type them: the keys reach the
// window (its list or first field), never the tool bar's year or month, and the
// working period stays as it was.
void KeyboardTest::aWindowOpenedFromTheMenuTakesTheKeysTypedAtOnce()
{
    QList<const app::menu::MenuEntry *> items;
    QSet<int> menus;
    for (const app::menu::MenuEntry &e : app::menu::menuTable()) {
        if (e.kind == app::menu::Kind::Menu && (e.text == QStringLiteral("&Šifranti") || menus.contains(e.parent)))
            menus.insert(e.control);
        else if (e.kind == app::menu::Kind::Item && menus.contains(e.parent) && e.action == app::menu::Action::Start)
            items.append(&e);
    }
    QVERIFY2(items.size() >= 30, qPrintable(QString::number(items.size())));
    QMenuBar *bar = frame_->menuBar();
    Clerk clerk;
    // Šifranti › Skupni › Pošte through the menu, with the mouse
    clerk.then(
        "Šifranti", [&] { return frame_->isActiveWindow(); },
        [&] { clickAt(bar, bar->actionGeometry(itemNamed(bar, QStringLiteral("Šifranti"))).center()); });
    clerk.then(
        "Skupni", [&] { return popupWith(QStringLiteral("Skupni")); },
        [&] {
            QMenu *m = popupWith(QStringLiteral("Skupni"));
            clickAt(m, m->actionGeometry(itemNamed(m, QStringLiteral("Skupni"))).center());
        });
    clerk.then(
        "Pošte", [&] { return popupWith(QStringLiteral("Pošte")); },
        [&] {
            QMenu *m = popupWith(QStringLiteral("Pošte"));
            clickAt(m, m->actionGeometry(itemNamed(m, QStringLiteral("Pošte"))).center());
        });
    for (const app::menu::MenuEntry *e : std::as_const(items)) {
        const QString name = e->procedure;
        if (name != QLatin1String("VALPOSTA"))
            clerk.then(
                "open " + name, [] { return true; }, [&, e] { frame_->action(e->control)->trigger(); });
        clerk.then(
            name + " opened, the year typed at once", [&] { return !frame_->mdiArea()->subWindowList().isEmpty(); },
            [&] {
                xdo({"key", "--delay", "15", "End", "BackSpace", "BackSpace", "1", "1", "Return"});
            });
        clerk.pause(300);
        clerk.then(
            name + ": the keys went to the window", [] { return true; },
            [&, name] {
                QWidget *f = QApplication::focusWidget();
                clerk.check(period() == period_, name + " let the keys change the working period: " + period());
                clerk.check(inside(f, frame_->mdiArea()) || (f && qobject_cast<QDialog *>(f->window())),
                            name + " left the keyboard in " + (f ? f->metaObject()->className() : "nothing"));
                if (period() != period_)
                    shot("menu-" + name);
            });
        clerk.then(name + " closed", [&] { return closeAll(); });
    }
    RUN_CLERK(clerk);
}

void KeyboardTest::aClickOnAWaitingWindowBringsWhatItWaitsFor_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::newRow("worker list, its title") << "title";
    QTest::newRow("worker list, its table's rows") << "rows";
    QTest::newRow("worker list, the middle of its table") << "middle";
    QTest::newRow("worker list, below its rows") << "below";
    QTest::newRow("worker list, its tab bar") << "tabs";
    QTest::newRow("worker list, its sub-window's edge") << "edge";
    QTest::newRow("pay-run list, the middle of its table") << "middle";
    QTest::newRow("pay-run list, below its rows") << "below";
    QTest::newRow("company form waiting for its post-office look-up") << "field";
}

// A list waiting for its box (the delete of a worker in use, of a month with its pay
// slips), or the company form waiting for its post-office look-up, is clicked wherever
// the clerk's mouse falls, and the keys come at once: "End BackSpace BackSpace 1 3" and
// Up, what turns the working year into 2013 or the next year when they reach the tool
// bar. The box or look-up comes forward as the active window with the keyboard, the
// keys reach it and never the working period, and Return answers it.
void KeyboardTest::aClickOnAWaitingWindowBringsWhatItWaitsFor()
{
    QFETCH(QString, clicked);
    const QByteArray tag = QTest::currentDataTag();
    QPointer<QWidget> awaited; // the box or the look-up
    QPointer<Window> waiting;
    Clerk clerk;
    list::ListWidget *rows = nullptr;
    // opened in a step: a window that never opens fails the test instead of holding it
    clerk.then(
        "the window opens", [] { return true; },
        [&] {
            const char *name = tag.startsWith("company")  ? "VALPODJETJE"
                               : tag.startsWith("worker") ? "VALDELAVEC"
                                                          : "T_SeznamPlac";
            waiting = frame_->launch(QString::fromLatin1(name));
            rows = waiting ? waiting->findChild<list::ListWidget *>() : nullptr;
        });
    if (tag.startsWith("company")) {
        clerk.then(
            "the form comes forward", [&] { return waiting && waiting->isActiveWindow(); },
            [&] { editorOf(qobject_cast<Form *>(waiting), "SIFRAPOSTA")->setFocus(); });
        clerk.then(
            "a post office that does not exist, Tab",
            [&] { return QApplication::focusWidget() == editorOf(qobject_cast<Form *>(waiting), "SIFRAPOSTA"); },
            [&] {
                pressKey("ctrl+a");
                typeKeys("1500");
                pressKey("Tab");
            });
        clerk.then(
            "the look-up is up", [&] { return frame_->mdiArea()->subWindowList().size() == 2; },
            [&] {
                awaited = frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder).last();
                clickAt(editorOf(qobject_cast<Form *>(waiting), "NAZIV"));
            });
    } else {
        clerk.then(
            "the list comes forward", [&] { return rows && waiting->isActiveWindow(); },
            [&] {
                // a list shorter than its window, so that there is room below its rows
                windowRoot(waiting)->resize(760, 520);
                rows->setCurrentRow(0); // worker 1, in use; June 2012 with its slips
                rows->view()->setFocus();
            });
        clerk.then(
            "Delete", [&] { return QApplication::focusWidget() == rows->view(); }, [&] { pressKey("Delete"); });
        clerk.then(
            "the box is up", [&] { return shownBox() && QApplication::activeWindow() == shownBox(); },
            [&] {
                awaited = shownBox();
                QTableView *view = rows->view();
                const QRect last = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
                if (clicked == QLatin1String("title")) {
                    QWidget *sub = windowRoot(waiting);
                    clickAt(sub, QPoint(sub->width() / 2, waiting->geometry().top() / 2));
                } else if (clicked == QLatin1String("tabs")) {
                    clickAt(rows->tabBar(), rows->tabBar()->tabRect(1).center());
                } else if (clicked == QLatin1String("rows")) {
                    clickAt(view->viewport(), view->visualRect(view->model()->index(0, 1)).center());
                } else if (clicked == QLatin1String("below")) {
                    clerk.check(last.bottom() + 40 < view->viewport()->height(), "the list fills its table");
                    clickAt(view->viewport(), QPoint(view->viewport()->width() / 3, last.bottom() + 30));
                } else if (clicked == QLatin1String("edge")) {
                    clickAt(waiting, QPoint(waiting->width() / 2, waiting->height() - 2));
                } else {
                    clickAt(view->viewport());
                }
                // at once, before the box is forward again
                xdo({"key", "--delay", "15", "End", "BackSpace", "BackSpace", "1", "3", "Up"});
            });
    }
    clerk.pause(300);
    clerk.then(
        "what the window waits for is forward with the keyboard",
        [&] { return awaited && QApplication::activeWindow() == awaited->window() && keyboardIn(awaited); },
        [&] {
            shot("waiting-" + QString::fromLatin1(tag).section(' ', 0, 0) + "-" + clicked);
            clerk.check(period() == period_, "the keys changed the working period: " + period());
            if (tag.startsWith("company"))
                typeKeys("13");
            pressKey("Return");
        });
    clerk.then(
        "answered", [&] { return !awaited || !awaited->isVisible(); },
        [&] {
            clerk.check(period() == period_, "the keys changed the working period: " + period());
            clerk.check(!frame_->yearBox()->hasFocus(), "the working year has the keyboard");
        });
    clerk.then("the waiting window is usable again", [&] { return waiting && waiting->isEnabled(); });
    RUN_CLERK(clerk);
    QVERIFY(QTest::qWaitFor([&] { return closeAll(); }));
}

void KeyboardTest::aLookUpOpensInItsListAndAnswersItsKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Escape closes it") << "Escape";
    QTest::newRow("F10 closes it") << "F10";
    QTest::newRow("Return picks the row") << "Return";
}

// A worker code that does not exist opens the worker look-up with the keyboard in its
// list, on the row nearest the code (past the last worker: the last); Up and Return
// pick the worker above it; Escape and F10 close it and give the worker field back as
// it was, with the keyboard; either way the form is usable again.
void KeyboardTest::aLookUpOpensInItsListAndAnswersItsKeys()
{
    QFETCH(QString, key);
    Form *form = openItemForm();
    QVERIFY(form);
    QLineEdit *worker = editorOf(form, "ID_DELAVEC");
    QPointer<codelists::CodeListWindow> lookup;
    QString picked, before;
    Clerk clerk;
    clerk.then(
        "the form comes forward", [&] { return form->isActiveWindow(); },
        [&] {
            before = worker->text();
            worker->setFocus();
        });
    clerk.then(
        "worker 99, Tab", [&] { return QApplication::focusWidget() == worker; },
        [&] {
            typeKeys("99");
            pressKey("Tab");
        });
    clerk.then(
        "the look-up is up", [&] { return frame_->mdiArea()->subWindowList().size() == 2; },
        [&] {
            lookup = qobject_cast<codelists::CodeListWindow *>(
                frame_->mdiArea()->subWindowList(QMdiArea::CreationOrder).last()->widget());
        });
    clerk.then(
        "the keyboard is in its list", [&] { return lookup && QApplication::focusWidget() == lookup->list()->view(); },
        [&] {
            shot("lookup-open");
            list::ListWidget *rows = lookup->list();
            const int last = rows->model().rowCount() - 1;
            clerk.check(rows->currentRow() == last, QStringLiteral("row %1, not the last").arg(rows->currentRow()));
            clerk.check(!form->isEnabled(), "the form does not wait for its look-up");
            picked = rows->model().index(last - 1, 0).data().toString().trimmed();
            if (key == QLatin1String("Return"))
                pressKey("Up");
            pressKey(key);
        });
    clerk.then("the look-up closed", [&] { return !lookup; });
    if (key == QLatin1String("Return"))
        clerk.then(
            "the worker picked, the form usable with the keyboard",
            [&] { return form->isEnabled() && keyboardIn(form); },
            [&] {
                clerk.check(worker->text().trimmed() == picked, "the worker field holds " + worker->text());
                clerk.check(period() == period_, "the working period changed: " + period());
            });
    else
        clerk.then(
            "the form is usable with the keyboard in the worker field",
            [&] { return form->isEnabled() && QApplication::focusWidget() == worker; },
            [&] {
                clerk.check(worker->text() == before, "the worker field holds " + worker->text());
                clerk.check(period() == period_, "the working period changed: " + period());
            });
    RUN_CLERK(clerk);
    form->finish(RequestCancelled);
}

// F9 over the stored orders, one of them to a local community whose name the UPN form
// prints only in part: the question is up before anything prints, the active window
// holding the keyboard; Escape prints nothing and gives the keyboard back to the list,
// F9 again and Return (the default) print.
void KeyboardTest::aNameTheFormCutsIsAskedBeforeTheOrdersPrint()
{
    NALOGI order;
    order.STEVILKA = 9001;
    order.DATUMPLACILA = order.ROKPLACILA = QDate(2012, 7, 16);
    order.ZNESEK = Decimal::parse(QStringLiteral("12.40"));
    order.OPIS = QStringLiteral("KS prispevek: 2012-06");
    order.PREJEMNIKNAZIV = QStringLiteral("Krajevna skupnost Črnuče Šiška Žale in Bežigrad Zg");
    db_->store().add(order);
    int printed = 0;
    common::ui::T_PLACILNINALOG::setReportRunner([&](common::upn::R_PlacilniNalogi &, QWidget *) { ++printed; });
    auto ctx = std::make_unique<Context>(db_->store());
    auto *orders = new common::ui::T_PLACILNINALOG(*ctx);
    orders->adoptContext(std::move(ctx));
    QVERIFY(frame_->addWindow(orders));
    const auto listed = [&] { return orders->list() && orders->list()->model().rowCount() > 0; };
    Clerk clerk;
    clerk.then("the list comes forward with its order", [&] { return orders->isActiveWindow() && listed(); },
               [&] {
                   orders->list()->setCurrentRow(0);
                   orders->list()->view()->setFocus();
               });
    clerk.then("the list has the keyboard, F9", [&] { return keyboardIn(orders->list()); },
               [&] { pressKey("F9"); });
    clerk.then("the question is up with the keyboard",
               [&] { return shownBox() && QApplication::activeWindow() == shownBox(); },
               [&] {
                   shot("cut-name-question");
                   clerk.check(shownBox()->text().contains(QStringLiteral("Nalog 9001, naziv prejemnika")),
                               "the box does not name the order: " + shownBox()->text());
                   clerk.check(keyboardIn(shownBox()), "the keyboard is not in the box");
                   clerk.check(printed == 0, "printed before the answer");
                   pressKey("Escape");
               });
    clerk.then("nothing printed, the keyboard back in the list",
               [&] { return !shownBox() && keyboardIn(orders->list()); },
               [&] {
                   clerk.check(printed == 0, "Escape printed the orders");
                   pressKey("F9");
               });
    clerk.then("asked again", [&] { return shownBox() && QApplication::activeWindow() == shownBox(); },
               [&] { pressKey("Return"); });
    clerk.then("printed once", [&] { return !shownBox() && printed == 1; });
    RUN_CLERK(clerk);
    orders->finish(RequestCancelled);
    common::ui::T_PLACILNINALOG::setReportRunner({});
    db_->store().remove(order);
}

void KeyboardTest::aWindowOpensWithAFieldHoldingTheKeyboard_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<bool>("inRows");
    QTest::newRow("the M-4 list, a year's list with a working-year box above it") << "T_M4_Pregled" << true;
    QTest::newRow("the income-tax list, likewise") << "T_Dohodnina" << true;
    QTest::newRow("the worker card's preparation") << "W_KartonDelavcev" << false;
}

// A window opened from the menu and typed into at once, as a clerk setting the year 2011
// would type (End, BackSpace, BackSpace, "11", Tab): a yearly list takes the keys in its
// rows, not in its working-year box (which sets the whole program's year), a batch
// window in a field of its own; the working period stays as it was.
void KeyboardTest::aWindowOpensWithAFieldHoldingTheKeyboard()
{
    QFETCH(QString, procedure);
    QFETCH(bool, inRows);
    QPointer<Window> w;
    Clerk clerk;
    clerk.then(
        "open " + procedure, [] { return true; },
        [&] {
            w = frame_->launch(procedure);
            clerk.check(w, "did not open");
        });
    clerk.then(
        "opened, the keys typed at once", [&] { return w && w->isVisible(); },
        [&] {
            QWidget *f = QApplication::focusWidget();
            clerk.check(inside(f, w), QStringLiteral("opened with the keyboard in ") +
                                          (f ? f->metaObject()->className() : "nothing"));
            if (inRows) {
                auto *rows = w->findChild<list::ListWidget *>();
                clerk.check(rows && f == rows->view(), "the keyboard is not in the list's rows");
            } else if (auto *batch = qobject_cast<BatchWindow *>(w)) {
                clerk.check(inside(f, batch->fieldsArea()), "the keyboard is not in a field of the window");
            }
            xdo({"key", "--delay", "15", "End", "BackSpace", "BackSpace", "1", "1", "Tab"});
        });
    clerk.pause(300);
    clerk.then(
        "the keys went to the window", [] { return true; },
        [&] {
            shot("opened-" + procedure);
            clerk.check(period() == period_, "the keys changed the working period: " + period());
            clerk.check(inside(QApplication::focusWidget(), w) || shownBox(), "the keyboard left the window");
        });
    RUN_CLERK(clerk);
    QVERIFY(QTest::qWaitFor([&] { return closeAll(); }));
}

// "Priprava virmanov" run from its OK button ends with its box and closes itself; the
// box answered with Return, the clerk's next keys (BackSpace, "13") go to what lies
// below it, never to the tool bar's working year or month.
void KeyboardTest::aBatchWindowThatClosesItselfLeavesTheKeyboardBelowIt()
{
    QPointer<Window> below, batch;
    BoxCounter boxes;
    Clerk clerk;
    clerk.then(
        "the pay-run list, and over it the orders' preparation", [] { return true; },
        [&] {
            below = frame_->launch(QStringLiteral("T_SeznamPlac"));
            batch = frame_->launch(QStringLiteral("W_Priprava_Virman"));
            clerk.check(below && batch, "a window did not open");
        });
    clerk.then(
        "OK clicked", [&] { return batch && batch->isActiveWindow(); },
        [&] { clickAt(static_cast<BatchWindow *>(batch.data())->okButton()); });
    clerk.then(
        "its box answered with Return, the window gone, BackSpace and 13",
        [&] {
            if (shownBox() && QApplication::activeWindow() == shownBox())
                pressKey("Return");
            return !batch && !shownBox();
        },
        [&] {
            clerk.check(boxes.shown >= 1, "no box showed");
            xdo({"key", "--delay", "15", "BackSpace", "1", "3"});
        });
    clerk.pause(300);
    clerk.then(
        "the keys went below", [] { return true; },
        [&] {
            shot("closed-itself");
            QWidget *f = QApplication::focusWidget();
            clerk.check(period() == period_, "the keys changed the working period: " + period());
            clerk.check(!inside(f, frame_->yearBox()) && !inside(f, frame_->monthBox()),
                        "the working period has the keyboard");
            clerk.check(below && inside(f, below), QStringLiteral("the keyboard is in ") +
                                                       (f ? f->metaObject()->className() : "nothing") +
                                                       ", not in the window below");
        });
    RUN_CLERK(clerk);
    QVERIFY(QTest::qWaitFor([&] { return closeAll(); }));
}

namespace {

// A settings window over a file a hand edit left a value in that its field cannot hold.
struct UnreadableSetting {
    const char *window;        // as the frame launches it
    QString (*file)();         // the settings file the window reads
    const char *section, *key; // where the value stands in it
    const char *stored;        // what the hand edit left
    const char *label;         // the field as the box names it
    const char *mended;        // what the clerk types over it
    const char *shot;
    QLineEdit *(*field)(QWidget *window); // the field, in the window when it is the one
};

const UnreadableSetting kUnreadableSettings[] = {
    {"W_Nastavitev_Programa_Vudar", [] { return GLO::IMEINI.get(); }, "Bolniska", "Bolniska do (1)", "100 %",
     "Bolniška do 30 dni (1)", "90", "settings-unreadable",
     [](QWidget *window) -> QLineEdit * {
         auto *w = qobject_cast<app::settings::ui::W_Nastavitev_Programa_Vudar *>(window);
         return w ? qobject_cast<QLineEdit *>(w->control("Bolniska", "Bolniska do (1)")) : nullptr;
     }},
    {"W_Nastavitve_sp",
     [] { return data::settings::settingsFilePath(data::settings::SettingsFile::Moznost); }, "Osnova", "DAI",
     "abc", "Davčna izpostava", "12", "soleproprietor-unreadable",
     [](QWidget *window) -> QLineEdit * {
         auto *w = qobject_cast<app::settings::ui::W_Nastavitve_sp *>(window);
         return w ? w->entry(QStringLiteral("DAI")) : nullptr;
     }},
};

} // namespace

void KeyboardTest::aSettingsWindowNamesAValueItCannotReadAndTakesItsMendByKeyboard_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("Nastavitve plač") << 0;
    QTest::newRow("Nastavitve - Nosilec dejavnosti") << 1;
}

// A settings window over a file a hand edit left a value in that its field cannot hold
// ("100 %" for a percent, text for a tax office's code): the box naming the field comes
// up with the keyboard, over the window; answered, the keyboard is in that field, which
// shows what the file holds; F2 refuses it with the box again and gives the keyboard back
// to it; typed over, F2 saves it and the window closes.
void KeyboardTest::aSettingsWindowNamesAValueItCannotReadAndTakesItsMendByKeyboard()
{
    QFETCH(int, row);
    const UnreadableSetting &c = kUnreadableSettings[row];
    const QString file = c.file();
    const QString window = QString::fromLatin1(c.window);
    const QString label = QStringLiteral("»%1«").arg(QString::fromUtf8(c.label));
    auto stored = [&] { return IniFile(file).readString(c.section, c.key); };
    QFile::remove(file);
    IniFile(file).write(c.section, c.key, QString::fromUtf8(c.stored));
    QPointer<QWidget> w;
    QLineEdit *field = nullptr;
    BoxCounter boxes;
    WindowUnderFirstBox under(*frame_, window);
    Clerk clerk;
    auto boxUp = [] { return shownBox() && QApplication::activeWindow() == shownBox(); };
    clerk.then(
        "the window opened", [] { return true; },
        [&] {
            // from the event loop, as the menu starts it: its box waits there
            QTimer::singleShot(0, frame_.get(), [&] { frame_->launch(window); });
        });
    clerk.then("the box naming the field holds the keyboard", boxUp, [&] {
        // the box comes over the window whose field it names, never before it is there
        clerk.check(under.seen && under.shown, "the box showed before the window");
        shot(c.shot);
        clerk.check(shownBox()->text().contains(label) &&
                        shownBox()->text().contains(QStringLiteral("»%1«").arg(QString::fromUtf8(c.stored))),
                    "the box says " + shownBox()->text());
        pressKey("Return");
    });
    clerk.then(
        "the keyboard in the field, as stored",
        [&] {
            QWidget *last = frame_->windows().isEmpty() ? nullptr : frame_->windows().last();
            field = last ? c.field(last) : nullptr;
            if (field)
                w = last;
            return !shownBox() && field && QApplication::focusWidget() == field;
        },
        [&] {
            clerk.check(field->text() == QString::fromUtf8(c.stored), "the field shows " + field->text());
            pressKey("F2");
        });
    clerk.then("F2 refused with the box", boxUp, [&] {
        clerk.check(shownBox()->text().contains(label), "the box says " + shownBox()->text());
        pressKey("Return");
    });
    clerk.then(
        "the keyboard back in the field", [&] { return !shownBox() && QApplication::focusWidget() == field; },
        [&] {
            clerk.check(stored() == QString::fromUtf8(c.stored), "the file was written over");
            pressKey("ctrl+a");
            typeKeys(c.mended);
            pressKey("F2");
        });
    clerk.then(
        "saved and closed", [&] { return !w; },
        [&] {
            clerk.check(stored() == QString::fromUtf8(c.mended), "the file holds " + stored());
            clerk.check(boxes.shown == 2, QStringLiteral("%1 boxes showed").arg(boxes.shown));
        });
    RUN_CLERK(clerk);
}

// "Nastavitve plač": a value refused where it is typed ("Ur za delovni dan" 0) is refused
// again when the clerk answers the box and Tabs on without mending it, the keyboard
// back in the field each time; mended, Tab goes on without a word.
void KeyboardTest::aValueTheSettingsWindowRefusedIsRefusedAgainWhenTabbedPast()
{
    QFile::remove(GLO::IMEINI.get());
    QPointer<app::settings::ui::W_Nastavitev_Programa_Vudar> w;
    QLineEdit *hours = nullptr;
    QWidget *days = nullptr;
    BoxCounter boxes;
    Clerk clerk;
    auto boxUp = [] { return shownBox() && QApplication::activeWindow() == shownBox(); };
    clerk.then(
        "Nastavitve plač opened", [] { return true; },
        [&] {
            QTimer::singleShot(0, frame_.get(), [&] { frame_->launch(QStringLiteral("W_Nastavitev_Programa_Vudar")); });
        });
    clerk.then(
        "the window holds the keyboard",
        [&] {
            w = qobject_cast<app::settings::ui::W_Nastavitev_Programa_Vudar *>(
                frame_->windows().isEmpty() ? nullptr : frame_->windows().last());
            return w && w->isActiveWindow() && inside(QApplication::focusWidget(), w);
        },
        [&] {
            hours = qobject_cast<QLineEdit *>(w->control("Splosno", "Ur na dan"));
            days = w->control("Splosno", "Dni na teden");
            hours->setFocus();
        });
    clerk.then("0 hours a day, Tab", [&] { return QApplication::focusWidget() == hours; },
               [&] {
                   pressKey("ctrl+a");
                   typeKeys("0");
                   pressKey("Tab");
               });
    clerk.then("refused with the box", boxUp, [&] {
        clerk.check(shownBox()->text().contains(QStringLiteral("»Ur za delovni dan«")), shownBox()->text());
        pressKey("Return");
    });
    clerk.then("the keyboard back in the field", [&] { return !shownBox() && QApplication::focusWidget() == hours; },
               [&] { pressKey("Tab"); });
    clerk.then("Tab past it: refused again", boxUp, [&] {
        shot("settings-refused-again");
        clerk.check(shownBox()->text().contains(QStringLiteral("»Ur za delovni dan«")), shownBox()->text());
        pressKey("Return");
    });
    clerk.then("the keyboard back in the field again",
               [&] { return !shownBox() && QApplication::focusWidget() == hours; },
               [&] {
                   clerk.check(hours->text() == QLatin1String("0"), "the field shows " + hours->text());
                   pressKey("ctrl+a");
                   typeKeys("7");
                   pressKey("Tab");
               });
    clerk.then("mended, on to the next field", [&] { return QApplication::focusWidget() == days; },
               [&] {
                   clerk.check(boxes.shown == 2, QStringLiteral("%1 boxes showed").arg(boxes.shown));
                   clerk.check(w->values().text("Splosno", "Ur na dan") == QLatin1String("7"),
                               "the window holds " + w->values().text("Splosno", "Ur na dan"));
                   pressKey("F10");
               });
    clerk.then("closed without writing", [&] { return !w; },
               [&] {
                   clerk.check(IniFile(GLO::IMEINI.get()).readString("Splosno", "Ur na dan", "none") ==
                                   QLatin1String("none"),
                               "the setting was written");
               });
    RUN_CLERK(clerk);
}

// "Seznam kreditov": a new loan whose "1. stopnja: obrokov" is 0, saved by F2, is stored,
// and the box saying it takes no instalment comes up over its form with the keyboard;
// Return answers it, the form closes and the list has the keyboard again, still working.
void KeyboardTest::aLoanSavedWithoutInstalmentsSaysSoOverItsForm()
{
    db_->store().removeWhere(KREDIT::table(), {});
    QPointer<Window> list;
    QPointer<codelists::CodeListForm> form;
    BoxCounter boxes;
    Clerk clerk;
    auto boxUp = [] { return shownBox() && QApplication::activeWindow() == shownBox(); };
    auto shownWindow = [&](auto pick) -> Window * {
        for (Window *w : frame_->windows())
            if (pick(w))
                return w;
        return nullptr;
    };
    clerk.then(
        "the loans opened", [] { return true; },
        [&] { QTimer::singleShot(0, frame_.get(), [&] { frame_->launch(QStringLiteral("T_SEZNAMKREDITOV")); }); });
    clerk.then(
        "the list holds the keyboard",
        [&] {
            list = shownWindow([](Window *w) { return w->procedure() == QLatin1String("T_SEZNAMKREDITOV"); });
            return list && inside(QApplication::focusWidget(), list);
        },
        [&] { pressKey("Insert"); });
    clerk.then(
        "the new loan's form holds the keyboard",
        [&] {
            form = qobject_cast<codelists::CodeListForm *>(
                shownWindow([](Window *w) { return qobject_cast<codelists::CodeListForm *>(w) != nullptr; }));
            return form && inside(QApplication::focusWidget(), form);
        },
        [&] {
            // the worker and the creditor typed; the count and the first stage left at 0
            clerk.check(QApplication::focusWidget() == editorOf(form, "DELAVEC"), "the keyboard is not in Delavec");
            typeKeys(QString::number(fixtures::kWorkerLoan));
            pressKey("Tab");
        });
    clerk.then("in the creditor", [&] { return QApplication::focusWidget() == editorOf(form, "IDKREDITORJA"); },
               [&] {
                   typeKeys(QString::number(fixtures::kCreditor));
                   pressKey("Tab");
               });
    clerk.then("past the creditor", [&] { return QApplication::focusWidget() == editorOf(form, "PARTIJAKREDITA"); },
               [&] { pressKey("F2"); });
    clerk.then("the box over the form holds the keyboard", boxUp, [&] {
        shot("loan-without-instalments");
        clerk.check(shownBox()->text().startsWith(QStringLiteral("Kredit ne bo odtegnil nobenega obroka")),
                    "the box says " + shownBox()->text());
        clerk.check(db_->store().count(KREDIT::table()) == 1, "the loan is not stored");
        pressKey("Return");
    });
    clerk.then(
        "the form closed, the list holds the keyboard",
        [&] { return !shownBox() && !form && list && inside(QApplication::focusWidget(), list); },
        [&] {
            clerk.check(boxes.shown == 1, QStringLiteral("%1 boxes showed").arg(boxes.shown));
            pressKey("alt+z");   // "Zapri"
        });
    clerk.then("the list closed", [&] { return !list || !list->isOpen(); });
    RUN_CLERK(clerk);
    KREDIT k;
    mz::Cursor c = db_->store().read(KREDIT::KEY_DELAVEC);
    QVERIFY(c.next(k));
    QCOMPARE(k.DELAVEC, fixtures::kWorkerLoan);
    QCOMPARE(int(k.STEVILOOBROKOV1), 0);
}

QTEST_MAIN(KeyboardTest)
// The worker's form over a contract pay stored as "abc" (a hand edit, an import): opened
// from the worker list with Return, the box naming the field and what is stored comes up
// over the form with the keyboard; answered, the keyboard is in that field, which shows
// "abc"; F2 refuses it with the box again and gives the keyboard back; the 0 the clerk
// types over it is stored (never "abc" kept for a 0 read from it), and the form closes.
void KeyboardTest::theWorkerFormNamesAValueItCannotReadAsItOpensAndTakesTheClerksZero()
{
    const QString label = QStringLiteral("»Pogodbena bruto plača za polni delovni čas«");
    auto stored = [&] {
        QSqlQuery q = db_->store().exec(
            QStringLiteral("SELECT typeof(POGODBABTO) || ':' || POGODBABTO FROM DELAVCI WHERE ID = 1"));
        return q.next() ? q.value(0).toString() : QString();
    };
    db_->store().exec(QStringLiteral("UPDATE DELAVCI SET POGODBABTO = 'abc' WHERE ID = 1"));
    QPointer<Window> list, form;
    list::ListWidget *rows = nullptr;
    QLineEdit *pay = nullptr;
    BoxCounter boxes;
    WindowUnderFirstBox under(*frame_, QStringLiteral("F_DELAVCI"));
    Clerk clerk;
    auto boxUp = [] { return shownBox() && QApplication::activeWindow() == shownBox(); };
    clerk.then(
        "the worker list opens", [] { return true; },
        [&] {
            list = frame_->launch(QStringLiteral("VALDELAVEC"));
            rows = list ? list->findChild<list::ListWidget *>() : nullptr;
        });
    clerk.then(
        "the list forward", [&] { return rows && list->isActiveWindow(); },
        [&] {
            rows->setCurrentRow(0); // worker 1
            rows->view()->setFocus();
        });
    clerk.then(
        "Return on worker 1", [&] { return QApplication::focusWidget() == rows->view(); }, [&] { pressKey("Return"); });
    clerk.then("the box naming the field holds the keyboard", boxUp, [&] {
        // over the form whose field it names, never before the form is there
        clerk.check(under.seen && under.shown, "the box showed before the form");
        shot("worker-form-unreadable");
        clerk.check(shownBox()->text().contains(label) && shownBox()->text().contains(QStringLiteral("»abc«")),
                    "the box says " + shownBox()->text());
        pressKey("Return");
    });
    clerk.then(
        "the keyboard in the field, as stored",
        [&] {
            form = frame_->windows().isEmpty() ? nullptr : frame_->windows().last();
            auto *f = qobject_cast<Form *>(form.data());
            pay = f && f->procedure() == QLatin1String("F_DELAVCI") ? editorOf(f, "POGODBABTO") : nullptr;
            return !shownBox() && pay && QApplication::focusWidget() == pay;
        },
        [&] {
            clerk.check(pay->text() == QStringLiteral("abc"), "the field shows " + pay->text());
            pressKey("F2");
        });
    clerk.then("F2 refused with the box", boxUp, [&] {
        clerk.check(shownBox()->text().contains(label) && shownBox()->text().contains(QStringLiteral("»abc«")),
                    "the box says " + shownBox()->text());
        pressKey("Return");
    });
    clerk.then(
        "the keyboard back in the field", [&] { return !shownBox() && QApplication::focusWidget() == pay; },
        [&] {
            clerk.check(stored() == QStringLiteral("text:abc"), "the row was written over: " + stored());
            pressKey("ctrl+a");
            typeKeys("0");
            pressKey("F2");
        });
    clerk.then(
        "saved and closed, the list back", [&] { return !form && list && list->isActiveWindow(); },
        [&] {
            clerk.check(stored() == QStringLiteral("integer:0"), "the row holds " + stored());
            clerk.check(boxes.shown == 2, QStringLiteral("%1 boxes showed").arg(boxes.shown));
        });
    RUN_CLERK(clerk);
    QVERIFY(QTest::qWaitFor([&] { return closeAll(); }));
}

#include "keyboard_test.moc"
