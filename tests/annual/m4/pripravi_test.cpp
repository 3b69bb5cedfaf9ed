// The M-4 gathering window over the test company: its fields and defaults, the question
// when the year has rows (No closes with nothing changed, Yes gathers the year again),
// and the messages that name a wrong field.

#include "annual/m4/gathering.h"
#include "annual/m4/ui/pripravi.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/m4.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"
#include "platform/ui/message.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace mz;
using annual::m4::ui::W_M4_Pripravi;

namespace {

// Every test gets its year here: slips for workers 1 and 2 in all twelve months of 2012, and with
// `gathered` also the rows that the program's own gathering makes of them, so the "already exists"
// case is not built by hand.
fixtures::CompanyDatabase &freshYear(bool gathered)
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::freshWithoutRuns({&M4::table(), &PM4::table()});
    // The tests expect the window to open on 2012 without typing it, so the working year must be
    // set before a window is built.
    GLO::LETO = 2012;
    mz::Transaction tx(db.store());
    // Twelve months of two workers make 24 slips. The month row counts below rest on this: 24 for
    // the whole year, 12 for months 1 to 6.
    for (int m = 1; m <= 12; ++m)
        for (qint32 worker : {1, 2})
            fixtures::addM4Slip(db.store(), 2012, m, worker, {{"001", "168", "1500.00"}});
    // `tx` lives to the end of the function, so without an explicit commit here the gathering
    // below would run with this transaction still open.
    tx.commit();
    if (gathered) {
        annual::m4::GatheringInput in;
        in.year = 2012;
        // Taken after the slips are committed and right before the run, so the digest handed to
        // the job describes the year as the job finds it.
        in.digestAsked = annual::m4::yearDigest(db.store(), 2012);
        fixtures::RecordedJob control;
        mz::runJob(
            db.store(), [in](Store &s, JobControl &c) { return annual::m4::gatherYear(s, in, c); }, control);
    }
    return db;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in `_data` supplies the rows for the
// slot it is named after. Each test calls freshYear first and so sets up its own year.
class M4GatheringWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheWorkingYearAndTheWholeYear();
    void askedWhenTheYearHasRows_data();
    void askedWhenTheYearHasRows();
    void aWrongFieldIsNamedAndNothingIsWritten_data();
    void aWrongFieldIsNamedAndNothingIsWritten();
};

void M4GatheringWindowTest::opensOnTheWorkingYearAndTheWholeYear()
{
    fixtures::CompanyDatabase &data = freshYear(false);
    Context ctx(data.store());
    // Answers OK to whatever comes. An unexpected question would still be caught, because it would
    // add to the message count checked below.
    MessageRecorder messages([](const Message &) { return OkButton; });
    // The window may delete itself when it ends. QPointer then turns null instead of dangling,
    // which is why the later checks read `!w || w->hasEnded()`.
    QPointer<W_M4_Pripravi> w = new W_M4_Pripravi(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->windowTitle(), QString("Priprava M4 podatkov"));
    QCOMPARE(w->yearEdit()->text(), QString("2012"));
    QCOMPARE(w->fromMonthEdit()->text(), QString("1"));
    QCOMPARE(w->toMonthEdit()->text(), QString("12"));
    QCOMPARE(w->okButton()->text(), QString("F2 O&K"));
    QCOMPARE(w->cancelButton()->text(), QString("F10 &Prekini"));
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_M4_Pripravi.png"));

    // a year without rows is gathered without a question
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    w->toMonthEdit()->setText("6");
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    // The click may return before the job has finished, so the check is repeated with events
    // processed until the signal arrives or the wait runs out.
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].caption, QString(" Priprava podatkov"));
    QCOMPARE(messages.messages()[0].text, QString(" Priprava podatkov za M4 je končana!"));
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Information); // a warning icon only with a warning
    QVERIFY(messages.messages()[0].beep);
    QVERIFY(!w || w->hasEnded());
    // Two workers times six months. 24 rows would mean that the edited last month was ignored.
    QCOMPARE(data.store().count(PM4::table()), 12);
}

