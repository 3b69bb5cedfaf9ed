// The pay-slip run's window over the test company: the fields it opens with, the
// month it refuses (no header, the sheet of another month), the question when the
// month has slips ("Ne" changes nothing), and a run with its progress and the final
// message after the commit.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "payroll/sheet.h"
#include "payslips/run.h"
#include "payslips/ui/izdelavavudar.h"
#include "platform/store/database.h"
#include "platform/ui/datefield.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace mz;
using payslips::ui::W_Izdelava_Vudar;

namespace {

constexpr int kYear = 2012, kMonth = 6;

// The company's data folder with June 2012 calculated on the sheet: a header and a row
// for each of the five workers (one of them inactive), and no slips.
fixtures::CompanyDatabase &freshFolder() { return fixtures::CompanyDatabase::freshCalculatedMonth(kYear, kMonth); }
qint64 slips(fixtures::CompanyDatabase &data) { return data.store().count(LISTA::table()); }

} // namespace

class PayslipWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheWorkingPeriodAndItsPayDate();
    void aFurtherRunIsDatedAsThePayMonthItsHeaderNames();
    void refusesAMonthWithoutHeaderOrCalculation();
    void slipsThereAnsweredNoChangeNothing();
    void aRunCountsTheSheetAndClosesAfterTheCommit();
    void thePaymentDateIsTypedAsAClerkTypesIt();
    void registeredByName();
};

// The pay date proposed lies in the month after the working month, whatever the clock.
void PayslipWindowTest::opensWithTheWorkingPeriodAndItsPayDate()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Context ctx(data.store());
    QPointer<W_Izdelava_Vudar> w = new W_Izdelava_Vudar(ctx);
    QVERIFY(w->open());
    QCOMPARE(w->windowTitle(), QString("Izdelava plače"));
    QCOMPARE(w->yearEdit()->text(), QString("2012"));
    QCOMPARE(w->monthEdit()->text(), QString("6"));
    QCOMPARE(w->dateEdit()->date(), QDate(2012, 7, 31));
    // Another month typed: the pay date follows it until the clerk types one of his own.
    w->monthEdit()->setText("9");
    emit w->monthEdit()->editingFinished();
    QCOMPARE(w->dateEdit()->date(), QDate(2012, 10, 31));
    w->dateEdit()->setDate(QDate(2012, 10, 15));
    w->monthEdit()->setText("8");
    emit w->monthEdit()->editingFinished();
    QCOMPARE(w->dateEdit()->date(), QDate(2012, 10, 15));
    w->monthEdit()->setText("6");
    QVERIFY(w->periodEdit()->text().isEmpty());
    QVERIFY(!w->testRunBox()->isChecked());
    QCOMPARE(w->okButton()->text(), QString("F2 &OK"));
    QCOMPARE(w->cancelButton()->text(), QString("F10 &Prekini"));
    w->finish(RequestCancelled);
}

// A holiday allowance numbered past 12 is paid with the pay of the month its header
// names ("Leto plače", "Mesec plače"): its pay date is that month's, never January of
// the next year; a further run naming no month (or one of another year) keeps the days
// of its year and the January after.
void PayslipWindowTest::aFurtherRunIsDatedAsThePayMonthItsHeaderNames()
{
    fixtures::CompanyDatabase &data = freshFolder();
    const struct {
        int month;
        int payYear, payMonth;
        QDate date;
    } cases[] = {
        {13, 2012, 6, QDate(2012, 7, 31)},   // the allowance with June's pay
        {14, 2012, 10, QDate(2012, 11, 30)}, // its second part with October's
        {15, 2011, 12, QDate(2012, 1, 31)},  // with December's pay before, paid in January
        {16, 0, 0, QDate(2013, 1, 31)},      // no pay month named
        {17, 2010, 6, QDate(2013, 1, 31)},   // a pay month of another year
    };
    for (const auto &c : cases) {
        PLACA h;
        h.LETO = kYear;
        h.MESEC = quint8(c.month);
        h.TIP = 2;
        h.LETOPLACE = c.payYear;
        h.MESECPLACE = quint8(c.payMonth);
        data.store().add(h);
    }
    Context ctx(data.store());
    QPointer<W_Izdelava_Vudar> w = new W_Izdelava_Vudar(ctx);
    QVERIFY(w->open());
    for (const auto &c : cases) {
        w->monthEdit()->setText(QString::number(c.month));
        emit w->monthEdit()->editingFinished();
        QCOMPARE(w->dateEdit()->date(), c.date);
    }
    w->finish(RequestCancelled);
}

void PayslipWindowTest::refusesAMonthWithoutHeaderOrCalculation()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<W_Izdelava_Vudar> w = new W_Izdelava_Vudar(ctx);
    QVERIFY(w->open());
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);

    w->monthEdit()->setText("7");
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].caption, payslips::runCaption());
    QCOMPARE(messages.messages()[0].text, payslips::noHeaderText({kYear, 7}));
    QCOMPARE(messages.messages()[0].buttons, int(YesButton));

    // June's header is there, but the sheet holds May's calculation.
    payroll::recordSheetPeriod(data.store(), kYear, 5, payroll::SheetState::Calculated);
    w->monthEdit()->setText("6");
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 2);
    QVERIFY(messages.messages()[1].text.contains("Mesec: 5"));

    QCOMPARE(done.count(), 0);
    QVERIFY(w->isOpen());
    QCOMPARE(slips(data), qint64(0));
    w->finish(RequestCancelled);
}

