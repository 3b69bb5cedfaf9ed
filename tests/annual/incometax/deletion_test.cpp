// Deleting months of the gathered fixture year: each total comes down by exactly the
// items deleted, totals this run empties go, a hand total without items stays, months
// above 12 are months like the others, and a cancel or a failure changes nothing.

#include "annual/incometax/deletion.h"
#include "annual/incometax/gathering.h"
#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "fixtures/incometax.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"

#include <QMap>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace annual::incometax;
using fixtures::dec;

namespace {

using Key = std::pair<qint32, qint32>;   // worker, income code

// Every total of 2012 by worker and code: its seven amounts.
QMap<Key, IncomeAmounts> totalsOf(mz::Store &store)
{
    QMap<Key, IncomeAmounts> out;
    DOHODNINA d;
    mz::Cursor c = store.read(DOHODNINA::K_LETODELAVECPREJEMEK, mz::Where().eq("LETO", 2012));
    while (c.next(d))
        out.insert({d.ID_DELAVEC, d.ID_PREJEMEK}, IncomeAmounts::of(d));
    return out;
}

// The items of 2012 in the months, summed by worker and code.
QMap<Key, IncomeAmounts> itemsOf(mz::Store &store, int from, int to)
{
    QMap<Key, IncomeAmounts> out;
    DOHODNINAPOSTAVKA p;
    mz::Cursor c = store.read(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK,
                              mz::Where().eq("LETO", 2012).between("MESEC", from, to));
    while (c.next(p))
        out[{p.ID_DELAVEC, p.ID_PREJEMEK}] += IncomeAmounts::of(p);
    return out;
}

IncomeAmounts minus(IncomeAmounts a, const IncomeAmounts &b)
{
    a.BRUTO -= b.BRUTO;
    a.STROSKI -= b.STROSKI;
    a.AKONTACIJA -= b.AKONTACIJA;
    a.AKONTACIJATUJINA -= b.AKONTACIJATUJINA;
    a.PRISPEVKI -= b.PRISPEVKI;
    a.SAMOPRISPEVKI -= b.SAMOPRISPEVKI;
    a.SINDIKATCLANARINA -= b.SINDIKATCLANARINA;
    return a;
}

class MonthDeletion : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        fixtures::addIncomeTaxYear(*store);
        fixtures::addOtherIncome(*store);
        fixtures::addManagementContracts(*store);
        GatheringInput in;
        in.taxYear = 2012;
        in.from = QDate(2012, 1, 1);
        in.to = QDate(2012, 12, 31);
        in.slips = in.authorsFees = in.contractWork = in.rent = in.management = true;
        in.digestAsked = yearDigest(*store, 2012);
        fixtures::RecordedJob control;
        ASSERT_EQ(mz::runJob(*store, [in](mz::Store &s, mz::JobControl &c) { return gatherIncome(s, in, c); }, control)
                      .outcome,
                  mz::JobResult::Done);
        // a month 14 of a further run, and a total typed by hand without items
        IncomeAdder adder(*store, "12345678");
        IncomeAmounts gross;
        gross.BRUTO = dec("10.00");
        adder.add({2012, 14, fixtures::kWorkerHourly, 1101}, QDate(2012, 12, 30), gross);
        DOHODNINA hand;
        hand.LETO = 2012;
        hand.ID_DELAVEC = fixtures::kWorkerMonthly;
        hand.ID_PREJEMEK = 1104;
        hand.BRUTO = dec("500.00");
        store->add(hand);
    }

    mz::JobResult run(int from, int to, mz::JobControl &control)
    {
        const DeletionInput in{2012, from, to};
        return mz::runJob(*store, [in](mz::Store &s, mz::JobControl &c) { return deleteMonths(s, in, c); }, control);
    }
    mz::JobResult run(int from, int to)
    {
        fixtures::RecordedJob control;
        return run(from, to, control);
    }
};

