// Payments of income outside employment without windows: the calculation of each kind
// as a table of cases, the priming of a new row, and the row numbers (two connections
// adding at once, a deleted row's number).

#include "data/globals/glo.h"
#include "fixtures/company_folder.h"
#include "otherincome/payment.h"

#include <QSqlQuery>
#include <algorithm>
#include <thread>

using fixtures::dec;
using mz::Decimal;
using namespace otherincome;

namespace {

// Figures are texts so that they reach Decimal exactly, without passing through a double. The
// cases fill the members by position, so a new member must go in at the same place in every case.
struct StandardCase {
    const char *name;
    quint8 kind;
    const char *income, *costsRate, *taxRate, *accidentRate, *health, *specialRate;
    // expected
    const char *costs, *base, *tax, *net, *accident, *special, *obligations;
};

class StandardCalculation : public ::testing::TestWithParam<StandardCase> {};

// Fixes the order of rounding. For an income of 100.05 and costs of 10 %, the costs of 10.005 are
// stored as 10.01 and the base is 100.05 - 10.01 = 90.04; taken from the unrounded costs it would
// be 90.045, stored as 90.05.
TEST_P(StandardCalculation, EachStepStoresTwoPlacesBeforeTheNextReadsIt)
{
    const StandardCase &c = GetParam();
    DRUGIPREJEMKI row;
    row.TIPPREJEMEK = c.kind;
    row.DOHODEK = dec(c.income);
    row.NORMIRANISTROSKIPROCENT = dec(c.costsRate);
    row.DAVEKSPLOSNOPROCENT = dec(c.taxRate);
    row.PODJPRISPEVEKNESRECE = dec(c.accidentRate);
    row.PODJZNESEKPRISPEVEKZDRAVSTVO = dec(c.health);
    row.PODJDAVEKPROCENT = dec(c.specialRate);
    // Reads and writes the same row: the rates and the income go in, and the calculated columns
    // are filled beside them.
    calculateStandard(row);
    EXPECT_EQ(Decimal(row.NORMIRANISTROSKI), dec(c.costs));
    EXPECT_EQ(Decimal(row.DAVCNAOSNOVA), dec(c.base));
    EXPECT_EQ(Decimal(row.DAVEKSPLOSNO), dec(c.tax));
    // The net is the income less the tax; the costs only lower the base. Contract work on 1000
    // gives a base of 900, a tax of 225 and a net of 775, not 675.
    EXPECT_EQ(Decimal(row.NETO), dec(c.net));
    EXPECT_EQ(Decimal(row.PODJZNESEKPRISPEVEKNESRECE), dec(c.accident));
    // The accident and special amounts are taken from the income, not from the base after costs: 6
    // % and 25 % of 1000 are 60 and 250, though the base is 900.
    EXPECT_EQ(Decimal(row.PODJDAVEKZNESEK), dec(c.special));
    // The sum of the accident, special and health amounts: 60 + 250 + 4.27 = 314.27. The health
    // figure is an amount, not a rate, so contract work with no income still owes 4.27.
    EXPECT_EQ(Decimal(row.PODJOBVEZNOSTI), dec(c.obligations));
}

// Contract-work figures on a kind without the contract-work block stay 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardCalculation,
    ::testing::Values(
        StandardCase{"Rent", 1, "1000", "40", "25", "6", "4.27", "25", "400", "600", "150", "850", "0", "0", "0"},
        StandardCase{"ContractWork", 3, "1000", "10", "25", "6", "4.27", "25", "100", "900", "225", "775", "60", "250",
                     "314.27"},
        StandardCase{"ContractWorkIncomeZero", 3, "0", "10", "25", "6", "4.27", "25", "0", "0", "0", "0", "0", "0",
                     "4.27"},
        StandardCase{"AllCosts", 2, "850.40", "100", "25", "0", "0", "0", "850.40", "0", "0", "850.40", "0", "0", "0"},
        // 10.005 is stored as 10.01 (half away from zero) and the base is taken from it
        StandardCase{"ThirdDecimal", 6, "100.05", "10", "25", "0", "0", "0", "10.01", "90.04", "22.51", "77.54", "0",
                     "0", "0"},
        StandardCase{"ThirdDecimalContract", 3, "100.05", "10", "25", "6.5", "0", "12.5", "10.01", "90.04", "22.51",
                     "77.54", "6.50", "12.51", "19.01"},
        StandardCase{"NegativeIncome", 1, "-1000", "40", "25", "0", "0", "0", "-400", "-600", "-150", "-850", "0", "0",
                     "0"}),
    [](const auto &info) { return std::string(info.param.name); });

