// Annual leave: the year's closing (the counters of every active worker, held at their
// bounds, a year closed once, a failure leaving everything as it was) and the review of
// the leave a worker took (days per item, the sums, the period, the report's PDF).

#include "fixtures/company_folder.h"
#include "fixtures/qt_application.h"
#include "fixtures/recorded_job.h"
#include "fixtures/report_text.h"
#include "personnel/leave.h"
#include "personnel/leavereport.h"
#include "platform/core/daycount.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/store/jobrun.h"

#include <QGuiApplication>

using mz::Decimal;
using personnel::LeaveCounters;

namespace {

::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QGuiApplication>("personnel_tests");

// The rule the rows follow is that the new carry-over is entitlement plus old carry-over minus
// taken and used, held within 0 to 255. The new available is entitlement plus that carry-over,
// held at 255 as well. First row: 20 + 3 - 15 - 2 = 6, then 20 + 6 = 26. Third row: 20 + 3 - 18 -
// 7 = -2, held at 0, so 20 days remain available. Taken and used restart at 0, and the entitlement
// stays.
TEST(LeaveClosing, CountersOfOneWorker)
{
    const struct {
        const char *what;
        // The initialisers are positional, so reordering the members of LeaveCounters would
        // silently change what the rows mean. In each row the available days before the closing
        // already agree with the other four counters; keep a new row consistent in the same way,
        // for example 200 + 100 = 300, entered as 255.
        LeaveCounters before, after;   // entitlement, taken, used, available, carry-over
    } cases[] = {
        {"entitlement 20, carry-over 3, used 15 and 2", {20, 15, 2, 6, 3}, {20, 0, 0, 26, 6}},
        {"nothing used", {20, 0, 0, 25, 5}, {20, 0, 0, 45, 25}},
        {"used beyond the entitlement holds the carry-over at 0", {20, 18, 7, 0, 3}, {20, 0, 0, 20, 0}},
        {"entitlement plus carry-over above 255 holds at 255", {200, 0, 0, 255, 100}, {200, 0, 0, 255, 255}},
        {"a second closing adds the entitlement again", {20, 0, 0, 26, 6}, {20, 0, 0, 46, 26}},
    };
    for (const auto &c : cases) {
        const LeaveCounters got = personnel::closedLeave(c.before);
        EXPECT_EQ(got, c.after) << c.what << ": " << got.available << " " << got.carryOver;
    }
}

class Leave : public fixtures::CompanyTest {
protected:
    // Overwrites only the status and the five counters of a worker who must already exist; the
    // rest of the fetched row goes back as it was. The casts to quint8 would wrap a count outside
    // 0 to 255, so pass values in that range. A failed ASSERT leaves this helper only, not the
    // test that called it.
    void setCounters(qint32 worker, LeaveCounters c, quint8 status = 1)
    {
        DELAVCI w;
        w.ID = worker;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
        w.STATUS = status;
        w.DOPUST = quint8(c.entitlement);
        w.DOPUSTIZRABLJEN = quint8(c.taken);
        w.DOPUSTPORABLJEN = quint8(c.used);
        w.DOPUSTNAVOLJO = quint8(c.available);
        w.DOPUSTPRENOS = quint8(c.carryOver);
        store->put(w);
    }
    // Reads the row back from the store, so a test sees what was really written. EXPECT is used
    // because ASSERT contains a plain return, which does not compile in a function that returns a
    // value.
    LeaveCounters counters(qint32 worker)
    {
        DELAVCI w;
        w.ID = worker;
        EXPECT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
        return {w.DOPUST, w.DOPUSTIZRABLJEN, w.DOPUSTPORABLJEN, w.DOPUSTNAVOLJO, w.DOPUSTPRENOS};
    }
    // Runs the closing through runJob, as a job on the store, so that the outcome, the error and
    // the recorded steps can all be checked. The name and the time are fixed because the text
    // about an already closed year quotes them.
    mz::JobResult close(qint32 year, mz::JobControl &control)
    {
        const personnel::LeaveClosing c{year, QStringLiteral("Janez Novak"), QDateTime(QDate(2012, 12, 31), QTime(10, 15, 30))};
        return mz::runJob(*store, [&](mz::Store &s, mz::JobControl &j) { return personnel::closeLeave(s, c, j); },
                          control);
    }
    // For tests that need the result but not the recorded steps.
    mz::JobResult close(qint32 year)
    {
        fixtures::RecordedJob control;
        return close(year, control);
    }
};

// Three workers cover an ordinary closing, a counter held at its bound and an inactive worker. The
// order matters: the second closing can only be refused once the first has succeeded.
TEST_F(Leave, ClosesEveryActiveWorkerOnceAYear)
{
    setCounters(fixtures::kWorkerMonthly, {20, 15, 2, 6, 3});
    // Used exceeds the entitlement by 10, so the carry-over is held at 0 and the new year starts
    // with 20 days.
    setCounters(fixtures::kWorkerHourly, {20, 0, 30, 0, 0});
    setCounters(fixtures::kWorkerInactive, {20, 5, 5, 10, 0}, 0);
    fixtures::RecordedJob control;
    const mz::JobResult first = close(2012, control);
    // The ASSERT has to come before the value is dereferenced below, since a failed job may carry
    // no value.
    ASSERT_EQ(first.outcome, mz::JobResult::Done) << first.error.toStdString();
    EXPECT_EQ(*first.valueAs<qint64>(), fixtures::kActiveWorkers);
    // The last step reports both of its numbers as the count of active workers, so the progress
    // ends complete.
    EXPECT_EQ(control.steps.last(), std::make_pair(qint64(fixtures::kActiveWorkers), qint64(fixtures::kActiveWorkers)));
    EXPECT_EQ(counters(fixtures::kWorkerMonthly), (LeaveCounters{20, 0, 0, 26, 6}));
    EXPECT_EQ(counters(fixtures::kWorkerHourly), (LeaveCounters{20, 0, 0, 20, 0}));
    EXPECT_EQ(counters(fixtures::kWorkerInactive), (LeaveCounters{20, 5, 5, 10, 0}));
    // The closing is looked up by its year. The text made from it shows the time without the
    // seconds, 10:15:30 becoming 10:15.
    const auto closing = personnel::leaveClosingOf(*store, 2012);
    ASSERT_TRUE(closing.has_value());
    EXPECT_EQ(personnel::leaveClosedText(*closing),
              QStringLiteral("Dopust za leto 2012 je že zaključil Janez Novak, 31.12.2012 ob 10:15."));

    // A second closing of 2012 is refused and changes nothing; 2013 is another year.
    const QByteArray after = fixtures::contentDigest(*store);
    // Were this run to go through, the monthly worker's carry-over would rise from 6 to 26. The
    // digest taken just before it covers the store's content and so would reveal that, as well as
    // a second closing record.
    const mz::JobResult again = close(2012);
    EXPECT_EQ(again.outcome, mz::JobResult::Failed);
    EXPECT_TRUE(again.error.contains(QStringLiteral("Janez Novak"))) << again.error.toStdString();
    EXPECT_EQ(fixtures::contentDigest(*store), after);
    EXPECT_FALSE(personnel::leaveClosingOf(*store, 2013).has_value());
}

// The last day is compared with the year being closed, not with today: 31.12.2012 still counts as
// ended in 2012, while 15.1.2013 does not.
TEST_F(Leave, SkipsAWorkerWhoseEmploymentEndedInTheYear)
{
    // Closing 2012: a worker still marked active whose last day is in 2012 (or before)
    // takes nothing into 2013; one whose last day is in 2013 or later is closed as any.
    const struct {
        QDate lastDay;
        bool closed;
    } cases[] = {
        {QDate(2012, 11, 30), false},
        {QDate(2012, 12, 31), false},
        {QDate(2010, 3, 1), false},
        {QDate(2013, 1, 15), true},
        {QDate(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lastDay.toString().toStdString());
        // The passes share one store and all close 2012. Without removing the record of the
        // previous pass, the second one would be refused as already closed.
        store->removeWhere(ZAKLJUCEKDOPUSTA::table(), {});
        setCounters(fixtures::kWorkerMonthly, {20, 15, 2, 6, 3});
        DELAVCI w;
        w.ID = fixtures::kWorkerMonthly;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
        // A worker without a last day is stored as day number 0, which the closing must not take
        // for a date long past.
        w.DATUMODHODA = c.lastDay.isValid() ? mz::dayNumber(c.lastDay) : 0;
        store->put(w);
        fixtures::RecordedJob control;
        const mz::JobResult r = close(2012, control);
        ASSERT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
        // The job's value counts the workers closed, so a skipped one lowers it by one. The steps
        // checked next still run to the full number of active workers, because a skipped worker
        // also counts as progress.
        EXPECT_EQ(*r.valueAs<qint64>(), fixtures::kActiveWorkers - (c.closed ? 0 : 1));
        EXPECT_EQ(control.steps.last(), std::make_pair(qint64(fixtures::kActiveWorkers), qint64(fixtures::kActiveWorkers)));
        // A skipped worker keeps even the taken and used days; nothing is reset for him.
        const LeaveCounters expected = c.closed ? LeaveCounters{20, 0, 0, 26, 6} : LeaveCounters{20, 15, 2, 6, 3};
        EXPECT_EQ(counters(fixtures::kWorkerMonthly), expected);
    }
}

// The digest is compared over the whole store, so workers handled before the cancellation must be
// restored too, not just the one in progress.
TEST_F(Leave, CancelMidwayLeavesEverythingAsItWas)
{
    setCounters(fixtures::kWorkerMonthly, {20, 15, 2, 6, 3});
    const QByteArray before = fixtures::contentDigest(*store);
    // With the argument 2 the run ends as cancelled before it is complete; the controls built
    // without an argument let it finish.
    fixtures::RecordedJob control(2);
    EXPECT_EQ(close(2012, control).outcome, mz::JobResult::Cancelled);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
    EXPECT_FALSE(personnel::leaveClosingOf(*store, 2012).has_value());
}

// Days are hours divided by hours per day with the fraction dropped: 7.50 / 8 is 0.9375 and gives
// 0, where rounding to the nearest would give 1. A divisor of 0 gives no value at all, which is
// different from 0 hours giving 0 days.
TEST(LeaveReview, DaysOfTheHours)
{
    const struct {
        const char *hours;
        qint32 perDay;
        std::optional<qint64> days;
    } cases[] = {{"16", 8, 2}, {"10", 8, 1}, {"7.50", 8, 0}, {"8.25", 8, 1}, {"16", 0, std::nullopt}, {"0", 8, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(personnel::leaveDays(fixtures::dec(c.hours), c.perDay), c.days) << c.hours << "/" << c.perDay;
}

class LeaveReport : public fixtures::CompanyTest {
protected:
    // ID holds the worker's number here, so several items of one worker share it.
    void addItem(qint32 worker, qint32 year, qint32 month, const char *code, const char *hours)
    {
        POSTAVKELISTA i;
        i.LETO = year;
        i.MESEC = quint8(month);
        i.ID = worker;
        i.KODA = QString::fromLatin1(code);
        i.KOLICINA = fixtures::dec(hours);
        store->add(i);
    }
    // Sets the worker's own hours per day; 0 means he has none and the general value passed to the
    // report applies.
    void setHoursPerDay(qint32 worker, qint32 hours)
    {
        DELAVCI w;
        w.ID = worker;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
        w.URNADAN = hours;
        store->put(w);
    }
    // The period is given as both years first and then both months: 2011, 2012, 3, 5 means 03/2011
    // to 05/2012.
    personnel::LeaveReviewInput input(qint32 worker, qint32 general = 8) const
    {
        return {2011, 2012, 3, 5, worker, general, fixtures::kCompany};
    }
    // Lays the report out in memory, without a PDF, so the placed texts can be examined directly.
    // The writer takes page and margins from the report itself, and the error is checked after the
    // layout because that is when it can arise.
    mz::report::Document print(const personnel::LeaveReviewInput &in)
    {
        auto report = personnel::leaveReviewReport(store->path(), in);
        mz::report::BandWriter writer(report->info().page, report->info().margins);
        mz::report::RunControl control;
        report->layout(writer, control);
        EXPECT_EQ(report->error(), QString());
        return writer.finish();
    }
};

TEST_F(LeaveReport, ItemsOfThePeriodWithDaysAndSums)
{
    const qint32 w = fixtures::kWorkerMonthly;
    setHoursPerDay(w, 8);
    addItem(w, 2011, 3, "010", "16");
    addItem(w, 2011, 4, "001", "160");   // another code: never shown
    addItem(w, 2011, 6, "010", "8");     // June 2011 lies between 03/2011 and 05/2012
    addItem(w, 2012, 5, "010", "10");
    addItem(w, 2012, 6, "010", "40");    // after the period
    addItem(w, 2011, 2, "010", "40");    // before it
    addItem(fixtures::kWorkerHourly, 2012, 4, "010", "99");
    const mz::report::Document d = print(input(w));
    // Must be an ASSERT, as the first page is indexed right after it.
    ASSERT_EQ(d.pageCount(), 1);
    const mz::report::Page &p = d.pages[0];
    // 03/2011 to 05/2012 is one range: every month between, each item's days apart.
    EXPECT_EQ(p.find(QStringLiteral("010")).size(), 3u);
    EXPECT_EQ(p.find(QStringLiteral("001")).size(), 0u);
    EXPECT_EQ(p.find(QStringLiteral("99")).size(), 0u);
    // Hours are 16 + 8 + 10 = 34 and days 2 + 1 + 1 = 4. The 40 hours on either side of the
    // period, the other code and the other worker's 99 would each change the first sum.
    EXPECT_EQ(fixtures::lineOf(p, QStringLiteral("Skupaj:")), (QStringList{"34", "4"}));
    EXPECT_EQ(fixtures::lineOf(p, QStringLiteral("Od meseca in leta:")),
              (QStringList{"03 2011", "do meseca in leta:", "05 2012"}));
    EXPECT_EQ(p.find(QStringLiteral("Seznam porabljenega dopusta")).size(), 1u);
}

// The worker's own hours per day win when they are not 0, then the general ones. With 4 against 8
// the items give 7.50 / 4 = 1 and 8.25 / 4 = 2 days, together 3; the general 8 would give 1. The
// 15.75 hours print as 15, the fraction dropped.
TEST_F(LeaveReport, HoursPerDayOfTheWorkerOrTheProgram)
{
    const qint32 w = fixtures::kWorkerMonthly;
    addItem(w, 2012, 4, "010", "7.50");
    addItem(w, 2012, 5, "010", "8.25");
    const struct {
        qint32 own, general;
        QStringList sums;
    } cases[] = {
        {8, 0, {"15", "1"}},   // his own 8: 0 and 1 day
        {0, 8, {"15", "1"}},   // the program's 8
        {0, 0, {"15"}},        // no divisor: days blank, no failure
        {4, 8, {"15", "3"}},   // his own before the program's
    };
    for (const auto &c : cases) {
        // The two items stay the same in all passes; only the divisor changes.
        setHoursPerDay(w, c.own);
        EXPECT_EQ(fixtures::lineOf(print(input(w, c.general)).pages.at(0), QStringLiteral("Skupaj:")), c.sums)
            << c.own << " " << c.general;
    }
}

// Worker 0 stands for no worker chosen, and the hourly worker has no item because the only one
// belongs to somebody else. Both must end as Empty, not as Done with a blank page or as a failure.
TEST_F(LeaveReport, NoWorkerOrNoItemIsAnEmptyReport)
{
    addItem(fixtures::kWorkerMonthly, 2012, 4, "010", "8");
    for (qint32 worker : {0, fixtures::kWorkerHourly}) {
        auto report = personnel::leaveReviewReport(store->path(), input(worker));
        EXPECT_EQ(mz::report::runReport(*report, {mz::report::Destination::Pdf, path("prazno.pdf")}).status,
                  mz::report::RunResult::Status::Empty)
            << worker;
    }
}

TEST_F(LeaveReport, PdfReadBack)
{
    const qint32 w = fixtures::kWorkerMonthly;
    addItem(w, 2012, 4, "010", "16");
    // The name is read from the store, so the check follows the fixture's data. It is trimmed
    // because surrounding blanks need not survive the way through the PDF.
    DELAVCI who;
    who.ID = w;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, who));
    auto report = personnel::leaveReviewReport(store->path(), input(w));
    const QString pdf = path("dopust.pdf");
    ASSERT_EQ(mz::report::runReport(*report, {mz::report::Destination::Pdf, pdf}).status,
              mz::report::RunResult::Status::Done);
    const QString out = fixtures::pdfText(pdf);
    ASSERT_FALSE(out.isEmpty());
    for (const QString &t : {QStringLiteral("Seznam porabljenega dopusta"), who.IME.trimmed(), QStringLiteral("Skupaj:")})
        EXPECT_TRUE(out.contains(t)) << t.toStdString() << "\n" << out.toStdString();
    // Needs the PDF written above, and leaves a picture of its page in the output directory for
    // looking at.
    EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_PRINT_OUTPUT_DIR "/R_DopustPregled_stran1")));
}

} // namespace
