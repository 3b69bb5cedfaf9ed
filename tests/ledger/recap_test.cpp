// The recapitulation of a period's pay per cost carrier and per cost place: the build
// of a run's rows (each row the sums of exactly the slips the cost listing of its code
// lists), the runs kept apart by their ids, and the printed report with its running
// totals.

#include "costs_fixture.h"
#include "data/numbering.h"
#include "fixtures/qt_application.h"
#include "fixtures/recorded_job.h"
#include "fixtures/report_text.h"
#include "ledger/costs/costslips.h"
#include "ledger/recap/recap.h"
#include "ledger/recap/recapreport.h"
#include "platform/report/chain.h"
#include "platform/store/jobrun.h"

#include <QGuiApplication>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <thread>

using namespace costtest;
using namespace ledger::recap;
using ledger::costs::CostSlip;
using ledger::costs::readCostSlips;

namespace {

::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QGuiApplication>("ledger_recap_tests");

constexpr auto C = CostDimension::Carrier;
constexpr auto P = CostDimension::Place;
constexpr qint32 kGone = 77;   // a worker the records no longer hold

// "code gross net employee's employer's" of a row.
QString rowText(const RecapRow &r)
{
    // The four amounts go into one arg() call, after the code. In display form 1500 reads
    // "1.500,00", with the employee's contributions before the employer's.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(r.code)
        .arg(r.gross.toDisplay(), r.net.toDisplay(), r.employeeContributions.toDisplay(),
             r.employerContributions.toDisplay());
}

// Runs the build without mz::runJob, so the transaction is opened and committed here. The job
// control is a plain one that nobody cancels; tests of cancelling and failing go through
// mz::runJob instead.
RecapBuild build(mz::Store &store, CostDimension d, const data::listing::Selection &s)
{
    mz::JobControl job;
    mz::Transaction tx(store);
    const RecapBuild b = buildRecap(store, d, s, job);
    tx.commit();
    return b;
}

// The rows stay in the order readRecapRows gives them, so comparing with an expected list checks
// ascending codes as well as amounts.
QStringList rowsOf(mz::Store &store, CostDimension d, qint32 run)
{
    QStringList out;
    for (const RecapRow &r : readRecapRows(store, d, run))
        out << rowText(r);
    return out;
}

// Writes a row straight into TEMP without drawing a number from the run series. The other amounts
// derive from the gross: 100 gives 50 net, 20 employee's and 10 employer's contributions.
void addTempRow(mz::Store &store, qint32 run, quint16 carrier, qint16 place, const char *gross)
{
    TEMP t;
    t.ID = run;
    t.SIFRANOSILEC = carrier;
    t.SIFRAMESTA = place;
    t.BOD = fixtures::dec(gross);
    t.NETO = t.BOD / mz::Decimal(2);
    t.PRISPEVKIIZ = t.BOD / mz::Decimal(5);
    t.PRISPEVKINA = t.BOD / mz::Decimal(10);
    store.add(t);
}

// ---- the build ------------------------------------------------------------------------

class Build : public fixtures::CompanyTest {};

// Each case replaces the slips but leaves the earlier cases' rows in TEMP, so the comparisons also
// depend on reading by the run's own id. The rows are then checked a second way, against the cost
// listing of their code.
TEST_F(Build, OneRowPerCodeOfTheSlipsTheListingOfThatCodeLists)
{
    // The employer's amount stands before the employee's here, the reverse of rowText: {"1000",
    // "100", "200"} comes out as "1.000,00 500,00 200,00 100,00", the net being half the gross.
    struct Slip {
        int year, month;
        qint32 worker;
        const char *gross, *employer, *employee;
    };
    struct Case {
        const char *name;
        CostDimension d;
        QList<Slip> slips;
        data::listing::Selection period;
        QStringList expected;
        qint32 moved = 0;   // this worker moved to carrier 2, place 2 after his slips
    };
    // Twenty-four slips, of which the range 01/2011 to 06/2012 takes 12 + 6 = 18: gross 180,00,
    // net 90,00, employee's 36,00, employer's 18,00. A range comparing months without their years
    // would miss this.
    QList<Slip> everyMonth;   // worker 1, 2011 and 2012, 10,00 each
    for (int y : {2011, 2012})
        for (int m = 1; m <= 12; ++m)
            everyMonth << Slip{y, m, 1, "10.00", "1.00", "2.00"};
    // Workers 1 and 5 share carrier 1 (1000 + 300 = 1300) and worker 2 is on carrier 2. By place
    // it is workers 1 and 2 who share place 1 (1000 + 700 = 1700), so grouping by the wrong
    // dimension shows at once.
    const QList<Slip> threeWorkers{{2012, 6, 1, "1000", "100", "200"}, {2012, 6, 5, "300", "30", "40"},
                                   {2012, 6, 2, "700", "70", "80"}};
    // Month 13 sorts after December and before the next January. An end of 13/2012 gives 100 + 200
    // = 300, an end of 12/2012 gives 100, and the 400 of January 2013 falls outside both.
    const QList<Slip> aroundRun13{{2012, 12, 1, "100", "0", "0"}, {2012, 13, 1, "200", "0", "0"},
                                  {2013, 1, 1, "400", "0", "0"}};
    // Amounts before 2007 are divided by 239.64 tolars to the euro: 239640 becomes 1000,00 and
    // joins the 1000 of January. Rounding comes before adding: 1.20 is 0.005 euro, rounded to
    // 0,01, and two slips make 0,02, whereas 2.40 converted in one go would give 0,01. The net of
    // 0.60 rounds to 0,00 on each slip.
    const QList<Case> cases{
        {"two slips of one worker into one row", C, {{2012, 5, 1, "1000", "100", "200"}, {2012, 6, 1, "500", "50", "60"}},
         period(2012, 5, 2012, 6), {"1 1.500,00 750,00 260,00 150,00"}},
        {"two workers of one carrier into one row", C, threeWorkers, period(2012, 6, 2012, 6),
         {"1 1.300,00 650,00 240,00 130,00", "2 700,00 350,00 80,00 70,00"}},
        {"a moved worker under his new carrier", C, {{2012, 5, 1, "1000", "0", "0"}, {2012, 6, 1, "1000", "0", "0"}},
         period(2012, 1, 2012, 12), {"2 2.000,00 1.000,00 0,00 0,00"}, 1},
        {"a missing worker and one without a carrier on 0", C,
         {{2012, 6, 4, "100", "0", "0"}, {2012, 6, kGone, "50", "0", "0"}, {2012, 6, 1, "10", "0", "0"}},
         period(2012, 6, 2012, 6), {"0 150,00 75,00 0,00 0,00", "1 10,00 5,00 0,00 0,00"}},
        {"the same slips by cost place", P, threeWorkers, period(2012, 6, 2012, 6),
         {"1 1.700,00 850,00 280,00 170,00", "2 300,00 150,00 40,00 30,00"}},
        {"01/2012 to 13/2012 takes run 13", C, aroundRun13, period(2012, 1, 2012, 13), {"1 300,00 150,00 0,00 0,00"}},
        {"01/2012 to 12/2012 ends before it", C, aroundRun13, period(2012, 1, 2012, 12), {"1 100,00 50,00 0,00 0,00"}},
        {"a reversed range: no row", C, threeWorkers, period(2012, 6, 2012, 5), {}},
        {"01/2011 to 06/2012: eighteen months", C, everyMonth, period(2011, 1, 2012, 6),
         {"1 180,00 90,00 36,00 18,00"}},
        {"a run kept in tolars in euros", C, {{2006, 12, 1, "239640", "47928", "23964"}, {2007, 1, 1, "1000", "200", "100"}},
         period(2006, 12, 2007, 1), {"1 2.000,00 1.000,00 200,00 400,00"}},
        {"tolars rounded to the cent slip by slip, then added", C,
         {{2006, 11, 1, "1.20", "0", "1.20"}, {2006, 12, 1, "1.20", "0", "1.20"}}, period(2006, 11, 2006, 12),
         {"1 0,02 0,00 0,02 0,00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->removeWhere(LISTA::table(), {});
        for (const Slip &s : c.slips)
            addSlip(*store, s.year, s.month, s.worker, s.gross, s.employer, s.employee);
        // The worker's record is copied before the move so it can be put back after the case;
        // later cases expect worker 1 on carrier 1 again.
        const DELAVCI before = c.moved ? worker(c.moved) : DELAVCI();
        // The move follows the slips on purpose: both slips of 1000 must land on carrier 2, which
        // shows that the build takes the carrier from the worker's record and not from the time of
        // the pay.
        if (c.moved)
            moveWorker(*store, c.moved, 2, 2);

        const RecapBuild b = build(*store, c.d, c.period);
        EXPECT_EQ(rowsOf(*store, c.d, b.run), c.expected);
        EXPECT_EQ(b.rows, c.expected.size());
        // The build must count every slip of the period, including those of a missing worker; for
        // the reversed range both sides are 0.
        EXPECT_EQ(b.slips, store->count(LISTA::table(), c.period.period()));
        // The other code field stays 0 in every row of the run.
        EXPECT_EQ(store->count(TEMP::table(), runRows(b.run).ne(tempCodeField(c.d == C ? P : C), 0)), 0);
        // Each row holds what the listing of its code totals.
        qint64 listed = 0;
        // Sums the listing's slips for the row's code and compares the four amounts. The counter
        // then proves that no slip is left out or taken twice. Code 0 must select the slips on no
        // carrier, not all of them: in the missing-worker case it lists 2 and code 1 lists 1,
        // making the 3 slips built.
        for (const RecapRow &r : readRecapRows(*store, c.d, b.run)) {
            data::listing::Selection one = c.period;
            one.recipient = r.code;
            RecapRow sums;
            for (const CostSlip &s : readCostSlips(*store, c.d, one)) {
                sums.gross += s.gross;
                sums.net += s.net;
                sums.employeeContributions += s.employeeContributions;
                sums.employerContributions += s.employerContributions;
                ++listed;
            }
            sums.code = r.code;
            EXPECT_EQ(rowText(sums), rowText(r));
        }
        EXPECT_EQ(listed, b.slips);

        if (c.moved) {
            DELAVCI back = before;
            store->put(back);
        }
    }
}

// The run's number is drawn within the same transaction as its rows, so undoing the rows has to
// give the number back too. peekNextNumber reads the next number without taking it, which allows
// the comparison before and after.
TEST_F(Build, ACancelledOrFailedBuildLeavesNoRowAndNoId)
{
    addSlip(*store, 2012, 6, 1, "1000");
    const qint32 next = data::peekNextNumber(*store, kRunSeries, 0);
    fixtures::RecordedJob cancelled(0);
    const mz::JobResult r = mz::runJob(
        *store, [](mz::Store &s, mz::JobControl &c) { return buildRecap(s, C, period(2012, 6, 2012, 6), c); }, cancelled);
    EXPECT_EQ(r.outcome, mz::JobResult::Cancelled);
    EXPECT_EQ(store->count(TEMP::table()), 0);
    EXPECT_EQ(data::peekNextNumber(*store, kRunSeries, 0), next);

    // The trigger makes any insert into TEMP fail, so the build breaks at its first row. It comes
    // after the cancelled run, which must not meet it, and stays for the rest of the test. TEMP is
    // an SQLite keyword, hence the quotes.
    store->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"TEMP\" BEGIN SELECT RAISE(ABORT, 'full'); END"));
    mz::JobControl job;
    const mz::JobResult failed = mz::runJob(
        *store, [](mz::Store &s, mz::JobControl &c) { return buildRecap(s, C, period(2012, 6, 2012, 6), c); }, job);
    // The database error must arrive as the outcome Failed rather than as an exception leaving
    // mz::runJob.
    EXPECT_EQ(failed.outcome, mz::JobResult::Failed);
    EXPECT_EQ(store->count(TEMP::table()), 0);
    EXPECT_EQ(data::peekNextNumber(*store, kRunSeries, 0), next);
}

// ---- the runs ---------------------------------------------------------------------------

class Runs : public fixtures::CompanyTest {
protected:
    // The two workers are on different carriers but on the same place, so a run by carrier has two
    // rows and a run by place has one. The counts expected of deleteRun below rest on this.
    Runs()
    {
        addSlip(*store, 2012, 5, 1, "1000", "100", "200");
        addSlip(*store, 2012, 6, 2, "700", "70", "80");
    }
    const QStringList carriers{"1 1.000,00 500,00 200,00 100,00", "2 700,00 350,00 80,00 70,00"};
    const QStringList places{"1 1.700,00 850,00 280,00 170,00"};
};

TEST_F(Runs, RowsLeftUnderAnOldIdAreNeverSummedNorDeleted)
{
    // A run cut off with its list open, and rows of another program sharing the folder.
    addTempRow(*store, 5, 1, 0, "999");
    addTempRow(*store, 1000, 1, 0, "888");
    // The new id must lie above the highest one found in TEMP, 1000, although those rows never
    // went through the series. An id shared with old rows would add their 999 or 888 to carrier 1.
    const RecapBuild first = build(*store, C, period(2012, 1, 2012, 12));
    EXPECT_EQ(first.run, 1001);
    EXPECT_EQ(rowsOf(*store, C, first.run), carriers);
    // OK again before the first list closed: a run of its own, starting clean.
    const RecapBuild second = build(*store, C, period(2012, 1, 2012, 12));
    EXPECT_EQ(second.run, 1002);
    EXPECT_EQ(rowsOf(*store, C, second.run), carriers);

    EXPECT_EQ(deleteRun(*store, first.run), 2);
    EXPECT_EQ(deleteRun(*store, second.run), 2);
    // The two rows left are those of ids 5 and 1000, so the table's highest id is 1000 again. The
    // 1003 expected next can therefore come only from the remembered series.
    EXPECT_EQ(store->count(TEMP::table()), 2);
    // An id once given is never given again, not even after its rows are gone.
    EXPECT_EQ(build(*store, P, period(2012, 1, 2012, 12)).run, 1003);
}

TEST_F(Runs, TwoRunsAtOnceOnTwoConnectionsStayApart)
{
    const QString path = store->path();
    RecapBuild runs[2];
    // Both outcomes start as Failed, so a thread that never stores its result fails the assertions
    // instead of passing by default.
    mz::JobResult::Outcome outcomes[2] = {mz::JobResult::Failed, mz::JobResult::Failed};
    // Each thread writes only its own element of the two arrays, and they are read after both
    // joins, so no lock is needed.
    auto run = [&](int i, CostDimension d) {
        // The store is opened inside the thread because a Qt SQL connection may be used only by
        // the thread that created it.
        mz::Store own(path);
        mz::JobControl job;
        const mz::JobResult r = mz::runJob(
            own, [d](mz::Store &s, mz::JobControl &c) { return buildRecap(s, d, period(2012, 1, 2012, 12), c); }, job);
        outcomes[i] = r.outcome;
        if (const RecapBuild *b = r.valueAs<RecapBuild>())
            runs[i] = *b;
    };
    std::thread a(run, 0, C), b(run, 1, P);
    a.join();
    b.join();
    // Both runs must end as Done, so competing for the database may delay one but not fail it. The
    // assertions stop the test here, since the ids below mean nothing without a finished build.
    ASSERT_EQ(outcomes[0], mz::JobResult::Done);
    ASSERT_EQ(outcomes[1], mz::JobResult::Done);
    EXPECT_NE(runs[0].run, runs[1].run);
    EXPECT_EQ(rowsOf(*store, C, runs[0].run), carriers);
    EXPECT_EQ(rowsOf(*store, P, runs[1].run), places);
    // Closing one list deletes that run's rows only.
    EXPECT_EQ(deleteRun(*store, runs[1].run), 1);
    EXPECT_EQ(rowsOf(*store, C, runs[0].run), carriers);
    EXPECT_EQ(store->count(TEMP::table()), 2);
}

// ---- the report -------------------------------------------------------------------------

class Report : public fixtures::CompanyTest {
protected:
    // The report opens the store by its path and picks rows by the run id. The period serves the
    // header alone, as TEMP rows carry none, and the fixed time makes the printed date and hour
    // predictable.
    std::unique_ptr<data::listing::ListingReport> report(CostDimension d, qint32 run, qint16 company = fixtures::kCompany)
    {
        return recapReport(d, store->path(), run, period(2012, 1, 2012, 6), company,
                           QDateTime(QDate(2012, 7, 2), QTime(9, 5, 7)));
    }
};

// The page is read in three adjoining bands, 0 to 40 for the header, 40 to 279 for the lines and
// 279 to 297 for the footer, so no printed line falls between them.
TEST_F(Report, EveryPageFooterHoldsTheTotalsSoFarAndTheLastTheRunsTotals)
{
    // 130 carriers of run 7 (carrier n: n,00), a code without a name, code 0, and a
    // row of another run.
    mz::Decimal total;
    // Carrier n has gross n, which lets the printed code stand in for the amount later. The total
    // is 130 * 131 / 2 = 8515, and code 0 adds nothing to it.
    for (int n = 0; n <= 130; ++n) {
        addTempRow(*store, 7, quint16(n), 0, QByteArray::number(n).constData());
        total += mz::Decimal(n);
    }
    addTempRow(*store, 8, 1, 0, "5555");
    auto job = report(C, 7);
    const auto doc = layOut(*job);
    EXPECT_EQ(job->error(), QString());
    // Three pages are needed for a middle page whose footer is neither the first page's sum nor
    // the final total.
    ASSERT_GE(doc.pageCount(), 3);

    // The header of every page.
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList head = linesBetween(doc.pages[p], 0, 40);
        EXPECT_EQ(head, (QStringList{"Kovinar d.o.o.|02.07.2012", "09:05:07", "Plačilne liste po Stroškovnih nosilcih",
                                     QStringLiteral("Od Leto:|2012|Od Mesec:|01|Do Leto:|2012|Do Mesec:|06|Stran %1").arg(p + 1),
                                     "SN|Naziv|BOD|Neto|Prispevki Iz|Prispevki Na"}))
            << head.join(u'\n').toStdString();
    }
    // The lines page by page (code 0 with its zero sums all blank), each footer the sum
    // of the gross printed so far; the other run's row nowhere.
    mz::Decimal sofar;
    // The sum is kept outside the page loop because a footer carries on from the pages before it;
    // starting again on each page would give page totals.
    int lines = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto &page = doc.pages[p];
        const QStringList detail = linesBetween(page, 40, 279);
        if (p == 0) {
            // Guards the indexes below. The first printed line is carrier 1, since code 0 leaves
            // no text, and carrier 3 has no name, so its line goes straight from the code to the
            // amounts.
            ASSERT_GE(detail.size(), 3);
            EXPECT_EQ(detail[0], QStringLiteral("1|Izdelki|1,00|0,50|0,20|0,10"));
            EXPECT_EQ(detail[2], QStringLiteral("3|3,00|1,50|0,60|0,30"));
        }
        for (const QString &line : detail) {
            sofar += mz::Decimal(line.section(u'|', 0, 0).toInt());   // a row's gross is its code
            ++lines;
        }
        const QStringList foot = linesBetween(page, 279, 297);
        ASSERT_EQ(foot.size(), 1) << p;
        EXPECT_TRUE(foot[0].startsWith(data::listing::amountText(sofar) + u'|')) << foot[0].toStdString();
    }
    // 131 rows were written for run 7, but the blank one of code 0 yields no line of text.
    EXPECT_EQ(lines, 130);
    EXPECT_EQ(sofar, total);
    for (const auto &page : doc.pages)
        EXPECT_EQ(page.find(QStringLiteral("5.555,00")).size(), 0u);
}