// No two settings have the same value, so a rate copied from the wrong setting or into the wrong
// column shows up as a mismatch. A setting added here needs a value of its own.
data::settings::OtherIncomeSettings distinctSettings()
{
    data::settings::OtherIncomeSettings s;
    s.rentCosts = 41, s.rentTax = 26, s.authorCosts = 11, s.authorTax = 27, s.contractCosts = 12, s.contractTax = 28;
    s.contractAccident = dec("6.10"), s.contractHealthAmount = dec("4.37"), s.contractSpecialTax = 29;
    s.contractNetToGross = dec("1.29032"), s.profitTax = 21, s.managementTax = 30, s.managementPension = dec("6.20");
    s.flatRateCosts = 71, s.flatRateTax = 31;
    return s;
}

// A 0 in the table means the kind must leave that column empty, so the test also catches a rate
// given to a kind that has none.
TEST(Priming, EachKindTakesItsOwnRatesAndTheDayAndNothingElse)
{
    const data::settings::OtherIncomeSettings s = distinctSettings();
    const QDate today(2013, 2, 14);
    const struct {
        quint8 kind;
        const char *costs, *tax, *accident, *special, *health, *netToGross, *pension;
    } cases[] = {
        {1, "41", "26", "0", "0", "0", "0", "0"},
        {2, "11", "27", "0", "0", "0", "0", "0"},
        {3, "12", "28", "6.10", "29", "4.37", "1.29032", "0"},
        {4, "0", "21", "0", "0", "0", "0", "0"},
        {5, "0", "30", "0", "0", "0", "0", "6.20"},
        {6, "71", "31", "0", "0", "0", "0", "0"},
    };
    for (const auto &c : cases) {
        // The kind is a quint8, which would be printed as a character; the cast makes the trace
        // show its number.
        SCOPED_TRACE(int(c.kind));
        DRUGIPREJEMKI row;
        row.DOHODEK = 5;   // left from an earlier row: cleared
        row.ID_REK2 = 9;
        primeRow(row, c.kind, {2013, 2}, today, s);
        EXPECT_EQ(row.TIPPREJEMEK, c.kind);
        EXPECT_EQ(row.LETO, 2013);
        EXPECT_EQ(row.MESEC, 2);
        EXPECT_EQ(QDate(row.DATUM), today);
        EXPECT_EQ(Decimal(row.NORMIRANISTROSKIPROCENT), dec(c.costs));
        EXPECT_EQ(Decimal(row.DAVEKSPLOSNOPROCENT), dec(c.tax));
        EXPECT_EQ(Decimal(row.PODJPRISPEVEKNESRECE), dec(c.accident));
        EXPECT_EQ(Decimal(row.PODJDAVEKPROCENT), dec(c.special));
        EXPECT_EQ(Decimal(row.PODJZNESEKPRISPEVEKZDRAVSTVO), dec(c.health));
        EXPECT_EQ(Decimal(row.PODJKOLICNIKNETOBRUTO), dec(c.netToGross));
        EXPECT_EQ(Decimal(row.POSLOVODENJE_406_STOPNJA), dec(c.pension));
        EXPECT_EQ(Decimal(row.DOHODEK), Decimal());
        EXPECT_EQ(row.ID_REK2, 0);
        // Priming gives no number. The row gets one only when addPayment() stores it.
        EXPECT_EQ(row.ID, 0);
        EXPECT_EQ(row.SDELAVEC, 0);
    }
}

