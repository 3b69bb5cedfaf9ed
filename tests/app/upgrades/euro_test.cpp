/*
 * Checks the 2007 changeover from tolars to euros, at 239.64 tolars to the euro. Some tests call a
 * single conversion step on a store they fill themselves and compare the rows before and after.
 * Others run the whole yearly upgrade, which takes the company's data version from 4 to 5, and
 * check that it is refused a second time and undone as a whole when one step fails. Rate tables
 * keep their tolar rows and gain a row dated 2007-01-01, while workers and loans are converted in
 * place.
 */
#include "app/upgrades/euro.h"
#include "app/upgrades/yearly.h"
#include "upgrade_store.h"

#include <gtest/gtest.h>

using namespace app::upgrades;
using upgrades_test::dec;
using upgrades_test::UpgradeStore;

namespace {

class Euro : public ::testing::Test, public UpgradeStore {
protected:
    // Runs the complete 2007 upgrade. It needs a company record, so tests that expect it to
    // succeed call addCompany(4) first.
    void changeover() { runYearlyUpgrade(*store, yearlyUpgrade(2007), 1, {}, dir.filePath("M.INI")); }
    // Rows of a rate table as "yyyy-MM-dd amounts..." in date order.
    template <class Row, class Amounts>
    QStringList rates(Amounts amounts, const mz::Where &where = {})
    {
        QStringList rows;
        Row r;
        mz::Cursor c = store->readFileOrder(Row::table(), where);
        while (c.next(r))
            rows << r.DATUM.toString(Qt::ISODate) + QLatin1Char(' ') + amounts(r);
        // The rows arrive in file order. An ISO date starts with the year, so sorting the text
        // also sorts by date.
        rows.sort();
        return rows;
    }
    void addMeal(QDate day, const char *amount)
    {
        MALICA m;
        m.clear();
        m.DATUM = day;
        m.ZNESEK = dec(amount);
        store->add(m);
    }
    QStringList meals() { return rates<MALICA>([](const MALICA &m) { return m.ZNESEK.toString(2); }); }
    void addRoute(qint16 route)
    {
        RELACIJE r;
        r.clear();
        r.SIFRA = route;
        store->add(r);
    }
    void addRouteCost(qint16 route, QDate day, const char *amount)
    {
        RELACIJESTROSKI r;
        r.clear();
        r.SIFRA = route;
        r.DATUM = day;
        r.ZNESEK = dec(amount);
        store->add(r);
    }
    QStringList routeCosts(qint16 route)
    {
        // The filter uses the cost row's own SIFRA, so costs can be listed even for a number that
        // has no RELACIJE row.
        return rates<RELACIJESTROSKI>([](const RELACIJESTROSKI &r) { return r.ZNESEK.toString(2); },
                                      mz::Where().eq("SIFRA", int(route)));
    }
};

// 1.19 / 239.64 is 0.00497 and rounds to 0.00, while 1.20 / 239.64 is 0.00501 and rounds to 0.01.
// These two amounts sit on either side of half a cent.
TEST(EuroRate, TolarsToEurosRoundToTheCent)
{
    struct Case {
        const char *tolars, *euros;
    };
    const Case cases[] = {
        {"239640.00", "1000.00"}, {"1000.00", "4.17"},   {"1300.00", "5.42"}, {"119.82", "0.50"},
        {"1.19", "0.00"},         {"1.20", "0.01"},      {"-239.64", "-1.00"}, {"0", "0.00"},
    };
    for (const Case &c : cases) {
        // The result goes through a field with two decimals, so the check covers toEuro() and the
        // assignment together.
        mz::Fixed<13, 2> field;
        field = toEuro(dec(c.tolars));
        EXPECT_EQ(field.toString(2), QString::fromLatin1(c.euros)) << c.tolars;
    }
}

// The pay fields are divided by the rate, for example 1000.00 / 239.64 = 4.17. The child relief
// follows other rules: the worker with two children ends with 359.33, while the 30.00 of the
// worker with eight is not even divided, which would have made it 0.13.
TEST_F(Euro, WorkersGetEuroPayAndThe2007ReliefAndTheVersionBecomesFive)
{
    addCompany(4);
    DELAVCI w;
    w.clear();
    w.ID = 1;
    w.STEVILOOTROK = 2;
    w.ZNESEKOLAJSAVEOTROK = dec("86109.84");
    w.POGODBABTO = dec("239640.00");
    w.VNOSNETO = dec("119820.00");
    w.URNAPOSTAVKA = dec("1000.00");
    store->add(w);
    w.clear();
    w.ID = 2;
    w.STEVILOOTROK = 8;
    w.ZNESEKOLAJSAVEOTROK = dec("30.00");
    store->add(w);

    changeover();
    EXPECT_EQ(version(), 5);
    EXPECT_EQ(dump("DELAVCI").size(), 2);
    w.clear();
    // The key is taken from the record itself, so ID must be set before the fetch. Clearing the
    // record first keeps old values from passing for fetched ones.
    w.ID = 1;
    store->fetch(DELAVCI::KEY_SIFRA, w);
    EXPECT_EQ(w.POGODBABTO.toString(2), "1000.00");
    EXPECT_EQ(w.VNOSNETO.toString(2), "500.00");
    EXPECT_EQ(w.URNAPOSTAVKA.toString(2), "4.17");
    EXPECT_EQ(w.ZNESEKOLAJSAVEOTROK.toString(2), "359.33");
    w.clear();
    w.ID = 2;
    store->fetch(DELAVCI::KEY_SIFRA, w);
    EXPECT_EQ(w.ZNESEKOLAJSAVEOTROK.toString(2), "30.00");   // eight children: kept as it was
}

// The row in force is the latest one before 2007-01-01. In the last case that is the one of June
// 2006, and 1198.20 / 239.64 = 5.00; the older row and the later 6.00 play no part. An empty table
// gets the default 5.42, and a row already on the day is kept.
TEST_F(Euro, MealAllowanceGetsItsFirstEuroRowFromTheRowInForce)
{
    struct Case {
        const char *name;
        QList<QPair<QDate, const char *>> rows;
        QStringList after;
    };
    const Case cases[] = {
        {"empty", {}, {"2007-01-01 5.42"}},
        {"older row", {{QDate(2006, 3, 1), "1300.00"}}, {"2006-03-01 1300.00", "2007-01-01 5.42"}},
        {"already in euros", {{QDate(2006, 3, 1), "1300.00"}, {QDate(2007, 1, 1), "5.50"}},
         {"2006-03-01 1300.00", "2007-01-01 5.50"}},
        {"later row, none on the day",
         {{QDate(2005, 1, 1), "1000.00"}, {QDate(2006, 6, 1), "1198.20"}, {QDate(2007, 3, 1), "6.00"}},
         {"2005-01-01 1000.00", "2006-06-01 1198.20", "2007-01-01 5.00", "2007-03-01 6.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a store of its own, so rows of one case cannot be in force in the next.
        UpgradeStore s;
        for (const auto &r : c.rows) {
            MALICA m;
            m.clear();
            m.DATUM = r.first;
            m.ZNESEK = dec(r.second);
            s.store->add(m);
        }
        // The function returns the number of rows it added: 0 when the day already has a row,
        // otherwise 1.
        EXPECT_EQ(addEuroMealRow(*s.store), c.after.size() - c.rows.size());
        MALICA m;
        QStringList shown;
        mz::Cursor cur = s.store->readFileOrder(MALICA::table());
        while (cur.next(m))
            shown << m.DATUM.toString(Qt::ISODate) + ' ' + m.ZNESEK.toString(2);
        shown.sort();
        EXPECT_EQ(shown, c.after);
    }
}

// Unlike the meal allowance, a route without an older row gets no default. Only route 1 qualifies,
// with 599.10 / 239.64 = 2.50, hence the return value of 1.
TEST_F(Euro, EachRouteWithAnOlderCostRowGetsOneEuroRow)
{
    addRoute(1);   // rows of 2005 and 2006: the 2006 row is converted
    addRouteCost(1, QDate(2005, 1, 1), "500.00");
    addRouteCost(1, QDate(2006, 2, 1), "599.10");
    addRoute(2);   // only a euro row: left alone
    addRouteCost(2, QDate(2007, 1, 1), "3.00");
    addRoute(3);   // no rows: gets none
    addRoute(4);   // a row after the day only: gets none, and the row stays
    addRouteCost(4, QDate(2007, 2, 1), "4.00");
    // This row is old enough to be converted, but number 9 is not in RELACIJE, so it must gain no
    // euro row.
    addRouteCost(9, QDate(2006, 1, 1), "100.00");   // a cost row of no route

    EXPECT_EQ(addEuroCommuteRows(*store), 1);
    EXPECT_EQ(routeCosts(1), QStringList({"2005-01-01 500.00", "2006-02-01 599.10", "2007-01-01 2.50"}));
    EXPECT_EQ(routeCosts(2), QStringList({"2007-01-01 3.00"}));
    EXPECT_TRUE(routeCosts(3).isEmpty());
    EXPECT_EQ(routeCosts(4), QStringList({"2007-02-01 4.00"}));
    EXPECT_EQ(routeCosts(9), QStringList({"2006-01-01 100.00"}));
}

TEST_F(Euro, PerDiemsAndMileageConvertEveryAmountOrTakeTheDefaults)
{
    // The table is still empty here, so the new row takes the defaults 15.02, 7.51 and 5.26.
    EXPECT_EQ(addEuroPerDiemRow(*store), 1);
    KILOMETRINE k;
    k.clear();
    k.DATUM = QDate(2006, 7, 1);
    // 69.50 / 239.64 = 0.29 and 35.94 / 239.64 = 0.15, each amount rounded by itself.
    k.KILOMETRINA = dec("69.50");
    k.KILOMETRINAPREVOZ = dec("35.94");
    store->add(k);
    EXPECT_EQ(addEuroMileageRow(*store), 1);

    EXPECT_EQ(rates<DNEVNICA>([](const DNEVNICA &r) {
                  return r.DNEVNICA_.toString(2) + ' ' + r.POLDNEVNICA.toString(2) + ' ' + r.ZNIZANADNEVNICA.toString(2);
              }),
              QStringList({"2007-01-01 15.02 7.51 5.26"}));
    EXPECT_EQ(rates<KILOMETRINE>([](const KILOMETRINE &r) {
                  return r.KILOMETRINA.toString(2) + ' ' + r.KILOMETRINAPREVOZ.toString(2);
              }),
              QStringList({"2006-07-01 69.50 35.94", "2007-01-01 0.29 0.15"}));

    // a converted per diem divides each of the three
    UpgradeStore s;
    // The fixture's store already has a per diem row for 2007-01-01, so the conversion is tried on
    // a separate one. 3600.00, 1800.00 and 1260.00 divide to the same three figures as the
    // defaults.
    DNEVNICA d;
    d.clear();
    d.DATUM = QDate(2006, 1, 1);
    d.DNEVNICA_ = dec("3600.00");
    d.POLDNEVNICA = dec("1800.00");
    d.ZNIZANADNEVNICA = dec("1260.00");
    s.store->add(d);
    addEuroPerDiemRow(*s.store);
    d.clear();
    // The store now holds the 2006 row as well, so the date has to pick out the new one.
    s.store->fetchFirst(d, mz::Where().eq("DATUM", QDate(2007, 1, 1)));
    EXPECT_EQ(d.DNEVNICA_.toString(2), "15.02");
    EXPECT_EQ(d.POLDNEVNICA.toString(2), "7.51");
    EXPECT_EQ(d.ZNIZANADNEVNICA.toString(2), "5.26");
}

// Instalments are rounded one by one, so 1.19 becomes 0.00 and 1.20 becomes 0.01. The counts
// STEVILOPLACANIH and STEVILO2 are not money and must stay 10 and 3.
TEST_F(Euro, EveryAmountOfALoanIsConverted)
{
    KREDIT l;
    l.clear();
    l.DELAVEC = 1;
    l.STEVILOPLACANIH = 10;
    l.ZNESEKPLACANIH = dec("239640.00");
    l.STEVILO2 = 3;
    l.ZNESEK2 = dec("23964.00");
    l.OBROK1 = dec("10000.00");
    l.OBROK2 = dec("20000.00");
    l.OBROK3 = dec("1.19");
    l.OBROK4 = dec("1.20");
    l.ZNESEKKREDITA = dec("479280.00");
    l.ZNESEKPREJPLACANIH = dec("119820.00");
    l.ZNESEKPREOSTALIH = dec("119820.00");
    store->add(l);
    EXPECT_EQ(convertLoansToEuro(*store), 1);
    // The conversion works on the stored row, so the record is read again by its row id before the
    // checks.
    store->fetchRow(l, l.rowId);
    EXPECT_EQ(l.ZNESEKPLACANIH.toString(2), "1000.00");
    EXPECT_EQ(l.ZNESEK2.toString(2), "100.00");
    EXPECT_EQ(l.OBROK1.toString(2), "41.73");
    EXPECT_EQ(l.OBROK2.toString(2), "83.46");
    EXPECT_EQ(l.OBROK3.toString(2), "0.00");
    EXPECT_EQ(l.OBROK4.toString(2), "0.01");
    EXPECT_EQ(l.ZNESEKKREDITA.toString(2), "2000.00");
    EXPECT_EQ(l.ZNESEKPREJPLACANIH.toString(2), "500.00");
    EXPECT_EQ(l.ZNESEKPREOSTALIH.toString(2), "500.00");
    EXPECT_EQ(l.STEVILOPLACANIH, 10);
    EXPECT_EQ(l.STEVILO2, 3);
}

// A second run would divide pay that is already in euros, turning 1000.00 into 4.17. The version 5
// left by the first run is what blocks it.
TEST_F(Euro, ASecondChangeoverIsRefused)
{
    addCompany(4);
    DELAVCI w;
    w.clear();
    w.ID = 1;
    w.POGODBABTO = dec("239640.00");
    store->add(w);
    addMeal(QDate(2006, 3, 1), "1300.00");
    changeover();
    // Taken after the first changeover, so the comparison shows that the refused one wrote
    // nothing.
    const QStringList workers = dump("DELAVCI"), meal = dump("MALICA");
    EXPECT_THROW(changeover(), UpgradeRefused);
    EXPECT_EQ(dump("DELAVCI"), workers);
    EXPECT_EQ(dump("MALICA"), meal);
    EXPECT_EQ(version(), 5);
}

TEST_F(Euro, WithoutTheCompanyRecordTheChangeoverIsRefusedSinceItCouldRunTwice)
{
    DELAVCI w;
    w.clear();
    w.ID = 1;
    w.POGODBABTO = dec("239640.00");
    store->add(w);
    const QStringList workers = dump("DELAVCI");
    // Caught by hand instead of with EXPECT_THROW, because the text of the refusal is checked too.
    try {
        changeover();
        FAIL() << "the changeover ran without the company record";
    } catch (const UpgradeRefused &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Podatkov o podjetju ni")) << e.what();
    }
    EXPECT_EQ(dump("DELAVCI"), workers);
    // The refusal must come before the first write: no brackets, no meal row, and the worker still
    // in tolars.
    EXPECT_TRUE(dump("DAVCNALESTVICA").isEmpty());
    EXPECT_TRUE(dump("MALICA").isEmpty());
}

TEST_F(Euro, ALoanThatCannotBeWrittenUndoesTheWholeChangeover)
{
    addCompany(4);
    DELAVCI w;
    w.clear();
    w.ID = 1;
    w.POGODBABTO = dec("239640.00");
    store->add(w);
    addMeal(QDate(2006, 3, 1), "1300.00");
    // The failure is set on updates of KREDIT, so there must be a loan to update, or nothing would
    // fail.
    KREDIT l;
    l.clear();
    l.DELAVEC = 1;
    l.OBROK1 = dec("10000.00");
    store->add(l);
    failOn("UPDATE", "KREDIT");   // the last step

    const QStringList tables = {"DELAVCI", "MALICA", "DNEVNICA", "KILOMETRINE", "KREDIT",
                                "DAVCNALESTVICA", "DAVEKNAPLACE", "PODJETJE"};
    // Holds one dump per table at the same index as in tables. Workers and rate tables are covered
    // too, since their changes must be undone along with the loan's.
    QList<QStringList> before;
    for (const QString &t : tables)
        before << dump(t);
    EXPECT_THROW(changeover(), mz::StoreError);
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(dump(tables[i]), before[i]) << tables[i].toStdString();
    EXPECT_EQ(version(), 4);

    // With the cause removed the same changeover goes through, because the failed run left the
    // version at 4.
    dropFailure("UPDATE", "KREDIT");
    changeover();
    EXPECT_EQ(version(), 5);
    store->fetchRow(w, w.rowId);
    EXPECT_EQ(w.POGODBABTO.toString(2), "1000.00");
}

} // namespace
