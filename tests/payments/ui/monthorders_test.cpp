// The month's payment-order window over the test company: the fields it opens with
// (and its picture), a month it cannot prepare (mistyped, without pay slips, its
// orders unreadable: told so, nothing written), a run that ends with the message, the
// count and the total after the commit, a second preparation of the month that asks
// first ("Ne" writes nothing), and the dates: proposed as the month's payment date,
// typed as a clerk types them.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "payments/ui/monthorders.h"
#include "platform/store/database.h"
#include "platform/ui/headerband.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace mz;
using payments::ui::W_Priprava_Virman;

namespace {

constexpr int kYear = 2012, kMonth = 6;

// The company's data folder with June 2012's pay slips made for its five workers (the
// inactive one gets none) and no payment orders.
fixtures::CompanyDatabase &freshFolder()
{
    return fixtures::CompanyDatabase::freshMonthWithSlips(kYear, kMonth, {&NALOGI::table()});
}
qint64 orders(fixtures::CompanyDatabase &data) { return data.store().count(NALOGI::table()); }

} // namespace

class MonthOrdersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheWorkingPeriodAndItsPaymentDate();
    void typedDatesAreTakenAsTypedAndAWrongOneIsRefused();
    void aMonthItCannotPrepareIsToldAndNothingIsWritten();
    void aRunEndsWithTheMessageAndTheCountAfterTheCommit();
    void aSecondPreparationAsksAndNoWritesNothing();
    void theClosingMessageNamesTheRefusedOrder();
    void registeredByName();
};

void MonthOrdersWindowTest::opensWithTheWorkingPeriodAndItsPaymentDate()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Context ctx(data.store());
    QPointer<W_Priprava_Virman> w = fixtures::openShown(new W_Priprava_Virman(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Priprava virmanov"));
    auto *band = w->findChild<HeaderBand *>();
    QVERIFY(band);
    QCOMPARE(band->text(), QString("Priprava virmanov"));
    QCOMPARE(w->yearEdit()->text(), QString("2012"));
    QCOMPARE(w->monthEdit()->text(), QString("6"));
    // The month's slips were paid on the fixture's net-pay date.
    QCOMPARE(w->netPayDateEdit()->date(), fixtures::kNetPayDate);
    QCOMPARE(w->contributionsDateEdit()->date(), fixtures::kNetPayDate);
    QCOMPARE(w->okButton()->text(), QString("F2 &OK"));
    QCOMPARE(w->cancelButton()->text(), QString("F10 &Prekini"));

    // Each field's label and tip, in the window's order.
    QFormLayout *form = w->fieldsLayout();
    const QList<std::pair<QWidget *, QStringList>> fields = {
        {w->yearEdit(), {"&Leto:", "Leto obračuna"}},
        {w->monthEdit(), {"&Mesec:", "Mesec obračuna"}},
        {w->netPayDateEdit(), {"&Datum neto nakazil:", "Datum izplačila plače"}},
        {w->contributionsDateEdit(), {"Datum nakazil p&rispevkov:", "Datum prispevkov"}},
    };
    for (int row = 0; row < fields.size(); ++row) {
        const auto &[field, texts] = fields[row];
        QCOMPARE(form->itemAt(row, QFormLayout::FieldRole)->widget(), field);
        auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), texts[0]);
        QCOMPARE(field->toolTip(), texts[1]);
    }
    QCOMPARE(w->yearEdit()->maxLength(), 4);
    QCOMPARE(w->monthEdit()->maxLength(), 2);
    QCOMPARE(w->netPayDateEdit()->text(), fixtures::kNetPayDate.toString("dd.MM.yyyy"));

    // A month without a run: its pay date in the month after, not the clock's day.
    w->monthEdit()->setText("7");
    emit w->monthEdit()->editingFinished();
    QCOMPARE(w->netPayDateEdit()->date(), QDate(2012, 8, 31));
    w->monthEdit()->setText("6");
    emit w->monthEdit()->editingFinished();
    QCOMPARE(w->contributionsDateEdit()->date(), fixtures::kNetPayDate);

    QCoreApplication::processEvents();
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_Priprava_Virman.png"));
    w->finish(RequestCancelled);
}

