// The sheet's workbench without windows: the list's synchronisation with the workers
// and the worker form's computations.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "payroll/paycodes.h"
#include "payroll/sheet.h"
#include "payroll/sheet/workbench.h"
#include "platform/core/daycount.h"
#include "platform/store/database.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace payroll;
using mz::Decimal;

namespace {

Decimal dec(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }

const data::Period kJune{2012, 6};   // the working period of the tests that do not turn on it

class SheetSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<mz::Database>(dir.filePath("data.db"), data::allTables());
        fixtures::buildCompany(store());
    }
    mz::Store &store() { return db->store(); }
    void addRow(qint32 id, const QString &name)
    {
        OBRACUN r;
        r.ID = id;
        r.IME = name;
        r.NETO = 999;
        store().add(r);
    }
    bool row(qint32 id, OBRACUN &r)
    {
        r.clear();
        r.ID = id;
        return store().fetch(OBRACUN::KEY_ID, r);
    }

    QTemporaryDir dir;
    std::unique_ptr<mz::Database> db;
};

} // namespace

// A row of a worker who is gone that holds entered hours or amounts goes only after a
// question naming the worker; "No", or no one to ask, keeps it. Rows without inputs go
// as before, without a question.
TEST_F(SheetSyncTest, RowsWithEnteredInputsOfGoneWorkersGoOnlyAfterAQuestion)
{
    for (int answer : {-1, 0, 1}) {   // no one asked, "No", "Yes"
        SCOPED_TRACE(answer);
        store().removeWhere(OBRACUN::table(), {});
        addRow(fixtures::kWorkerInactive, QStringLiteral("Krajnc Marko"));
        OBRACUN o;
        ASSERT_TRUE(row(fixtures::kWorkerInactive, o));
        o.K010_URE = 16;
        store().put(o);
        addRow(77, QStringLiteral("Nihče"));                   // no inputs: goes without a question

        QList<QStringList> asked;
        std::function<bool(const QStringList &)> ask;
        if (answer >= 0)
            ask = [&](const QStringList &names) {
                asked << names;
                return answer == 1;
            };
        const SheetSyncResult r = synchroniseSheet(store(), kJune, ask);
        EXPECT_EQ(asked, answer >= 0 ? QList<QStringList>{{"Krajnc Marko"}} : QList<QStringList>{});
        EXPECT_FALSE(row(77, o));
        EXPECT_EQ(row(fixtures::kWorkerInactive, o), answer != 1);
        EXPECT_EQ(r.kept, answer == 1 ? 0 : 1);
        EXPECT_EQ(r.removed, answer == 1 ? 2 : 1);
    }
    EXPECT_TRUE(removeRowsWithInputsQuestion({"Krajnc Marko"}).contains(QStringLiteral("Krajnc Marko")));
}

TEST_F(SheetSyncTest, RemovesGoneWorkersNamesBlankRowsAddsNewActiveWorkers)
{
    addRow(fixtures::kWorkerMonthly, QString());          // blank name
    addRow(fixtures::kWorkerHourly, QStringLiteral("Kovač Marija"));
    addRow(fixtures::kWorkerInactive, QStringLiteral("Krajnc Marko"));
    addRow(77, QStringLiteral("Nihče"));                   // no such worker

    const SheetSyncResult r = synchroniseSheet(store(), kJune);
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(r.named, 1);
    EXPECT_EQ(r.added, 2);   // flat-rate and loan workers
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(store().count(OBRACUN::table()), fixtures::kActiveWorkers);

    OBRACUN o;
    ASSERT_FALSE(row(fixtures::kWorkerInactive, o));
    ASSERT_FALSE(row(77, o));
    ASSERT_TRUE(row(fixtures::kWorkerMonthly, o));
    EXPECT_EQ(mz::rightTrimmed(o.IME), QStringLiteral("Novak Janez"));
    EXPECT_EQ(Decimal(o.NETO), Decimal(999));   // the rest of a kept row untouched

    // a new row carries the worker's standing values, assessment and norm 100
    ASSERT_TRUE(row(fixtures::kWorkerLoan, o));
    EXPECT_EQ(mz::rightTrimmed(o.IME), QStringLiteral("Zupan Ana"));
    EXPECT_EQ(Decimal(o.OSEBNAOCEN), Decimal(100));
    EXPECT_EQ(Decimal(o.NORMA), Decimal(100));
    EXPECT_EQ(Decimal(o.BOD), dec("1200"));
    EXPECT_EQ(Decimal(o.PROCENTOLAJSAVE), Decimal(100));
    EXPECT_TRUE(Decimal(o.NETO).isZero());
}

