// Deleting a pay run: exactly its rows go from every table, the neighbouring runs
// stay, and a failure anywhere leaves every run whole.

#include "fixtures/company_folder.h"
#include "fixtures/recorded_job.h"
#include "payslips/deletion.h"
#include "fixtures/run_rows.h"

#include <QSqlQuery>

using namespace payslips;
using fixtures::kNoRows;
using fixtures::kWholeRun;
using fixtures::rowsOf;

namespace {

class RunDeletion : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        // The run deleted and its neighbours: the months before and after, the same
        // month of another year, and a further run of the year.
        for (auto [y, m] : neighbours)
            fixtures::addRun(*store, y, m);
        fixtures::addRun(*store, 2012, 3);
    }

    void expectNeighboursWhole()
    {
        for (auto [y, m] : neighbours)
            EXPECT_EQ(rowsOf(*store, y, m), kWholeRun) << y << "/" << m;
    }
    // A store failure in the middle of the deletion: the recapitulation refuses to go.
    void failOnRecapitulation()
    {
        store->exec("CREATE TRIGGER stop_recap BEFORE DELETE ON PLACAREKAPITULACIJA "
                    "BEGIN SELECT RAISE(ABORT, 'zapis je zaklenjen'); END");
    }

    const QList<std::pair<qint32, qint32>> neighbours{{2012, 2}, {2012, 4}, {2011, 3}, {2012, 13}};
};

} // namespace

TEST_F(RunDeletion, RemovesExactlyTheRunsRowsFromEveryTable)
{
    ASSERT_EQ(rowsOf(*store, 2012, 3), kWholeRun);
    const DeletedRows d = deleteRun(*store, {2012, 3});
    EXPECT_EQ(rowsOf(*store, 2012, 3), kNoRows);
    expectNeighboursWhole();
    EXPECT_EQ(d.slips, 2);
    EXPECT_EQ(d.items, 4);
    EXPECT_EQ(d.contributionLines, 4);
    EXPECT_EQ(d.headers, 1);
    EXPECT_EQ(d.rek1Lines, 2);
    EXPECT_EQ(d.totals, 1);
    EXPECT_EQ(d.recapitulation, 3);
    EXPECT_EQ(d.soleProprietor, 1);
}

TEST_F(RunDeletion, LeavesTheCalculationRowsAndLoansAlone)
{
    OBRACUN o;
    o.ID = fixtures::kWorkerLoan;
    o.NETO = 900;
    store->add(o);
    const qint64 loans = store->count(KREDIT::table());
    deleteRun(*store, {2012, 3});
    EXPECT_EQ(store->count(OBRACUN::table()), 1);
    EXPECT_EQ(store->count(KREDIT::table()), loans);
}

TEST_F(RunDeletion, RunWithoutSlipsOrWithNothingAtAll)
{
    // a header entered but never built into slips, with lines of other builders
    fixtures::addHeader(*store, 2013, 1);
    fixtures::addDerivedRows(*store, 2013, 1, false);
    EXPECT_FALSE(data::runHasSlips(*store, {2013, 1}));
    EXPECT_TRUE(runHasDerivedRows(*store, {2013, 1}));
    deleteRun(*store, {2013, 1});
    EXPECT_EQ(rowsOf(*store, 2013, 1), kNoRows);

    // a header alone has nothing derived
    fixtures::addHeader(*store, 2013, 2);
    EXPECT_FALSE(runHasDerivedRows(*store, {2013, 2}));

    // a month with nothing deletes nothing and does not fail
    const DeletedRows none = deleteRun(*store, {2014, 5});
    EXPECT_EQ(none.headers + none.slips + none.recapitulation, 0);
    EXPECT_EQ(rowsOf(*store, 2012, 3), kWholeRun);
    expectNeighboursWhole();
}

TEST_F(RunDeletion, CountsItsSteps)
{
    fixtures::RecordedJob steps;
    deleteRun(*store, {2012, 3}, steps);
    EXPECT_EQ(steps.counts(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    for (const auto &[done, total] : steps.steps)
        EXPECT_EQ(total, kDeletionSteps);
}

TEST_F(RunDeletion, StoreFailureHalfwayLeavesBothRunsWhole)
{
    failOnRecapitulation();
    EXPECT_THROW(deleteRun(*store, {2012, 3}), mz::StoreError);
    EXPECT_EQ(store->transactionDepth(), 0);
    EXPECT_EQ(rowsOf(*store, 2012, 3), kWholeRun);
    expectNeighboursWhole();
}

TEST_F(RunDeletion, FailureInsideTheCallersTransactionUndoesOnlyTheDeletion)
{
    // The batch window runs the deletion inside its job's transaction.
    mz::Transaction outer(*store);
    PLACA other;
    other.LETO = 2020;
    other.MESEC = 1;
    store->add(other);
    fixtures::RecordedJob cancel(4);
    EXPECT_THROW(deleteRun(*store, {2012, 3}, cancel), mz::JobCancelled);
    EXPECT_EQ(rowsOf(*store, 2012, 3), kWholeRun);
    outer.commit();
    EXPECT_EQ(store->count(PLACA::table(), mz::Where().eq("LETO", 2020)), 1);
    EXPECT_EQ(rowsOf(*store, 2012, 3), kWholeRun);
}