// Select all and type "10.12.2012" (or "10122012"): the date is the one typed, not the
// day that was shown; a date that is none is refused with the field's name.
void MonthOrdersWindowTest::typedDatesAreTakenAsTypedAndAWrongOneIsRefused()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Context ctx(data.store());
    QPointer<W_Priprava_Virman> w = fixtures::openShown(new W_Priprava_Virman(ctx));
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const auto typeOver = [](QLineEdit *e, const char *text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(text));
    };
    typeOver(w->netPayDateEdit(), "10.12.2012");
    typeOver(w->contributionsDateEdit(), "17122012");
    QCOMPARE(w->netPayDateEdit()->date(), QDate(2012, 12, 10));
    QCOMPARE(w->contributionsDateEdit()->date(), QDate(2012, 12, 17));

    MessageRecorder messages;
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    typeOver(w->contributionsDateEdit(), "31.11.2012");
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text,
             QString::fromUtf8("V polju »Datum nakazil prispevkov« ni pravilen datum.|Vpišite ga kot 10.12.2012."));
    QCOMPARE(done.count(), 0);
    QCOMPARE(orders(data), qint64(0));

    typeOver(w->contributionsDateEdit(), "17.12.2012");
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_COMPARE(done.count(), 1);
    NALOGI n;
    for (Cursor c = data.store().read(NALOGI::KSTEVILKA); c.next(n);)
        QCOMPARE(n.DATUMPLACILA,
                 n.OPIS.startsWith(QStringLiteral("Plače")) ? QDate(2012, 12, 10) : QDate(2012, 12, 17));
}

void MonthOrdersWindowTest::aMonthItCannotPrepareIsToldAndNothingIsWritten()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Context ctx(data.store());
    MessageRecorder messages;
    QPointer<W_Priprava_Virman> w = new W_Priprava_Virman(ctx);
    QVERIFY(w->open());
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);

    // A month the clerk mistyped first.
    w->monthEdit()->setText("x");
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, data::invalidPeriodText());

    w->monthEdit()->setText("7");
    QTest::keyClick(w->monthEdit(), Qt::Key_F2);
    QCOMPARE(messages.messages().size(), 2);
    const Message &notice = messages.messages()[1];
    QCOMPARE(notice.caption, QString(" Izdelava virmanov"));
    QCOMPARE(notice.text, QString(" Plačilne liste za Leto: 2012 Mesec: 7 še ni."));
    QCOMPARE(notice.buttons, int(OkButton));

    // June's earlier orders cannot be read (their table is gone from an older data
    // folder): told in words what could not be done and that nothing was written, the
    // store's own text only as the detail.
    w->monthEdit()->setText("6");
    data.store().exec(QStringLiteral("ALTER TABLE NALOGI RENAME TO NALOGI_SKRITI"));
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    data.store().exec(QStringLiteral("ALTER TABLE NALOGI_SKRITI RENAME TO NALOGI"));
    QCOMPARE(messages.messages().size(), 3);
    const Message &unreadable = messages.messages()[2];
    QCOMPARE(unreadable.caption, QString(" Izdelava virmanov"));
    QCOMPARE(unreadable.icon, MessageIcon::Error);
    QVERIFY2(unreadable.text.startsWith(QString::fromUtf8("Plačilnih nalogov ni mogoče pripraviti: podatkov o plačah "
                                                          "za Leto: 2012 Mesec: 6 ni bilo mogoče prebrati. Nalogi "
                                                          "niso bili zapisani.")),
             qPrintable(unreadable.text));
    QVERIFY2(unreadable.text.section(QStringLiteral("||"), 1).startsWith(QStringLiteral("Podrobnosti: ")),
             qPrintable(unreadable.text));

    QCOMPARE(done.count(), 0);
    QVERIFY(w->isOpen());
    QCOMPARE(orders(data), qint64(0));
    w->finish(RequestCancelled);
}