void M4GatheringWindowTest::askedWhenTheYearHasRows_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void M4GatheringWindowTest::askedWhenTheYearHasRows()
{
    QFETCH(bool, yes);
    fixtures::CompanyDatabase &data = freshYear(true);
    // Marks the existing rows: a zero that is gone afterwards proves that the row was made again
    // from the slips.
    data.store().exec("UPDATE M4 SET BRUTO = 0");
    // Must follow the update, since after No the company has to match the zeroed state, not the
    // gathered one.
    const QByteArray before = fixtures::contentDigest(data.store());
    Context ctx(data.store());
    // A message that offers Yes gets the answer of the data row. Others, such as the closing
    // notice, get OK.
    MessageRecorder messages(
        [yes](const Message &m) { return m.buttons & YesButton ? (yes ? YesButton : NoAnswerButton) : OkButton; });
    QPointer<W_M4_Pripravi> w = new W_M4_Pripravi(ctx);
    QVERIFY(w->open());
    w->show();
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);

    QVERIFY(!messages.messages().isEmpty());
    // A copy, because the recorder's list can still grow when the job reports its end.
    const Message question = messages.messages()[0];
    QCOMPARE(question.caption, QString("Priprava M4"));
    QCOMPARE(question.text, QString("M4 podatki za Leto: 2012 že obstaja!|Ali ponovim pripravo podatkov?"));
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.defaultButton, NoAnswerButton);
    QVERIFY(question.beep);

    if (yes) {
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages()[1].text, QString(" Priprava podatkov za M4 je končana!"));
        // gathered again: the zeroed pay is back, and the month rows are not doubled
        QCOMPARE(data.store().count(M4::table(), Where().eq("BRUTO", 0)), 0);
        // Two workers times twelve months. Rows added beside the old ones would give 48.
        QCOMPARE(data.store().count(PM4::table()), 24);
    } else {
        // After No the question stays the only message, and the equal digest shows that not even
        // the zeroed pay was touched.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(fixtures::contentDigest(data.store()), before);
    }
    QVERIFY(!w || w->hasEnded());
}

// The last month is not a column, so it keeps the value the window opens with, and a refusal can
// be put down to the year or the first month.
void M4GatheringWindowTest::aWrongFieldIsNamedAndNothingIsWritten_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("named");
    QTest::newRow("blank year") << ""
                                << "1"
                                << "»Leto«";
    // Unlike the blank, 0 is a readable number, so this row tests the allowed range and not the
    // reading of the field.
    QTest::newRow("year 0") << "0"
                            << "1"
                            << "»Leto«";
    QTest::newRow("month no number") << "2012"
                                     << "x"
                                     << "»Od meseca«";
    QTest::newRow("month blank") << "2012"
                                 << ""
                                 << "»Od meseca«";
}

void M4GatheringWindowTest::aWrongFieldIsNamedAndNothingIsWritten()
{
    QFETCH(QString, year);
    QFETCH(QString, from);
    QFETCH(QString, named);
    fixtures::CompanyDatabase &data = freshYear(false);
    const QByteArray before = fixtures::contentDigest(data.store());
    Context ctx(data.store());
    // Yes is answered where offered, so a question could not hold the run back. Nothing written is
    // then due to the field check, not to a declined question.
    MessageRecorder messages([](const Message &m) { return m.buttons & YesButton ? YesButton : OkButton; });
    QPointer<W_M4_Pripravi> w = new W_M4_Pripravi(ctx);
    QVERIFY(w->open());
    w->show();
    w->yearEdit()->setText(year);
    w->fromMonthEdit()->setText(from);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    // Exactly one message: neither a second complaint nor a closing notice may follow.
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY2(messages.messages()[0].text.contains(named), qPrintable(messages.messages()[0].text));
    // A refusal leaves the window open with no job started, so the clerk can correct the field.
    QVERIFY(w->isOpen());
    QVERIFY(!w->isRunning());
    QCOMPARE(fixtures::contentDigest(data.store()), before);
    // Nothing has ended the window here, unlike in the other tests, so the test closes it.
    w->close();
}

// Supplies main(). The moc include below it is needed because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(M4GatheringWindowTest)
#include "pripravi_test.moc"
