// The selection of a period and a recipient, and the item listings with their reports,
// over slips and items written by hand into the test company.

#include "fixtures/report_text.h"
#include "listing_fixture.h"
#include "payments/listings/items.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/report/qtenv.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace data::listing;
using namespace payments::listings;
using namespace listingtest;

namespace {

// The name has to be one that findItemListing knows, since its result is dereferenced without a
// check. What comes back is a reference to the found listing itself, not a copy, and the PDF test
// relies on that when it compares addresses.
const ItemListing &listing(const char *browse) { return *findItemListing(QString::fromLatin1(browse)); }
const ItemListing &unions() { return listing("T_PlacaPOstavke_ZaSindikat"); }
const ItemListing &communities() { return listing("T_PlacaPostavke_Za_KS"); }
const ItemListing &municipalities() { return listing("T_PlacaPostavke_ZaObcino"); }
const ItemListing &loans() { return listing("T_Krediti_Za_Placo"); }

// Writes a row's run as year/month with the month padded to two digits, so March 2012 becomes
// "2012/03". Order and duplicates are kept, so comparing the result checks the sequence of the
// rows as well as their number.
QStringList runs(const std::vector<ItemRow> &rows)
{
    QStringList out;
    for (const ItemRow &r : rows)
        out << QStringLiteral("%1/%2").arg(r.year).arg(r.month, 2, 10, QLatin1Char('0'));
    return out;
}

// A row without a worker's name stays in the list as an empty string, so the tests can expect ""
// at the very place where an item names nobody.
QStringList workers(const std::vector<ItemRow> &rows)
{
    QStringList out;
    for (const ItemRow &r : rows)
        out << r.workerName;
    return out;
}

} // namespace

