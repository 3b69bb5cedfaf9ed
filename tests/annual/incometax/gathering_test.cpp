// Gathering a year's income into the annual income-tax tables: one pay slip by income
// code (benefits, union dues, self-contributions, the tax once, holiday-allowance
// runs, tolars), then the whole job over the fixture year: the date range, runs of
// one month merging, other income by kind, and the cases that must leave both tables
// exactly as they were.

#include "annual/incometax/gathering.h"
#include "data/incomecodes.h"
#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "fixtures/incometax.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace annual::incometax;
using fixtures::dec;

namespace {

// Every total of `taxYear` as "worker/code gross|costs|advance|contributions|self|dues",
// in key order (foreign advance left out: nothing gathers it).
QStringList totals(mz::Store &store, qint32 taxYear)
{
    QStringList out;
    DOHODNINA d;
    mz::Cursor c = store.read(DOHODNINA::K_LETODELAVECPREJEMEK, mz::Where().eq("LETO", taxYear));
    while (c.next(d))
        out << QStringLiteral("%1/%2 %3|%4|%5|%6|%7|%8")
                   .arg(d.ID_DELAVEC)
                   .arg(d.ID_PREJEMEK)
                   .arg(d.BRUTO.toString(2), d.STROSKI.toString(2), d.AKONTACIJA.toString(2),
                        d.PRISPEVKI.toString(2), d.SAMOPRISPEVKI.toString(2), d.SINDIKATCLANARINA.toString(2));
    return out;
}

// Every item of `taxYear` as "month/worker/code date gross".
QStringList items(mz::Store &store, qint32 taxYear)
{
    QStringList out;
    DOHODNINAPOSTAVKA p;
    mz::Cursor c = store.read(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, mz::Where().eq("LETO", taxYear));
    while (c.next(p))
        out << QStringLiteral("%1/%2/%3 %4 %5")
                   .arg(p.MESEC)
                   .arg(p.ID_DELAVEC)
                   .arg(p.ID_PREJEMEK)
                   .arg(QDate(p.DATUM).toString("dd.MM.yyyy"), p.BRUTO.toString(2));
    return out;
}

void addRun(mz::Store &store, qint32 year, qint32 month, quint8 kind)
{
    PLACA p;
    p.LETO = year;
    p.MESEC = quint8(month);
    p.TIP = kind;
    store.add(p);
}

class SlipGathering : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        KREDITORJI k;
        k.ID = fixtures::kCreditor2;
        ASSERT_TRUE(store->fetch(KREDITORJI::KEY_ID, k));
        k.SAMOPRISPEVEK = 1;
        store->put(k);
    }
};

struct SlipCase {
    const char *name;
    qint32 year, month;
    int runKind;                    // 0: no run header
    qint32 taxYear;
    QList<fixtures::SlipItem> items;
    const char *gross, *contributions, *tax;
    QStringList expected;           // totals() of the tax year
};

const mz::Decimal z;

