// The run totals by recipient over a period and the transfer lists of every creditor
// and every bank, over totals, slips and items written by hand.

#include "fixtures/report_text.h"
#include "listing_fixture.h"
#include "payments/listings/totals.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/report/qtenv.h"

#include <gtest/gtest.h>

using namespace data::listing;
using namespace payments::listings;
using namespace listingtest;

namespace {

// Writes one row of run totals straight into the store, so a test sets the code, recipient and
// amount itself. NAZIV gets a text that no test expects; where a test does expect a name, that
// name must have come from somewhere other than this row.
void total(Company &co, int year, int month, const char *code, qint32 recipient, const char *amount)
{
    PLACAZBIR z;
    z.LETO = year;
    z.MESEC = quint8(month);
    z.KODA = code;
    z.SIFRA = recipient;
    z.ZNESEK = dec(amount);
    z.NAZIV = "ime v zbirniku";   // never shown
    co.store->add(z);
}

// The name must be one that findTotalsListing knows, because the result is dereferenced at once.
const TotalsListing &member(const char *browse) { return *findTotalsListing(QString::fromLatin1(browse)); }

// Collects the texts on the same printed line as the label: those whose top is within 1.5 of its
// top and that start strictly further right, which leaves out the label itself. They are joined in
// the order the page holds them, not sorted by position. Empty texts are dropped, so an empty
// result means that nothing is printed to the right.
QString lineRightOf(const mz::report::Page &p, const mz::report::TextItem *label)
{
    QStringList out;
    for (const auto &item : p.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&item))
            if (!t->text.isEmpty() && std::abs(t->box.top() - label->box.top()) < 1.5 && t->box.left() > label->box.left())
                out << t->text;
    return out.join(u' ');
}

} // namespace

TEST(TotalsListings, EachMemberSelectsItsCodeAndNamesItFromItsTable)
{
    Company co;
    // All six codes use recipient 1, so the number alone cannot give the name: 1 must become a
    // union under 190, a municipality under 191 and a bank under 900. The 197 row turns up in none
    // of the expected lists.
    for (const char *code : {"190", "191", "192", "199", "900", "197"})
        total(co, 2012, 3, code, 1, "10.00");
    // An amount of zero must still give a row. The reader shows it as 0,00, while the printed
    // report further down leaves it blank.
    total(co, 2012, 3, "900", kSecondBank, "0.00");
    // Recipient 0 has no bank to take a name from. The name is then empty, which is why the
    // expected line has two spaces in a row before 5,00.
    total(co, 2012, 3, "900", 0, "5.00");
    // Month 13 lies outside a selection of month 3 alone and inside one from 3 to 13. The first
    // two cases differ only in that upper end.
    total(co, 2012, 13, "190", 1, "7.00");
    struct Case {
        const char *browse;
        Selection selection;
        QStringList lines;
    };
    const QList<Case> cases{
        {"B_P025_PoSindikatih", period(2012, 3, 2012, 3), {"3 190 1 Sindikat kovinske industrije 10,00"}},
        {"B_P025_PoSindikatih", period(2012, 3, 2012, 13),
         {"3 190 1 Sindikat kovinske industrije 10,00", "13 190 1 Sindikat kovinske industrije 7,00"}},
        {"T_Krediti_Po_Kreditorjih", period(2012, 3, 2012, 3), {"3 199 1 Hranilnica Lon d.d. 10,00"}},
        // by code, not by name; a bank without a row is listed with no name
        {"T_NakaziloPoBanka", period(2012, 3, 2012, 3),
         {"3 900 0  5,00", "3 900 1 Nova banka d.d. 10,00", "3 900 2 Banka Celje d.d. 0,00"}},
        {"B_P025_PoKS", period(2012, 3, 2012, 3), {"3 192 1 KS Šiška 10,00"}},
        {"B_P025_PoObcini", period(2012, 3, 2012, 3), {"3 191 1 Občina Ljubljana 10,00"}},
    };
    for (const Case &c : cases) {
        QStringList lines;
        // The name and the amount go in through one arg call, which replaces both places in a
        // single pass, so a percent sign in a name could not be taken for a place to fill.
        for (const TotalRow &r : readTotals(*co.store, member(c.browse), c.selection))
            lines << QStringLiteral("%1 %2 %3 %4 %5").arg(r.month).arg(r.code).arg(r.recipient).arg(r.name, r.amount.toDisplay(2));
        EXPECT_EQ(lines, c.lines) << c.browse;
    }
    // a total of 0 prints blank and keeps its line
    auto job = totalsReport(member("T_NakaziloPoBanka"), co.path(), period(2012, 3, 2012, 3));
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 1);
    const auto celje = doc.pages[0].find(QStringLiteral("Banka Celje d.d."));
    // Stops the test here if the name is not printed exactly once, since the next check uses the
    // first match.
    ASSERT_EQ(celje.size(), 1u);
    EXPECT_EQ(lineRightOf(doc.pages[0], celje[0]), QString());
    // 5,00 without a bank, 10,00 for the first bank and 0,00 for the second make 15,00.
    EXPECT_EQ(lineRightOf(doc.pages[0], doc.pages[0].find(QStringLiteral("Skupaj:"))[0]), QStringLiteral("15,00"));
}