// Runs the same cases through readItems and through Selection::contains, so that the two ways of
// applying a period cannot drift apart. The bounds have to be compared as year and month together:
// taken separately, 2011/11 to 2012/02 would ask for a month from 11 to 2 and find nothing.
TEST(ListingSelection, APeriodIsOneRangeOfRuns)
{
    Company co;
    // The months are in rising order, which lets the list built with contains() below be compared
    // directly with the rows read. 2012/13 is a further run of 2012 that sorts after 2012/12 and
    // before 2013/01.
    const QList<std::pair<int, int>> months{{2011, 3},  {2011, 11}, {2011, 12}, {2012, 1}, {2012, 2},
                                            {2012, 3},  {2012, 5},  {2012, 12}, {2012, 13}, {2013, 1}};
    for (auto [y, m] : months)
        co.slipItem(y, m, fixtures::kWorkerMonthly, "190", "5.00");

    struct Case {
        const char *name;
        Selection selection;
        QStringList expected;
    };
    const QList<Case> cases{
        {"one month", period(2012, 3, 2012, 3), {"2012/03"}},
        {"across a new year", period(2011, 3, 2012, 5),
         {"2011/03", "2011/11", "2011/12", "2012/01", "2012/02", "2012/03", "2012/05"}},
        {"from-month after the to-month in a later year", period(2011, 11, 2012, 2),
         {"2011/11", "2011/12", "2012/01", "2012/02"}},
        {"from after to", period(2012, 5, 2012, 3), {}},
        {"from-year after the to-year", period(2013, 1, 2012, 12), {}},
        {"month 12 leaves the further run out", period(2012, 12, 2012, 12), {"2012/12"}},
        {"to-month 13 takes the further run", period(2012, 12, 2012, 13), {"2012/12", "2012/13"}},
        {"the further run lies before the next year", period(2012, 13, 2013, 1), {"2012/13", "2013/01"}},
    };
    for (const Case &c : cases) {
        // The cases leave the recipient at 0, which for the union listing means workers in no
        // union. The copy gets the union of the monthly worker, or no item would be found.
        Selection s = c.selection;
        s.recipient = fixtures::kUnion;
        EXPECT_EQ(runs(readItems(*co.store, unions(), s)), c.expected) << c.name;
        QStringList contained;
        for (auto [y, m] : months)
            if (s.contains(y, m))
                contained << QStringLiteral("%1/%2").arg(y).arg(m, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(contained, c.expected) << c.name << " (contains)";
    }
}

// The monthly worker has an item of all three codes on one slip, so a listing that ignored its
// code would show him three times. The other workers show what happens with another recipient,
// with no recipient and with no slip.
TEST(ItemListings, EachSelectsItsCodeAndItsRecipient)
{
    Company co;
    // The code 40000 does not fit into a signed 16-bit number, so a listing that narrowed it on
    // the way would lose this worker.
    co.setWorker(fixtures::kWorkerHourly, [](DELAVCI &d) { d.SIFRAKRAJEVNESKUPNOSTI = kLargeLocalCommunity; });
    co.slip(2012, 3, fixtures::kWorkerMonthly);
    co.item(2012, 3, fixtures::kWorkerMonthly, "190", "10.00");
    co.item(2012, 3, fixtures::kWorkerMonthly, "191", "11.00");
    co.item(2012, 3, fixtures::kWorkerMonthly, "192", "12.00");
    co.slip(2012, 3, fixtures::kWorkerHourly);
    co.item(2012, 3, fixtures::kWorkerHourly, "192", "22.00");
    co.slipItem(2012, 3, fixtures::kWorkerFlatRate, "190", "30.00");   // in no union
    co.item(2012, 3, fixtures::kWorkerLoan, "190", "40.00");           // no slip

    struct Case {
        const char *name;
        // A reference, so the case works with the listing that findItemListing returned and copies
        // nothing.
        const ItemListing &listing;
        qint32 code;
        QStringList workers;
        QString recipient;
    };
    // Union 0 takes in two kinds of item: that of Horvat Peter, whose union code is empty, and the
    // one without a slip, which has neither worker nor recipient to name. In the last case 40000
    // cut to 16 bits is 40000 - 65536 = -25536, a code that must find no rows rather than those of
    // 40000.
    const QList<Case> cases{
        {"union", unions(), fixtures::kUnion, {"Novak Janez"}, "Sindikat kovinske industrije"},
        {"union 0: no union, no slip", unions(), 0, {"Horvat Peter", ""}, ""},
        {"municipality", municipalities(), fixtures::kMunicipality, {"Novak Janez"}, "Občina Ljubljana"},
        {"local community", communities(), fixtures::kLocalCommunity, {"Novak Janez"}, "KS Šiška"},
        {"local community above 32,767", communities(), kLargeLocalCommunity, {"Kovač Marija"}, "KS Rožna dolina"},
        {"its low 16 bits name nothing", communities(), qint32(qint16(kLargeLocalCommunity)), {}, ""},
    };
    for (const Case &c : cases) {
        const auto rows = readItems(*co.store, c.listing, period(2012, 3, 2012, 3, c.code));
        EXPECT_EQ(workers(rows), c.workers) << c.name;
        for (const ItemRow &r : rows)
            EXPECT_EQ(r.recipientName, c.recipient) << c.name;
    }
}

// The union comes from the worker's record as it stands when the listing is read, not from
// anything kept with the slip or the item. Moving the worker therefore moves his past months too.
TEST(ItemListings, AWorkerWhoChangedUnionIsListedUnderTheNewOneForEveryMonth)
{
    Company co;
    for (int m : {1, 2, 3})
        co.slipItem(2012, m, fixtures::kWorkerMonthly, "190", "10.00");
    // The change is made after the three slips are stored, so nothing in them can have been
    // written with the new union.
    co.setWorker(fixtures::kWorkerMonthly, [](DELAVCI &d) { d.SIFRASINDIKATA = quint8(kSecondUnion); });
    EXPECT_TRUE(readItems(*co.store, unions(), period(2012, 1, 2012, 3, fixtures::kUnion)).empty());
    const auto rows = readItems(*co.store, unions(), period(2012, 1, 2012, 3, kSecondUnion));
    EXPECT_EQ(runs(rows), QStringList({"2012/01", "2012/02", "2012/03"}));
    EXPECT_EQ(rows.front().recipientName, QStringLiteral("Sindikat trgovine"));
}

TEST(ItemListings, TwoLoansInOneMonthGiveTwoLinesEachWithItsCreditorAndAccount)
{
    Company co;
    co.slip(2012, 3, fixtures::kWorkerLoan);
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "100.00", fixtures::kCreditor, "P-1");
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "50.00", kSecondCreditor, "P-2");
    co.item(2012, 3, fixtures::kWorkerLoan, "190", "9.00");
    // 12345 matches no recipient in the data. A loan listing that filtered by the code would come
    // back empty here.
    const auto rows = readItems(*co.store, loans(), period(2012, 3, 2012, 3, 12345));   // the code plays no part
    ASSERT_EQ(rows.size(), 2u);
    QStringList lines;
    for (const ItemRow &r : rows)
        lines << r.creditor + QLatin1Char('|') + r.loanAccount + QLatin1Char('|') + r.amount.toDisplay(2);
    // Sorting makes the comparison independent of the order of the two loans; the order has a test
    // of its own further down.
    lines.sort();
    EXPECT_EQ(lines, QStringList({"Banka Koper d.d.|P-2|50,00", "Hranilnica Lon d.d.|P-1|100,00"}));
}