TEST_F(SheetSyncTest, ASheetThatGainsOrLosesRowsIsNoLongerCalculated)
{
    recordSheetPeriod(store(), 2012, 6, SheetState::Calculated);
    synchroniseSheet(store(), kJune);   // adds the active workers' rows
    EXPECT_EQ(sheetPeriod(store()).state, SheetState::Prepared);
    EXPECT_EQ(sheetPeriod(store()).month, 6);

    // nothing to change: the state stays
    recordSheetPeriod(store(), 2012, 6, SheetState::Calculated);
    const SheetSyncResult again = synchroniseSheet(store(), kJune);
    EXPECT_EQ(again.added + again.removed + again.named, 0);
    EXPECT_TRUE(sheetCalculatedFor(store(), 2012, 6));
}

// A worker whose employment ended before the sheet's month is never added, however often
// the sheet is brought in line: the month is the one the sheet was last prepared for,
// the working period when none is recorded. A leaver within the month, or a further run
// of the year (no calendar month), still gets his row.
TEST_F(SheetSyncTest, AWorkerWhoLeftBeforeTheSheetsMonthIsNeverAdded)
{
    const struct {
        const char *what;
        int recordedYear, recordedMonth;   // 0: no month recorded
        data::Period working;
        bool added;
    } cases[] = {
        {"left before the prepared month", 2012, 12, {2012, 12}, false},
        {"the prepared month decides, not the working one", 2012, 12, {2012, 11}, false},
        {"left within the prepared month", 2012, 11, {2012, 12}, true},
        {"none recorded: the working month", 0, 0, {2012, 12}, false},
        {"none recorded, left within the working month", 0, 0, {2012, 11}, true},
        {"a further run of the year", 2012, 13, {2012, 12}, true},
    };
    DELAVCI leaver;
    leaver.ID = fixtures::kWorkerLoan;
    ASSERT_TRUE(store().fetch(DELAVCI::KEY_SIFRA, leaver));
    leaver.DATUMODHODA = mz::dayNumber(QDate(2012, 11, 20));   // still marked active
    store().put(leaver);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store().removeWhere(OBRACUN::table(), {});
        store().removeWhere(OBRACUNSTANJE::table(), {});
        if (c.recordedYear > 0)
            recordSheetPeriod(store(), c.recordedYear, c.recordedMonth, SheetState::Prepared);
        for (int opening = 0; opening < 3; ++opening) {
            synchroniseSheet(store(), c.working);
            OBRACUN o;
            EXPECT_EQ(row(fixtures::kWorkerLoan, o), c.added) << "opening " << opening;
            EXPECT_EQ(store().count(OBRACUN::table()), fixtures::kActiveWorkers - (c.added ? 0 : 1));
        }
    }
}

TEST(SheetRowTest, PayrollMassAndNetIdentity)
{
    OBRACUN o;
    o.BOD = dec("1000.00");
    o.PRISPEVKINAPLACO = dec("161.00");
    o.OSTALIDODATKI = dec("80.00");
    EXPECT_EQ(payrollMass(o), dec("1241.00"));   // also before the row is calculated
    o.PRISPEVKIIZPLACE = dec("221.00");
    o.DOHODNINA = dec("50.00");
    o.NETO = dec("729.00");
    EXPECT_FALSE(netIdentityBroken(o));
    o.NETO = dec("729.01");
    EXPECT_TRUE(netIdentityBroken(o));
}

