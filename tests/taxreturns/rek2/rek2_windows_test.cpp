// The REK-2 builder's window as a clerk uses it over the test company's other income:
// its fields at opening, a kind no REK-2 reports, the question answered No (nothing
// written) or Yes (the return built, with the window's month and date), nothing found,
// a month that is none, and the window called by name with the caller's kind.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/rek2/build.h"
#include "taxreturns/rek2/ui/izdelavarek2.h"
#include "taxreturns/rek2/ui/procedures.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace mz;
using taxreturns::rek2::ui::W_Izdelava_REK2;
namespace rek2 = taxreturns::rek2;

namespace {

// Each test that touches the store begins here, so none sees what an earlier one wrote. The
// fixture owns the store and the caller gets a reference. Tests take the number of the first new
// return to be kReportedRek2 + 1, which holds only on this newly filled company.
Store &freshCompany()
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh(
        {&DRUGIPREJEMKI::table(), &REK2::table(), &STEVILCENJE::table(), &NALOGI::table()});
    fixtures::addOtherIncome(db.store());
    return db.store();
}

// Gives the chosen button to question boxes and leaves every other box to its own default, so a
// test can say Yes to the build without also forcing Yes on the notice or warning that follows.
// The button is captured by value, so the hook stays valid after this function returns.
MessageHook answer(MessageButton toQuestion)
{
    return [toQuestion](const Message &m) { return m.icon == MessageIcon::Question ? toQuestion : effectiveDefault(m); };
}


} // namespace

class Rek2WindowTest : public QObject {
    Q_OBJECT
private slots:
    // Needed by calledByNameWithTheCallersKind, which finds the window by its name; the other
    // tests construct the class directly.
    void initTestCase() { taxreturns::rek2::ui::registerProcedures(); }

    // The month and date of the author's fees it would file (June's, paid on the 25th),
    // not the clock's.
    void opensAtThePaymentsMonthAndDate()
    {
        Store &s = freshCompany();
        Context ctx(s);
        // A QPointer turns null if the window is destroyed elsewhere, so the delete at the end of
        // the test cannot hit a dead object.
        QPointer<W_Izdelava_REK2> w = new W_Izdelava_REK2(ctx, 2);
        QVERIFY(w->open());
        w->show();
        QCOMPARE(w->windowTitle(), QString("Izdelava REK 2"));
        QCOMPARE(w->yearEdit()->text(), QString("2012"));
        QCOMPARE(w->kindLabel()->text(), QString("2"));
        QCOMPARE(w->monthEdit()->text(), QString("6"));
        QCOMPARE(w->dateEdit()->date(), QDate(2012, 6, 25));
        QCOMPARE(w->dateEdit()->text(), QStringLiteral("25.06.2012"));
        QCOMPARE(w->yearEdit()->toolTip(), QString("Leto obračuna"));
        QCOMPARE(w->monthEdit()->toolTip(), QString("Mesec obračuna"));
        QCOMPARE(w->dateEdit()->toolTip(), QString::fromUtf8("Datum izplačila plače"));
        QCOMPARE(w->okButton()->text(), QString("F2 &OK"));
        QCOMPARE(w->cancelButton()->text(), QString("F10 &Prekini"));
        // Runs the event loop for a moment so the show and layout events are handled before the
        // picture is taken. The test checks that the picture is saved, not how it looks.
        QTest::qWait(20);
        QVERIFY(w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("W_Izdelava_REK2.png")));