// A new payment belongs to the working period whatever the clock says, and is dated on
// the period's day nearest to today.
TEST(Priming, ThePeriodIsTheWorkingOneAndTheDateLiesInIt)
{
    // The date is today held within the period: a clock in 2026 gives the last day, 31 October
    // 2012, and one in September 2012 gives the first, 1 October.
    const struct {
        const char *what;
        data::Period period;
        QDate today, date;
    } cases[] = {
        {"today in the period", {2012, 10}, QDate(2012, 10, 17), QDate(2012, 10, 17)},
        {"the clock years later", {2012, 10}, QDate(2026, 12, 16), QDate(2012, 10, 31)},
        {"the clock before the period", {2012, 10}, QDate(2012, 9, 3), QDate(2012, 10, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DRUGIPREJEMKI row;
        // Default settings will do, since only the period and the date are checked here.
        primeRow(row, AuthorsFee, c.period, c.today, data::settings::OtherIncomeSettings{});
        EXPECT_EQ(row.LETO, c.period.year);
        EXPECT_EQ(row.MESEC, c.period.month);
        EXPECT_EQ(QDate(row.DATUM), c.date);
    }
}

// There are no costs here, so the base equals the income. The tax is rounded before the net is
// taken: 15 % of 100.05 is 15.0075, stored as 15.01, and 100.05 - 15.01 leaves 85.04.
TEST(ProfitCalculation, OneRateOnTheWholeIncome)
{
    const struct {
        const char *income, *rate, *base, *tax, *net;
    } cases[] = {
        {"1000", "20", "1000", "200", "800"},
        {"0", "20", "0", "0", "0"},
        {"100.05", "15", "100.05", "15.01", "85.04"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.income);
        DRUGIPREJEMKI row;
        row.TIPPREJEMEK = ProfitPayout;
        row.DOHODEK = dec(c.income);
        row.DAVEKSPLOSNOPROCENT = dec(c.rate);
        calculateProfit(row);
        EXPECT_EQ(Decimal(row.DAVCNAOSNOVA), dec(c.base));
        EXPECT_EQ(Decimal(row.DAVEKSPLOSNO), dec(c.tax));
        EXPECT_EQ(Decimal(row.NETO), dec(c.net));
    }
}

// Gives March 2012 a pay run with a general relief of 300. The cases choose between March and
// April to have a month with a run and one without.
class ManagementCalculation : public fixtures::CompanyTest {
protected:
    ManagementCalculation()
    {
        PLACA run = fixtures::addSheetHeader(*store, 2012, 3);
        run.SPLOSNAOLAJSAVAZNESEK = 300;
        store->put(run);
    }
};

TEST_F(ManagementCalculation, BothBranchesAsACaseTable)
{
    // Makes sure April really has no pay run. If the fixture gained one, the case without a
    // general relief would no longer test what it says.
    PLACA none;
    none.LETO = 2012;
    none.MESEC = 4;
    ASSERT_FALSE(store->fetch(PLACA::KEY_LETOMESEC, none));
    const struct {
        const char *name;
        quint8 main, flat;
        int month;
        const char *income, *benefit, *dependants, *storedGeneral, *rate;
        // expected
        const char *gross, *general, *base, *tax, *net, *pension;
    } cases[] = {
        {"main income, flat-rate recipient", 1, 1, 3, "1000", "100", "0", "0", "25", "1100", "300", "800", "200", "900",
         "60"},
        {"not the main income: the stored reliefs kept", 0, 1, 3, "1000", "100", "40", "55", "25", "1100", "55", "1000",
         "250", "750", "60"},
        {"no pay run that month: no general relief", 1, 1, 4, "1000", "0", "100", "77", "25", "1000", "0", "900", "225",
         "775", "60"},
        // the reliefs above the base: the negative base goes to the scale as it is
        {"a negative base", 1, 0, 3, "100", "0", "50", "0", "25", "100", "300", "-250", "0", "100", "6"},
        {"the monthly scale", 1, 0, 3, "1300", "0", "0", "0", "25", "1300", "300", "1000", "198.13", "1101.87", "78"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DRUGIPREJEMKI row;
        // The calculation looks up the general relief by the row's year and month, so both must be
        // set before the call.
        row.TIPPREJEMEK = Management;
        row.LETO = 2012;
        row.MESEC = quint8(c.month);
        row.POSLOVODENJEPRETEZNIDOHODEK = c.main;
        row.DOHODEK = dec(c.income);
        row.BONITETAZNESEK_1 = dec(c.benefit);
        row.OLAJSAVAVZDRZEVANICLANI = dec(c.dependants);
        row.OLAJSAVASPLOSNA = dec(c.storedGeneral);
        row.DAVEKSPLOSNOPROCENT = dec(c.rate);
        row.POSLOVODENJE_406_STOPNJA = 6;
        // Whether the recipient is taxed at a flat rate is passed in, not read from the row. It
        // matters for the main income: with the flag the 25 % is used, without it the monthly
        // scale, which gives 198.13 on a base of 1000 instead of 250.
        calculateManagement(*ctx, row, c.flat);
        // The gross is the income plus the benefits in both branches, 1000 + 100 = 1100, even
        // where the benefit is then not taxed.
        EXPECT_EQ(Decimal(row.BRUTOOSNOVA), dec(c.gross));
        // With the main income this column is overwritten from the pay run: the stored 77 becomes
        // 0 in April. Otherwise the stored 55 stays, although March has a relief of 300.
        EXPECT_EQ(Decimal(row.OLAJSAVASPLOSNA), dec(c.general));
        EXPECT_EQ(Decimal(row.OLAJSAVAVZDRZEVANICLANI), dec(c.dependants));
        // For the main income the base is the gross less both reliefs, 1100 - 300 - 0 = 800, and
        // may fall below zero: 100 - 300 - 50 = -250. Otherwise it is the income alone, 1000.
        EXPECT_EQ(Decimal(row.DAVCNAOSNOVA), dec(c.base));
        EXPECT_EQ(Decimal(row.DAVEKSPLOSNO), dec(c.tax));
        // The net starts from the gross for the main income, 1100 - 200 = 900, and from the income
        // otherwise, 1000 - 250 = 750.
        EXPECT_EQ(Decimal(row.NETO), dec(c.net));
        // Taken from the income without the benefits: 6 % of 1000 is 60, although the gross is
        // 1100.
        EXPECT_EQ(Decimal(row.POSLOVODENJE_406_ZNESEK), dec(c.pension));
    }
}

class Numbering : public fixtures::CompanyTest {};

TEST_F(Numbering, ASettingChangedLaterLeavesTheSavedRowsRates)
{
    GLO::PODJNETOBRUTO = dec("1.29032");
    GLO::PODJNORMIRANISTROSKIPROCENT = dec("10");
    DRUGIPREJEMKI row;
    // Copies the current rates into the row. From here on the row carries its own rates, and a
    // later change of the globals must not reach it.
    primeRow(row, ContractWork, {2012, 6}, QDate(2012, 6, 1), data::settings::otherIncomeSettings());
    addPayment(*store, row);
    GLO::PODJNETOBRUTO = dec("1.5");
    GLO::PODJNORMIRANISTROSKIPROCENT = dec("33");
    // Shows that the settings do follow the changed global; without this the checks on the stored
    // row could pass because nothing had changed.
    EXPECT_EQ(Decimal(data::settings::otherIncomeSettings().contractNetToGross), dec("1.5"));
    DRUGIPREJEMKI stored;
    stored.ID = row.ID;
    ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, stored));
    EXPECT_EQ(Decimal(stored.PODJKOLICNIKNETOBRUTO), dec("1.29032"));
    EXPECT_EQ(Decimal(stored.NORMIRANISTROSKIPROCENT), dec("10"));
}

TEST_F(Numbering, NumbersFollowTheHighestInUseAndADeletedOneIsNotGivenAgain)
{
    fixtures::addOtherIncome(*store);   // rows up to 161
    // Peeking takes no number: the payment added next still gets 162.
    EXPECT_EQ(peekRowNumber(*store), 162);
    DRUGIPREJEMKI a;
    primeRow(a, Rent, {2012, 6}, QDate(2012, 6, 1), data::settings::otherIncomeSettings());
    addPayment(*store, a);
    EXPECT_EQ(a.ID, 162);
    store->remove(a);
    // The highest row is 161 again after the removal, yet the next number is 163. The numbering
    // therefore cannot rest on the rows alone.
    EXPECT_EQ(peekRowNumber(*store), 163);
    DRUGIPREJEMKI b;
    primeRow(b, Rent, {2012, 6}, QDate(2012, 6, 1), data::settings::otherIncomeSettings());
    addPayment(*store, b);
    EXPECT_EQ(b.ID, 163);
}

TEST_F(Numbering, TwoConnectionsAddingAtOnceNeverShareANumber)
{
    const QString path = store->path();
    constexpr int kEach = 25;
    // One list for each thread, so neither needs a lock; they are read only after both joins.
    std::vector<qint32> numbers[2];
    auto clerk = [&](int who) {
        // A Qt database connection may be used only in the thread that made it, so each clerk
        // opens the same file with a store of its own.
        mz::Store own(path, 20000);
        for (int i = 0; i < kEach; ++i) {
            DRUGIPREJEMKI row;
            primeRow(row, quint8(who + 1), {2012, 6}, QDate(2012, 6, 1), data::settings::OtherIncomeSettings{});
            addPayment(own, row);
            numbers[who].push_back(row.ID);
        }
    };
    std::thread first(clerk, 0), second(clerk, 1);
    first.join();
    second.join();
    std::vector<qint32> all;
    for (const auto &n : numbers) {
        // Each clerk's numbers rise in the order they were given. Equal neighbours would pass this
        // check; the search for duplicates over both lists catches them.
        EXPECT_TRUE(std::is_sorted(n.begin(), n.end()));
        all.insert(all.end(), n.begin(), n.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), size_t(2 * kEach));
    // Counts the rows themselves: 50 different numbers with fewer rows would mean that a payment
    // was lost. The table must be empty at the start of the test.
    QSqlQuery q = store->exec("SELECT COUNT(*) FROM DRUGIPREJEMKI");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2 * kEach);
}

