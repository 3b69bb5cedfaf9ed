// Building a management REK-1 from the unreported management contracts: the new row
// field by field, its number and pseudo-month, the contracts it marks, the question,
// and that a failed or refused build leaves the database as it was.

#include "fixtures/company_folder.h"
#include "taxreturns/rek1mgmt/builder.h"
#include "taxreturns/rek1mgmt/managementreturn.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace taxreturns::rek1mgmt;
using fixtures::dec;

namespace {

// Builds management returns into a test store and compares the stored rows with expected values. A
// successful build sums the management contracts whose ID_REK1 is 0, adds one PLACA row and writes
// its number into those contracts; deleteReturn sets the marks back to 0. The helpers add runs and
// contracts and read them back, and text() turns a field, looked up by name, into a string so that
// one table can cover numbers, dates and texts. Snapshots from contentRows, taken before a build
// that should fail or find nothing, show that the data stayed as it was.
QString text(const mz::RecordBuffer &r, const char *field)
{
    const QVariant v = r.value(QString::fromLatin1(field));
    // Decimals are written with two places, so an empty amount is expected as 0.00, while a
    // whole-number field such as STEVILOUR falls through to the end and reads 0.
    if (v.metaType() == QMetaType::fromType<mz::Decimal>())
        return v.value<mz::Decimal>().toString(2);
    // Without this branch a date would come out in ISO form instead of the day-first form used in
    // the table.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

qint32 markOf(mz::Store &store, qint32 contract)
{
    // A mark of 0 means that no return has reported the contract yet.
    DRUGIPREJEMKI d;
    d.ID = contract;
    EXPECT_TRUE(store.fetch(DRUGIPREJEMKI::KEYID, d));
    return d.ID_REK1;
}

PLACA returnNumbered(mz::Store &store, qint32 number)
{
    PLACA p;
    // A missing number fails the test but still returns a blank row, so the comparisons that
    // follow fail too instead of stopping the run.
    EXPECT_TRUE(store.fetchFirst(p, mz::Where().eq("ID_REK", number)));
    return p;
}

void addRun(mz::Store &store, qint32 year, int month, quint8 kind, qint32 number)
{
    // Sets just the year, month, kind and number, which the choice of the next number and month
    // depends on. Kind 5 is a management return; the tests use 1 for a regular run.
    PLACA p;
    p.LETO = year;
    p.MESEC = quint8(month);
    p.TIP = kind;
    p.ID_REK = number;
    store.add(p);
}

void addContract(mz::Store &store, qint32 id, qint32 year, int month, const char *net, qint32 reported = 0)
{
    // With reported left at 0 the contract is waiting for the next build; another value marks it
    // as already taken by that return. No amount but the net is set.
    DRUGIPREJEMKI d;
    d.ID = id;
    d.LETO = year;
    d.MESEC = quint8(month);
    d.TIPPREJEMEK = kManagementKind;
    d.SDELAVEC = fixtures::kWorkerMonthly;
    d.NETO = dec(net);
    d.ID_REK1 = reported;
    store.add(d);
}

// The period fills MESECOBRACUN and item 011 but does not filter the contracts: one of December
// 2011 is reported under June as well.
const BuildInput kJune{data::Period{2012, 6}, QDate(2012, 7, 10), fixtures::kCompany};

} // namespace

class ManagementBuilderTest : public fixtures::CompanyTest {};

TEST_F(ManagementBuilderTest, BuiltRowHoldsTheContractsSums)
{
    fixtures::addManagementContracts(*store);
    const BuiltReturn built = buildManagementReturn(*store, kJune);
    // Return 7 already reports a contract, so the new one is 8.
    EXPECT_EQ(built.number, 8);
    // MESEC holds the pseudo-month, counted from 51, so the return does not collide with a run of
    // a calendar month. The month paid for is kept in MESECOBRACUN.
    EXPECT_EQ(built.month, 51);
    EXPECT_EQ(built.contracts, 3);

    const PLACA pla = returnNumbered(*store, 8);
    // The contract without a net adds 0 to item 015 but is still counted, so REK1_013 is 3.
    const struct { const char *field, *expected; } cases[] = {
        {"LETO", "2012"},
        {"MESEC", "51"},
        {"LETOOBRACUN", "2012"},
        {"MESECOBRACUN", "6"},
        {"TIP", "5"},
        {"VRSTAIZPLACILA", "I"},
        {"ID_REK", "8"},
        {"REK1_001", "Kovinar d.o.o."},
        {"REK1_002", "Tržaška cesta 12, 1000     Ljubljana"},
        {"REK1_003", "50223054"},
        {"REK1_004", "NE"},
        {"REK1_005", ""},
        {"REK1_010", "1108-Dohodek prejet za vodenje poslovnega subjekta"},
        {"REK1_011", "2012- 6"},
        {"REK1_011A", "1"},
        {"REK1_012", "10.07.2012"},
        {"REK1_013", "3"},
        {"REK1_014", "0"},
        {"REK1_015", "1700.25"},          // 1.000,00 + 700,25 + 0
        {"REK1_108", "25.50"},            // 20,00 + 5,50
        {"REK1_111", "2600.40"},
        {"REK1_201", "2450.10"},
        {"REK1_401", "612.53"},
        {"REK1_406", "612.53"},
        {"REK1_406R", "SI56011008881000030 19 50223054-40002"},   // the account as its order carries it
        {"REK1_606", "147.50"},
        {"REK1_607", "147.50"},
        {"REK1_101", "0.00"},
        {"REK1_601", "0.00"},
        {"STEVILOUR", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(pla, c.field), QString::fromUtf8(c.expected)) << c.field;

    // The three unreported management contracts carry the number; a reported one and
    // a work contract keep what they had.
    EXPECT_EQ(markOf(*store, fixtures::kManagementJune), 8);
    EXPECT_EQ(markOf(*store, fixtures::kManagementDecember), 8);
    EXPECT_EQ(markOf(*store, fixtures::kManagementNoNet), 8);
    EXPECT_EQ(markOf(*store, fixtures::kManagementReported), fixtures::kReportedReturn);
    EXPECT_EQ(markOf(*store, fixtures::kContractWork), 0);

    // Nothing is left to report: a second build adds nothing.
    const QStringList before = fixtures::contentRows(*store);
    // Number 0 tells the caller that there was nothing to report and that no row was written.
    EXPECT_EQ(buildManagementReturn(*store, kJune).number, 0);
    EXPECT_EQ(fixtures::contentRows(*store), before);
}

TEST_F(ManagementBuilderTest, MayMonthIsRightAlignedInItem011)
{
    addContract(*store, 1, 2012, 5, "10.00");
    const BuiltReturn built = buildManagementReturn(*store, BuildInput{data::Period{2012, 5}, QDate(2012, 6, 5)});
    // The month is padded with a space to two characters, so 5 gives "2012- 5" and 12 gives
    // "2012-12".
    EXPECT_EQ(returnNumbered(*store, built.number).REK1_011, QStringLiteral("2012- 5"));
}

// The number is one above any number still in use; the pseudo-month one above the
// year's highest month over 50.
TEST_F(ManagementBuilderTest, NumberAndPseudoMonth)
{
    const struct {
        const char *name;
        std::function<void(mz::Store &)> before;
        qint32 number;
        int month;
    } cases[] = {
        {"first return ever", [](mz::Store &) {}, 1, 51},
        {"the year's second", [](mz::Store &s) { addRun(s, 2012, 51, 5, 3); }, 4, 52},
        {"another year has 51 and 52",
         [](mz::Store &s) {
             // The two sequences differ in scope: numbers run on across years, so 1 and 2 lead to
             // 3, while the months start again at 51 for 2012.
             addRun(s, 2011, 51, 5, 1);
             addRun(s, 2011, 52, 5, 2);
         },
         3, 51},
        {"a regular run holds the highest number", [](mz::Store &s) { addRun(s, 2012, 6, 1, 9); }, 10, 51},
        {"a gap in the year's months", [](mz::Store &s) {
             // Gaps are not filled: after 51 and 60 the next month is 61, not 52.
             addRun(s, 2012, 51, 5, 1);
             addRun(s, 2012, 60, 5, 2);
         },
         3, 61},
        {"a contract marked by a deleted return", [](mz::Store &s) { addContract(s, 90, 2012, 1, "5.00", 12); }, 13,
         51},
        {"orders paid a deleted return",
         [](mz::Store &s) {
             // No PLACA row holds 20 here; the order's IZVORID alone moves the next number to 21.
             // Reusing 20 would tie the old order to the new return.
             NALOGI n;
             n.STEVILKA = 1;
             n.IZVOR = 3;
             n.IZVORID = 20;
             s.add(n);
         },
         21, 51},
    };
    for (const auto &c : cases) {
        // A new folder for each case, because numbers left by an earlier case would count as in
        // use.
        fixtures::CompanyFolder folder;
        mz::Store &s = *folder.store;
        c.before(s);
        // A build without an unreported contract writes no return, so each case needs this one.
        addContract(s, 1, 2012, 6, "100.00");
        const BuiltReturn built = buildManagementReturn(s, kJune);
        EXPECT_EQ(built.number, c.number) << c.name;
        EXPECT_EQ(built.month, c.month) << c.name;
        EXPECT_EQ(returnNumbered(s, c.number).MESEC, c.month) << c.name;
    }
}

TEST_F(ManagementBuilderTest, QuestionCountsOnlyUnreportedManagementContractsAndNamesOtherPeriods)
{
    fixtures::addManagementContracts(*store);
    const UnreportedContracts found = unreportedContracts(*store);
    // The contract already reported and the work contract are not counted.
    EXPECT_EQ(found.count, 3);
    EXPECT_EQ(buildQuestion(found, data::Period{2012, 6}),
              QStringLiteral(" Za pripravo REK1 obrazca sem našel:      3 pogodb."
                             "|Med njimi so pogodbe drugih obdobij (mesec/leto: število):|12/2011: 1."
                             "| | Ali izdelam REK1 obrazec?    "));
    // With nothing found the question still appears, with a 0 and without the part about other
    // periods.
    EXPECT_EQ(buildQuestion(UnreportedContracts{}, data::Period{2012, 6}),
              QStringLiteral(" Za pripravo REK1 obrazca sem našel:      0 pogodb.| | Ali izdelam REK1 obrazec?    "));
}

// A build that cannot finish writes nothing: no contract marked, no return.
TEST_F(ManagementBuilderTest, FailedBuildChangesNothing)
{
    fixtures::addManagementContracts(*store);
    const QStringList before = fixtures::contentRows(*store);

    // The trigger makes the insert of the return fail inside the database, so the comparison below
    // shows that no contract keeps a mark from the abandoned build.
    store->exec(QStringLiteral("CREATE TRIGGER refuse_return BEFORE INSERT ON PLACA "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_THROW(buildManagementReturn(*store, kJune), mz::StoreError);
    // Dropped before the next part, which inserts a PLACA row of its own through addRun.
    store->exec(QStringLiteral("DROP TRIGGER refuse_return"));
    EXPECT_EQ(fixtures::contentRows(*store), before);

    // The year's months are used up.
    addRun(*store, 2012, kLastPseudoMonth, 5, 1);
    const QStringList full = fixtures::contentRows(*store);
    // The highest month is already the last one allowed, so the builder refuses with its own
    // BuildError, not with an error from the store.
    EXPECT_THROW(buildManagementReturn(*store, kJune), BuildError);
    EXPECT_EQ(fixtures::contentRows(*store), full);
}

// A return reports the calendar month its contracts were paid for: line 011 and the
// filed return know no further runs past December.
TEST_F(ManagementBuilderTest, PeriodOutsideTheCalendarIsRefused)
{
    fixtures::addManagementContracts(*store);
    const QStringList before = fixtures::contentRows(*store);
    const struct {
        data::Period period;
        bool built;
    } cases[] = {
        {{2012, 0}, false}, {{2012, 13}, false}, {{2012, 40}, false}, {{2012, 99}, false},
        {{0, 6}, false},    {{2012, 12}, true},  {{2012, 1}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.period.text().toStdString());
        EXPECT_EQ(data::calendarMonthRefusal(c.period).isEmpty(), c.built);
        // The accepted periods are not built here: a build would mark the contracts, and the
        // comparison with the snapshot would then fail. December is built once, after the loop.
        if (c.built)
            continue;
        try {
            buildManagementReturn(*store, BuildInput{c.period, QDate(2012, 7, 10), fixtures::kCompany});
            ADD_FAILURE() << "a return was built";
        } catch (const BuildError &e) {
            // The exception carries the text of calendarMonthRefusal, so the reason reads the same
            // whichever of the two is asked.
            EXPECT_EQ(QString::fromStdString(e.what()), data::calendarMonthRefusal(c.period));
        }
        EXPECT_EQ(fixtures::contentRows(*store), before);
    }
    const BuiltReturn built =
        buildManagementReturn(*store, BuildInput{data::Period{2012, 12}, QDate(2013, 1, 10), fixtures::kCompany});
    EXPECT_EQ(returnNumbered(*store, built.number).REK1_011, QStringLiteral("2012-12"));
}

TEST_F(ManagementBuilderTest, SumWiderThanItsLineIsRefused)
{
    // 101 nets of 9.999.999,99 need twelve digits; line 015 holds eleven.
    for (int i = 1; i <= 101; ++i)
        addContract(*store, i, 2012, 6, "9999999.99");
    const QStringList before = fixtures::contentRows(*store);
    try {
        buildManagementReturn(*store, kJune);
        ADD_FAILURE() << "an overflowing sum was stored";
    } catch (const BuildError &e) {
        // The message has to name the line that overflowed.
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("015"))) << e.what();
    }
    EXPECT_EQ(fixtures::contentRows(*store), before);
}

// Deleting a return gives its contracts back to be reported again.
TEST_F(ManagementBuilderTest, DeletedReturnReleasesItsContracts)
{
    fixtures::addManagementContracts(*store);
    const BuiltReturn built = buildManagementReturn(*store, kJune);
    PLACA pla = returnNumbered(*store, built.number);
    // The result is the number of contracts released, here the three that the build had marked.
    EXPECT_EQ(deleteReturn(*store, pla), 3);
    EXPECT_EQ(store->count(PLACA::table(), mz::Where().eq("ID_REK", built.number)), 0);
    EXPECT_EQ(markOf(*store, fixtures::kManagementJune), 0);
    // Only marks with the deleted number are cleared; a contract of another return stays reported.
    EXPECT_EQ(markOf(*store, fixtures::kManagementReported), fixtures::kReportedReturn);
    EXPECT_EQ(unreportedContracts(*store).count, 3);
}