TEST_F(MonthDeletion, EachTotalComesDownByExactlyTheItemsOfTheMonthsDeleted)
{
    const struct {
        int from, to;
    } ranges[] = {{6, 6}, {13, 13}, {12, 14}, {1, 5}, {7, 12}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(r.from).arg(r.to).toStdString());
        mz::Transaction tx(*store);
        const QMap<Key, IncomeAmounts> before = totalsOf(*store), deleted = itemsOf(*store, r.from, r.to);
        ASSERT_FALSE(deleted.isEmpty());
        const mz::JobResult result = run(r.from, r.to);
        ASSERT_EQ(result.outcome, mz::JobResult::Done) << result.error.toStdString();

        const QMap<Key, IncomeAmounts> after = totalsOf(*store);
        for (auto it = before.begin(); it != before.end(); ++it) {
            const Key k = it.key();
            if (!deleted.contains(k)) {
                EXPECT_EQ(after.value(k), it.value()) << k.first << "/" << k.second << " untouched";
            } else if (store->count(DOHODNINAPOSTAVKA::table(),
                                    mz::Where().eq("LETO", 2012).eq("ID_DELAVEC", k.first).eq("ID_PREJEMEK", k.second))
                       == 0) {
                EXPECT_FALSE(after.contains(k)) << k.first << "/" << k.second << " left without items";
            } else {
                EXPECT_EQ(after.value(k), minus(it.value(), deleted.value(k))) << k.first << "/" << k.second;
            }
        }
        EXPECT_EQ(store->count(DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", 2012).between("MESEC", r.from, r.to)), 0);
        EXPECT_TRUE(after.contains({fixtures::kWorkerMonthly, 1104}));   // the hand total
        EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
    }
}

TEST_F(MonthDeletion, TheWholeYearGoesButAHandTotalWithoutItems)
{
    const mz::JobResult r = run(1, 15);
    ASSERT_EQ(r.outcome, mz::JobResult::Done);
    EXPECT_EQ(store->count(DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", 2012).between("MESEC", 1, 15)), 0);
    // months 13 and 14 of the further runs go too
    EXPECT_EQ(store->count(DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", 2012)), 0);
    EXPECT_EQ(totalsOf(*store).keys(), QList<Key>({{fixtures::kWorkerMonthly, 1104}}));
    EXPECT_EQ(totalsOf(*store).value({fixtures::kWorkerMonthly, 1104}).BRUTO, dec("500.00"));
}

TEST_F(MonthDeletion, ATotalChangedByHandIsReducedAndGoesWithItsLastItem)
{
    store->exec("UPDATE DOHODNINA SET BRUTO = BRUTO + 700 WHERE LETO = 2012 AND ID_DELAVEC = 4 AND ID_PREJEMEK = 1230");
    ASSERT_EQ(run(6, 6).outcome, mz::JobResult::Done);   // contract work of June: 1.200,00
    EXPECT_EQ(totalsOf(*store).value({fixtures::kWorkerLoan, 1230}).BRUTO, dec("107.00"));
    ASSERT_EQ(run(5, 5).outcome, mz::JobResult::Done);   // and of May: 100,00
    EXPECT_FALSE(totalsOf(*store).contains({fixtures::kWorkerLoan, 1230}));
}

TEST_F(MonthDeletion, ACancelOrAFailureLeavesBothTablesAsTheyWere)
{
    const QByteArray before = fixtures::contentDigest(*store);
    fixtures::RecordedJob cancelled(2);
    EXPECT_EQ(run(1, 15, cancelled).outcome, mz::JobResult::Cancelled);
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    store->exec("CREATE TRIGGER stop_total BEFORE DELETE ON DOHODNINA "
                "BEGIN SELECT RAISE(ABORT, 'zapis je zaklenjen'); END");
    const mz::JobResult failed = run(1, 15);
    store->exec("DROP TRIGGER stop_total");
    EXPECT_EQ(failed.outcome, mz::JobResult::Failed);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
}

// A total or an item stored by something other than the program (an import, an older
// version's folder, a hand edit) may hold in a column what its field cannot: a text in a
// number's column, a fraction of a cent, a number or a text wider than its field. Deleting
// a month of the year and gathering June's slips again into the year change the amounts
// alone and leave every such column exactly as stored.
TEST_F(MonthDeletion, DeletingAMonthOrGatheringIntoTheYearLeavesWhatItDoesNotChangeAsStored)
{
    const qint32 w = fixtures::kWorkerMonthly;
    enum Job { Deletion, Gathering };
    const struct {
        const char *name;
        Job job;
        const char *table, *column;
        QVariant stored;
    } cases[] = {
        {"a total's tax office holding a text", Deletion, "DOHODNINA", "ID_DAVCNAIZPOSTAVA", QVariant("abc")},
        {"a total's tax office beyond its field", Deletion, "DOHODNINA", "ID_DAVCNAIZPOSTAVA",
         QVariant(qlonglong(1000000000000))},
        {"a total's payer's tax number longer than its field", Deletion, "DOHODNINA", "DAVCNASTEVILKA",
         QVariant("SI1234567890123456")},
        {"a total's foreign tax holding a fraction of a cent", Deletion, "DOHODNINA", "AKONTACIJATUJINA",
         QVariant(7.125)},
        {"a total's tax office holding a text", Gathering, "DOHODNINA", "ID_DAVCNAIZPOSTAVA", QVariant("abc")},
        {"a total's payer's tax number longer than its field", Gathering, "DOHODNINA", "DAVCNASTEVILKA",
         QVariant("SI1234567890123456")},
        {"an item's date holding a text", Gathering, "DOHODNINAPOSTAVKA", "DATUM", QVariant("abc")},
        {"an item's date beyond its field", Gathering, "DOHODNINAPOSTAVKA", "DATUM",
         QVariant(qlonglong(1000000000000))},
        {"an item's foreign tax holding a fraction of a cent", Gathering, "DOHODNINAPOSTAVKA", "AKONTACIJATUJINA",
         QVariant(7.125)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.job == Deletion ? "deletion: " : "gathering: ") + c.name);
        mz::Transaction undo(*store);   // each case on the gathered year as it was
        // the worker's regular pay: June's item and the total, which keeps other months' items
        const QString table = c.table;
        const QString where =
            QStringLiteral("LETO = 2012 AND ID_DELAVEC = %1 AND ID_PREJEMEK = 1101").arg(w)
            + (table == "DOHODNINA" ? QString() : QStringLiteral(" AND MESEC = 6"));
        const auto held = [&] {
            QSqlQuery q = store->exec(
                QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM %2 WHERE %3").arg(c.column, table, where));
            return q.next() ? q.value(0).toString() : QString();
        };
        store->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, c.column, where), {c.stored});
        const QString before = held();
        ASSERT_FALSE(before.isEmpty());
        const mz::Decimal gross = totalsOf(*store).value({w, 1101}).BRUTO;
        if (c.job == Deletion) {
            ASSERT_EQ(run(6, 6).outcome, mz::JobResult::Done);
            EXPECT_EQ(totalsOf(*store).value({w, 1101}).BRUTO, gross - dec("1500.00"));
        } else {
            // June's slips, paid on 5 July, a second time
            GatheringInput in;
            in.taxYear = 2012;
            in.from = in.to = QDate(2012, 7, 5);
            in.slips = true;
            in.digestAsked = yearDigest(*store, 2012);
            fixtures::RecordedJob control;
            const mz::JobResult r =
                mz::runJob(*store, [in](mz::Store &s, mz::JobControl &jc) { return gatherIncome(s, in, jc); }, control);
            ASSERT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
            EXPECT_EQ(totalsOf(*store).value({w, 1101}).BRUTO, gross + dec("1500.00"));
        }
        EXPECT_EQ(held(), before);
    }
}

TEST_F(MonthDeletion, AFirstMonthAboveTheLastFindsNothing)
{
    EXPECT_EQ(itemsInRange(*store, {2012, 7, 6}), 0);
    EXPECT_EQ(itemsInRange(*store, {2011, 1, 15}), 0);
    EXPECT_GT(itemsInRange(*store, {2012, 6, 6}), 0);
}

} // namespace