TEST_F(Numbering, AReportedRowIsNeitherWrittenNorDeleted)
{
    fixtures::addOtherIncome(*store);
    DRUGIPREJEMKI row;
    row.ID = 131;
    ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, row));
    // Copied before the return number is set, so this copy still looks free. The refusals below
    // must therefore come from reading the stored row again, not from the copy passed in.
    DRUGIPREJEMKI stale = row;
    // a return takes the row while a form holds the stale copy
    row.ID_REK2 = 12;
    store->put(row);
    const QByteArray before = fixtures::contentDigest(*store);
    stale.DOHODEK = 999;
    // The answer is the text of the refusal, and an empty one means the row was written. The text
    // names the return that holds the row, 12.
    EXPECT_TRUE(writePayment(*store, stale).contains("REK 2 št. 12"));
    EXPECT_TRUE(deletePayment(*store, stale).contains("REK 2 št. 12"));
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    DRUGIPREJEMKI management;
    management.ID = fixtures::kManagementReported;
    fixtures::addManagementContracts(*store);
    ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, management));
    // This check needs only the row itself. A management contract is held by a REK 1 return, so
    // the text differs from that of the other kinds.
    EXPECT_TRUE(reportedRefusal(management).contains("REK 1 št. 7"));

    DRUGIPREJEMKI free;
    free.ID = 132;
    ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, free));
    free.DOHODEK = 1;
    // A row in no return is written and then deleted by the same two functions, so the refusals
    // above are not simply their answer to everything.
    EXPECT_EQ(writePayment(*store, free), QString());
    EXPECT_EQ(deletePayment(*store, free), QString());
    EXPECT_FALSE(store->fetch(DRUGIPREJEMKI::KEYID, free));
}

} // namespace