// A loan's item finds its worker only through its slip: items without a slip, before,
// between and after items with one, name no worker; two items of one slip both name him.
TEST(ItemListings, ALoanItemWithoutItsSlipNamesNoWorker)
{
    Company co;
    DELAVCI loan;
    loan.ID = fixtures::kWorkerLoan;
    // The fetch goes by the key, so the ID has to be set in the record beforehand. The name is
    // read from the store rather than written out here, and trimmed to compare with the listing's.
    ASSERT_TRUE(co.store->fetch(DELAVCI::KEY_SIFRA, loan));
    const QString name = QString(loan.IME).trimmed();
    co.item(2012, 2, fixtures::kWorkerLoan, "199", "5.00", fixtures::kCreditor, "P-0");     // no slip
    co.slip(2012, 3, fixtures::kWorkerLoan);
    co.item(2012, 3, fixtures::kWorkerMonthly, "199", "7.00", fixtures::kCreditor, "P-9");  // no slip
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "100.00", fixtures::kCreditor, "P-1");
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "50.00", kSecondCreditor, "P-2");
    co.item(2012, 4, fixtures::kWorkerLoan, "199", "100.00", fixtures::kCreditor, "P-1");   // no slip
    co.slip(2012, 5, fixtures::kWorkerLoan);
    co.item(2012, 5, fixtures::kWorkerLoan, "199", "100.00", fixtures::kCreditor, "P-1");
    const auto rows = readItems(*co.store, loans(), period(2012, 1, 2012, 12, 0));
    EXPECT_EQ(runs(rows), QStringList({"2012/02", "2012/03", "2012/03", "2012/03", "2012/04", "2012/05"}));
    // The second empty name is the monthly worker's item P-9, which comes before the loan worker's
    // two in 2012/03. The fifth is P-1 in 2012/04: it follows rows that have a name, so a name
    // carried over from the row before would show up here.
    EXPECT_EQ(workers(rows), QStringList({"", "", name, name, "", name}));
}

// The loans come in the period's order (year, month, worker, then as added) whatever
// the order their items were added in, and only those of the period.
TEST(ItemListings, LoanItemsComeInThePeriodsOrder)
{
    Company co;
    co.item(2012, 5, fixtures::kWorkerLoan, "199", "1.00", fixtures::kCreditor, "P-5");
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "2.00", fixtures::kCreditor, "P-3a");
    co.item(2013, 1, fixtures::kWorkerLoan, "199", "3.00", fixtures::kCreditor, "P-13");   // after the period
    co.item(2012, 3, fixtures::kWorkerMonthly, "199", "4.00", fixtures::kCreditor, "P-3m");
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "5.00", kSecondCreditor, "P-3b");
    co.item(2012, 3, fixtures::kWorkerLoan, "190", "6.00");                                // another code
    const auto rows = readItems(*co.store, loans(), period(2012, 1, 2012, 12, 0));
    QStringList accounts;
    for (const ItemRow &r : rows)
        accounts << r.loanAccount;
    // P-3m was added after P-3a but comes first, because the monthly worker's code is the lower
    // one. P-3a and P-3b share year, month and worker, so they keep the order in which they were
    // added. P-13 falls out by its year and the item of code 190 by its code.
    EXPECT_EQ(accounts, QStringList({"P-3m", "P-3a", "P-3b", "P-5"}));
}

