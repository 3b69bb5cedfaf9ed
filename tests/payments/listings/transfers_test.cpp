// The transfer lists of one creditor and one bank: what they select, their letterhead,
// numbering and running total, and their PDF.

#include "fixtures/report_text.h"
#include "listing_fixture.h"
#include "payments/listings/transfers.h"
#include "platform/core/daycount.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/report/qtenv.h"

#include <gtest/gtest.h>

using namespace data::listing;
using namespace payments::listings;
using namespace listingtest;

namespace {

// A fixed date of printing, passed to each report here, so that the date in the heading can be
// compared as text and does not change with the day the tests run.
const QDate kPrinted(2012, 6, 5);

// Looks the label up by its text and uses the first match. It then joins the non-empty texts that
// start further right and whose tops differ by less than dy. A missing label gives a marker text,
// so that a check for an empty result cannot pass just because the label was not printed.
QString textRightOf(const mz::report::Page &p, const QString &label, double dy = 1.5)
{
    const auto l = p.find(label);
    if (l.empty())
        return QStringLiteral("<no label>");
    QStringList out;
    for (const auto &item : p.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&item))
            if (!t->text.isEmpty() && std::abs(t->box.top() - l[0]->box.top()) < dy && t->box.left() > l[0]->box.left())
                out << t->text;
    return out.join(u' ');
}

} // namespace

TEST(CreditorList, ARangeOfMonthsIsListedWholeAndItsHeadingSaysSo)
{
    Company co;
    // March to May are the months selected below, each with one instalment of the same loan. The
    // rows added after the loop test the limits of the selection: another loan, another creditor,
    // and June, one month past the end.
    for (int m : {3, 4, 5}) {
        co.slip(2012, m, fixtures::kWorkerLoan);
        co.item(2012, m, fixtures::kWorkerLoan, "199", "100.00", fixtures::kCreditor, "P-1");
    }
    co.item(2012, 4, fixtures::kWorkerLoan, "199", "30.00", fixtures::kCreditor, "P-2");   // a second loan
    co.item(2012, 4, fixtures::kWorkerLoan, "199", "70.00", kSecondCreditor, "Q-1");
    co.item(2012, 6, fixtures::kWorkerLoan, "199", "100.00", fixtures::kCreditor, "P-1");

    // With true as the last argument the rows are kept to the creditor in the selection, so the
    // second creditor's Q-1 is missing from the expected lines although it falls in April.
    const auto rows = readTransfers(*co.store, TransferKind::Loans, period(2012, 3, 2012, 5, fixtures::kCreditor), true);
    QStringList lines;
    for (const TransferRow &r : rows)
        lines << QStringLiteral("%1 %2 %3").arg(r.month).arg(r.account, r.amount.toDisplay(2));
    EXPECT_EQ(lines, QStringList({"3 P-1 100,00", "4 P-1 100,00", "4 P-2 30,00", "5 P-1 100,00"}));

    auto job = transferReport(TransferKind::Loans, co.path(), period(2012, 3, 2012, 5, fixtures::kCreditor),
                              fixtures::kCompany, kPrinted);
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 1);
    const auto &p = doc.pages[0];
    // The period and the date of printing stand on one line, so the text to the right of the label
    // holds both. Only the first and last month are named; April is covered without being
    // mentioned.
    EXPECT_EQ(textRightOf(p, QStringLiteral("Seznam nakazil  za:")), QStringLiteral("03 2012 do 05 2012 Datum: 05.06.2012"));
    // Three instalments of 100,00 and the second loan's 30,00. A total of 400,00 would mean that
    // Q-1 was counted, and 430,00 that June's item was.
    EXPECT_EQ(textRightOf(p, QStringLiteral("Skupaj:")), QStringLiteral("330,00"));
    // One number for each of the four rows, running on across the months and not starting again
    // with each.
    for (const char *n : {"001", "002", "003", "004"})
        EXPECT_EQ(p.find(QString::fromLatin1(n)).size(), 1u) << n;
    EXPECT_EQ(p.find(QStringLiteral("Hranilnica Lon d.d.")).size(), 1u);
    EXPECT_EQ(p.find(QStringLiteral("Kovinar d.o.o.")).size(), 1u);
    EXPECT_EQ(p.find(QStringLiteral(" 1000")).size(), 1u);   // the postal code in five places
}