TEST(WorkerFormTest, DaysPerCode)
{
    struct Case {
        const char *hours;
        qint32 worker, general;
        const char *days;
    } cases[] = {
        {"12", 8, 0, "1.5"},    // the worker's hours per day
        {"12", 0, 8, "1.5"},    // none: the general figure
        {"10", 6, 8, "1.7"},    // 1.666.. to one place
        {"12", 0, 0, "0"},      // neither: no division by zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal(daysOf(dec(c.hours), c.worker, c.general)), dec(c.days)) << c.hours << " / " << c.worker;
}

TEST(WorkerFormTest, UredbaLimits)
{
    struct Case {
        const char *amount, *limit;
        LimitCheck check;
        const char *amountAfter, *companionAfter;
    } cases[] = {
        {"500.00", "300.00", LimitCheck::Excess, "300.00", "200.00"},
        {"500.00", "0", LimitCheck::NotSet, "0", "7.00"},          // companion untouched
        {"250.00", "300.00", LimitCheck::Within, "250.00", "7.00"},
        {"300.00", "300.00", LimitCheck::Within, "300.00", "7.00"},
        {"0", "0", LimitCheck::Within, "0", "7.00"},
        {"-40.00", "0", LimitCheck::Within, "-40.00", "7.00"},      // only "greater than" is checked
    };
    for (const Case &c : cases) {
        mz::Fixed<11, 2> amount = dec(c.amount), companion = dec("7.00");
        EXPECT_EQ(applyLimit(amount, companion, dec(c.limit)), c.check) << c.amount << " / " << c.limit;
        EXPECT_EQ(Decimal(amount), dec(c.amountAfter)) << c.amount;
        EXPECT_EQ(Decimal(companion), dec(c.companionAfter)) << c.amount;
    }
}

TEST(WorkerFormTest, NetToGrossToTheCent)
{
    OBRACUN o;
    o.K047_NETO = dec("100.00");
    netToGross(o, dec("1.50000"));
    EXPECT_EQ(Decimal(o.K047), dec("150.00"));
    o.K047_NETO = dec("33.33");
    netToGross(o, dec("1.23455"));   // 41.1475515
    EXPECT_EQ(Decimal(o.K047), dec("41.15"));
}

TEST(WorkerFormTest, ProvisionalAmounts)
{
    data::settings::CalculationSettings s;   // "Vnos BOD" 1, "Koda 021" below
    s.koda021 = dec("45.00");
    for (auto &p : s.nadure) p = 150;
    for (auto &p : s.dodatek) p = 50;
    for (auto &p : s.bolniskaDo) p = 90;
    for (auto &p : s.bolniskaNad) p = 80;
    DELAVCI del;
    del.ID = 1;
    del.URNAPOSTAVKA = dec("10.00");
    del.DODATEKVZNESKU = 1;
    del.PREVOZKM = 12;
    PLACA pla;
    pla.TIP = 1;
    pla.STEVILOUR = 160;

    OBRACUN o;
    o.K001_URE = 100;
    o.K010_URE = 16;
    o.STEVILOPREVOZOVNADELO = 20;
    formProvisionalAmounts(o, del, pla, s, false);
    EXPECT_EQ(Decimal(o.K001), dec("1000.00"));
    EXPECT_EQ(Decimal(o.K010), dec("160.00"));
    EXPECT_EQ(Decimal(o.STEVILOUR), dec("116"));
    EXPECT_EQ(Decimal(o.K021), dec("45.00"));   // a regular run
    EXPECT_EQ(o.PREVOZNADELOKM, 240);

    // a holiday-allowance run leaves 021 alone
    OBRACUN h;
    h.K001_URE = 100;
    pla.TIP = 2;
    formProvisionalAmounts(h, del, pla, s, false);
    EXPECT_TRUE(Decimal(h.K021).isZero());

    // no hours in the header (or no header): no division, the amounts from hours stay
    OBRACUN z;
    z.K001_URE = 100;
    z.K001 = dec("777.00");
    pla.TIP = 1;
    pla.STEVILOUR = 0;
    formProvisionalAmounts(z, del, pla, s, false);
    EXPECT_EQ(Decimal(z.K001), dec("777.00"));
    EXPECT_EQ(Decimal(z.STEVILOUR), dec("100"));
    EXPECT_EQ(Decimal(z.K021), dec("45.00"));
    PLACA none;
    EXPECT_NO_THROW(formProvisionalAmounts(z, del, none, s, false));
}

TEST(WorkerFormTest, BenefitsTotalCountsAllNine)
{
    OBRACUN o;
    o.K000A = dec("100.00");
    o.K000CH = dec("20.00");
    o.K000H = dec("3.50");
    o.K000 = dec("999.00");
    sumBenefits(o);
    EXPECT_EQ(Decimal(o.K000), dec("123.50"));
}
