// The journal voucher's window over the fixture's June, prepared from its pay slips:
// the prepared period, its dates (not the clock's) and blank texts on opening, a date typed over the
// one shown, the voucher written and the message after the commit; a text that is no
// date, a month other than the one prepared, a repeat answered No and F10 write nothing;
// a repeat answered Yes writes the next voucher; a voucher whose debit and credit differ
// is asked about, with the difference and the codes no line took, "Ne" writing nothing.

#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "ledger/transfer.h"
#include "ledger/ui/prenos.h"
#include "platform/store/jobrun.h"
#include "platform/ui/datefield.h"
#include "platform/ui/message.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace mz;
using ledger::ui::W_VudarGKPrenos;

namespace {

// A month of 2012 with its pay slips, the default lines of the regular pay, line 110
// split, prepared.
Store &preparedMonth(int month)
{
    auto &db = fixtures::CompanyDatabase::freshMonthWithSlips(
        2012, month,
        {&PLACAKNJIZENJE::table(), &PLACAKNJIZENJESM::table(), &PLACAKNJIZENJEPRIPRAVA::table(),
         &PLACAKNJIZENJEPRENOS::table(), &TEMELNICA::table(), &TEMELNICAPOSTAVKA::table(), &STEVILCENJE::table()});
    Store &s = db.store();
    ledger::addDefaultLines(s, 1);
    s.exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE KODA = '110'");
    JobControl control;
    ledger::PreparationInput in{{2012, month}, 1, "Ana", QDateTime::currentDateTime()};
    const JobResult r = runJob(
        s, [&](Store &st, JobControl &c) { return ledger::preparePosting(st, c, in); }, control);
    if (r.outcome != JobResult::Done)
        qFatal("the preparation failed: %s", qPrintable(r.error));
    return s;
}

Store &preparedJune() { return preparedMonth(6); }

// Presses OK and waits for the job when one starts.
void pressOk(W_VudarGKPrenos &w, QWidget *from)
{
    QSignalSpy done(&w, &BatchWindow::jobFinished);
    QTest::keyClick(from, Qt::Key_F2);
    if (w.isRunning())
        QTRY_COMPARE(done.count(), 1);
}

} // namespace

class TransferWindowTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheVoucherOfThePreparedMonth()
    {
        Store &s = preparedJune();
        Context ctx(s);
        QPointer<W_VudarGKPrenos> w = fixtures::openShown(new W_VudarGKPrenos(ctx));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), QString::fromUtf8("Izdelava temeljnice za plačo"));
        QCOMPARE(w->yearEdit()->text(), QString("2012"));
        QCOMPARE(w->monthEdit()->text(), QString("6"));
        // The prepared month's dates, not the clock's: the pay date its slips were made with.
        for (DateField *d : {w->postingDateEdit(), w->receiptDateEdit(), w->documentDateEdit()})
            QCOMPARE(d->date(), QDate(2012, 7, 5));
        QCOMPARE(w->receiptDateEdit()->toolTip(), QString("Datum prejema dokumenta"));
        const struct {
            QLineEdit *edit;
            const char *tip;
            int length;
        } texts[] = {{w->symbolEdit(), "Šifra simbola", 5},
                     {w->descriptionEdit(), "Opis temelnice", 20},
                     {w->markEdit(), "Oznaka dokumenta", 25}};
        for (const auto &t : texts) {
            QCOMPARE(t.edit->text(), QString());
            QCOMPARE(t.edit->toolTip(), QString::fromUtf8(t.tip));
            QCOMPARE(t.edit->maxLength(), t.length);
        }
        QCOMPARE(w->okButton()->text(), QString("F2 &OK"));
        QCOMPARE(w->cancelButton()->text(), QString("F10 &Prekini"));

        // A date typed over the one shown is kept when the clerk moves on.
        DateField *posting = w->postingDateEdit();
        posting->setFocus();
        posting->selectAll();
        QTest::keyClicks(posting, "06072012");
        QTest::keyClick(posting, Qt::Key_Tab);
        QCOMPARE(posting->date(), QDate(2012, 7, 6));
        QTest::keyClicks(w->symbolEdit(), "PL");
        w->descriptionEdit()->insert(QString::fromUtf8("Plače junij")); // keyClicks types ASCII only
        QTest::keyClicks(w->markEdit(), "OBR-06/2012");
        QTest::qWait(20);
        QVERIFY(w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("W_VudarGKPrenos.png")));

        MessageRecorder messages;
        pressOk(*w, w->markEdit());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, QString::fromUtf8("Temelnica je zapisana v neknjižene knjižbe!"));
        QCOMPARE(messages.messages()[0].buttons, MessageButtons(OkButton));
        QVERIFY(!w || w->hasEnded());
        delete w;

        TEMELNICA h;
        h.TEMELNICA_ = 1;
        QVERIFY(s.fetch(TEMELNICA::KEY_TEMELNICA, h));
        QCOMPARE(h.DATUMKNJIZENJA, QDate(2012, 7, 6));
        QCOMPARE(h.DATUMPREJEMA, QDate(2012, 7, 5));
        QCOMPARE(QString(h.SIFRASIMBOL), QString("PL"));
        QCOMPARE(QString(h.OPISTEMELNICE), QString::fromUtf8("Plače junij"));
        QCOMPARE(QString(h.OZNAKADOKUMENTA), QString("OBR-06/2012"));
        QVERIFY(s.count(TEMELNICAPOSTAVKA::table()) > 0);
        QCOMPARE(ledger::voucherOfLastPreparation(s), 1);
    }

    // A holiday allowance run as 2012/13 with June's pay ("Leto plače" 2012, "Mesec plače"
    // 6) is dated as June's pay (the pay date its slips were made with), not in January 2013.
    void aFurtherRunIsDatedAsThePayMonthItsHeaderNames()
    {
        Store &s = preparedMonth(13);
        s.exec("UPDATE PLACA SET TIP = 2, LETOPLACE = 2012, MESECPLACE = 6 WHERE LETO = 2012 AND MESEC = 13");
        Context ctx(s);
        QPointer<W_VudarGKPrenos> w = fixtures::openShown(new W_VudarGKPrenos(ctx));
        QVERIFY(w);
        QCOMPARE(w->monthEdit()->text(), QString("13"));
        for (DateField *d : {w->postingDateEdit(), w->receiptDateEdit(), w->documentDateEdit()})
            QCOMPARE(d->date(), QDate(2012, 7, 5));
        w->finish(RequestCancelled);
        delete w;
    }

    void writesNothingUntilTheClerkMeansIt()
    {
        Store &s = preparedJune();
        Context ctx(s);
        const QByteArray before = fixtures::contentDigest(s);
        QPointer<W_VudarGKPrenos> w = fixtures::openShown(new W_VudarGKPrenos(ctx));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        bool yes = false;
        MessageRecorder messages(
            [&](const Message &m) { return yes && (m.buttons & YesButton) ? YesButton : effectiveDefault(m); });

        // A text that is no date: named, the cursor back in it.
        DateField *receipt = w->receiptDateEdit();
        receipt->setFocus();
        receipt->selectAll();
        QTest::keyClicks(receipt, "31.02.2012");
        pressOk(*w, receipt);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages()[0].text.contains(QString::fromUtf8("»Datum prejema dokumenta«")));
        QCOMPARE(w->focusWidget(), receipt);
        QVERIFY(!w->hasEnded());
        QCOMPARE(fixtures::contentDigest(s), before);

        // Another month than the one prepared: the prepared one named.
        receipt->setDate(QDate(2012, 7, 3));
        w->monthEdit()->setText("7");
        pressOk(*w, w->monthEdit());
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages()[1].text, ledger::transferRefusal(s, {2012, 7}));
        QVERIFY(messages.messages()[1].text.contains("6/2012"));
        QVERIFY(!w->hasEnded());
        QCOMPARE(fixtures::contentDigest(s), before);

        // F10 writes nothing.
        QTest::keyClick(w->monthEdit(), Qt::Key_F10);
        QVERIFY(!w || w->hasEnded());
        delete w;
        QCOMPARE(fixtures::contentDigest(s), before);

        // Written once; the same preparation again is asked about, No first.
        w = fixtures::openShown(new W_VudarGKPrenos(ctx));
        pressOk(*w, w->symbolEdit());
        QVERIFY(!w || w->hasEnded());
        delete w;
        QCOMPARE(ledger::voucherOfLastPreparation(s), 1);
        const QByteArray once = fixtures::contentDigest(s);
        messages.clear();
        w = fixtures::openShown(new W_VudarGKPrenos(ctx));
        pressOk(*w, w->symbolEdit());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, ledger::repeatQuestion(1));
        QCOMPARE(messages.messages()[0].defaultButton, NoAnswerButton);
        QVERIFY(!w->hasEnded());
        QCOMPARE(fixtures::contentDigest(s), once);
        // Yes: the next voucher.
        yes = true;
        pressOk(*w, w->symbolEdit());
        QCOMPARE(messages.messages().size(), 3);
        QCOMPARE(messages.messages()[2].text, ledger::transferDoneText());
        QVERIFY(!w || w->hasEnded());
        delete w;
        QCOMPARE(ledger::voucherOfLastPreparation(s), 2);
        QCOMPARE(s.count(TEMELNICA::table()), qint64(2));
    }

    void asksBeforeAVoucherWhoseSidesDiffer()
    {
        Store &s = preparedJune();
        Context ctx(s);
        // The clerk turned line 112 to credit and prepared again; and deleted line 311.
        PLACAKNJIZENJE turned;
        QVERIFY(ledger::findLine(s, 1, "112", turned));
        turned.DEBET_KREDIT = ledger::Credit;
        s.put(turned);
        PLACAKNJIZENJE gone;
        QVERIFY(ledger::findLine(s, 1, "311", gone));
        ledger::deleteLine(s, gone);
        JobControl control;
        ledger::PreparationInput in{{2012, 6}, 1, "Ana", QDateTime::currentDateTime()};
        QCOMPARE(runJob(
                     s, [&](Store &st, JobControl &c) { return ledger::preparePosting(st, c, in); }, control)
                     .outcome,
                 JobResult::Done);
        const ledger::VoucherBalance balance = ledger::voucherBalance(s);
        QVERIFY(!balance.balanced());
        QCOMPARE(balance.untaken, QStringList{"301"});

        const QByteArray before = fixtures::contentDigest(s);
        QPointer<W_VudarGKPrenos> w = fixtures::openShown(new W_VudarGKPrenos(ctx));
        QVERIFY(QTest::qWaitForWindowActive(w));
        bool yes = false;
        MessageRecorder messages(
            [&](const Message &m) { return yes && (m.buttons & YesButton) ? YesButton : effectiveDefault(m); });
        // "Ne" (the default) writes nothing and leaves the window open.
        pressOk(*w, w->symbolEdit());
        QCOMPARE(messages.messages().size(), 1);
        const Message &asked = messages.messages()[0];
        QCOMPARE(asked.text, ledger::unbalancedQuestion(balance));
        QVERIFY(asked.text.contains(QStringLiteral("razlika %1").arg(balance.difference().toDisplay(2))));
        QVERIFY(asked.text.contains(QString::fromUtf8("s kodami 301 ne prevzame nobena knjižba")));
        QCOMPARE(asked.defaultButton, NoAnswerButton);
        QVERIFY(!w->hasEnded());
        QCOMPARE(fixtures::contentDigest(s), before);
        QCOMPARE(s.count(TEMELNICA::table()), qint64(0));

        // Yes: written as the clerk saw it.
        yes = true;
        pressOk(*w, w->symbolEdit());
        QCOMPARE(messages.messages().size(), 3);
        QCOMPARE(messages.messages()[2].text, ledger::transferDoneText());
        QVERIFY(!w || w->hasEnded());
        delete w;
        TEMELNICA h;
        h.TEMELNICA_ = 1;
        QVERIFY(s.fetch(TEMELNICA::KEY_TEMELNICA, h));
        QCOMPARE(Decimal(h.DEBET) - h.KREDIT, balance.difference());
    }
};

QTEST_MAIN(TransferWindowTest)
#include "prenos_test.moc"