TEST(CreditorList, TheLetterheadNamesTheCompanyTheListIsFor)
{
    Company co;
    // A second company with a name and account of its own, so that its letterhead cannot be
    // confused with that of the fixture's company.
    PODJETJE other;
    other.SIFRA = 2;
    other.NAZIV = "Livarna Ravne d.o.o.";
    other.RACUN1 = "SI56 0310 0100 0000 123";
    co.store->add(other);
    co.slip(2012, 3, fixtures::kWorkerLoan);
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "100.00", fixtures::kCreditor);

    // The process's company is the fixture's; the list is for the other one.
    auto job = transferReport(TransferKind::Loans, co.path(), period(2012, 3, 2012, 3, fixtures::kCreditor), 2,
                              kPrinted);
    // The page is copied out of the temporary document, which is gone after this statement; the
    // searches below work on the copy.
    const auto p = layOut(*job).pages.at(0);
    EXPECT_EQ(p.find(QStringLiteral("Livarna Ravne d.o.o.")).size(), 1u);
    EXPECT_EQ(p.find(QStringLiteral("SI56 0310 0100 0000 123")).size(), 1u);
    // Finding the other company's name is not enough: the fixture's company must not appear
    // anywhere on the page as well.
    EXPECT_TRUE(p.find(QStringLiteral("Kovinar d.o.o.")).empty());
}

TEST(CreditorList, OnTwoPagesEachFootShowsTheRunningTotal)
{
    Company co;
    co.slip(2012, 3, fixtures::kWorkerLoan);
    // The amounts are 1 to 40, so each running total tells how many rows it covers.
    for (int i = 1; i <= 40; ++i)
        co.item(2012, 3, fixtures::kWorkerLoan, "199", QByteArray::number(i).append(".00").constData(), fixtures::kCreditor);
    auto job = transferReport(TransferKind::Loans, co.path(), period(2012, 3, 2012, 3, fixtures::kCreditor),
                              fixtures::kCompany, kPrinted);
    const auto doc = layOut(*job);
    ASSERT_EQ(doc.pageCount(), 2);   // 33 lines of 5 mm between 94 and 260 mm
    // 33 rows give 33*34/2 = 561, and all 40 give 40*41/2 = 820. The second foot would read 259,00
    // if it summed only its own seven rows.
    EXPECT_EQ(textRightOf(doc.pages[0], QStringLiteral("Skupaj:")), QStringLiteral("561,00"));
    EXPECT_EQ(textRightOf(doc.pages[1], QStringLiteral("Skupaj:")), QStringLiteral("820,00"));
    // the letterhead heads every page, the numbers run on
    EXPECT_EQ(doc.pages[1].find(QStringLiteral("Seznam nakazil  za:")).size(), 1u);
    EXPECT_EQ(doc.pages[1].find(QStringLiteral("034")).size(), 1u);
    // The first row of the second page starts at 94 mm, the top of the space for rows, so the
    // repeated letterhead takes up the same height there.
    EXPECT_NEAR(doc.pages[1].find(QStringLiteral("034"))[0]->box.top(), 94, 0.01);
}

TEST(BankList, TheSlipsBankTheValueDateAndBlankAmounts)
{
    Company co;
    // Only March gets a run header. Its REK1_5 holds a date as a day number, which the list prints
    // beside "Valuta:" as 10.04.2012. April has slips but no header, and the value date must then
    // stay blank.
    PLACA run;
    run.LETO = 2012;
    run.MESEC = 3;
    run.REK1_5 = mz::dayNumber(QDate(2012, 4, 10));
    co.store->add(run);
    co.slip(2012, 3, fixtures::kWorkerMonthly, "1000.00");
    co.slip(2012, 3, fixtures::kWorkerHourly, "0.00");
    co.slip(2012, 3, fixtures::kWorkerLoan, "500.00", kSecondBank);
    // The last argument is the bank kept on the slip itself. 0 stands for no bank and can be
    // selected like any other number.
    co.slip(2012, 3, fixtures::kWorkerFlatRate, "250.00", 0);
    // In the first case this slip lies within March to May, yet the total expected there is
    // 1.000,00 and not 1.999,00: the bank list takes only the month in which the period starts.
    co.slip(2012, 4, fixtures::kWorkerMonthly, "999.00");
    // the worker moved to the second bank after March's slips were made
    co.setWorker(fixtures::kWorkerMonthly, [](DELAVCI &d) { d.SIFRABANKE = qint16(kSecondBank); });

    struct Case {
        const char *name;
        Selection selection;
        QStringList workers;
        QString bank;
        QString total;
        QString valueDate;
    };
    // Novak Janez is expected under the old bank in March and in April, though his own record now
    // names the second one: the bank is read from the slip and not from the worker. The April case
    // for the second bank is therefore empty.
    const QList<Case> cases{
        {"the old bank keeps the moved worker", period(2012, 3, 2012, 5, fixtures::kBank),
         {"Novak Janez", "Kovač Marija"}, "Nova banka d.d.", "1.000,00", "10.04.2012"},
        {"the new bank has only its own slip", period(2012, 3, 2012, 3, kSecondBank), {"Zupan Ana"},
         "Banka Celje d.d.", "500,00", "10.04.2012"},
        {"bank 0: slips without a bank", period(2012, 3, 2012, 3, 0), {"Horvat Peter"}, "", "250,00", "10.04.2012"},
        {"a month without a run", period(2012, 4, 2012, 4, kSecondBank), {}, "", "", ""},
        {"a month without a run header", period(2012, 4, 2012, 4, fixtures::kBank), {"Novak Janez"}, "Nova banka d.d.",
         "999,00", ""},
    };
    for (const Case &c : cases) {
        QStringList workers;
        // Kovač Marija is expected here with a payout of 0,00, so the reader does not drop rows
        // without an amount.
        for (const TransferRow &r : readTransfers(*co.store, TransferKind::Banks, c.selection, true))
            workers << r.workerName;
        EXPECT_EQ(workers, c.workers) << c.name;
        // A case without rows is checked by the reader alone; no report is laid out, and its bank,
        // total and value date are not used.
        if (workers.isEmpty())
            continue;
        auto job = transferReport(TransferKind::Banks, co.path(), c.selection, fixtures::kCompany, kPrinted);
        const auto doc = layOut(*job);
        ASSERT_EQ(doc.pageCount(), 1) << c.name;
        const auto &p = doc.pages[0];
        EXPECT_EQ(textRightOf(p, QStringLiteral("Skupaj:")), c.total) << c.name;
        EXPECT_EQ(textRightOf(p, QStringLiteral("Valuta:")), c.valueDate) << c.name;
        // Counts both bank names together: one in total for a list with a bank, none for bank 0,
        // whose letterhead has no name to print.
        EXPECT_EQ(p.find(QStringLiteral("Nova banka d.d.")).size() + p.find(QStringLiteral("Banka Celje d.d.")).size(),
                  c.bank.isEmpty() ? 0u : 1u)
            << c.name;
        EXPECT_EQ(p.find(QStringLiteral("Seznam izplačil za:")).size(), 1u);
    }
    // a payout of 0 keeps its number and prints blank
    auto job = transferReport(TransferKind::Banks, co.path(), period(2012, 3, 2012, 3, fixtures::kBank),
                              fixtures::kCompany, kPrinted);
    const auto p = layOut(*job).pages[0];
    // The label is the line number at the left, so the result begins with what follows it. The
    // text ends at the account, because the zero amount adds nothing; the line of Novak Janez ends
    // with 1.000,00.
    EXPECT_EQ(textRightOf(p, QStringLiteral("002")), QStringLiteral("000 002 Kovač Marija SI56020100000000257"));
    EXPECT_EQ(textRightOf(p, QStringLiteral("001")), QStringLiteral("000 001 Novak Janez SI56020100000000160 1.000,00"));
}

