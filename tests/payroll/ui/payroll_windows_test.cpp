// The pay-run header form and the month preparation's window over the test company:
// the hours from the days, the refusals that keep the form open, the "Regres" group,
// the preparation as a batch job with the header form asked for when missing.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/run_rows.h"
#include "fixtures/windows.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "payroll/sheet.h"
#include "payroll/ui/novaplaca.h"
#include "payroll/ui/placapodatki.h"
#include "platform/store/database.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace mz;
using payroll::ui::W_Nova_Placa;
using payroll::ui::W_Placa_Podatki;

namespace {

// The company's data folder; every test starts without headers and rows, in March 2012.
struct Folder {
    // Null until fresh() assigns it, so the accessors below work only on a Folder obtained through
    // fresh().
    fixtures::CompanyDatabase *company = nullptr;

    // The Folder is a function-level static, so every call resets and returns the same object, and
    // a reference kept from an earlier call sees the new state. Call it first in a test, before a
    // Context is made on its store.
    static Folder &fresh()
    {
        static Folder f;
        f.company = &fixtures::CompanyDatabase::fresh({&PLACA::table(), &OBRACUN::table(), &OBRACUNSTANJE::table()});
        // The working period is global and outlives a test: preparationAsksForTheMissingHeader
        // ends with month 5. Without this reset the windows of the next test would open on the
        // wrong month.
        GLO::LETO = 2012;
        GLO::MESEC = 3;
        return f;
    }
    Store &store() { return company->store(); }
    qint64 headers() { return store().count(PLACA::table()); }
    qint64 rows() { return store().count(OBRACUN::table()); }
};

// The cast gives null for an editor that is not a QLineEdit, and callers use the result without a
// check. Use it for text fields only; the radio buttons of "TIP" go through chooseKind.
QLineEdit *edit(Form &f, const char *field) { return qobject_cast<QLineEdit *>(f.field(field).editor()); }


// The index is the button's position from zero, not the stored TIP: an untouched form stores TIP
// 1, and index 2 is stored as 3. A real click is used so that the form reacts as it does to the
// user, showing or hiding the allowance group.
void chooseKind(Form &f, int index)
{
    auto buttons = f.field("TIP").editor()->findChildren<QRadioButton *>();
    QTest::mouseClick(buttons.at(index), Qt::LeftButton);
}

// Runs `act` on the header form once it shows, from inside the call.
int callHeaderForm(Window &caller, int year, int month, std::function<void(W_Placa_Podatki &)> act)
{
    // The return value is that of the form's own call: 1 once OK has stored the header, 0 after
    // Cancel. Each `act` passed here therefore ends with a click on one of the two buttons. Checks
    // that fail inside `act` leave only the lambda, so the test body goes on after the call.
    return fixtures::onWindow<W_Placa_Podatki>([&] { return W_Placa_Podatki::call(caller, year, month); }, act);
}

} // namespace

// The slots share no data except the globals, since each begins with Folder::fresh(). Qt Test runs
// every private slot as a test, apart from the one ending in _data, which supplies the rows for
// the slot of the same name.
class PayrollWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void headerFromDays();
    void zeroHoursKeepsTheFormOpen();
    void duplicatePeriodIsRefused();
    void totalHoursByHand();
    void holidayAllowanceGroupFollowsTheKind();
    void preparationWindowRunsTheJob();
    void preparationAsksBeforeReplacingEnteredHours();
    void preparationAsksForTheMissingHeader_data();
    void preparationAsksForTheMissingHeader();
    void registeredByName();
};