void PayslipWindowTest::slipsThereAnsweredNoChangeNothing()
{
    fixtures::CompanyDatabase &data = fixtures::CompanyDatabase::freshMonthWithSlips(kYear, kMonth);
    QCOMPARE(slips(data), qint64(4));

    Context ctx(data.store());
    MessageRecorder messages([](const Message &) { return NoAnswerButton; });
    QPointer<W_Izdelava_Vudar> w = new W_Izdelava_Vudar(ctx);
    QVERIFY(w->open());
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    w->dateEdit()->setDate(QDate(2012, 7, 10));
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, payslips::slipsExistText({kYear, kMonth}));
    QCOMPARE(messages.messages()[0].defaultButton, NoAnswerButton);
    QCOMPARE(done.count(), 0);
    QVERIFY(w->isOpen());

    LISTA l;
    l.LETO = kYear;
    l.MESEC = kMonth;
    l.ID = 1;
    QVERIFY(data.store().fetch(LISTA::KEY_LETOMESEC, l));
    QCOMPARE(l.DATUMNAKAZILA, QDate(2012, 7, 5));
    w->finish(RequestCancelled);
}

void PayslipWindowTest::aRunCountsTheSheetAndClosesAfterTheCommit()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Context ctx(data.store());
    QPointer<W_Izdelava_Vudar> w = fixtures::openShown(new W_Izdelava_Vudar(ctx));
    QVERIFY(w);
    w->periodEdit()->setText("junij 2012");
    int counter = -1;
    qint64 slipsAtMessage = -1;
    const fixtures::BatchRun run = fixtures::runFromOk<W_Izdelava_Vudar>(
        *w,
        [&](const Message &) {
            slipsAtMessage = slips(data); // read on another connection: only committed rows
            return OkButton;
        },
        [&](W_Izdelava_Vudar &window) { counter = window.local().STEVEC; });
    QCOMPARE(run.jobs, 1);
    QCOMPARE(int(run.result.outcome), int(JobResult::Done));
    QCOMPARE(run.progress, QString("4 / 4")); // every row of the sheet
    QCOMPARE(counter, 4);
    QCOMPARE(run.barMaximum, 4);
    QCOMPARE(run.messages.size(), 1);
    QCOMPARE(run.messages[0].caption, payslips::doneCaption());
    QCOMPARE(run.messages[0].text, payslips::doneText());
    QVERIFY(run.messages[0].beep);
    QCOMPARE(slipsAtMessage, qint64(4));
    QCOMPARE(run.finished, QList<int>{RequestCompleted});
    // the run was given the program's company: its name stands in the returns fields
    PLACA h;
    h.LETO = kYear;
    h.MESEC = kMonth;
    QVERIFY(data.store().fetch(PLACA::KEY_LETOMESEC, h));
    QCOMPARE(h.REK1_001, QString("Kovinar d.o.o."));
}

void PayslipWindowTest::thePaymentDateIsTypedAsAClerkTypesIt()
{
    // Clicked into and typed over, with or without the dots; a day that does not exist
    // is refused naming the field. July has no header, so no run starts.
    const struct { const char *typed; QDate date; } cases[] = {
        {"10.08.2012", QDate(2012, 8, 10)},
        {"10082012", QDate(2012, 8, 10)},
        {"31.02.2012", QDate()},
    };
    for (const auto &c : cases) {
        fixtures::CompanyDatabase &data = freshFolder();
        Context ctx(data.store());
        MessageRecorder messages;
        QPointer<W_Izdelava_Vudar> w = fixtures::openShown(new W_Izdelava_Vudar(ctx));
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->monthEdit()->setText("7");
        QLineEdit *date = w->dateEdit();
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() / 3, date->height() / 2));
        QTRY_COMPARE(date->selectedText(), date->text());
        QTest::keyClicks(date, c.typed);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(w->local().DATUMIZPLACILA, c.date);
        QCOMPARE(messages.messages().size(), 1);
        if (c.date.isValid())
            QCOMPARE(messages.messages()[0].text, payslips::noHeaderText({kYear, 7}));
        else
            QVERIFY(messages.messages()[0].text.contains(QStringLiteral("»Datum izplačila«")));
        QCOMPARE(slips(data), qint64(0));
        w->finish(RequestCancelled);
    }
}

void PayslipWindowTest::registeredByName()
{
    fixtures::CompanyDatabase &data = freshFolder();
    payslips::ui::registerProcedures();
    Context ctx(data.store());
    QVERIFY(procedures::has("W_Izdelava_Vudar"));
    QVERIFY(procedures::has("W_Brisanje_Vudar"));
    std::unique_ptr<Window> w(procedures::create("W_Izdelava_Vudar", ctx));
    QVERIFY(w);
    QCOMPARE(w->procedure(), QString("W_Izdelava_Vudar"));
}

QTEST_MAIN(PayslipWindowTest)
#include "izdelavavudar_test.moc"