TEST_F(SlipGathering, EachItemGoesToItsIncomeCodeAndTheSlipOnceAfterItsItems)
{
    const QList<fixtures::SlipItem> everyKind = {
        {"001", dec("1000.00"), z},
        {"000", dec("30.00"), z},
        {"190", z, dec("12.34")},
        {"191", z, dec("3.00")},
        {"192", z, dec("2.00")},
        {"196", z, z},
        {"196", z, z},                                  // typed twice: the tax still counts once
        {"199", z, dec("40.00"), fixtures::kCreditor2}, // a creditor taking self-contributions
        {"199", z, dec("60.00"), fixtures::kCreditor},  // an ordinary loan
        {"000", dec("5.00"), z},
    };
    const SlipCase cases[] = {
        {"every kind of item", 2012, 6, 1, 2012, everyKind, "1000.00", "221.00", "100.00",
         {"1/1101 1000.00|0.00|100.00|221.00|45.00|12.34", "1/1102 35.00|0.00|0.00|0.00|0.00|0.00"}},
        {"holiday allowance", 2012, 7, 2, 2012, {{"001", dec("700.00"), z}, {"196", z, z}}, "700.00", "154.70", "20.00",
         {"1/1103 700.00|0.00|20.00|154.70|0.00|0.00"}},
        {"its second part", 2012, 8, 3, 2012, {{"001", dec("70.00"), z}}, "70.00", "15.47", "0",
         {"1/1103 70.00|0.00|0.00|15.47|0.00|0.00"}},
        {"a run of no kind", 2012, 6, 0, 2012, {{"001", dec("500.00"), z}}, "500.00", "110.50", "0",
         {"1/1101 500.00|0.00|0.00|110.50|0.00|0.00"}},
        {"benefits in kind only", 2012, 6, 1, 2012, {{"000", dec("30.00"), z}}, "30.00", "6.63", "0",
         {"1/1102 30.00|0.00|0.00|0.00|0.00|0.00"}},
        {"no items", 2012, 6, 1, 2012, {}, "500.00", "110.50", "0", {}},
        {"an item that adds nothing makes its rows", 2012, 6, 1, 2012, {{"090", z, z}}, "0", "0", "0",
         {"1/1101 0.00|0.00|0.00|0.00|0.00|0.00"}},
        // 239,640.00 tolars are 1,000.00 euros; each amount is rounded on its own
        {"December 2006 into 2007", 2006, 12, 1, 2007,
         {{"001", dec("239640.00"), z}, {"000", dec("1198.20"), z}, {"190", z, dec("599.10")}, {"191", z, dec("1.00")},
          {"191", z, dec("1.00")}, {"196", z, z}},
         "239640.00", "53000.00", "11982.00",
         {"1/1101 1000.00|0.00|50.00|221.17|0.00|2.50", "1/1102 5.00|0.00|0.00|0.00|0.00|0.00"}},
        {"December 2006 into 2006", 2006, 12, 1, 2006, {{"001", dec("239640.00"), z}}, "239640.00", "53000.00", "0",
         {"1/1101 239640.00|0.00|0.00|53000.00|0.00|0.00"}},
        {"a further run of 2006 into 2007", 2006, 13, 1, 2007, {{"001", dec("23964.00"), z}}, "23964.00", "0", "0",
         {"1/1101 100.00|0.00|0.00|0.00|0.00|0.00"}},
        {"January 2007 into 2007", 2007, 1, 1, 2007, {{"001", dec("1000.00"), z}}, "1000.00", "0", "0",
         {"1/1101 1000.00|0.00|0.00|0.00|0.00|0.00"}},
    };
    for (const SlipCase &c : cases) {
        SCOPED_TRACE(c.name);
        mz::Transaction tx(*store);
        if (c.runKind)
            addRun(*store, c.year, c.month, quint8(c.runKind));
        fixtures::addPaidSlip(*store, {c.year, c.month, fixtures::kWorkerMonthly, QDate(c.year, 12, 28), dec(c.gross),
                                       dec(c.contributions), dec(c.tax), c.items});
        S_DOHODNINA_IZLISTE(*store, fixtures::kWorkerMonthly, c.year, quint8(c.month), c.taxYear);
        EXPECT_EQ(totals(*store, c.taxYear), c.expected);
        EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
        // rolled back as the transaction goes
    }
}

TEST_F(SlipGathering, ANewTotalTakesThePayerAndTheWorkersTaxOffice)
{
    PODJETJE company;
    company.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, company));
    company.DAVCNASTEVILKA = QStringLiteral("SI12345678901234567");
    store->put(company);
    DELAVCI w = worker(fixtures::kWorkerMonthly);
    w.ID_DAVCNAIZPOSTAVA = 17;
    store->put(w);
    fixtures::addPaidSlip(*store, {2012, 6, fixtures::kWorkerMonthly, QDate(2012, 7, 5), dec("10.00"), z, z,
                                   {{"001", dec("10.00"), z}}});
    // the same worker's slip of a missing worker number: office 0
    fixtures::addPaidSlip(*store, {2012, 6, 999, QDate(2012, 7, 5), dec("10.00"), z, z, {{"001", dec("10.00"), z}}});
    S_DOHODNINA_IZLISTE(*store, fixtures::kWorkerMonthly, 2012, 6, 2012);
    S_DOHODNINA_IZLISTE(*store, 999, 2012, 6, 2012);
    QSqlQuery q = store->exec("SELECT ID_DELAVEC, DAVCNASTEVILKA, ID_DAVCNAIZPOSTAVA FROM DOHODNINA ORDER BY ID_DELAVEC");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString();
    EXPECT_EQ(rows, QStringList({"1 SI1234567890123 17", "999 SI1234567890123 0"}));
}

