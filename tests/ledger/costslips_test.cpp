// The pay slips of one cost carrier or cost place: the net allowances read from each
// slip's items, the one selection the listings and the recapitulation share, and the
// printed reports over it.

#include "costs_fixture.h"
#include "data/globals/glo.h"
#include "fixtures/qt_application.h"
#include "fixtures/report_text.h"
#include "ledger/costs/costreports.h"
#include "ledger/costs/costslips.h"
#include "platform/report/chain.h"

#include <QGuiApplication>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <tuple>

using namespace costtest;
using namespace ledger::costs;

namespace {

::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QGuiApplication>("ledger_costs_tests");

// Hides ledger::costs::Allowances inside this namespace, so the tests below have to write the
// result type with its full qualification.
class Allowances : public fixtures::CompanyTest {};

// Each case fills the item table, then asks three ways for the June 2012 amounts of one worker:
// allowancesOf, the two S_ functions and an AllowanceReader. No slip is added here; the items
// alone decide the result.
TEST_F(Allowances, EachReadsItsOwnCodesOfTheOneSlipOnly)
{
    // Amounts stay decimal text until dec() reads them, so no binary rounding gets into the items
    // or the expected values.
    struct Item {
        int year, month;
        qint32 worker;
        const char *code, *net;
    };
    struct Case {
        const char *name;
        QList<Item> items;
        const char *meal, *commute, *mileage, *perDiems;
    };
    const qint32 w = fixtures::kWorkerMonthly;
    // The cases fix which code feeds which amount: 071 the meal, 070 the commute, 075 the mileage,
    // and 072, 073 and 074 together the per diems. In the last case the per diems are 10.00 -
    // 15.00 = -5.00: a negative sum is kept, not cut off at zero.
    const QList<Case> cases{
        {"no items", {}, "0", "0", "0", "0"},
        {"no meal, the others unaffected", {{2012, 6, w, "070", "30.00"}, {2012, 6, w, "075", "12.40"}},
         "0", "30.00", "12.40", "0"},
        {"only the half per diem", {{2012, 6, w, "073", "7.50"}}, "0", "0", "0", "7.50"},
        {"full and reduced per diems added", {{2012, 6, w, "072", "15.00"}, {2012, 6, w, "074", "5.25"}},
         "0", "0", "0", "20.25"},
        {"two meal items: the first in key order", {{2012, 6, w, "071", "80.00"}, {2012, 6, w, "071", "3.00"}},
         "80.00", "0", "0", "0"},
        {"other months, years and workers never count",
         {{2012, 5, w, "071", "1.00"}, {2011, 6, w, "070", "2.00"}, {2012, 6, 2, "075", "3.00"},
          {2012, 13, w, "072", "4.00"}},
         "0", "0", "0", "0"},
        {"codes beside the allowances' count nothing",
         {{2012, 6, w, "069", "1.00"}, {2012, 6, w, "076", "2.00"}, {2012, 6, w, "07A", "3.00"},
          {2012, 6, w, "07", "4.00"}},
         "0", "0", "0", "0"},
        {"a negative correction taken as it is",
         {{2012, 6, w, "071", "-12.30"}, {2012, 6, w, "072", "10.00"}, {2012, 6, w, "073", "-15.00"}},
         "-12.30", "0", "0", "-5.00"},
    };
    for (const Case &c : cases) {
        // Every case starts from an empty item table; items left by the case before would add to
        // its per diems or stand in for a missing code.
        store->removeWhere(POSTAVKELISTA::table(), {});
        for (const Item &i : c.items)
            addItem(*store, i.year, i.month, i.worker, i.code, i.net);
        const ledger::costs::Allowances a = allowancesOf(*store, 2012, 6, w);
        EXPECT_EQ(a.meal, dec(c.meal)) << c.name;
        EXPECT_EQ(a.commute, dec(c.commute)) << c.name;
        EXPECT_EQ(a.mileage, dec(c.mileage)) << c.name;
        EXPECT_EQ(a.perDiems, dec(c.perDiems)) << c.name;
        EXPECT_EQ(S_MALICA_NETO(*store, 2012, 6, w), a.meal) << c.name;
        EXPECT_EQ(S_DNEVNICE_NETO(*store, 2012, 6, w), a.perDiems) << c.name;
        // A listing's reader, one slip after another, finds the same.
        AllowanceReader reader(*store);
        // One reader is asked for May and then June, so an amount carried over from the first call
        // would show. In the case of other months, May has a meal of 1.00 and June none: the
        // second answer has to fall back to 0.
        for (int month : {5, 6}) {
            const ledger::costs::Allowances b = reader.of(2012, month, w), one = allowancesOf(*store, 2012, month, w);
            EXPECT_EQ(std::tuple(b.meal, b.commute, b.mileage, b.perDiems),
                      std::tuple(one.meal, one.commute, one.mileage, one.perDiems))
                << c.name << ", month " << month;
        }
    }
}

// ---- the selection ------------------------------------------------------------------

class Selection : public fixtures::CompanyTest {
protected:
    // Adds 28 slips: 24 monthly runs, run 13, and three more in June 2012. June 2012 is therefore
    // the month in which the cases can tell carriers, places and missing workers apart.
    Selection()
    {
        // Worker 1 (carrier 1, place 1) every run of 2011 and 2012 and run 13 of 2012;
        // in June 2012 also worker 2 (carrier 2, place 1), worker 4 (neither) and a
        // worker the records no longer hold.
        for (int y : {2011, 2012})
            for (int m = 1; m <= 12; ++m)
                addSlip(*store, y, m, fixtures::kWorkerMonthly, "1000");
        addSlip(*store, 2012, 13, fixtures::kWorkerMonthly, "200");
        addSlip(*store, 2012, 6, fixtures::kWorkerHourly, "900");
        addSlip(*store, 2012, 6, fixtures::kWorkerLoan, "800");
        addSlip(*store, 2012, 6, kGone, "700");
    }
    // An ID without a worker record. Its slip is still selected under code 0, where the row shows
    // worker 0 instead of 77.
    static constexpr qint32 kGone = 77;

