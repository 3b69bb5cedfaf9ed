// Batch jobs: one transaction per job; the window runs the job on a worker thread
// and stays responsive.

#include "fixture.h"

#include "platform/ui/batch.h"
#include "platform/ui/message.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

using namespace mz;

namespace {

// Adds workers 1..count and returns their number; leaves a notice at the first;
// fails at `failAt` (0: never); waits for `release` after the first row when one is
// given. A cancel reaches it through progress() alone.
std::function<int(Store &, JobControl &)> addWorkers(int count, int failAt = 0, std::atomic<bool> *release = nullptr)
{
    return [=](Store &store, JobControl &control) {
        for (int i = 1; i <= count; ++i) {
            if (i == failAt)
                throw StoreError("Disk je poln.");
            UI_WORKER w;
            w.SIFRA = i;
            w.PRIIMEK = QString("Delavec %1").arg(i);
            store.add(w);
            if (i == 1)
                control.notice({JobNotice::Warning, "Delavci", "Prvi je dodan.", true});
            control.progress(i, count, QString("Delavec %1").arg(i));
            while (release && !release->load()) {
                control.checkCancelled();
                QThread::yieldCurrentThread();
            }
        }
        return count;
    };
}

} // namespace

class BatchTest : public QObject {
    Q_OBJECT
private slots:
    void jobIsOneTransaction_data();
    void jobIsOneTransaction();
    void failedJobInTheWindowLeavesTheTable();
    void windowStaysResponsiveAndCommits();
    void cancelInTheWindowRollsBack_data();
    void cancelInTheWindowRollsBack();
};

void BatchTest::jobIsOneTransaction_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("steps");   // the last progress count
    QTest::newRow("done") << 0 << false << int(JobResult::Done) << qint64(5) << qint64(5);
    QTest::newRow("fails halfway") << 3 << false << int(JobResult::Failed) << qint64(0) << qint64(2);
    QTest::newRow("cancelled") << 0 << true << int(JobResult::Cancelled) << qint64(0) << qint64(1);
}

void BatchTest::jobIsOneTransaction()
{
    QFETCH(int, failAt);
    QFETCH(bool, cancel);
    QFETCH(int, outcome);
    QFETCH(qint64, rows);
    QFETCH(qint64, steps);
    DataFolder &data = DataFolder::fresh();
    JobControl control;
    if (cancel)
        control.requestCancel();
    const JobResult r = runJob(data.store(), addWorkers(5, failAt), control);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(data.workers(), rows);
    QCOMPARE(data.store().transactionDepth(), 0);
    if (outcome == JobResult::Failed)
        QCOMPARE(r.error, QString("Disk je poln."));
    // The job's value only with a committed transaction; its notices and count always.
    QCOMPARE(bool(r.valueAs<int>()), outcome == JobResult::Done);
    if (outcome == JobResult::Done)
        QCOMPARE(*r.valueAs<int>(), 5);
    QVERIFY(!r.valueAs<QString>());
    QCOMPARE(r.notices, (QList<JobNotice>{{JobNotice::Warning, "Delavci", "Prvi je dodan.", true}}));
    QCOMPARE(r.done, steps);
}

void BatchTest::failedJobInTheWindowLeavesTheTable()
{
    DataFolder &data = DataFolder::fresh();
    data.addWorker(100, "Prej");
    MessageRecorder messages;
    auto *w = new BatchWindow("W_UiBatch");
    w->setJob(addWorkers(6, 4));
    QVERIFY(w->open());
    w->show();
    QSignalSpy done(w, &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_COMPARE(done.count(), 1);

    QCOMPARE(int(w->lastResult().outcome), int(JobResult::Failed));
    QCOMPARE(data.workers(), 1);
    QCOMPARE(data.workerName(100), QString("Prej"));
    QCOMPARE(messages.messages().size(), 1);
    const Message m = messages.messages()[0];
    QCOMPARE(m.text, BatchWindow::failedText("Disk je poln."));
    QVERIFY(m.text.contains("ni uspela"));
    QVERIFY(m.beep);
    QVERIFY(!w->hasEnded());              // the user may correct and try again
    QVERIFY(w->okButton()->isEnabled());
    w->close();
}

void BatchTest::windowStaysResponsiveAndCommits()
{
    DataFolder &data = DataFolder::fresh();
    MessageRecorder messages;
    std::atomic<bool> release{false};
    QPointer<BatchWindow> w = new BatchWindow("W_UiBatch");
    w->setJob(addWorkers(4, 0, &release));
    QVERIFY(w->open());
    w->show();
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);

    // the GUI thread shows the job's progress while the job waits
    QTRY_COMPARE(w->progressLabel()->text(), QString("Delavec 1"));
    QCOMPARE(w->progressBar()->value(), 1);
    QCOMPARE(w->progressBar()->maximum(), 4);
    QVERIFY(w->isRunning());
    QVERIFY(!w->okButton()->isEnabled());
    QVERIFY(w->cancelButton()->isEnabled());
    QCOMPARE(done.count(), 0);

    release = true;
    QTRY_COMPARE(done.count(), 1);
    const JobResult r = done.at(0).at(0).value<JobResult>();
    QCOMPARE(int(r.outcome), int(JobResult::Done));
    QVERIFY(r.valueAs<int>());            // the job's value reaches the GUI thread
    QCOMPARE(*r.valueAs<int>(), 4);
    QCOMPARE(data.workers(), 4);
    QCOMPARE(messages.messages().value(0).text, BatchWindow::doneText());
    QTRY_VERIFY(!w);                      // a done job closes its window
    QCOMPARE(done.count(), 1);            // once
}

void BatchTest::cancelInTheWindowRollsBack_data()
{
    QTest::addColumn<bool>("byClosing");
    QTest::newRow("Prekini") << false;
    QTest::newRow("closing the window") << true;
}

void BatchTest::cancelInTheWindowRollsBack()
{
    QFETCH(bool, byClosing);
    DataFolder &data = DataFolder::fresh();
    MessageRecorder messages;
    std::atomic<bool> release{false};
    auto *w = new BatchWindow("W_UiBatch");
    w->setJob(addWorkers(4, 0, &release));
    QVERIFY(w->open());
    w->show();
    QSignalSpy done(w, &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_COMPARE(w->progressLabel()->text(), QString("Delavec 1"));
    if (byClosing) {
        QVERIFY(!w->close());             // a running job keeps its window...
        QVERIFY(w->isVisible());
    } else {
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    }
    QTRY_COMPARE(done.count(), 1);        // ...and is asked to stop
    QCOMPARE(int(w->lastResult().outcome), int(JobResult::Cancelled));
    QCOMPARE(data.workers(), 0);
    QCOMPARE(messages.messages().value(0).text, BatchWindow::cancelledText());
    QVERIFY(!w->hasEnded());
    // "Prekini" with no job running leaves the window
    QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    QVERIFY(w->hasEnded());
}

QTEST_MAIN(BatchTest)
#include "batch_test.moc"