TEST_F(SlipGathering, TwoRunsOfOneMonthPaidInTurnShareEachWorkersItem)
{
    // December of two years paid on one day, their slips stored in turn, so that each
    // run's slip of a worker comes after the other run's has made the worker's item:
    // every worker keeps one item of month 12, with both slips' gross and the date of
    // the first; the totals are the sums of the items.
    addRun(*store, 2011, 12, 1);
    addRun(*store, 2012, 12, 1);
    const QDate paid(2012, 12, 28);
    const struct {
        qint32 year, worker;
        const char *gross;
    } slips[] = {{2011, 1, "100.00"}, {2012, 2, "20.00"}, {2011, 2, "200.00"}, {2012, 1, "10.00"}, {2011, 4, "400.00"}};
    for (const auto &slip : slips)
        fixtures::addPaidSlip(*store, {slip.year, 12, slip.worker, paid, dec(slip.gross), z, z,
                                       {{"001", dec(slip.gross), z}}});
    GatheringInput in;
    in.taxYear = 2012;
    in.from = QDate(2012, 1, 1);
    in.to = QDate(2012, 12, 31);
    in.slips = true;
    in.digestAsked = yearDigest(*store, 2012);
    mz::JobControl control;
    mz::Transaction tx(*store);
    EXPECT_EQ(gatherIncome(*store, in, control).slips, 5);
    tx.commit();
    EXPECT_EQ(items(*store, 2012), QStringList({"12/1/1101 28.12.2012 110.00", "12/2/1101 28.12.2012 220.00",
                                                "12/4/1101 28.12.2012 400.00"}));
    EXPECT_EQ(totals(*store, 2012), QStringList({"1/1101 110.00|0.00|0.00|0.00|0.00|0.00",
                                                 "2/1101 220.00|0.00|0.00|0.00|0.00|0.00",
                                                 "4/1101 400.00|0.00|0.00|0.00|0.00|0.00"}));
}

TEST_F(SlipGathering, EachSlipTakesItsOwnItemsWhateverOrderItsRunsSlipsArePaidIn)
{
    // June's slips paid over some days of July, and July's of one worker in between: a
    // slip paid before one of a lower worker, a slip after a worker whose slip is paid
    // outside the range (his items lie between), a slip without items, the next run's
    // slip between two of June's. Each worker's dues are his own items' alone.
    addRun(*store, 2012, 6, 1);
    addRun(*store, 2012, 7, 1);
    const struct {
        qint32 month, worker;
        QDate paid;
        bool items;
    } slips[] = {
        {6, 30, QDate(2012, 7, 2), true},  {6, 10, QDate(2012, 7, 3), true}, {6, 50, QDate(2012, 7, 3), true},
        {6, 60, QDate(2012, 7, 3), false}, {7, 20, QDate(2012, 7, 3), true}, {6, 70, QDate(2012, 7, 3), true},
        {6, 20, QDate(2012, 7, 4), true},  {6, 40, QDate(2012, 8, 1), true},
    };
    for (const auto &slip : slips) {
        const mz::Decimal gross = mz::Decimal::fromUnits(slip.worker * 1000 + slip.month, 2);
        const mz::Decimal dues = mz::Decimal::fromUnits(slip.worker * 10 + slip.month, 2);
        QList<fixtures::SlipItem> items;
        if (slip.items)
            items = {{"001", gross, z}, {"190", z, dues}};
        fixtures::addPaidSlip(*store, {2012, slip.month, slip.worker, slip.paid, gross, z, z, items});
    }
    GatheringInput in;
    in.taxYear = 2012;
    in.from = QDate(2012, 7, 1);
    in.to = QDate(2012, 7, 31);
    in.slips = true;
    in.digestAsked = yearDigest(*store, 2012);
    mz::JobControl control;
    mz::Transaction tx(*store);
    EXPECT_EQ(gatherIncome(*store, in, control).slips, 7);
    tx.commit();
    EXPECT_EQ(totals(*store, 2012), QStringList({"10/1101 100.06|0.00|0.00|0.00|0.00|1.06",
                                                 "20/1101 400.13|0.00|0.00|0.00|0.00|4.13",
                                                 "30/1101 300.06|0.00|0.00|0.00|0.00|3.06",
                                                 "50/1101 500.06|0.00|0.00|0.00|0.00|5.06",
                                                 "70/1101 700.06|0.00|0.00|0.00|0.00|7.06"}));
    EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
}