TEST(TotalsListings, ThreePagesCarryTheRunningTotal)
{
    Company co;
    // Recipient i gets the amount i, so the sum after n rows is n(n+1)/2 and shows exactly how
    // many rows went into it. The temporary byte array lives until the end of the statement, so
    // its pointer holds for the whole call.
    for (int i = 1; i <= 100; ++i)
        total(co, 2012, 3, "190", i, QByteArray::number(i).append(".00").constData());
    auto job = totalsReport(member("B_P025_PoSindikatih"), co.path(), period(2012, 3, 2012, 3));
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 3);
    QStringList sums;
    for (const auto &p : doc.pages)
        sums << lineRightOf(p, p.find(QStringLiteral("Skupaj:"))[0]);
    // With 47 rows a page the foot shows 47*48/2 = 1128, then 94*95/2 = 4465, and after the last 6
    // rows 100*101/2 = 5050. A sum of the second page alone would be 3337, so these values prove
    // that the total is carried over.
    EXPECT_EQ(sums, QStringList({"1.128,00", "4.465,00", "5.050,00"}));   // 47 lines a page
    EXPECT_EQ(doc.pages[0].find(QStringLiteral("Izpis nakazil za sindikate")).size(), 1u);
}

TEST(AllTransferLists, OneSectionPerRecipientRunEachFromANewPage)
{
    Company co;
    // Each month holds five items for the first creditor and one for the second, 12 rows in all.
    // The creditors alternate over the period as first, second, first, second, and so give four
    // sections, not two.
    for (int m : {3, 4}) {
        co.slip(2012, m, fixtures::kWorkerLoan);
        for (int i = 0; i < 5; ++i)
            co.item(2012, m, fixtures::kWorkerLoan, "199", "10.00", fixtures::kCreditor, "A");
        co.item(2012, m, fixtures::kWorkerLoan, "199", "7.00", kSecondCreditor, "B");
    }
    auto job = allTransfersReport(TransferKind::Loans, co.path(), period(2012, 3, 2012, 4),
                                  fixtures::kCompany, QDate(2012, 5, 2));
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 4);
    const QStringList names{"Hranilnica Lon d.d.", "Banka Koper d.d.", "Hranilnica Lon d.d.", "Banka Koper d.d."};
    // The sum starts again with each section, 5 * 10,00 = 50,00 and then 7,00, while the line
    // numbers run on through the whole report: 001 to 005, 006, 007 to 011, 012.
    const QStringList sums{"50,00", "7,00", "50,00", "7,00"};
    const QStringList firstLines{"001", "006", "007", "012"};
    for (int p = 0; p < 4; ++p) {
        const auto &page = doc.pages[size_t(p)];
        EXPECT_EQ(page.find(names[p]).size(), 1u) << p;
        EXPECT_EQ(lineRightOf(page, page.find(QStringLiteral("Skupaj:"))[0]), sums[p]) << p;
        EXPECT_EQ(page.find(firstLines[p]).size(), 1u) << p;
        EXPECT_EQ(page.find(QString::number(p + 1)).size(), 1u) << p;   // the page it starts on
        // The heading gives the whole period even though the rows of each section come from one
        // month. The first 18 characters are exactly that period; whatever follows on the same
        // line is cut off.
        EXPECT_EQ(lineRightOf(page, page.find(QStringLiteral("Seznam nakazil  za:"))[0]).left(18),
                  QStringLiteral("03 2012 do 04 2012"));
    }
    EXPECT_EQ(doc.pages[0].find(QStringLiteral("005")).size(), 1u);

    // one creditor over both months: one section
    co.store->removeWhere(POSTAVKELISTA::table(), mz::Where().eq("IDKREDITORJA", kSecondCreditor));
    // With the second creditor's items gone, nothing separates March from April for the first one.
    // A change of month alone starts no new section, so the ten items of 10,00 add up to 100,00 on
    // one page.
    auto one = allTransfersReport(TransferKind::Loans, co.path(), period(2012, 3, 2012, 4),
                                  fixtures::kCompany, QDate(2012, 5, 2));
    const auto single = layOut(*one);
    ASSERT_EQ(single.pageCount(), 1);
    EXPECT_EQ(lineRightOf(single.pages[0], single.pages[0].find(QStringLiteral("Skupaj:"))[0]), QStringLiteral("100,00"));
}