// A listing's per cent goes by the period's runs, each an equal share, and within a run
// by the worker's code, without counting the items first: it only rises, stands in the
// share of each item's run, and ends in the last run's.
TEST(ItemReports, TheProgressGoesRunByRunWithoutACount)
{
    Company co;
    for (int month = 1; month <= 3; ++month)
        co.slipItem(2012, month, fixtures::kWorkerMonthly, "190", "5.00");
    auto job = itemReport(unions(), co.path(), period(2012, 1, 2012, 3, fixtures::kUnion));
    // The writer and the control are built by hand because layOut() uses a control without a
    // progress callback, and this test needs the per cents.
    mz::report::BandWriter writer(job->info().page, job->info().margins);
    QList<int> percents;
    mz::report::RunControl control({}, [&](int p) { percents << p; });
    job->layout(writer, control);
    ASSERT_EQ(job->error(), QString());
    // The start, then a per cent for each run's item (the first run's may be the start's
    // 0 again, shown once): rising, one in the middle run's third, the last in the last's.
    ASSERT_GE(percents.size(), 3) << percents.size();
    ASSERT_LE(percents.size(), 4) << percents.size();
    EXPECT_EQ(percents.front(), 0);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // With three runs the middle share goes from 100/3 to 200/3, which in whole per cents is 33 to
    // 66.
    EXPECT_TRUE(std::any_of(percents.begin(), percents.end(), [](int p) { return p >= 33 && p < 67; }));
    EXPECT_GE(percents.back(), 66);
}

// Lays out 100 items of 1,00 to 100,00, so that an amount tells which line it stands on and the
// totals can be worked out by hand.
TEST(ItemReports, EveryPageFootShowsTheRunningTotal)
{
    Company co;
    co.slip(2012, 3, fixtures::kWorkerMonthly);
    // The temporary byte array lives until the call ends, so the pointer from constData() stays
    // valid while item() parses it.
    for (int i = 1; i <= 100; ++i)
        co.item(2012, 3, fixtures::kWorkerMonthly, "190", QByteArray::number(i).append(".00").constData());
    auto job = itemReport(unions(), co.path(), period(2012, 3, 2012, 3, fixtures::kUnion));
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 3);   // 41 lines of 5 mm between 55 and 260 mm
    // The total runs on over the pages and does not start again: 41 * 42 / 2 = 861 after the first
    // page, 82 * 83 / 2 = 3403 after the second and 100 * 101 / 2 = 5050 at the end.
    const QStringList sums{QStringLiteral("861,00"), QStringLiteral("3.403,00"), QStringLiteral("5.050,00")};
    for (int p = 0; p < 3; ++p) {
        const auto &page = doc.pages[size_t(p)];
        const auto label = page.find(QStringLiteral("Skupaj:"));
        ASSERT_EQ(label.size(), 1u) << p;
        EXPECT_NEAR(label[0]->box.top(), 261, 0.01);
        const auto sum = page.find(sums[p]);
        ASSERT_EQ(sum.size(), 1u) << p << page.texts().join(u'|').toStdString();
        EXPECT_TRUE(sum[0]->font.bold);
        // the whole name on the title line, the period beside it
        EXPECT_EQ(page.find(QStringLiteral("Članarine za sindikat Sindikat kovinske industrije")).size(), 1u);
        EXPECT_EQ(page.find(QStringLiteral("Stran %1").arg(p + 1)).size(), 1u);
        // Every detail line shows the month once, and two more stand outside the lines. Pages one
        // and two hold 41 lines each, which leaves 100 - 82 = 18 for the third.
        EXPECT_EQ(page.find(QStringLiteral("03")).size(), 2u + (p == 2 ? 18u : 41u));
    }
    // The first detail line starts at 55 mm, the last of a full page ends at 260 mm.
    const auto first = doc.pages[0].find(QStringLiteral("1,00"));
    // A single hit means that find() compares whole texts; as a part, "1,00" would also be found
    // in 11,00, 21,00, 31,00 and 41,00.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0]->box.top(), 55, 0.01);
    const auto last = doc.pages[0].find(QStringLiteral("41,00"));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_NEAR(last[0]->box.bottom(), 260, 0.01);
}