TEST_F(SlipGathering, EachTotalIsTheSumOfItsItemsAsStored)
{
    // A gathering sums each total's items at the end, as they were stored: each amount
    // rounded in the item it went to (an item of two sources rounded after each), never
    // the sum of the amounts.
    DELAVCI w = worker(fixtures::kWorkerHourly);
    w.ID_DAVCNAIZPOSTAVA = 17;
    store->put(w);
    using S = IncomeSource;
    const struct {
        quint8 month;
        qint32 worker, code;
        const char *gross, *costs;
        IncomeSource source;
    } adds[] = {
        {1, fixtures::kWorkerHourly, 1101, "100.005", "0", {S::PayRun, 1}},
        {1, fixtures::kWorkerHourly, 1101, "-0.005", "0", {S::PayRun, 2}},   // the same item: 100.01 - 0.005
        {2, fixtures::kWorkerHourly, 1101, "50.004", "0", {S::PayRun, 3}},
        {2, fixtures::kWorkerHourly, 1103, "20.00", "0", {S::PayRun, 3}},
        {2, fixtures::kWorkerMonthly, 1101, "-7.125", "1.115", {S::Record, 40}},
        {3, 999, 1101, "3.00", "0", {S::Record, 41}},   // no such worker: office 0
        {1, fixtures::kWorkerMonthly, 1101, "10.00", "2.00", {S::PayRun, 1}},
    };
    const QStringList expected{"1/1101 2.87|3.12|0.00|0.00|0.00|0.00", "2/1101 150.01|0.00|0.00|0.00|0.00|0.00",
                               "2/1103 20.00|0.00|0.00|0.00|0.00|0.00", "999/1101 3.00|0.00|0.00|0.00|0.00|0.00"};
    const qint32 taxYear = 2030;
    IncomeAdder adder(*store, QStringLiteral("SI1"), IncomeAdder::Writing::TotalsAtFinish);
    for (const auto &a : adds) {
        IncomeAmounts amounts;
        amounts.BRUTO = dec(a.gross);
        amounts.STROSKI = dec(a.costs);
        adder.add({taxYear, a.month, a.worker, a.code}, QDate(taxYear, a.month, 5), amounts, a.source);
    }
    adder.finish();
    EXPECT_EQ(totals(*store, taxYear), expected);
    QSqlQuery q = store->exec(QStringLiteral("SELECT ID_DELAVEC, ID_DAVCNAIZPOSTAVA FROM DOHODNINA WHERE LETO = %1 "
                                             "ORDER BY ROW_ID")
                                  .arg(taxYear));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + " " + q.value(1).toString();
    EXPECT_EQ(rows, QStringList({"1 0", "2 17", "2 17", "999 0"}));   // written by worker and code
}

// The fixture year with its other income, gathered with every box checked.
class YearGathering : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        fixtures::addIncomeTaxYear(*store);
        fixtures::addOtherIncome(*store);
        fixtures::addManagementContracts(*store);
    }

    GatheringInput everything(qint32 taxYear = fixtures::kIncomeTaxYear)
    {
        GatheringInput in;
        in.taxYear = taxYear;
        in.from = QDate(taxYear, 1, 1);
        in.to = QDate(taxYear, 12, 31);
        in.slips = in.authorsFees = in.contractWork = in.rent = in.management = true;
        in.replaceYear = yearHasRows(*store, taxYear);
        in.digestAsked = yearDigest(*store, taxYear);
        return in;
    }

    mz::JobResult run(const GatheringInput &in, mz::JobControl &control)
    {
        return mz::runJob(*store, [in](mz::Store &s, mz::JobControl &c) { return gatherIncome(s, in, c); }, control);
    }
    mz::JobResult run(const GatheringInput &in)
    {
        fixtures::RecordedJob control;
        return run(in, control);
    }
};