TEST(TransferLists, EachListToPdf)
{
    Company co;
    // The account is stored with spaces between its groups and is expected in the bank list in the
    // same form, so the report must not regroup or strip it.
    co.setWorker(fixtures::kWorkerLoan, [](DELAVCI &d) { d.TRANSAKCIJSKIRACUN = "SI56 0201 0000 1234 567"; });
    // One worker in one month feeds both lists: the slip goes to the second bank, and the item
    // below goes to the second creditor.
    co.slip(2012, 3, fixtures::kWorkerLoan, "1234.56", kSecondBank);
    co.item(2012, 3, fixtures::kWorkerLoan, "199", "70.00", kSecondCreditor, "Q-1");
    struct Case {
        TransferKind kind;
        // The creditor or the bank, depending on kind; it is passed to period() as the recipient
        // to select.
        qint32 code;
        QString name;
        QStringList expected;
    };
    const QList<Case> cases{
        {TransferKind::Loans, kSecondCreditor, QStringLiteral("R_Krediti_Za_Kreditorja"),
         {"Kovinar d.o.o.", "Tržaška cesta 12", "SI56 0201 0001 2345 641", "Banka Koper d.d.", "SI56 1010 0000 0000 092", "2012049",
          "Zupan Ana", "Q-1", "70,00"}},
        {TransferKind::Banks, kSecondBank, QStringLiteral("R_NakazilaZaBanko"),
         {"Kovinar d.o.o.", "Banka Celje d.d.", "Vodnikova 2", "SI56 0600 0000 0090 024", "5555",
          "SI56 0201 0000 1234 567", "000 004", "1.234,56"}},
    };
    for (const Case &c : cases) {
        auto job = transferReport(c.kind, co.path(), period(2012, 3, 2012, 3, c.code), fixtures::kCompany, kPrinted);
        const QString pdf = co.dir.filePath(c.name + QStringLiteral(".pdf"));
        const auto result = mz::report::runReport(*job, {mz::report::Destination::Pdf, pdf});
        // Without a finished PDF the text checks below would mean nothing, so the test ends here.
        ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << c.name.toStdString();
        const QString text = fixtures::pdfText(pdf);
        // The texts are searched in the PDF as a whole, which shows that they were printed but not
        // where; positions are checked in the tests that lay the pages out.
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << c.name.toStdString() << ": " << e.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Skupaj:")));
        // Leaves a picture of each list under the report's name, so the two do not overwrite each
        // other.
        EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_LISTINGS_OUTPUT_DIR) + u'/' + c.name +
                                                QStringLiteral("_stran1")));
    }
}