TEST(ItemReports, AnAmountOfZeroPrintsBlankButKeepsItsLine)
{
    Company co;
    co.slip(2012, 3, fixtures::kWorkerMonthly);
    co.item(2012, 3, fixtures::kWorkerMonthly, "190", "0.00");
    auto job = itemReport(unions(), co.path(), period(2012, 3, 2012, 3, fixtures::kUnion));
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].find(QStringLiteral("Novak Janez")).size(), 1u);
    // The search covers the whole page, so the total in the foot, which is zero too, must not
    // print as 0,00 either.
    EXPECT_TRUE(doc.pages[0].find(QStringLiteral("0,00")).empty());
}

// Takes the listings the whole way through the report runner to a PDF and reads the text back from
// the file. The data lie in three months on both sides of a new year, all inside the one period
// used for every case.
TEST(ItemReports, EachReportToPdf)
{
    Company co;
    co.setWorker(fixtures::kWorkerHourly, [](DELAVCI &d) { d.SIFRAKRAJEVNESKUPNOSTI = kLargeLocalCommunity; });
    co.slip(2011, 12, fixtures::kWorkerMonthly);
    co.item(2011, 12, fixtures::kWorkerMonthly, "190", "12.34");
    co.item(2011, 12, fixtures::kWorkerMonthly, "191", "1234.56");
    co.slip(2012, 1, fixtures::kWorkerHourly);
    co.item(2012, 1, fixtures::kWorkerHourly, "192", "7.70");
    co.slip(2012, 2, fixtures::kWorkerLoan);
    co.item(2012, 2, fixtures::kWorkerLoan, "199", "150.00", kSecondCreditor, "PART-77");

    struct Case {
        const ItemListing &listing;
        qint32 code;
        QStringList expected;
    };
    const QList<Case> cases{
        {unions(), fixtures::kUnion, {"Članarine za sindikat Sindikat kovinske industrije", "Novak Janez", "12,34"}},
        {municipalities(), fixtures::kMunicipality, {"Seznam samoprisp. za Občina Ljubljana", "1.234,56"}},
        {communities(), kLargeLocalCommunity, {"Seznam samoprisp. za KS Rožna dolina", "Kovač Marija", "7,70"}},
        {loans(), 0, {"Seznam kreditov za plačo", "Banka Koper d.d.", "PART-77", "150,00"}},
    };
    for (const Case &c : cases) {
        auto job = itemReport(c.listing, co.path(), period(2011, 11, 2012, 2, c.code));
        // The file is named after the listing's report and lies in the company's temporary
        // directory, so it goes away with the company.
        const QString pdf = co.dir.filePath(c.listing.report + QStringLiteral(".pdf"));
        const auto result = mz::report::runReport(*job, {mz::report::Destination::Pdf, pdf});
        // Stops the test here if the run did not finish, since there would be no complete file to
        // read the text from.
        ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << c.listing.report.toStdString();
        const QString text = fixtures::pdfText(pdf);
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << c.listing.report.toStdString() << ": " << e.toStdString() << "\n"
                                          << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Skupaj:")));
        EXPECT_TRUE(text.contains(QStringLiteral("Za obdobje od leta in meseca")));
        // Compares addresses, which works because findItemListing gives the same object for the
        // same name. The picture goes to the output directory set by the build, so it outlives the
        // temporary one.
        if (&c.listing == &unions()) {
            EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_LISTINGS_OUTPUT_DIR) +
                                                    QStringLiteral("/R_P020_ZaSindikat_stran1")));
        }
    }
}