TEST_F(YearGathering, EverySourceOfTheYearByWorkerAndIncomeCode)
{
    fixtures::RecordedJob control;
    const mz::JobResult r = run(everything(), control);
    ASSERT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
    const GatheringResult *g = r.valueAs<GatheringResult>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->outcome, GatheringResult::Gathered);
    EXPECT_EQ(g->slips, 8);   // the slip paid in 2013 stays out
    EXPECT_EQ(g->otherIncome, 14);

    EXPECT_EQ(totals(*store, 2012),
              QStringList({
                  // slips of 2011/12, 2012/1, 6 and 12; rent; contract work; management (two records)
                  "1/1101 5500.00|0.00|550.00|1215.50|5.00|34.68",
                  "1/1103 700.00|0.00|0.00|154.70|0.00|0.00",
                  "1/1108 3000.00|0.00|725.00|88.50|0.00|0.00",
                  "1/1230 500.00|50.00|112.50|0.00|0.00|0.00",
                  "1/4100 1000.00|400.00|150.00|0.00|0.00|0.00",
                  "2/1101 1000.00|0.00|50.00|221.00|0.00|0.00",
                  "2/1102 50.00|0.00|0.00|0.00|0.00|0.00",
                  "2/1230 600.00|0.00|150.00|0.00|0.00|0.00",
                  "2/4100 433.33|173.33|65.00|0.00|0.00|0.00",
                  "3/1108 550.00|0.00|130.00|26.55|0.00|0.00",
                  "3/4200 1000.50|100.05|225.11|0.00|0.00|0.00",
                  "4/1101 800.00|0.00|30.00|176.80|40.00|0.00",
                  "4/1230 1300.00|130.00|292.50|0.00|0.00|0.00",
                  "6/4200 1000.00|100.00|225.00|0.00|0.00|0.00",
              }));
    EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());

    // December 2011 paid in January and December 2012 share month 12, the first date kept.
    EXPECT_TRUE(items(*store, 2012).contains("12/1/1101 05.01.2012 2500.00"));
    EXPECT_TRUE(items(*store, 2012).contains("13/2/1101 28.12.2012 100.00"));
    // Two management records of one month: one item, the earlier date.
    EXPECT_TRUE(items(*store, 2012).contains("6/1/1108 25.06.2012 3000.00"));
    // Profit payouts (4) and flat-rate earners (6) have no income code.
    EXPECT_EQ(store->count(DOHODNINA::table(), mz::Where().eq("ID_DELAVEC", fixtures::kWorkerHourly)
                                                   .eq("ID_PREJEMEK", 0)),
              0);

    QStringList codes;
    QSqlQuery q = store->exec("SELECT SIFRA FROM PREJEMEK ORDER BY SIFRA");
    while (q.next())
        codes << q.value(0).toString();
    for (const char *c : {"1101", "1102", "1103", "1230", "4100", "4200"})
        EXPECT_TRUE(codes.contains(c)) << c;
    EXPECT_FALSE(codes.contains("1108"));
    EXPECT_EQ(control.steps.last(), std::make_pair(qint64(4), qint64(4)));   // management: the last pass
}

TEST_F(YearGathering, EveryTotalIsWrittenByWorkerAndCodeWhateverItsSource)
{
    // A worker's totals are listed in the order they were written: the slips' and the
    // other income's of each worker together, in the order of the codes, and a worker
    // with other income alone (3 between the slips' 2 and 4, 6 after the last) in his
    // place among them.
    ASSERT_EQ(run(everything()).outcome, mz::JobResult::Done);
    QSqlQuery q = store->exec(
        QStringLiteral("SELECT ID_DELAVEC, ID_PREJEMEK FROM DOHODNINA WHERE LETO = %1 ORDER BY ROW_ID")
            .arg(fixtures::kIncomeTaxYear));
    QStringList written;
    while (q.next())
        written << q.value(0).toString() + "/" + q.value(1).toString();
    EXPECT_EQ(written, QStringList({"1/1101", "1/1103", "1/1108", "1/1230", "1/4100", "2/1101", "2/1102", "2/1230",
                                    "2/4100", "3/1108", "3/4200", "4/1101", "4/1230", "6/4200"}));
}