namespace {

class Saving : public fixtures::CompanyTest {};

// A payment stored by something other than the program (an import, an older version's
// folder, a hand edit) may hold in a number's column what its field cannot: a text, a
// fraction, a number wider than the field. Saving the payment with another field changed
// leaves such a column exactly as it was stored.
TEST_F(Saving, ASaveLeavesWhatItDoesNotChangeAsStored)
{
    fixtures::addOtherIncome(*store);
    // Each case puts one value into one column of row 132, past the program's own types; the
    // column is named by text because the row type could not hold such a value.
    const struct {
        const char *name, *column;
        QVariant stored;
    } cases[] = {
        {"a worker's number holding a text", "SDELAVEC", QVariant("abc")},
        {"a worker's number beyond its field", "SDELAVEC", QVariant(qlonglong(1000000000000))},
        {"a yes/no holding a fraction", "POSLOVODENJEPRETEZNIDOHODEK", QVariant(12.5)},
        {"an amount holding a fraction of a cent", "BONITETAZNESEK_5", QVariant(612.505)},
        {"an amount holding a text", "BONITETAZNESEK_5", QVariant("abc")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mz::Transaction undo(*store); // each case on the fixture as it was
        // Asks SQLite for the storage class and the literal, not for a converted value. A text
        // gives text:'abc' and a fraction real:12.5, so a save that turned 12.5 into 12 or a text
        // into 0 would be seen.
        const auto held = [&] {
            QSqlQuery q = store->exec(
                QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM DRUGIPREJEMKI WHERE ID = 132").arg(c.column));
            return q.next() ? q.value(0).toString() : QString();
        };
        // The column name goes into the statement's text, as SQL cannot bind a name; the value is
        // bound and so keeps its type.
        store->exec(QStringLiteral("UPDATE DRUGIPREJEMKI SET %1 = ? WHERE ID = 132").arg(c.column), {c.stored});
        const QString before = held();
        // Guards the case itself: a column still holding a plain 0 would mean that the odd value
        // never arrived, and the comparison after the save would prove nothing.
        ASSERT_FALSE(before.startsWith("integer:0"));
        DRUGIPREJEMKI row;
        row.ID = 132;
        ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, row));
        // Only the income is changed. The check that it arrived shows that the save did write, so
        // the untouched column was not kept merely because nothing was saved.
        row.DOHODEK = dec("1234.56");
        ASSERT_EQ(writePayment(*store, row), QString());
        DRUGIPREJEMKI after;
        after.ID = 132;
        ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, after));
        EXPECT_EQ(Decimal(after.DOHODEK), dec("1234.56"));
        EXPECT_EQ(held(), before);
    }
}

} // namespace
