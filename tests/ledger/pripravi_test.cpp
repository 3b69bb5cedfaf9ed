// The preparation's window over the fixture's June with its pay slips: the working
// period shown, the posting type taken from the caller's line, the amounts prepared and
// the message after the commit; a month that is none or has no recapitulation refused
// with nothing changed; F10 changes nothing. The split list of one line with its sum.

#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "ledger/ui/pripravi.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace mz;
using ledger::ui::T_PlacaKnjizenjeSM;
using ledger::ui::W_VudarGKPripravi;

namespace {

Store &juneWithLines()
{
    auto &db = fixtures::CompanyDatabase::freshMonthWithSlips(
        2012, 6, {&PLACAKNJIZENJE::table(), &PLACAKNJIZENJESM::table(), &PLACAKNJIZENJEPRIPRAVA::table()});
    ledger::addDefaultLines(db.store(), 1);
    ledger::addDefaultLines(db.store(), 2);
    db.store().exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE KODA = '110'");
    return db.store();
}

QString debitOf(Store &s, int type, const char *code)
{
    PLACAKNJIZENJE l;
    return ledger::findLine(s, type, code, l) ? Decimal(l.DEBET).toString(2) : QString("<none>");
}

} // namespace

class PreparationWindowTest : public QObject {
    Q_OBJECT
private slots:
    void preparesTheCallersTypeForTheTypedMonth()
    {
        Store &s = juneWithLines();
        Context ctx(s);
        // The type has to be in this context's buffer before the window is built: the window gets
        // nothing but the context, and postingType() is expected to return it.
        ctx.buf<PLACAKNJIZENJE>().TIP = 1;
        // The window may be deleted once it ends. QPointer then turns null, which is why the later
        // check reads "!w || w->hasEnded()" and why delete w holds in both cases.
        QPointer<W_VudarGKPripravi> w = fixtures::openShown(new W_VudarGKPripravi(ctx));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString::fromUtf8("Priprava podatkov za knjiženje v GK"));
        QCOMPARE(w->yearEdit()->text(), QString("2012"));
        QCOMPARE(w->monthEdit()->text(), QString("6"));
        QCOMPARE(w->yearEdit()->toolTip(), QString::fromUtf8("Leto obračuna"));
        QCOMPARE(w->monthEdit()->toolTip(), QString::fromUtf8("Mesec obračuna"));
        QCOMPARE(w->okButton()->text(), QString("F2 &OK"));
        QCOMPARE(w->cancelButton()->text(), QString("F10 &Prekini"));
        QCOMPARE(w->postingType(), 1);
        QTest::qWait(20);
        QVERIFY(w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("W_VudarGKPripravi.png")));

        MessageRecorder messages;
        // The spy is connected before the click, so an end of the job that comes at once is still
        // counted. QTRY_COMPARE keeps the event loop running until the signal arrives or its
        // timeout passes.
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, ledger::preparationDoneText());
        QCOMPARE(messages.messages()[0].caption, QString::fromUtf8(" Obračun plač!"));
        QVERIFY(messages.messages()[0].beep);
        QVERIFY(!w || w->hasEnded());
        delete w;
        PLACAREKAPITULACIJA gross;
        gross.LETO = 2012;
        gross.MESEC = 6;
        gross.KODA = "110";
        QVERIFY(s.fetch(PLACAREKAPITULACIJA::KEY_LETOMESECKODA, gross));
        QCOMPARE(debitOf(s, 1, "112"), Decimal(gross.ZNESEKPODJETJE).toString(2));
        // Had the window prepared type 2 instead of the caller's type 1, this line would hold the
        // gross.
        QCOMPARE(debitOf(s, 2, "110"), QString("0.00"));
        QVERIFY(s.count(PLACAKNJIZENJESM::table()) > 0);
        ledger::PreparationRecord last;
        QVERIFY(ledger::lastPreparation(s, last));
        QCOMPARE(last.period, (data::Period{2012, 6}));
    }

    void refusesAMonthThatIsNoneOrHasNoRecapitulation()
    {
        Store &s = juneWithLines();
        Context ctx(s);
        ctx.buf<PLACAKNJIZENJE>().TIP = 2;
        // Taken before the window opens, so the comparisons below also cover opening it.
        const QByteArray before = fixtures::contentDigest(s);
        QPointer<W_VudarGKPripravi> w = fixtures::openShown(new W_VudarGKPripravi(ctx));
        MessageRecorder messages;
        w->monthEdit()->selectAll();
        // The selected 6 is replaced by the typed 0; without selectAll the digit would join the
        // one already there.
        QTest::keyClicks(w->monthEdit(), "0");
        QTest::keyClick(w->monthEdit(), Qt::Key_F2);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, data::invalidPeriodText());

        w->monthEdit()->setText("7");
        // Created after the refusal of month 0, so the one signal counted belongs to month 7. That
        // refusal comes out of a finished job, and the window stays open for another month.
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::keyClick(w->monthEdit(), Qt::Key_F2);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages()[1].text, ledger::noRecapitulationText({2012, 7}));
        QVERIFY(!w->hasEnded());
        QCOMPARE(fixtures::contentDigest(s), before);

        QTest::keyClick(w->monthEdit(), Qt::Key_F10);
        QVERIFY(!w || w->hasEnded());
        QCOMPARE(fixtures::contentDigest(s), before);
        delete w;
    }

    void theSplitListShowsTheCallersLineWithItsSum()
    {
        Store &s = juneWithLines();
        {
            Context prep(s);
            mz::JobControl control;
            ledger::PreparationInput in{{2012, 6}, 1, "Ana", QDateTime::currentDateTime()};
            // The amounts are prepared directly, so the list is tested without depending on the
            // preparation window.
            QCOMPARE(mz::runJob(s, [&](Store &st, mz::JobControl &c) { return ledger::preparePosting(st, c, in); },
                                control)
                         .outcome,
                     mz::JobResult::Done);
        }
        Context ctx(s);
        // findLine fills the context's buffer, from which the list takes the type and code whose
        // rows it shows.
        QVERIFY(ledger::findLine(s, 1, "110", ctx.buf<PLACAKNJIZENJE>()));
        QPointer<T_PlacaKnjizenjeSM> w = fixtures::openShown(new T_PlacaKnjizenjeSM(ctx));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Rekapitulacija po SM"));
        list::ListModel &m = w->list()->model();
        // Places 0 (the loan's worker, on none), 1 and 2, by place; 0 without a name.
        QCOMPARE(fixtures::listColumn(m, 0), (QStringList{"0000", "0001", "0002"}));
        QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"", "Delavnica", "Uprava"}));
        // The expected total is added up from the stored rows of type 1, code 110, independently
        // of the list's own sum.
        Decimal sum;
        PLACAKNJIZENJESM r;
        for (Cursor c = s.read(PLACAKNJIZENJESM::KEY_TIP_KODA, Where().eq("TIP", 1).eq("KODA", "110")); c.next(r);)
            sum += Decimal(r.ZNESEK);
        QCOMPARE(w->list()->totalLabel(0)->text(), sum.toDisplay(2));
        QCOMPARE(fixtures::buttonRow(w), QStringList{"F10 &Zapri"});
        w->resize(500, 300);
        QTest::qWait(20);
        QVERIFY(w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("T_PlacaKnjizenjeSM.png")));
        delete w;

        // A line without split rows: an empty list summing to 0,00.
        QVERIFY(ledger::findLine(s, 1, "360", ctx.buf<PLACAKNJIZENJE>()));
        w = fixtures::openShown(new T_PlacaKnjizenjeSM(ctx));
        QCOMPARE(w->list()->model().rowCount(), 0);
        QCOMPARE(w->list()->totalLabel(0)->text(), QString("0,00"));
        delete w;
    }
};

// Supplies the QApplication the widgets need. The .moc include has to follow because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(PreparationWindowTest)
#include "pripravi_test.moc"