TEST_F(YearGathering, EveryTotalIsItsItemsSumHoweverScatteredItsSourcesCome)
{
    // Rent of January paid day after day to workers of falling codes (none on file), on
    // top of the year's slips and other income: each record's item follows one of a
    // higher worker. A few such records, and more than the gathering follows apart.
    for (const int records : {5, 60}) {
        SCOPED_TRACE(records);
        mz::Transaction undo(*store);
        QSqlQuery last = store->exec(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM DRUGIPREJEMKI"));
        ASSERT_TRUE(last.next());
        const qint32 firstId = last.value(0).toInt() + 1;
        constexpr qint32 kFirstWorker = 5000;
        for (int i = 0; i < records; ++i) {
            DRUGIPREJEMKI r;
            r.ID = firstId + i;
            r.LETO = fixtures::kIncomeTaxYear;
            r.MESEC = 1;
            r.TIPPREJEMEK = 1;
            r.SDELAVEC = kFirstWorker + records - i;
            r.DATUM = QDate(fixtures::kIncomeTaxYear, 1, 1).addDays(i);
            r.DOHODEK = mz::Decimal::fromUnits(10000 + i, 2);
            r.NORMIRANISTROSKI = mz::Decimal::fromUnits(4000 + i, 2);
            store->add(r);
        }
        ASSERT_EQ(run(everything()).outcome, mz::JobResult::Done);
        EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
        // one total for every worker and code of the items, written in their order
        QSqlQuery totals = store->exec(
            QStringLiteral("SELECT ID_DELAVEC, ID_PREJEMEK, BRUTO, STROSKI, ID_DAVCNAIZPOSTAVA FROM DOHODNINA "
                           "WHERE LETO = %1 ORDER BY ROW_ID")
                .arg(fixtures::kIncomeTaxYear));
        QSqlQuery items = store->exec(
            QStringLiteral("SELECT DISTINCT ID_DELAVEC, ID_PREJEMEK FROM DOHODNINAPOSTAVKA WHERE LETO = %1 "
                           "ORDER BY ID_DELAVEC, ID_PREJEMEK")
                .arg(fixtures::kIncomeTaxYear));
        int rent = 0;
        while (items.next()) {
            ASSERT_TRUE(totals.next());
            const qint32 worker = items.value(0).toInt();
            EXPECT_EQ(totals.value(0).toInt(), worker);
            EXPECT_EQ(totals.value(1).toInt(), items.value(1).toInt()) << worker;
            if (worker > kFirstWorker) {
                const int i = kFirstWorker + records - worker;
                EXPECT_EQ(totals.value(2).toLongLong(), 10000 + i) << worker;
                EXPECT_EQ(totals.value(3).toLongLong(), 4000 + i) << worker;
                EXPECT_EQ(totals.value(4).toInt(), 0) << worker << ": no worker, no tax office";
                ++rent;
            }
        }
        EXPECT_FALSE(totals.next());
        EXPECT_EQ(rent, records);
    }
}

TEST_F(YearGathering, BothPaymentDatesAreIncludedWhateverTheRunsYear)
{
    const struct {
        QDate from, to;
        qint64 slips;
    } cases[] = {
        {QDate(2012, 1, 5), QDate(2012, 12, 28), 8},   // the first and the last payment day
        {QDate(2012, 1, 6), QDate(2012, 12, 27), 5},
        {QDate(2013, 1, 1), QDate(2013, 12, 31), 1},   // December 2012 paid in 2013
    };
    for (const auto &c : cases) {
        GatheringInput in = everything();
        in.authorsFees = in.contractWork = in.rent = in.management = false;
        in.from = c.from;
        in.to = c.to;
        mz::Transaction tx(*store);
        const mz::JobResult r = run(in);
        ASSERT_EQ(r.outcome, mz::JobResult::Done);
        EXPECT_EQ(r.valueAs<GatheringResult>()->slips, c.slips) << c.from.toString().toStdString();
        EXPECT_EQ(store->count(DOHODNINA::table(), mz::Where().ne("LETO", 2012)), 0);
        // rolled back as the transaction goes
    }
}

TEST_F(YearGathering, UncheckedBoxesGatherNothingButTheIncomeCodes)
{
    GatheringInput in = everything();
    in.slips = in.authorsFees = in.contractWork = in.rent = in.management = false;
    ASSERT_EQ(run(in).outcome, mz::JobResult::Done);
    EXPECT_EQ(store->count(DOHODNINA::table()), 0);
    EXPECT_EQ(store->count(DOHODNINAPOSTAVKA::table()), 0);
    EXPECT_EQ(store->count(PREJEMEK::table(), mz::Where().in("SIFRA", {1101, 1102, 1103, 1230, 4100, 4200})), 6);
}

TEST_F(YearGathering, GatheringAgainReplacesTheYearAndLeavesOtherYears)
{
    ASSERT_EQ(run(everything()).outcome, mz::JobResult::Done);
    const QStringList first = totals(*store, 2012);
    // another year's total, and a change by hand that a new gathering undoes
    DOHODNINA other;
    other.LETO = 2011;
    other.ID_DELAVEC = 1;
    other.ID_PREJEMEK = 1104;
    other.BRUTO = dec("99.00");
    store->add(other);
    store->exec("UPDATE DOHODNINA SET BRUTO = BRUTO + 1 WHERE LETO = 2012");

    GatheringInput again = everything();
    EXPECT_TRUE(again.replaceYear);
    ASSERT_EQ(run(again).outcome, mz::JobResult::Done);
    EXPECT_EQ(totals(*store, 2012), first);
    EXPECT_EQ(totals(*store, 2011), QStringList({"1/1104 99.00|0.00|0.00|0.00|0.00|0.00"}));
}

TEST_F(YearGathering, IncomeGatheredIntoAYearKeptAddsToItsTotalsAndItemsAsOneGatheringDoes)
{
    ASSERT_EQ(run(everything()).outcome, mz::JobResult::Done);
    const QStringList totalsAtOnce = totals(*store, 2012), itemsAtOnce = items(*store, 2012);

    // The slips first, then the other income into the year as it stands: the second
    // job meets totals and items already there (December 2011 and 2012 share an item).
    GatheringInput slips = everything();
    slips.authorsFees = slips.contractWork = slips.rent = slips.management = false;
    ASSERT_EQ(run(slips).outcome, mz::JobResult::Done);
    GatheringInput others = everything();
    others.slips = false;
    others.replaceYear = false;
    ASSERT_EQ(run(others).outcome, mz::JobResult::Done);
    EXPECT_EQ(totals(*store, 2012), totalsAtOnce);
    EXPECT_EQ(items(*store, 2012), itemsAtOnce);

    // The slips once more into the year kept: every slip's amounts twice, one row each.
    GatheringInput again = slips;
    again.replaceYear = false;
    again.digestAsked = yearDigest(*store, 2012);
    ASSERT_EQ(run(again).outcome, mz::JobResult::Done);
    EXPECT_TRUE(totals(*store, 2012).contains("4/1101 1600.00|0.00|60.00|353.60|80.00|0.00"));
    EXPECT_EQ(items(*store, 2012).size(), itemsAtOnce.size());
    EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
}

TEST_F(YearGathering, ACancelAFailureOrAnOvertakenGatheringLeavesBothTablesAsTheyWere)
{
    ASSERT_EQ(run(everything()).outcome, mz::JobResult::Done);
    store->exec("UPDATE DOHODNINA SET BRUTO = BRUTO + 1 WHERE LETO = 2012");
    const GatheringInput asked = everything();
    const QByteArray before = fixtures::contentDigest(*store);

    fixtures::RecordedJob cancelled(3);   // "Prekini" at the third slip
    EXPECT_EQ(run(asked, cancelled).outcome, mz::JobResult::Cancelled);
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    store->exec("CREATE TRIGGER stop_june BEFORE INSERT ON DOHODNINAPOSTAVKA WHEN NEW.MESEC = 6 "
                "BEGIN SELECT RAISE(ABORT, 'zapis je zaklenjen'); END");
    const mz::JobResult failed = run(asked);
    store->exec("DROP TRIGGER stop_june");
    EXPECT_EQ(failed.outcome, mz::JobResult::Failed);
    EXPECT_TRUE(failed.error.contains("zapis je zaklenjen")) << failed.error.toStdString();
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    // Another user changes the year after the clerk was asked: nothing is written.
    store->exec("UPDATE DOHODNINAPOSTAVKA SET BRUTO = BRUTO + 1 WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DOHODNINAPOSTAVKA)");
    const QByteArray changed = fixtures::contentDigest(*store);
    const mz::JobResult overtaken = run(asked);
    ASSERT_EQ(overtaken.outcome, mz::JobResult::Done);
    EXPECT_EQ(overtaken.valueAs<GatheringResult>()->outcome, GatheringResult::ChangedMeanwhile);
    EXPECT_EQ(fixtures::contentDigest(*store), changed);

    // A year empty when asked and gathered meanwhile is overtaken too.
    GatheringInput empty = everything(2013);
    ASSERT_FALSE(empty.replaceYear);
    ASSERT_EQ(run(everything(2013)).outcome, mz::JobResult::Done);
    EXPECT_EQ(run(empty).valueAs<GatheringResult>()->outcome, GatheringResult::ChangedMeanwhile);
}

} // namespace
