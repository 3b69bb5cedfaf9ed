// The run's deletion window over the test company: the working period it opens with,
// the question when the month has slips ("Ne" deletes nothing), one month deleted as
// one job and nothing else, a failure that leaves every run whole, and the
// administrator's right (a clerk may not, even with the right to start it).

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/run_rows.h"
#include "payslips/deletion.h"
#include "payslips/ui/brisanje.h"
#include "platform/ui/batch.h"
#include "platform/ui/message.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace mz;
using fixtures::kNoRows;
using fixtures::kWholeRun;
using fixtures::rowsOf;
using payslips::ui::W_Brisanje_Vudar;

namespace {

// The company without runs, the administrator signed in; March 2012 the working period.
fixtures::CompanyDatabase &freshFolder()
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::freshWithoutRuns();
    db.users();
    // The window opens with this period, so it must be set before the window is created. A test
    // that needs another month overwrites GLO::MESEC after calling freshFolder().
    GLO::LETO = 2012;
    GLO::MESEC = 3;
    return db;
}

} // namespace

// The tests share the GLO period and the company database, so each one begins with freshFolder()
// and then adds the runs it needs.
class DeletionWindowTest : public QObject {
    Q_OBJECT
private slots:
    void deletionAsksAndDeletesOneRun_data();
    void deletionAsksAndDeletesOneRun();
    void deletionFailureLeavesBothRunsWhole();
    void onlyAnAdministratorDeletes();
};

void DeletionWindowTest::deletionAsksAndDeletesOneRun_data()
{
    // Only month 3 gets slips, so confirm matters only in the first two rows. Month 5 has just a
    // header and month 9 nothing, and there no question with a Yes button may appear.
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("pay slips, yes") << 3 << true;
    QTest::newRow("pay slips, no") << 3 << false;
    QTest::newRow("header only: no question") << 5 << true;
    QTest::newRow("nothing at all: no question") << 9 << true;
}

void DeletionWindowTest::deletionAsksAndDeletesOneRun()
{
    QFETCH(int, month);
    QFETCH(bool, confirm);
    fixtures::CompanyDatabase &data = freshFolder();
    // The other runs each differ from March 2012 in one part of the key: April in the month, 2011
    // in the year. A deletion that ignored either part would empty one of them.
    fixtures::addRun(data.store(), 2012, 3);
    fixtures::addRun(data.store(), 2012, 4);
    fixtures::addRun(data.store(), 2011, 3);
    fixtures::addHeader(data.store(), 2012, 5);
    GLO::MESEC = month;

    Context ctx(data.store());
    // A message offering Yes is taken as the question and gets the row's answer; any other, such
    // as the final one, gets OK.
    MessageRecorder messages([confirm](const Message &m) {
        return m.buttons & YesButton ? (confirm ? YesButton : NoAnswerButton) : OkButton;
    });
    // The window may be destroyed once its job has ended. QPointer then turns null, which is why
    // the later checks read "!w || w->hasEnded()".
    QPointer<W_Brisanje_Vudar> w = new W_Brisanje_Vudar(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->yearEdit()->text(), QString("2012"));
    QCOMPARE(w->monthEdit()->text(), QString::number(month));
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    // The counter is read while the signal is delivered, because the window may be gone
    // afterwards. A value of -1 would mean the handler never ran.
    int counter = -1;
    connect(w.data(), &BatchWindow::jobFinished, this, [&] { counter = w->local().STEVEC; });
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    // Without slips the completion message is the only one, at index 0. For month 5 the header
    // must go as well, since kNoRows is expected.
    if (month != 3) {
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, QString("Brisanje plač je končano!"));
        QVERIFY(!w || w->hasEnded());
        QCOMPARE(rowsOf(data.store(), 2012, month), kNoRows);
        QCOMPARE(rowsOf(data.store(), 2012, 3), kWholeRun);
        QCOMPARE(rowsOf(data.store(), 2012, 4), kWholeRun);
        return;
    }
    QVERIFY(!messages.messages().isEmpty());
    const Message question = messages.messages()[0];
    QCOMPARE(question.caption, QString(" Izdelava plačilne liste"));
    QCOMPARE(question.text,
             QString(" Plačilne liste za Leto: 2012 Mesec: 3 že obstaja.|Ali želiš brisati obstoječe plačilne liste?"));
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.defaultButton, NoAnswerButton);
    QVERIFY(question.beep);

    // After "Ne" no job runs and the window stays open on the same month, so the test closes it
    // itself.
    if (!confirm) {
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(w->isOpen());
        QCOMPARE(w->monthEdit()->text(), QString("3"));
        QCOMPARE(rowsOf(data.store(), 2012, 3), kWholeRun);
        w->close();
        return;
    }
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(int(done[0][0].value<JobResult>().outcome), int(JobResult::Done));
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.messages()[1].caption, QString());
    QCOMPARE(messages.messages()[1].text, QString("Brisanje plač je končano!"));
    QCOMPARE(messages.messages()[1].icon, MessageIcon::None);
    QVERIFY(!w || w->hasEnded());
    QCOMPARE(rowsOf(data.store(), 2012, 3), kNoRows);
    QCOMPARE(rowsOf(data.store(), 2012, 4), kWholeRun);
    QCOMPARE(rowsOf(data.store(), 2011, 3), kWholeRun);
    QCOMPARE(counter, payslips::kDeletionSteps);
}