    // Gives the selected slips as "month/year worker" in the order they were read, so a comparison
    // checks the order as well as the choice.
    QStringList selected(CostDimension d, const data::listing::Selection &s)
    {
        QStringList out;
        for (const CostSlip &c : readCostSlips(*store, d, s))
            out << QStringLiteral("%1/%2 %3").arg(c.month).arg(c.year).arg(c.worker);
        // The filter on its own has to match as many slips as the reader returns; otherwise a
        // listing built on the filter and a recapitulation built on the reader would disagree.
        // Every call of this helper checks that too.
        EXPECT_EQ(store->count(LISTA::table(), costSlipFilter(d, s)), out.size());
        return out;
    }
    // Both ends are included, and the month may go past 12: months(2012, 1, 13) names thirteen
    // runs, the last of them run 13.
    static QStringList months(int y, int from, int to, qint32 worker = fixtures::kWorkerMonthly)
    {
        QStringList out;
        for (int m = from; m <= to; ++m)
            out << QStringLiteral("%1/%2 %3").arg(m).arg(y).arg(worker);
        return out;
    }
};

TEST_F(Selection, OneRangeOfRunsForOneCode)
{
    const auto C = CostDimension::Carrier;
    const auto P = CostDimension::Place;
    struct Case {
        const char *name;
        CostDimension d;
        data::listing::Selection s;
        QStringList expected;
    };
    // The ends of a range are compared as year and month together. With 11/2011 to 02/2012,
    // comparing months by themselves would ask for a month from 11 up to 2 and find nothing. Run
    // 13 comes after December and before the next January, so a range ending in 12/2012 leaves it
    // out and one ending in 01/2013 takes it in.
    const QList<Case> cases{
        {"11/2011 to 02/2012: those four months", C, period(2011, 11, 2012, 2, 1),
         months(2011, 11, 12) + months(2012, 1, 2)},
        {"01/2011 to 03/2012: fifteen months", C, period(2011, 1, 2012, 3, 1), months(2011, 1, 12) + months(2012, 1, 3)},
        {"run 13 inside 01/2012 to 01/2013", C, period(2012, 1, 2013, 1, 1), months(2012, 1, 13)},
        {"run 13 outside 01/2012 to 12/2012", C, period(2012, 1, 2012, 12, 1), months(2012, 1, 12)},
        {"a reversed range: nothing", C, period(2012, 6, 2012, 5, 1), {}},
        {"carrier 2 in June", C, period(2012, 6, 2012, 6, 2), {"6/2012 2"}},
        {"code 0: no carrier and a missing worker", C, period(2012, 6, 2012, 6, 0), {"6/2012 4", "6/2012 0"}},
        {"place 1 in June", P, period(2012, 6, 2012, 6, 1), {"6/2012 1", "6/2012 2"}},
        {"place 2 in June: worker 3 had no slip", P, period(2012, 6, 2012, 6, 2), {}},
        {"a code no code list holds", C, period(2012, 6, 2012, 6, 9), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(selected(c.d, c.s), c.expected) << c.name;

    // A code the code list lacks still selects the slips of its workers.
    moveWorker(*store, fixtures::kWorkerHourly, 9, 1);
    // The move has to follow the loop: the table's cases need worker 2 still on carrier 2 and
    // nobody on carrier 9.
    EXPECT_EQ(selected(C, period(2012, 6, 2012, 6, 9)), QStringList{"6/2012 2"});
}

// Moving a worker changes the worker's record and leaves the slips as they are. The selection goes
// by that record, so past runs follow the worker to the new code.
TEST_F(Selection, AWorkerMovedAfterTheRunsIsSelectedUnderTheNewCode)
{
    moveWorker(*store, fixtures::kWorkerMonthly, fixtures::kCostCarrierServices, fixtures::kCostPlaceOffice);
    EXPECT_EQ(selected(CostDimension::Carrier, period(2012, 6, 2012, 6, 1)), QStringList());
    // Worker 1 joins worker 2, who was on carrier 2 from the start.
    EXPECT_EQ(selected(CostDimension::Carrier, period(2012, 6, 2012, 6, 2)), QStringList({"6/2012 1", "6/2012 2"}));
    EXPECT_EQ(selected(CostDimension::Place, period(2012, 6, 2012, 6, 2)), QStringList{"6/2012 1"});
}

// The tolar amounts are the euro ones times 239.64, the fixed conversion rate: 239640 / 239.64 =
// 1000.00 and 4792.80 / 239.64 = 20.00. Both slips must therefore read alike, although one range
// spans the change of currency.
TEST_F(Selection, RunsKeptInTolarsComeInEuros)
{
    store->removeWhere(LISTA::table(), {});
    addSlip(*store, 2006, 12, fixtures::kWorkerMonthly, "239640", "47928", "23964");   // tolars
    addItem(*store, 2006, 12, fixtures::kWorkerMonthly, "071", "4792.80");
    addItem(*store, 2006, 12, fixtures::kWorkerMonthly, "073", "2396.40");
    addSlip(*store, 2007, 1, fixtures::kWorkerMonthly, "1000", "200", "100");         // euros
    addItem(*store, 2007, 1, fixtures::kWorkerMonthly, "071", "20.00");
    const auto rows = readCostSlips(*store, CostDimension::Carrier, period(2006, 12, 2007, 1, 1));
    // Fatal on a mismatch, because rows[0] is read below.
    ASSERT_EQ(rows.size(), 2u);
    for (const CostSlip &r : rows) {
        SCOPED_TRACE(r.year);
        EXPECT_EQ(r.gross, dec("1000.00"));
        EXPECT_EQ(r.net, dec("500.00"));
        EXPECT_EQ(r.employerContributions, dec("200.00"));
        EXPECT_EQ(r.employeeContributions, dec("100.00"));
        EXPECT_EQ(r.allowances.meal, dec("20.00"));
    }
    // Checked for December 2006 alone, since the January slip has no per diem item. 2396.40 /
    // 239.64 = 10.00.
    EXPECT_EQ(rows[0].allowances.perDiems, dec("10.00"));
    EXPECT_EQ(rows[0].incomeTax, dec("100.00"));
}

// The database's amounts of a slip, which the list's totals sum, are the reader's, cent
// for cent: runs kept in tolars (rounded per amount, the per diems as their sum),
// negative amounts, a code's second item, codes beside the allowances, missing items.
TEST_F(Selection, TheDatabaseWorksOutEachAmountAsTheReaderDoes)
{
    // The query below reads the whole slip table without a filter, so the slips of the constructor
    // have to go first.
    store->removeWhere(LISTA::table(), {});
    const qint32 w = fixtures::kWorkerMonthly, h = fixtures::kWorkerHourly;
    addSlip(*store, 2006, 12, w, "239640.01", "-119.83", "11982.00");
    // 1.20 / 239.64 is just over half a cent and rounds up to 0.01. Converted one by one, the two
    // items would give 0.02; added first, 2.40 / 239.64 gives 0.01.
    addItem(*store, 2006, 12, w, "072", "1.20");   // each a cent alone, one cent added up
    addItem(*store, 2006, 12, w, "073", "1.20");
    // -0.60 tolars round to 0.00. The second item of the code would be worth over 20 euros, so
    // taking it by mistake cannot go unnoticed.
    addItem(*store, 2006, 12, w, "071", "-0.60");
    addItem(*store, 2006, 12, w, "071", "5000.00");
    addItem(*store, 2006, 12, w, "075", "0.59");
    addSlip(*store, 2005, 3, h, "-35946.00");
    addItem(*store, 2005, 3, h, "070", "-1.19");
    // Exactly -1.50 euros, since 239.64 × 1.5 = 359.46: the conversion has to keep the sign.
    addItem(*store, 2005, 3, h, "074", "-359.46");
    addSlip(*store, 2007, 1, w, "1000.01", "200.02", "-100.03");
    addItem(*store, 2007, 1, w, "069", "7.00");
    addItem(*store, 2007, 1, w, "07A", "8.00");
    addItem(*store, 2007, 1, w, "076", "9.00");
    // Code 074 twice in a euro run: the query and the reader have to settle on the same amount.
    addItem(*store, 2007, 1, w, "074", "3.33");
    addItem(*store, 2007, 1, w, "074", "4.44");
    addSlip(*store, 2007, 2, h, "0");

    const CostSlipSql &e = costSlipSql();
    // These terms and the array of expected amounts below are matched by position, so a change of
    // order in one needs the same change in the other.
    const QStringList terms{e.gross,   e.net,  e.employerContributions, e.employeeContributions, e.payrollTax,
                            e.incomeTax, e.meal, e.commute,              e.mileage,               e.perDiems};
    // The row ID comes first, which puts term i in column i + 1. It also lets the loop fetch the
    // same slip for the reader's side of the comparison.
    QSqlQuery q = store->exec(QStringLiteral("SELECT \"ROW_ID\", %1 FROM \"LISTA\"").arg(terms.join(u',')));
    int slips = 0;
    while (q.next()) {
        LISTA slip;
        ASSERT_TRUE(store->fetchRow(slip, q.value(0).toLongLong()));
        const CostSlip c = costSlipOf(*store, slip, nullptr);
        const mz::Decimal expected[] = {c.gross,          c.net,
                                        c.employerContributions, c.employeeContributions,
                                        c.payrollTax,     c.incomeTax,
                                        c.allowances.meal, c.allowances.commute,
                                        c.allowances.mileage, c.allowances.perDiems};
        // The database gives whole cents, turned into a decimal with two places: 100001 becomes
        // 1000.01.
        for (int i = 0; i < terms.size(); ++i)
            EXPECT_EQ(mz::Decimal::fromUnits(q.value(i + 1).toLongLong(), 2), expected[i])
                << slip.LETO << "/" << int(slip.MESEC) << ", amount " << i;
        ++slips;
    }
    // Without this count, a query that returned no rows would skip every comparison and still
    // pass.
    EXPECT_EQ(slips, 4);
    // the cases above are the ones they are meant to be
    const CostSlip tolars = readCostSlips(*store, CostDimension::Carrier, period(2006, 12, 2006, 12, 1)).at(0);
    EXPECT_EQ(tolars.allowances.perDiems, dec("0.01"));
    EXPECT_EQ(tolars.allowances.meal, dec("0.00"));
}

// ---- the reports ----------------------------------------------------------------------

class Reports : public fixtures::CompanyTest {
protected:
    // Carrier 1 gets three of these slips, two of worker 1 and one of worker 5; place 1 gets
    // worker 2's instead of worker 5's. The gross totals are thus 2700.00 for the carrier and
    // 3100.00 for the place. The per diems of June are 15.00 - 3.00 = 12.00.
    Reports()
    {
        addSlip(*store, 2012, 5, fixtures::kWorkerMonthly, "1000.00", "161.00", "221.00");
        addItem(*store, 2012, 5, fixtures::kWorkerMonthly, "071", "84.40");
        addItem(*store, 2012, 5, fixtures::kWorkerMonthly, "070", "30.00");
        addSlip(*store, 2012, 6, fixtures::kWorkerMonthly, "1200.00", "193.20", "265.20");
        addItem(*store, 2012, 6, fixtures::kWorkerMonthly, "075", "12.40");
        addItem(*store, 2012, 6, fixtures::kWorkerMonthly, "072", "15.00");
        addItem(*store, 2012, 6, fixtures::kWorkerMonthly, "074", "-3.00");
        addSlip(*store, 2012, 6, fixtures::kWorkerInactive, "500.00", "80.50", "110.50");
        addSlip(*store, 2012, 6, fixtures::kWorkerHourly, "900.00", "144.90", "198.90");
        addItem(*store, 2012, 6, fixtures::kWorkerHourly, "071", "50.00");
    }
    std::unique_ptr<data::listing::ListingReport> report(CostDimension d, const data::listing::Selection &s,
                                                         qint16 company = fixtures::kCompany)
    {
        // The time of printing is fixed, so the tests can look for the exact date and time in the
        // header.
        return costSlipReport(d, store->path(), s, company, QDateTime(QDate(2012, 7, 2), QTime(9, 5, 7)));
    }
};

TEST_F(Reports, OneLinePerSlipOfTheSelectionWithItsAllowancesAndTheTotals)
{
    auto job = report(CostDimension::Carrier, period(2012, 5, 2012, 6, fixtures::kCostCarrierProducts));
    const auto doc = layOut(*job);
    EXPECT_EQ(job->error(), QString());
    ASSERT_EQ(doc.pageCount(), 1);
    const auto &page = doc.pages[0];
    // Captions, then the slips of carrier 1 in the order of year, month and worker:
    // the employee's contributions before the employer's, no payroll tax nor income
    // tax (1,11 and the tenth of the gross), the month without its leading zero.
    const QStringList lines = linesBetween(page, 37, 188);
    // Zero allowances print blank and linesBetween drops empty texts, so a line may have fewer
    // parts than there are captions: "12,40|12,00" is mileage and per diems, not meal and commute.
    // The last line adds up the three slips, as in 221.00 + 265.20 + 110.50 = 596.70.
    const QStringList expected{
        "Leto|Me|Šifra|Delavec|BOD|Neto|Prispevki iz|Prispevki na|Malica|Prevoz|Kilometrina|Dnevnice",
        "2012|5|000 001|" + worker(1).IME.trimmed() + "|1.000,00|500,00|221,00|161,00|84,40|30,00",
        "2012|6|000 001|" + worker(1).IME.trimmed() + "|1.200,00|600,00|265,20|193,20|12,40|12,00",
        "2012|6|000 005|" + worker(5).IME.trimmed() + "|500,00|250,00|110,50|80,50",
        "2.700,00|1.350,00|596,70|434,70|84,40|30,00|12,40|12,00",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(page.find(QStringLiteral("1,11")).empty());
    EXPECT_TRUE(page.find(QStringLiteral("120,00")).empty());
    // The header: the carrier's name under the company's and in the title, the
    // header's months with their zero, the date and time of printing.
    EXPECT_EQ(page.find(QStringLiteral("Izdelki")).size(), 2u);
    EXPECT_EQ(page.find(QStringLiteral("Plače za Stroškovni Nosilec:")).size(), 1u);
    EXPECT_EQ(page.find(QStringLiteral("05")).size(), 1u);
    EXPECT_EQ(page.find(QStringLiteral("06")).size(), 1u);
    EXPECT_EQ(page.find(QStringLiteral("02.07.2012")).size(), 1u);
    EXPECT_EQ(page.find(QStringLiteral("09:05:07")).size(), 1u);
    EXPECT_EQ(page.find(QStringLiteral("Stran 1")).size(), 1u);
    // The page number has to end above the lowest 10 mm of a page 210 mm high.
    EXPECT_LE(page.find(QStringLiteral("Stran 1"))[0]->box.bottom(), 210 - 10);
    EXPECT_EQ(page.size, QSizeF(297, 210));
}

TEST_F(Reports, TheCostPlaceReportNamesItsPlaceOnceAndTotalsEveryPage)
{
    for (int y = 2007; y <= 2011; ++y)   // more lines than one page holds
        for (int m = 1; m <= 12; ++m)
            addSlip(*store, y, m, fixtures::kWorkerInactive, "10.00");
    // The range runs to the end of 2012 and so also takes the June slip of worker 5 from the
    // constructor, which makes 61 lines.
    auto job = report(CostDimension::Place, period(2007, 1, 2012, 12, fixtures::kCostPlaceOffice));
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 2);
    for (const auto &page : doc.pages) {
        EXPECT_EQ(page.find(QStringLiteral("Uprava")).size(), 1u);
        EXPECT_EQ(page.find(QStringLiteral("Plače za Stroškovno Mesto:")).size(), 1u);
    }
    // One totals band, after the last slip: 60 × 10,00 + 500,00.
    int totals = 0;
    // Counted over both pages together, so a total repeated on the first page would fail as well.
    for (const auto &page : doc.pages)
        totals += int(page.find(QStringLiteral("1.100,00")).size());
    EXPECT_EQ(totals, 1);
    EXPECT_EQ(doc.pages[1].find(QStringLiteral("Stran 2")).size(), 1u);
}

TEST_F(Reports, EmptySelectionPrintsNothingAndMissingNamesPrintBlank)
{
    // 11/2011 to 02/2012 names four runs, none of them paid to carrier 1.
    auto empty = report(CostDimension::Carrier, period(2011, 11, 2012, 2, 1));
    // An empty selection lays out no page at all, not even one with a header; runReport then
    // answers with the Empty notice.
    EXPECT_EQ(layOut(*empty).pageCount(), 0);
    const auto result = mz::report::runReport(*empty, {mz::report::Destination::Pdf, path("empty.pdf")});
    EXPECT_EQ(result.notice, mz::report::Notice::Empty);

    // No company 9, no carrier 0: both names blank, the slips of worker 4 printed.
    addSlip(*store, 2012, 6, fixtures::kWorkerLoan, "10.00");
    // The other slips of June belong to workers with a carrier, so code 0 leaves worker 4's alone.
    auto job = report(CostDimension::Carrier, period(2012, 6, 2012, 6, 0), 9);
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 1);
    // This strip of the header also holds the places of the two names. linesBetween skips empty
    // texts, so with both names blank the date and the time are what remains.
    EXPECT_EQ(linesBetween(doc.pages[0], 10, 18.5), QStringList({"02.07.2012", "09:05:07"}));
    EXPECT_EQ(doc.pages[0].find(worker(4).IME.trimmed()).size(), 1u);
}

TEST_F(Reports, EachReportToPdf)
{
    struct Case {
        CostDimension d;
        qint32 code;
        QStringList expected;
    };
    // The totals come from the constructor's slips: for place 1 the gross is 1000 + 1200 + 900 =
    // 3100.00 and the meals 84.40 + 50.00 = 134.40.
    const QList<Case> cases{
        {CostDimension::Carrier, 1, {"Plače za Stroškovni Nosilec:", "Izdelki", "2.700,00", "434,70"}},
        {CostDimension::Place, 1, {"Plače za Stroškovno Mesto:", "Delavnica", "3.100,00", "134,40"}},
    };
    for (const Case &c : cases) {
        auto job = report(c.d, period(2012, 1, 2012, 12, c.code));
        const QString pdf = path(job->info().name + QStringLiteral(".pdf"));
        const auto result = mz::report::runReport(*job, {mz::report::Destination::Pdf, pdf});
        // Stops the test when the run fails, as the checks below read the PDF it should have
        // written.
        ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << job->info().name.toStdString();
        const QString text = fixtures::pdfText(pdf);
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
        // MZ_LEDGER_OUTPUT_DIR has to be defined as a string literal, because it is joined to "/"
        // at compile time.
        EXPECT_TRUE(fixtures::leavePng(
            pdf, QStringLiteral(MZ_LEDGER_OUTPUT_DIR "/") + job->info().name + QStringLiteral("_stran1"), 1, 80));
    }
}

} // namespace
