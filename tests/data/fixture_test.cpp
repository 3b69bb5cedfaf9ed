// The test company builds into an empty data folder, and the rows later tests rely on
// read back through the program's keys.

#include "fixtures/company_fixture.h"
#include "platform/store/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using mz::Decimal;

// Each test gets its own folder and a freshly built company, so rows changed in one test can't
// reach another.
class FixtureCompany : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // folder that could not be created.
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<mz::Database>(dir.filePath(QStringLiteral("mezdovar.db")), data::allTables());
        fixtures::buildCompany(db->store());
    }
    mz::Store &store() { return db->store(); }

    // The rate in force on `day`: position the descending date key there and read one row.
    template <class T>
    bool rateInForce(const mz::KeyRef &key, const QDate &day, T &out)
    {
        // Only the date is set, because it is what positions the read. With dates descending, the
        // first row met is the latest one not after `day`: 14 June passes over the later 4.22 row
        // and gets 4.10. When `day` is before every stored date, no row is left and the result is
        // false.
        T from;
        from.DATUM = day;
        mz::Cursor c = store().readFrom(key, from);
        return c.next(out);
    }

    // Declared before the database so that it is destroyed after it: members go in reverse order,
    // and the database is closed before its folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<mz::Database> db;
};

TEST_F(FixtureCompany, CompanyAndWorkersReadByTheirKeys)
{
    PODJETJE c;
    // The key field is filled in first, since fetch looks the row up by the values already in the
    // record and then fills the same record.
    c.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store().fetch(PODJETJE::KEY_SIFRA, c));
    EXPECT_EQ(c.PLACAVERZIJAPODATKOV, fixtures::kDataVersion);

    DELAVCI w;
    w.ID = fixtures::kWorkerHourly;
    ASSERT_TRUE(store().fetch(DELAVCI::KEY_SIFRA, w));
    EXPECT_EQ(QString(w.IME), QString::fromUtf8("Kovač Marija"));
    EXPECT_EQ(w.STEVILOOTROK, 2);
    EXPECT_EQ(w.SIFRARELACIJE, fixtures::kRouteByKm);

    // The same record serves for the next lookup; only the key has to change, as the fetched row
    // replaces the rest.
    w.ID = fixtures::kWorkerFlatRate;
    ASSERT_TRUE(store().fetch(DELAVCI::KEY_SIFRA, w));
    EXPECT_EQ(w.DOHODNINAPAVSAL, 1);

    // the active workers in name order, as the month preparation walks them
    QStringList active;
    DELAVCI row;
    for (mz::Cursor cur = store().read(DELAVCI::KEY_AKTIVNI, mz::Where().eq("STATUS", 1)); cur.next(row);)
        active << row.IME;
    // The order is part of the check: the list must come out by name straight from the key,
    // without sorting here. The company has five workers in all, four of them with STATUS 1.
    EXPECT_EQ(active, QStringList({"Horvat Peter", QString::fromUtf8("Kovač Marija"), "Novak Janez", "Zupan Ana"}));
    EXPECT_EQ(active.size(), fixtures::kActiveWorkers);

    KREDIT loan;
    loan.DELAVEC = fixtures::kWorkerLoan;
    ASSERT_TRUE(store().fetch(KREDIT::KEY_DELAVEC, loan));
    EXPECT_EQ(loan.IDKREDITORJA, fixtures::kCreditor);
    KREDITORJI creditor;
    // The loan's creditor number must lead to a stored creditor, or the loan would point at
    // nothing.
    creditor.ID = loan.IDKREDITORJA;
    EXPECT_TRUE(store().fetch(KREDITORJI::KEY_ID, creditor));
}

TEST_F(FixtureCompany, MealRateChangesInsideJune)
{
    const struct { QDate day; const char *rate; } cases[] = {
        {QDate(2012, 1, 1), "4.10"},
        {QDate(2012, 6, 10), "4.10"},
        {QDate(2012, 6, 14), "4.10"},
        {fixtures::mealRateChange(), "4.22"},
        {QDate(2012, 6, 20), "4.22"},
        {QDate(2013, 3, 1), "4.22"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        MALICA m;
        ASSERT_TRUE(rateInForce(MALICA::KEY_DATUM, c.day, m));
        EXPECT_EQ(Decimal(m.ZNESEK), Decimal::parse(c.rate));
    }
    // before the first valid-from date there is no rate
    MALICA none;
    EXPECT_FALSE(rateInForce(MALICA::KEY_DATUM, QDate(2011, 12, 31), none));
}

TEST_F(FixtureCompany, TicketPriceOfARouteByDate)
{
    for (auto [day, price] : {std::pair{QDate(2012, 6, 30), "2.10"}, std::pair{QDate(2012, 7, 1), "2.30"}}) {
        RELACIJESTROSKI from;
        // This key takes the route as well as the date, so both are set before positioning. A
        // ticket on 30 June costs 2.10, and from 1 July 2.30.
        from.SIFRA = fixtures::kRouteByTicket;
        from.DATUM = day;
        RELACIJESTROSKI row;
        mz::Cursor c = store().readFrom(RELACIJESTROSKI::KEY_SIFRA, from);
        ASSERT_TRUE(c.next(row));
        // Positioning doesn't confine the read to one route: a route without a price for the day
        // could yield the next route's row, so the route is checked along with the price.
        EXPECT_EQ(row.SIFRA, fixtures::kRouteByTicket);
        EXPECT_EQ(Decimal(row.ZNESEK), Decimal::parse(price));
    }
}

TEST_F(FixtureCompany, EveryMonthOf2012HasThe2012ScaleInRisingOrder)
{
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        QList<Decimal> bounds;
        DAVCNALESTVICA row;
        // The period is a single number, month times 10000 plus year: June 2012 is 62012 and
        // December 2011 is 122011.
        for (mz::Cursor c = store().read(DAVCNALESTVICA::KEY_ISKANJE, mz::Where().eq("MESECLETO", month * 10000 + 2012));
             c.next(row);)
            bounds << Decimal(row.ZACETNAOSNOVA);
        // This has to stop the test on a wrong count, because the lines below index into the list.
        ASSERT_EQ(bounds.size(), 3);
        EXPECT_EQ(bounds[1], Decimal::parse("653.39"));
        EXPECT_EQ(bounds[2], Decimal::parse("1306.76"));
    }
    // December 2011 is another period and has none
    EXPECT_EQ(store().count(DAVCNALESTVICA::table(), mz::Where().eq("MESECLETO", 122011)), 0);
}

TEST_F(FixtureCompany, EmployeeContributionsAddUpTo2210)
{
    Decimal employee, employer;
    PRISPEVKI row;
    for (mz::Cursor c = store().read(PRISPEVKI::KEY_SIFRA); c.next(row);)
        (QString(row.TIP) == "2" ? employee : employer) += Decimal(row.PROCENT);
    EXPECT_EQ(employee, Decimal::parse("22.10"));
    EXPECT_EQ(employer, Decimal::parse("16.10"));
}

TEST(Fixture, BuildingTwiceIsRefusedAndLeavesTheFirstCopy)
{
    QTemporaryDir dir;
    mz::Database db(dir.filePath(QStringLiteral("mezdovar.db")), data::allTables());
    fixtures::buildCompany(db.store());
    // The second build hits keys that already exist and throws. The counts after it show that no
    // workers or meal rates were added or lost on the way.
    EXPECT_THROW(fixtures::buildCompany(db.store()), mz::DuplicateKeyError);
    EXPECT_EQ(db.store().count(DELAVCI::table()), 5);
    EXPECT_EQ(db.store().count(MALICA::table()), 2);
}

} // namespace