void MonthOrdersWindowTest::aRunEndsWithTheMessageAndTheCountAfterTheCommit()
{
    fixtures::CompanyDatabase &data = freshFolder();
    Context ctx(data.store());
    QPointer<W_Priprava_Virman> w = fixtures::openShown(new W_Priprava_Virman(ctx));
    QVERIFY(w);
    w->netPayDateEdit()->setDate(QDate(2012, 7, 5));
    w->contributionsDateEdit()->setDate(QDate(2012, 7, 16));
    qint64 counter = -1, ordersAtMessage = -1;
    const fixtures::BatchRun run = fixtures::runFromOk<W_Priprava_Virman>(
        *w,
        [&](const Message &) {
            ordersAtMessage = orders(data); // read on another connection: only committed rows
            return OkButton;
        },
        [&](W_Priprava_Virman &window) { counter = window.local().STEVEC; });
    QCOMPARE(run.jobs, 1);
    QCOMPARE(int(run.result.outcome), int(JobResult::Done));

    const qint64 stored = orders(data);
    QVERIFY(stored > 0);
    QCOMPARE(ordersAtMessage, stored);
    QCOMPARE(run.messages.size(), 1);
    const Message &m = run.messages[0];
    QCOMPARE(m.caption, QString(" Izdelava virmanov"));
    QVERIFY(m.text.startsWith(
        QStringLiteral("Priprava plačilnih nalogov je končana!|Pripravljenih nalogov: %1, skupaj ").arg(stored)));
    QCOMPARE(run.barValue, run.barMaximum);
    // The counter went through every source row of the month.
    QCOMPARE(counter, payments::monthProgressSteps(data.store(), {kYear, kMonth}, {}));
    QVERIFY(counter > 0);
    QCOMPARE(run.finished, QList<int>{RequestCompleted});

    // Every order names the month it pays and the dates typed.
    NALOGI n;
    for (Cursor c = data.store().read(NALOGI::KSTEVILKA); c.next(n);) {
        QCOMPARE(n.IZVORLETO, kYear);
        QCOMPARE(int(n.IZVORMESEC), kMonth);
        const bool netPay = n.OPIS.startsWith(QStringLiteral("Plače"));
        QCOMPARE(n.DATUMPLACILA, netPay ? QDate(2012, 7, 5) : QDate(2012, 7, 16));
    }
}

void MonthOrdersWindowTest::aSecondPreparationAsksAndNoWritesNothing()
{
    fixtures::CompanyDatabase &data = freshFolder();
    {
        Context ctx(data.store());
        QPointer<W_Priprava_Virman> w = new W_Priprava_Virman(ctx);
        QVERIFY(w->open());
        QCOMPARE(fixtures::runFromOk(*w).jobs, 1);
    }
    const qint64 first = orders(data);
    QVERIFY(first > 0);

    Context ctx(data.store());
    MessageRecorder messages([](const Message &) { return NoAnswerButton; });
    QPointer<W_Priprava_Virman> w = new W_Priprava_Virman(ctx);
    QVERIFY(w->open());
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    const Message &question = messages.messages()[0];
    QCOMPARE(question.caption, QString(" Izdelava virmanov"));
    QVERIFY(question.text.contains(
        QStringLiteral("nalogov: %1, vneseni %2").arg(first).arg(QDate::currentDate().toString("dd.MM.yyyy"))));
    QVERIFY(question.text.contains(QStringLiteral("Ponovna priprava jih izbriše in pripravi nove")));
    QCOMPARE(question.defaultButton, NoAnswerButton);
    QCOMPARE(done.count(), 0);
    QVERIFY(w->isOpen());
    QCOMPARE(orders(data), first);
    w->finish(RequestCancelled);
}

// The income-tax order refused for a settings row without an account: the closing
// message (a real box, its picture kept) names it and where it is mended.
void MonthOrdersWindowTest::theClosingMessageNamesTheRefusedOrder()
{
    fixtures::CompanyDatabase &data = freshFolder();
    VIRMANINASTAVITEV v;
    v.ID = 2;
    QVERIFY(data.store().fetch(VIRMANINASTAVITEV::KEY_ID, v));
    v.TRANSRACUN.clear();
    data.store().put(v);
    PLACA pla;
    pla.LETO = kYear;
    pla.MESEC = kMonth;
    QVERIFY(data.store().fetch(PLACA::KEY_LETOMESEC, pla));
    pla.REK1_20 = Decimal(430); // the month's income-tax advance
    data.store().put(pla);

    Context ctx(data.store());
    QPointer<W_Priprava_Virman> w = fixtures::openShown(new W_Priprava_Virman(ctx));
    QVERIFY(w);
    QString shown;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                poll.stop();
                shown = box->text();
                box->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/Priprava_virmanov_konec.png"));
                box->defaultButton()->click();
            }
    });
    poll.start();
    QSignalSpy finished(w.data(), &Window::finished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY2(shown.contains(QStringLiteral("\nAkontacija dohodnine")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("v Šifranti › Plače › Nastavitve virmanov, vrstica 2: ")),
             qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("(brez imena)")));
}

void MonthOrdersWindowTest::registeredByName()
{
    fixtures::CompanyDatabase &data = freshFolder();
    payments::ui::registerProcedures();
    Context ctx(data.store());
    std::unique_ptr<Window> w(procedures::create("W_Priprava_Virman", ctx));
    QVERIFY(w);
    QVERIFY(qobject_cast<W_Priprava_Virman *>(w.get()));
}

QTEST_MAIN(MonthOrdersWindowTest)
#include "monthorders_test.moc"