void DeletionWindowTest::deletionFailureLeavesBothRunsWhole()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addRun(data.store(), 2012, 3);
    fixtures::addRun(data.store(), 2012, 4);
    // RAISE(ABORT) undoes only the failing DELETE and leaves the transaction open. Rows deleted by
    // earlier statements come back only if the whole job is rolled back, which the kWholeRun
    // checks below prove.
    data.store().exec("CREATE TRIGGER stop_recap BEFORE DELETE ON PLACAREKAPITULACIJA "
                      "BEGIN SELECT RAISE(ABORT, 'zapis je zaklenjen'); END");
    Context ctx(data.store());
    MessageRecorder messages([](const Message &m) { return m.buttons & YesButton ? YesButton : OkButton; });
    QPointer<W_Brisanje_Vudar> w = new W_Brisanje_Vudar(ctx);
    QVERIFY(w->open());
    w->show();
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_COMPARE(done.count(), 1);
    // Dropped ahead of the checks below, because a failing QCOMPARE returns from the function at
    // once.
    data.store().exec("DROP TRIGGER stop_recap");
    QCOMPARE(int(done[0][0].value<JobResult>().outcome), int(JobResult::Failed));
    // The question comes first, then the error carrying the trigger's own text; no completion
    // message may follow.
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.messages()[1].icon, MessageIcon::Error);
    QVERIFY(messages.messages()[1].text.contains("zapis je zaklenjen"));
    QVERIFY(!messages.messages()[1].text.contains("končano"));
    QVERIFY(w->isOpen());
    QCOMPARE(rowsOf(data.store(), 2012, 3), kWholeRun);
    QCOMPARE(rowsOf(data.store(), 2012, 4), kWholeRun);
    w->close();
}

void DeletionWindowTest::onlyAnAdministratorDeletes()
{
    fixtures::CompanyDatabase &data = freshFolder();
    fixtures::addRun(data.store(), 2012, 3);
    fixtures::SignedInUsers &users = data.users();
    users.store().setAllowed(users.clerkId, "W_Brisanje_Vudar", true);   // the right to start is not enough
    fixtures::expectAdministratorsOnly(data.store(), users, {[](Context &c) { return new W_Brisanje_Vudar(c); }});
    users.store().setAllowed(users.clerkId, "W_Brisanje_Vudar", false);
    QCOMPARE(rowsOf(data.store(), 2012, 3), kWholeRun);
}

// A Q_OBJECT class defined in a .cpp needs its moc output included at the end, or its meta-object
// code is missing at link time.
QTEST_MAIN(DeletionWindowTest)
#include "brisanje_test.moc"