void PayrollWindowsTest::headerFromDays()
{
    Folder &data = Folder::fresh();
    Context ctx(data.store());
    Window caller("T_Test", ctx);
    caller.open();
    const int result = callHeaderForm(caller, 2012, 11, [](W_Placa_Podatki &f) {
        // opens with November 2012's 22 weekdays, 1 November among them, 8 hours a day,
        // and the general relief of 2012
        QCOMPARE(edit(f, "LETO")->text(), QString("2012"));
        QCOMPARE(edit(f, "MESEC")->text(), QString("11"));
        QCOMPARE(edit(f, "STEVILODNI")->text(), QString("22"));
        QCOMPARE(edit(f, "DNIPRAZNIKI")->text(), QString("1"));
        // Working days are the weekdays less the holidays, 22 - 1 = 21, and the hours follow at 8
        // a day: 22 * 8 = 176 in total, 1 * 8 = 8 for holidays, 176 - 8 = 168 for work.
        QCOMPARE(edit(f, "DNIDELO")->text(), QString("21"));
        QCOMPARE(edit(f, "STEVILOUR")->text(), QString("176"));
        QCOMPARE(edit(f, "UREPRAZNIKI")->text(), QString("8"));
        QCOMPARE(edit(f, "UREDELO")->text(), QString("168"));
        QCOMPARE(edit(f, "SPLOSNAOLAJSAVAZNESEK")->text(), QString("269,04"));
        // The total is derived from the days here, so it cannot be typed. totalHoursByHand covers
        // the setting that unlocks it.
        QVERIFY(edit(f, "STEVILOUR")->isReadOnly());
        f.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_Placa_Podatki.png"));
        fixtures::typeInto(f, "STEVILODNI", "21");
        fixtures::typeInto(f, "DNIPRAZNIKI", "2");
        // Typing the days works everything out again at once, before OK: 21 * 8 = 168 in total, 2
        // * 8 = 16 for holidays, 21 - 2 = 19 working days and 168 - 16 = 152 working hours.
        QCOMPARE(edit(f, "STEVILOUR")->text(), QString("168"));
        QCOMPARE(edit(f, "UREPRAZNIKI")->text(), QString("16"));
        QCOMPARE(edit(f, "DNIDELO")->text(), QString("19"));
        QCOMPARE(edit(f, "UREDELO")->text(), QString("152"));
        QCOMPARE(edit(f, "PROCENTPRISPEVKOVIZBOD")->text(), QString("22,100%"));
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    // Read back from the store, so the checks below cover what OK saved and not merely what the
    // form displayed.
    const PLACA p = fixtures::storedHeader(data.store(), 2012, 11);
    QCOMPARE(p.LETO, 2012);
    QCOMPARE(int(p.STEVILOUR), 168);
    QCOMPARE(int(p.UREPRAZNIKI), 16);
    QCOMPARE(int(p.DNIDELO), 19);
    QCOMPARE(int(p.UREDELO), 152);
    QCOMPARE(int(p.TIP), 1);
    QCOMPARE(QString(p.VRSTAIZPLACILA), QString("R"));
    QVERIFY(Decimal(p.REGRESBREZ).isZero());   // September's average wage is not carried
    QCOMPARE(Decimal(p.SPLOSNAOLAJSAVAZNESEK), Decimal::parse("269.04"));
    // the caller's buffer holds the row as added
    QCOMPARE(ctx.buf<PLACA>().rowId, p.rowId);
}

void PayrollWindowsTest::zeroHoursKeepsTheFormOpen()
{
    Folder &data = Folder::fresh();
    Context ctx(data.store());
    Window caller("T_Test", ctx);
    caller.open();
    MessageRecorder messages;
    const int result = callHeaderForm(caller, 2012, 3, [&](W_Placa_Podatki &f) {
        fixtures::typeInto(f, "STEVILODNI", "0");
        QCOMPARE(edit(f, "STEVILOUR")->text(), QString("0"));
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
        QVERIFY(f.isOpen());
        // This refusal is silent, unlike the duplicate period's. The only sign for the user is the
        // focus moving to the total hours, which is why the focus is checked next.
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(f.focusWidget(), f.field("STEVILOUR").editor());
        QCOMPARE(data.headers(), qint64(0));
        // The refused OK left the form open, so it takes Cancel to end the call, with result 0.
        QTest::mouseClick(f.cancelButton(), Qt::LeftButton);
    });
    QCOMPARE(result, 0);
    QCOMPARE(data.headers(), qint64(0));
    // cancelling gives the caller its buffer back
    QCOMPARE(ctx.buf<PLACA>().LETO, 2012);
    QCOMPARE(int(ctx.buf<PLACA>().MESEC), 3);
    QCOMPARE(int(ctx.buf<PLACA>().STEVILOUR), 0);
}

void PayrollWindowsTest::duplicatePeriodIsRefused()
{
    Folder &data = Folder::fresh();
    PLACA existing;
    existing.LETO = 2012;
    existing.MESEC = 2;
    // A figure the form would not come up with itself: March 2012 has 22 weekdays, which gives 176
    // hours. Finding 160 at the end proves that the refused OK did not write over February's row.
    existing.STEVILOUR = 160;
    data.store().add(existing);
    Context ctx(data.store());
    Window caller("T_Test", ctx);
    caller.open();
    MessageRecorder messages;
    const int result = callHeaderForm(caller, 2012, 3, [&](W_Placa_Podatki &f) {
        fixtures::typeInto(f, "MESEC", "2");   // the month fields can still be clicked into
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
        QVERIFY(f.isOpen());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, W_Placa_Podatki::duplicateText(2012, 2));
        // a month of its own is added
        fixtures::typeInto(f, "MESEC", "4");
        // The same form is used again after the refusal, without reopening. Result 1 and two
        // headers, February's and April's, show that the refused attempt left nothing behind.
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(data.headers(), qint64(2));
    QCOMPARE(int(fixtures::storedHeader(data.store(), 2012, 2).STEVILOUR), 160);   // untouched
    QCOMPARE(fixtures::storedHeader(data.store(), 2012, 4).LETO, 2012);
}

void PayrollWindowsTest::totalHoursByHand()
{
    Folder &data = Folder::fresh();
    // Set before the form opens, because it decides whether the total hours can be edited.
    // Folder::fresh() does not reset this global, so the test has to put it back itself.
    GLO::FIKSNOSTEVILOUR = QStringLiteral("1");
    Context ctx(data.store());
    Window caller("T_Test", ctx);
    caller.open();
    MessageRecorder messages;
    const int result = callHeaderForm(caller, 2012, 3, [&](W_Placa_Podatki &f) {
        QVERIFY(!edit(f, "STEVILOUR")->isReadOnly());
        fixtures::typeInto(f, "STEVILOUR", "150");
        fixtures::typeInto(f, "STEVILODNI", "21");
        fixtures::typeInto(f, "DNIPRAZNIKI", "1");
        // With the total entered by hand, typing the days no longer replaces it by 21 * 8 = 168.
        // Only the split follows: 150 - 1 * 8 = 142 working hours.
        QCOMPARE(edit(f, "STEVILOUR")->text(), QString("150"));
        QCOMPARE(edit(f, "UREDELO")->text(), QString("142"));
        // more holidays than days cannot be stored in the header's fields
        fixtures::typeInto(f, "DNIPRAZNIKI", "25");
        // 25 holidays against 21 days would give 21 - 25 = -4 working days. OK answers with one
        // message and keeps the form open, so the holidays can be corrected below.
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
        QVERIFY(f.isOpen());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, W_Placa_Podatki::outOfRangeText());
        fixtures::typeInto(f, "DNIPRAZNIKI", "1");
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    // Restored before the first check in the test body, since a failing QCOMPARE returns at once
    // and would leave the setting on for the tests that follow.
    GLO::FIKSNOSTEVILOUR = QStringLiteral("0");
    QCOMPARE(result, 1);
    QCOMPARE(int(fixtures::storedHeader(data.store(), 2012, 3).STEVILOUR), 150);
    QCOMPARE(int(fixtures::storedHeader(data.store(), 2012, 3).UREDELO), 142);
}

void PayrollWindowsTest::holidayAllowanceGroupFollowsTheKind()
{
    Folder &data = Folder::fresh();
    Context ctx(data.store());
    Window caller("T_Test", ctx);
    caller.open();
    // Month 13 is accepted as a period of its own, so a header's month is not limited to the
    // calendar's twelve.
    callHeaderForm(caller, 2012, 13, [](W_Placa_Podatki &f) {
        // isHidden() tells whether the group itself was hidden, whatever the state of its parents,
        // so the check does not depend on the form being visible on screen.
        QVERIFY(f.holidayAllowanceGroup()->isHidden());
        chooseKind(f, 1);   // "Regres"
        QVERIFY(!f.holidayAllowanceGroup()->isHidden());
        // as on the list's header form
        QCOMPARE(f.field("PROCENTDOHODNINE").editor()->toolTip(), payroll::averageTaxPercentTip());
        QCOMPARE(f.field("PROCENTREGRESA").editor()->toolTip(), payroll::allowancePercentTip());
        chooseKind(f, 0);
        QVERIFY(f.holidayAllowanceGroup()->isHidden());
        chooseKind(f, 2);   // "Drugi del regresa"
        QVERIFY(!f.holidayAllowanceGroup()->isHidden());
        fixtures::typeInto(f, "ZNESEKREGRESA", "700,00");
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    const PLACA p = fixtures::storedHeader(data.store(), 2012, 13);
    QCOMPARE(int(p.TIP), 3);
    QCOMPARE(Decimal(p.ZNESEKREGRESA), Decimal::parse("700"));
}

void PayrollWindowsTest::preparationWindowRunsTheJob()
{
    Folder &data = Folder::fresh();
    PLACA h;
    h.LETO = 2012;
    h.MESEC = 3;
    // The new header is primed first and the days are set afterwards, so that 21 and 1 stand.
    // applyHoursFromDays comes last because it reads them: 21 * 8 = 168 hours and 21 - 1 = 20
    // working days, the figures the window must show.
    payroll::primeNewHeader(data.store(), h, payroll::HeaderSettings::current());
    h.STEVILODNI = 21;
    h.DNIPRAZNIKI = 1;
    payroll::applyHoursFromDays(h, payroll::HeaderSettings::current());
    data.store().add(h);
    GLO::LETO = 2012;
    GLO::MESEC = 3;

    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<W_Nova_Placa> w = new W_Nova_Placa(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->yearEdit()->text(), QString("2012"));
    QCOMPARE(w->monthEdit()->text(), QString("3"));
    QCOMPARE(w->shownHeaderValue("STEVILOUR"), QString("168"));
    QCOMPARE(w->shownHeaderValue("DNIDELO"), QString("20"));
    QCOMPARE(w->shownHeaderValue("SPLOSNAOLAJSAVAZNESEK"), QString("269,04"));
    QVERIFY(w->noHeaderLabel()->isHidden());
    // another month says that it has no header, its figures blank rather than zeros
    w->monthEdit()->setText("4");
    // setText() does not emit editingFinished, so the signal is sent by hand to make the window
    // look up the header of the new month.
    emit w->monthEdit()->editingFinished();
    QCOMPARE(w->shownHeaderValue("STEVILOUR"), QString());
    QVERIFY(!w->noHeaderLabel()->isHidden());
    QCOMPARE(w->noHeaderLabel()->text(), QStringLiteral("Podatkov o plači za 04/2012 še ni (Plače › Podatki o plači)."));
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_Nova_Placa_brez_podatkov.png"));
    // OK asks before the header's form; No prepares nothing and leaves the window open
    {
        // The question reaches this inner recorder and not `messages`, which is still expected to
        // be empty after the block.
        MessageRecorder no([](const Message &) { return NoAnswerButton; });
        const qint64 rowsBefore = data.rows();
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(no.messages().size(), 1);
        QCOMPARE(no.messages()[0].text, payroll::noHeaderQuestion(2012, 4));
        QVERIFY(!w->isRunning());
        QVERIFY(!w->hasEnded());
        QCOMPARE(data.rows(), rowsBefore);
        // Answering No leaves the working period at March although the window shows April. Once
        // the question is answered Yes the period does change, even if the header form is then
        // cancelled.
        QCOMPARE(data::workingPeriod(), (data::Period{2012, 3}));
    }
    // a month past 255 is no period (not March's header by its low byte), month 0 and
    // year 0 neither; none of them warns before OK
    const struct { const char *year, *month; } notPeriods[] = {{"2012", "259"}, {"2012", "0"}, {"0", "3"}};
    // 259 is 256 + 3, so cut down to one byte it would read as month 3 and show March's 168 hours.
    // In each case the figures must be blank and the label hidden too, as it speaks only of real
    // periods without a header.
    for (const auto &[year, month] : notPeriods) {
        w->yearEdit()->setText(year);
        w->monthEdit()->setText(month);
        emit w->monthEdit()->editingFinished();
        QCOMPARE(w->shownHeaderValue("STEVILOUR"), QString());
        QVERIFY(w->noHeaderLabel()->isHidden());
    }
    QVERIFY(messages.messages().isEmpty());
    // Back to the month that has a header, so that OK goes straight to the job without asking.
    w->yearEdit()->setText("2012");
    w->monthEdit()->setText("3");
    emit w->monthEdit()->editingFinished();

    // Starts at -1 so that a callback that never ran cannot be mistaken for a count of zero.
    int counter = -1;
    const fixtures::BatchRun run =
        fixtures::runFromOk<W_Nova_Placa>(*w, {}, [&](W_Nova_Placa &window) { counter = window.local().STEVEC; });
    QCOMPARE(run.jobs, 1);
    QCOMPARE(int(run.result.outcome), int(JobResult::Done));
    QCOMPARE(counter, fixtures::kActiveWorkers);
    QCOMPARE(run.finished, QList<int>{RequestCompleted});
    QCOMPARE(run.messages.size(), 1);
    QCOMPARE(run.messages[0].caption, payroll::preparationDoneCaption());
    QCOMPARE(run.messages[0].text, payroll::preparationDoneText());
    QVERIFY(run.messages[0].beep);
    // One calculation row for each active worker, the same number as the window's own counter.
    QCOMPARE(data.rows(), qint64(fixtures::kActiveWorkers));
    QCOMPARE(payroll::sheetPeriod(data.store()).state, payroll::SheetState::Prepared);
}

// "F5 Nova plača" run again over a month with entered leave hours: the window asks;
// "No" starts no job, keeps the hours and leaves the window open; "Yes" prepares.
void PayrollWindowsTest::preparationAsksBeforeReplacingEnteredHours()
{
    Folder &data = Folder::fresh();
    PLACA h;
    h.LETO = 2012;
    h.MESEC = 3;
    payroll::primeNewHeader(data.store(), h, payroll::HeaderSettings::current());
    h.STEVILODNI = 21;
    h.DNIPRAZNIKI = 1;
    payroll::applyHoursFromDays(h, payroll::HeaderSettings::current());
    data.store().add(h);
    {
        // The first preparation is run directly, without a window, and in a context of its own
        // that is gone before the windows below create theirs.
        Context prep(data.store());
        QCOMPARE(int(payroll::prepareMonth(prep, 2012, 3).outcome), int(payroll::PreparationResult::Done));
    }
    OBRACUN loan;
    loan.ID = fixtures::kWorkerLoan;
    // The whole row is fetched by its ID before one field is changed, so that put() stores the
    // other prepared values as they were.
    QVERIFY(data.store().fetch(OBRACUN::KEY_ID, loan));
    loan.K010_URE = 16;
    data.store().put(loan);

    // No has to come first. It keeps the 16 hours, so the second pass still has something to ask
    // about; Yes sets them to zero, and a No pass after it would meet no question.
    for (bool yes : {false, true}) {
        Context ctx(data.store());
        MessageRecorder messages([yes](const Message &m) {
            // Yes or No is given only to a message that offers Yes. The closing message of a
            // finished job has no such button and gets OK.
            return (m.buttons & YesButton) ? (yes ? YesButton : NoAnswerButton) : OkButton;
        });
        QPointer<W_Nova_Placa> w = new W_Nova_Placa(ctx);
        QVERIFY(w->open());
        w->show();
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QSignalSpy finished(w.data(), &Window::finished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QVERIFY(!messages.messages().isEmpty());
        const Message &question = messages.messages().first();
        QVERIFY(question.buttons & YesButton);
        QVERIFY(question.text.contains(QStringLiteral("Zupan Ana")));
        QVERIFY(question.text.contains(QStringLiteral("2012-03")));
        OBRACUN now;
        now.ID = fixtures::kWorkerLoan;
        if (!yes) {
            // The job ends only after the click has returned, so a zero count right away would
            // prove little. Running the event loop for a moment gives a wrongly started job time
            // to show itself.
            QTest::qWait(50);
            QCOMPARE(done.count(), 0);
            QCOMPARE(finished.count(), 0);
            QCOMPARE(messages.messages().size(), 1);
            QVERIFY(data.store().fetch(OBRACUN::KEY_ID, now));
            QCOMPARE(Decimal(now.K010_URE), Decimal(16));
            // After No the window is still open, so this pass closes and deletes it itself before
            // the next one opens another over the same rows.
            w->close();
            delete w.data();
            continue;
        }
        // Waits in the event loop until the job has reported its end; the checks below rely on
        // that.
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(int(done[0][0].value<JobResult>().outcome), int(JobResult::Done));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(messages.messages().last().text, payroll::preparationDoneText());
        QVERIFY(data.store().fetch(OBRACUN::KEY_ID, now));
        QVERIFY(now.K010_URE.isZero());
    }
}

void PayrollWindowsTest::preparationAsksForTheMissingHeader_data()
{
    // The column name must match the variable name in QFETCH, which looks the value up by it.
    QTest::addColumn<bool>("confirm");
    QTest::newRow("header added") << true;
    QTest::newRow("header form cancelled") << false;
}

void PayrollWindowsTest::preparationAsksForTheMissingHeader()
{
    QFETCH(bool, confirm);
    Folder &data = Folder::fresh();
    GLO::LETO = 2012;
    GLO::MESEC = 3;
    Context ctx(data.store());
    // "Yes" to the question before the header's form
    MessageRecorder messages([](const Message &m) { return (m.buttons & YesButton) ? YesButton : effectiveDefault(m); });
    QPointer<W_Nova_Placa> w = new W_Nova_Placa(ctx);
    QVERIFY(w->open());
    w->show();
    w->monthEdit()->setText("5");
    emit w->monthEdit()->editingFinished();

    // Both spies are attached before the click, as signals sent earlier than that would not be
    // counted.
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QSignalSpy finished(w.data(), &Window::finished);
    // callHeaderForm is not used here, because the preparation window opens the header form itself
    // from within the click on OK. The click returns only after the form has been dealt with.
    fixtures::onWindow<W_Placa_Podatki>([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); },
                                        [&](W_Placa_Podatki &form) {
                                            // The form opens on the month typed into the window,
                                            // 5, and not on the working period's month 3 set at
                                            // the start.
                                            QCOMPARE(edit(form, "MESEC")->text(), QString("5"));
                                            if (confirm)
                                                QTest::mouseClick(form.okButton(), Qt::LeftButton);
                                            else
                                                QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
                                        });
    QCOMPARE(GLO::MESEC.get(), 5);   // the working period is set either way

    if (confirm) {
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(data.headers(), qint64(1));
        QCOMPARE(data.rows(), qint64(fixtures::kActiveWorkers));
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages()[0].text, payroll::noHeaderQuestion(2012, 5));
        QCOMPARE(messages.messages()[1].caption, payroll::preparationDoneCaption());
    } else {
        QCOMPARE(done.count(), 0);
        // Cancelling the header form ends the preparation window as well, without a job. Answering
        // No to the question before it leaves the window open.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(data.headers(), qint64(0));
        QCOMPARE(data.rows(), qint64(0));
        // The question and then the notice of the interruption, which has no caption. With the
        // header added, the second message is the closing one of the job.
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages()[1].caption, QString());
        QCOMPARE(messages.messages()[1].text, QString("Vnos podatkov o plači je bil prekinjen!"));
    }
}

void PayrollWindowsTest::registeredByName()
{
    Folder &data = Folder::fresh();
    // Must come before the lookups below, which find the windows by the names registered here.
    payroll::ui::registerProcedures();
    Context ctx(data.store());
    for (const char *name : {"W_Placa_Podatki", "W_Nova_Placa"}) {
        QVERIFY2(procedures::has(name), name);
        // The pointer owns the window and deletes it at the end of each pass. The window is only
        // created, not opened, so no header is needed.
        std::unique_ptr<Window> w(procedures::create(name, ctx));
        QVERIFY(w);
        QCOMPARE(w->procedure(), QString(name));
    }
}

// Supplies main() with an application object, which widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PayrollWindowsTest)
#include "payroll_windows_test.moc"