        // F10 closes and writes nothing.
        const QByteArray before = fixtures::contentDigest(s);
        // The key goes to the month field, not to the button, so F10 has to work while the clerk
        // is typing.
        QTest::keyClick(w->monthEdit(), Qt::Key_F10);
        QVERIFY(w->hasEnded());
        QCOMPARE(w->response(), int(RequestCancelled));
        QCOMPARE(fixtures::contentDigest(s), before);
        delete w;
    }

    void aKindNoReturnReportsEndsAtOnce()
    {
        Store &s = freshCompany();
        Context ctx(s);
        MessageRecorder messages;
        // The other tests here open the window with kinds 1, 2, 3, 4 and 6. These three lie below,
        // between and above them, and open() has to return false for each.
        for (quint8 kind : {0, 5, 7}) {
            W_Izdelava_REK2 w(ctx, kind);
            QVERIFY(!w.open());
        }
        // The refusal is silent: the caller learns of it only from open().
        QVERIFY(messages.messages().isEmpty());
    }

    void noWritesNothing()
    {
        Store &s = freshCompany();
        Context ctx(s);
        // Taken before the window exists, so a write made while opening would show up as well as
        // one made after the question.
        const QByteArray before = fixtures::contentDigest(s);
        MessageRecorder messages;   // every box answered by its default: the question by No
        QPointer<W_Izdelava_REK2> w = new W_Izdelava_REK2(ctx, 3);
        QVERIFY(w->open());
        // The answer No ends the window within the key press, so the checks can follow at once; a
        // Yes starts a job that has to be waited for.
        QTest::keyClick(w->yearEdit(), Qt::Key_F2);
        QCOMPARE(messages.messages().size(), 2);
        const Message &q = messages.messages()[0];
        QCOMPARE(q.caption, QString(" Izdelava REK2"));
        // Counting after the run still gives the figures the question showed, because No has left
        // every record unreported. The month is 6, the one the window opened with.
        QCOMPARE(q.text, rek2::questionText(3, rek2::countUnreported(s, 3), 2012, 6));
        QVERIFY(q.text.contains("05.2012 (1)"));   // the May payment is named
        QCOMPARE(q.icon, MessageIcon::Question);
        QCOMPARE(q.buttons, int(YesButton | NoAnswerButton));
        QCOMPARE(q.defaultButton, NoAnswerButton);
        QVERIFY(q.beep);
        QCOMPARE(messages.messages()[1].text, QString("Izdelava REK 2 je prekinjena!"));
        QVERIFY(w->hasEnded());
        QCOMPARE(fixtures::contentDigest(s), before);
        delete w;
    }

    void yesBuildsTheReturnOfTheWindowsMonthAndDate()
    {
        Store &s = freshCompany();
        Context ctx(s);
        MessageRecorder messages(answer(YesButton));
        QPointer<W_Izdelava_REK2> w = new W_Izdelava_REK2(ctx, 3);
        QVERIFY(w->open());
        // July and 3 August both differ from what the window opened with, so finding them in the
        // return proves that they were read from the fields.
        w->monthEdit()->setText("7");
        w->dateEdit()->setDate(QDate(2012, 8, 3));
        // Attached before the click so that a job finishing quickly is not missed. QTRY_COMPARE
        // then keeps the event loop running until the signal arrives, and only after that are the
        // messages and the store checked.
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages()[1].text, QString::fromUtf8("Izdelava REK 2 je končana! "));
        QVERIFY(w->hasEnded());
        QCOMPARE(w->response(), int(RequestCompleted));
        delete w;

        REK2 r;
        // fetch looks the row up by the key already set in the record, here the number following
        // the fixture's last return.
        r.ID_REK2 = fixtures::kReportedRek2 + 1;
        QVERIFY(s.fetch(REK2::KEY_ID, r));
        QCOMPARE(int(r.TIPPREJEMEK), 3);
        QCOMPARE(QString(r.REK2_011), QString("07.2012"));
        QCOMPARE(r.REK2_012, QDate(2012, 8, 3));
        QCOMPARE(r.REK2_013, 2);
        // the settings in force: the program's defaults, the settings file being absent
        QCOMPARE(Decimal(r.REK2_201_STOPNJA), Decimal(GLO::PODJDAVEKSPLOSNOPROCENT.get()));
        QCOMPARE(Decimal(r.REK2_222_STOPNJA), Decimal(GLO::PODJZNESEKPRISPEVEKNESRECE.get()));
        // The payment of May, named in the question for this kind, is now reported too, although
        // the window's month was 7: the month typed goes into the return and does not select the
        // records.
        QCOMPARE(rek2::countUnreported(s, 3).total, qint64(0));
    }

    void yesWithNothingFoundWritesNothing()
    {
        Store &s = freshCompany();
        // Marks every record of kind 4 as already reported by return 3, leaving none to find. The
        // digest is taken after this, so the update itself does not count as a change.
        s.exec(QStringLiteral("UPDATE DRUGIPREJEMKI SET ID_REK2 = 3 WHERE TIPPREJEMEK = 4"));
        Context ctx(s);
        const QByteArray before = fixtures::contentDigest(s);
        MessageRecorder messages(answer(YesButton));
        QPointer<W_Izdelava_REK2> w = new W_Izdelava_REK2(ctx, 4);
        QVERIFY(w->open());
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 2);
        // The question is asked even with a count of nought; only after the Yes does the run find
        // nothing and say so in its second message.
        QVERIFY(messages.messages()[0].text.contains(QString::fromUtf8("     0 izplačil.")));
        QCOMPARE(messages.messages()[1].text,
                 QString::fromUtf8("Izdelava REK 2 je prekinjena, ker nisem našel nobenega izplačila!"));
        QVERIFY(w->hasEnded());
        QCOMPARE(fixtures::contentDigest(s), before);
        delete w;
    }

    void aMonthThatIsNoneIsRefused()
    {
        Store &s = freshCompany();
        Context ctx(s);
        const QByteArray before = fixtures::contentDigest(s);
        MessageRecorder messages(answer(YesButton));
        QPointer<W_Izdelava_REK2> w = new W_Izdelava_REK2(ctx, 1);
        QVERIFY(w->open());
        // One month past the last, one before the first, and an empty field. The window stays open
        // after each refusal, so the same window serves all three, and clearing the recorder makes
        // the count of 1 apply to each attempt alone.
        for (const char *month : {"13", "0", ""}) {
            messages.clear();
            w->monthEdit()->setText(QString::fromLatin1(month));
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
            // A single message, and that a warning, means the month is checked before the question
            // is asked.
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(messages.messages()[0].icon, MessageIcon::Warning);
            QVERIFY(w->isOpen());
        }
        QCOMPARE(fixtures::contentDigest(s), before);
        // The refusals have left the window open, so it is ended here before being deleted.
        w->finish(RequestCancelled);
        delete w;
    }

    void calledByNameWithTheCallersKind()
    {
        Store &s = freshCompany();
        Context ctx(s);
        // A window created by name gets no kind as an argument, so it takes it from the caller's
        // DRUGIPREJEMKI buffer, which therefore has to be filled before the window is created.
        ctx.buf<DRUGIPREJEMKI>().TIPPREJEMEK = 6;
        std::unique_ptr<Window> w(procedures::create(QStringLiteral("W_Izdelava_REK2"), ctx));
        QVERIFY(w);
        QVERIFY(w->open());
        QCOMPARE(static_cast<W_Izdelava_REK2 *>(w.get())->kindLabel()->text(), QString("6"));
        w->finish(RequestCancelled);
    }
};

QTEST_MAIN(Rek2WindowTest)
#include "rek2_windows_test.moc"