TEST_F(Report, AnEmptyRunGivesTheEmptyNoticeAndARunPrintsToPdf)
{
    // Place 2 is added before place 1, so the ascending order expected below cannot come from the
    // order of insertion.
    addTempRow(*store, 3, 0, 2, "1234.50");
    addTempRow(*store, 3, 0, 1, "100");
    auto empty = report(P, 4);
    EXPECT_EQ(layOut(*empty).pageCount(), 0);
    // A run without rows must end with the Empty notice, not with a blank page.
    EXPECT_EQ(mz::report::runReport(*empty, {mz::report::Destination::Pdf, path("empty.pdf")}).notice,
              mz::report::Notice::Empty);

    // A missing company prints blank; the cost places in ascending order under "SM".
    auto job = report(P, 3, 9);
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 1);
    // With the company found, its name would share the first line with the date; here the date
    // stands alone and the rest of the header is unchanged.
    EXPECT_EQ(linesBetween(doc.pages[0], 10, 18), (QStringList{"02.07.2012", "09:05:07"}));
    EXPECT_EQ(linesBetween(doc.pages[0], 33, 279),
              (QStringList{"SM|Naziv|BOD|Neto|Prispevki Iz|Prispevki Na", "1|Delavnica|100,00|50,00|20,00|10,00",
                           "2|Uprava|1.234,50|617,25|246,90|123,45"}));
    EXPECT_EQ(job->info().name, QStringLiteral("R_Placa_Po_SM"));
    EXPECT_EQ(job->info().title, QStringLiteral("Plače po SM"));
    EXPECT_EQ(job->info().progressText, QStringLiteral("Plače po SM"));
    EXPECT_EQ(job->info().progressTitle, QStringLiteral("Potek..."));
    EXPECT_EQ(job->info().cancelText, QStringLiteral("Prekliči"));

    // A second report, this time with the fixture's company, whose name is looked for in the text.
    // The expected totals are the sums of both places: 100 + 1234.50 = 1334.50 gross, 667.25 net,
    // 266.90 and 133.45 in contributions.
    auto pdfJob = report(P, 3);
    const QString pdf = path(QStringLiteral("R_Placa_Po_SM.pdf"));
    ASSERT_EQ(mz::report::runReport(*pdfJob, {mz::report::Destination::Pdf, pdf}).status,
              mz::report::RunResult::Status::Done);
    const QString text = fixtures::pdfText(pdf);
    for (const char *e : {"Plačilne liste po Stroškovnih Mestih", "Kovinar d.o.o.", "1.334,50", "667,25", "266,90",
                          "133,45"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e << "\n" << text.toStdString();
    EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_LEDGER_OUTPUT_DIR "/R_Placa_Po_SM_stran1"), 1, 80));
}

}  // namespace