TEST(AllTransferLists, ABankWithoutARowFormsASectionWithABlankBlock)
{
    Company co;
    co.slip(2012, 3, fixtures::kWorkerMonthly, "100.00");
    // Bank 77 is added before the second bank but is expected on the last page: the sections
    // follow the bank's number, not the order in which the slips were written.
    co.slip(2012, 3, fixtures::kWorkerHourly, "200.00", 77);
    co.slip(2012, 3, fixtures::kWorkerLoan, "300.00", kSecondBank);
    // The period below runs from March to May, yet this April slip must not appear: the second
    // bank's total stays 300,00 and does not become 1.299,00.
    co.slip(2012, 4, fixtures::kWorkerLoan, "999.00", kSecondBank);
    auto job = allTransfersReport(TransferKind::Banks, co.path(), period(2012, 3, 2012, 5),
                                  fixtures::kCompany, QDate(2012, 5, 2));
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pages[0].find(QStringLiteral("Nova banka d.d.")).size(), 1u);
    EXPECT_EQ(doc.pages[1].find(QStringLiteral("Banka Celje d.d.")).size(), 1u);
    // There is no bank name to look for in this section, so the worker's name identifies the page.
    EXPECT_EQ(doc.pages[2].find(QStringLiteral("Kovač Marija")).size(), 1u);
    EXPECT_EQ(lineRightOf(doc.pages[2], doc.pages[2].find(QStringLiteral("TRR nakazila :"))[0]), QString());
    EXPECT_EQ(lineRightOf(doc.pages[1], doc.pages[1].find(QStringLiteral("Skupaj:"))[0]), QStringLiteral("300,00"));
}

TEST(ListingReports, EachReportOfTheFamilyToPdf)
{
    Company co;
    // One row for each of these codes, all with the same recipient and amount, lets one set of
    // expected texts serve every totals listing.
    for (const char *code : {"190", "191", "192", "199", "900"})
        total(co, 2012, 3, code, 1, "123.45");
    co.slip(2012, 3, fixtures::kWorkerLoan, "1234.56");
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "70.00", fixtures::kCreditor, "Q-1");
    struct Case {
        QString name;
        // The report is built only when the loop calls this, so one job at a time is made and run.
        std::function<std::unique_ptr<ListingReport>()> make;
        QStringList expected;
    };
    QList<Case> cases;
    // The listing is captured by value, so the function does not depend on the loop's reference.
    // The copy lives in cases, which outlasts the job made from it.
    for (const TotalsListing &l : totalsListings())
        cases << Case{l.report, [&co, l] { return totalsReport(l, co.path(), period(2012, 3, 2012, 3)); },
                      {l.title, "123,45", "Skupaj:", "Izpis za obdobje od meseca in leta:"}};
    // No print date is passed here or in the next case, so none of the expected texts is a date of
    // printing.
    cases << Case{QStringLiteral("R_Krediti_Za_Kreditorja_Vsi"),
                  [&co] { return allTransfersReport(TransferKind::Loans, co.path(), period(2012, 3, 2012, 3),
                                                    fixtures::kCompany); },
                  {"Kovinar d.o.o.", "Hranilnica Lon d.d.", "SI56 0600 0000 0000 202", "Zupan Ana", "70,00"}};
    cases << Case{QStringLiteral("R_NakazilaZaBankoVse"),
                  [&co] { return allTransfersReport(TransferKind::Banks, co.path(), period(2012, 3, 2012, 3),
                                                    fixtures::kCompany); },
                  {"Kovinar d.o.o.", "Nova banka d.d.", "TRR Delavca", "SI56020100000000451", "1.234,56"}};
    for (const Case &c : cases) {
        auto job = c.make();
        // Each case has its own report name, so no PDF overwrites another in the test's directory.
        const QString pdf = co.dir.filePath(c.name + QStringLiteral(".pdf"));
        const auto result = mz::report::runReport(*job, {mz::report::Destination::Pdf, pdf});
        // Ends the test at the first report that fails, as there would be no finished PDF to read
        // the text from.
        ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << c.name.toStdString();
        const QString text = fixtures::pdfText(pdf);
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << c.name.toStdString() << ": " << e.toStdString() << "\n" << text.toStdString();
        // A picture is kept for this one report only; the others are checked by their text alone.
        // The output directory must be defined as a string literal, because QStringLiteral wraps
        // it.
        if (c.name == QLatin1String("R_NakazilaZaBankoVse")) {
            EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_LISTINGS_OUTPUT_DIR) +
                                                    QStringLiteral("/R_NakazilaZaBankoVse_stran1")));
        }
    }
}
