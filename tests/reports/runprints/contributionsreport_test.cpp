// The sole proprietor's contributions summary: groups with their sums and the closing
// total, rates blank at zero, equal rows kept apart, negative amounts, the header's
// company and post office, another year's month left out, no rows, and the PDF read back.

#include "reports/runprints/contributionsreport.h"
#include "runprints_fixture.h"

using mz::report::Document;
using mz::report::Page;
using reports::runprints::ContributionsInput;
using runprintstest::lineOf;

namespace {

// Stores contribution rows in the fixture's company database, lays the report out in memory or
// writes it to a PDF, and compares the printed texts. The report is built from the store's path
// and an input of year, month, company and print time, so rows and company changes have to be
// stored before it is laid out. Expected texts are in the printed form, with a decimal comma and a
// dot between thousands, while the rows are given with a decimal point. Texts are matched by their
// place on the page, to the right of a label on the same line.
struct Row {
    int year, month, group;
    const char *name, *rate, *amount;
};

class ContributionPages : public fixtures::CompanyTest {
protected:
    // Month and group are stored in one byte each, so a test's values have to stay within 255.
    // Rates and amounts come as text and go through the fixture's decimal parser, which keeps
    // cents exact where a double might not.
    void add(std::initializer_list<Row> rows)
    {
        for (const Row &r : rows) {
            SPPRISPEVKIREK s;
            s.LETO = r.year;
            s.MESEC = quint8(r.month);
            s.SKUPINA = quint8(r.group);
            s.NAZIV = QString::fromUtf8(r.name);
            s.PROCENT = fixtures::dec(r.rate);
            s.ZNESEK = fixtures::dec(r.amount);
            store->add(s);
        }
    }

    // The print time is fixed so that the header's date and time can be compared as plain text.
    ContributionsInput input(int year = 2012, int month = 6) const
    {
        return {year, month, fixtures::kCompany, QDateTime(QDate(2012, 7, 5), QTime(9, 8, 7))};
    }

    // Builds a new report on each call, so a test can change the store and print again to see the
    // change.
    Document print(int year = 2012, int month = 6)
    {
        auto report = reports::runprints::contributionsReport(store->path(), input(year, month));
        return runprintstest::layOut(*report);
    }

    // The texts right of "S K U P A J :" on each group footer of the page, top to bottom.
    static QList<QStringList> groupSums(const Page &p)
    {
        // A text belongs to a footer when its top is within 0.01 of the label's and it starts
        // further right. The texts keep the order of the page's items and are not sorted by
        // position, so a rate comes before its amount only because it was laid out first.
        QList<QStringList> out;
        for (const auto *label : p.find(QStringLiteral("S K U P A J :"))) {
            QStringList line;
            for (const auto &item : p.items)
                if (const auto *t = std::get_if<mz::report::TextItem>(&item);
                    t && t != label && qAbs(t->box.top() - label->box.top()) < 0.01 && t->box.left() > label->box.left())
                    line << t->text;
            out << line;
        }
        return out;
    }
};

TEST_F(ContributionPages, GroupsWithTheirSumsAndTheClosingTotal)
{
    // Group 1 adds up to 24.350 + 13.450 = 37.800 and 608.75 + 336.25 = 945.00, group 5 to 120.40
    // - 20.40 = 100.00. The rows left out have amounts found nowhere else, so one that slipped in
    // would show by itself.
    add({
        {2012, 6, 1, "Pokojninsko in invalidsko zavarovanje", "24.350", "608.75"},
        {2012, 6, 1, "Zdravstveno zavarovanje", "13.450", "336.25"},
        {2012, 6, 2, "Starševsko varstvo", "0.200", "5.00"},
        {2012, 6, 5, "Akontacija dohodnine", "0", "120.40"},
        {2012, 6, 5, "Akontacija dohodnine", "0", "-20.40"},
        // the same month of another year and another month stay out
        {2011, 6, 1, "Pokojninsko in invalidsko zavarovanje", "24.350", "999.99"},
        {2012, 7, 1, "Pokojninsko in invalidsko zavarovanje", "24.350", "888.88"},
    });
    const Document d = print();
    ASSERT_EQ(d.pageCount(), 1);
    const Page &p = d.pages[0];
    // group 1 of two rows, group 2 of one row (its footer equal to it), group 5 without
    // rates, its two equal names both printed and a negative amount entering the sum
    EXPECT_EQ(groupSums(p), (QList<QStringList>{{"37,800%", "945,00"}, {"0,200%", "5,00"}, {"100,00"}}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Zdravstveno zavarovanje")), (QStringList{"13,450%", "336,25"}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Starševsko varstvo")), (QStringList{"0,200%", "5,00"}));
    // Merging rows by name would leave one line here and lose the negative amount as a line of its
    // own.
    EXPECT_EQ(p.find(QStringLiteral("Akontacija dohodnine")).size(), 2u);
    EXPECT_EQ(p.find(QStringLiteral("-20,40")).size(), 1u);
    EXPECT_EQ(p.find(QStringLiteral("999,99")).size(), 0u);
    EXPECT_EQ(p.find(QStringLiteral("888,88")).size(), 0u);
    // 945,00 + 5,00 + 100,00 of the three groups.
    EXPECT_EQ(lineOf(p, QStringLiteral("Skupaj prispevki in davki:")), QStringList{"1.050,00"});
    // the closing footer once, after the last group
    const auto closing = p.find(QStringLiteral("Skupaj prispevki in davki:"));
    // Has to stop the test on failure, as front() below needs an element.
    ASSERT_EQ(closing.size(), 1u);
    for (const auto *footer : p.find(QStringLiteral("S K U P A J :")))
        EXPECT_LT(footer->box.top(), closing.front()->box.top());
    for (const char *t : {"Datum :", "Žig :", "Odgovorna oseba:"})
        EXPECT_EQ(p.find(QString::fromUtf8(t)).size(), 1u) << t;
}

TEST_F(ContributionPages, AmountsAndRatesInTheirFormats)
{
    // Zero is treated differently in the two columns: a zero rate prints no text at all, a zero
    // amount prints 0,00. Rates have three decimals and amounts two, filled up with zeros, as
    // 1234.5 becomes 1.234,50.
    const struct {
        const char *rate, *amount;
        QStringList printed;
    } cases[] = {
        {"8.850", "1234.5", {"8,850%", "1.234,50"}},
        {"0", "0", {"0,00"}},
        {"-1.5", "-7.25", {"-1,500%", "-7,25"}},
    };
    for (const auto &c : cases) {
        // The empty condition removes every row. Without it the rows of earlier cases would be
        // printed as well, under the same name.
        store->removeWhere(SPPRISPEVKIREK::table(), mz::Where());
        add({{2012, 6, 3, "Prispevek", c.rate, c.amount}});
        const Page p = print().pages.at(0);
        EXPECT_EQ(lineOf(p, QStringLiteral("Prispevek")), c.printed) << c.rate << " " << c.amount;
    }
}

TEST_F(ContributionPages, HeaderOfTheCompanyItsPostOfficeAndTheStamp)
{
    // One row is needed for the header to be printed, since a month without rows gives an empty
    // report.
    add({{2012, 6, 1, "Zdravstveno zavarovanje", "13.450", "336.25"}});
    PODJETJE cfg;
    // The key has to be set before the fetch, which then fills the rest of the record. The tax
    // number and activity code are changed on the full record, so putting it back keeps the other
    // fields.
    cfg.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, cfg));
    cfg.DAVCNASTEVILKA = QStringLiteral("12345678");
    cfg.SIFRADEJAVNOSTI = QStringLiteral("25.620");
    store->put(cfg);
    Page p = print().pages.at(0);
    EXPECT_EQ(p.find(cfg.NAZIV.trimmed()).size(), 1u);
    EXPECT_EQ(p.find(QStringLiteral("05.07.2012")).size(), 1u);
    EXPECT_EQ(p.find(QStringLiteral("09:08:07")).size(), 1u);
    EXPECT_EQ(lineOf(p, QStringLiteral("1000")), QStringList{"Ljubljana"});
    EXPECT_EQ(lineOf(p, QStringLiteral("Davčna številka:")), QStringList{"12345678"});
    EXPECT_EQ(lineOf(p, QStringLiteral("Šifra dejavnosti:")), QStringList{"25.620"});
    // Year and month share one line, so everything right of the first label includes the second
    // label and its value.
    EXPECT_EQ(lineOf(p, QStringLiteral("Leto:")), (QStringList{"2012", "Mesec:", "6"}));
    EXPECT_EQ(p.find(QStringLiteral("REKAPITULACIJA PRISPEVKOV IN DAVKOV")).size(), 1u);

    // A postal code no post office has, or none, leaves the place blank.
    for (const char *code : {"9999", ""}) {
        cfg.SIFRAPOSTA = QString::fromLatin1(code);
        store->put(cfg);
        p = print().pages.at(0);
        EXPECT_EQ(p.find(QStringLiteral("Ljubljana")).size(), 0u) << code;
        // An unknown code is still printed, only its place is blank. An empty code prints neither.
        EXPECT_EQ(p.find(QStringLiteral("9999")).size(), *code ? 1u : 0u) << code;
    }
}

TEST_F(ContributionPages, PostalCodeAsANumber)
{
    // Surrounding blanks and leading zeros are dropped, so " 02000 " gives 2000. Zero, a code with
    // letters and one of six digits give an empty text instead of a partial number.
    const struct {
        const char *code, *printed;
    } cases[] = {{"1000", "1000"}, {" 02000 ", "2000"}, {"0", ""}, {"", ""}, {"SI-1000", ""}, {"123456", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(reports::runprints::postalCodeNumber(QString::fromLatin1(c.code)), QString::fromLatin1(c.printed))
            << c.code;
}

TEST_F(ContributionPages, MonthWithoutRowsIsAnEmptyReport)
{
    // A row of June 2011 keeps the table from being empty, so the status has to come from the
    // selected month and not from the table.
    add({{2011, 6, 1, "Zdravstveno zavarovanje", "13.450", "336.25"}});
    auto report = reports::runprints::contributionsReport(store->path(), input());
    EXPECT_EQ(mz::report::runReport(*report, {mz::report::Destination::Pdf, path("prazno.pdf")}).status,
              mz::report::RunResult::Status::Empty);
}

TEST_F(ContributionPages, PdfReadBack)
{
    add({
        {2012, 6, 1, "Pokojninsko in invalidsko zavarovanje", "24.350", "608.75"},
        {2012, 6, 2, "Starševsko varstvo - žig čez", "0.200", "5.00"},
        {2012, 6, 5, "Akontacija dohodnine", "0", "1120.40"},
    });
    auto report = reports::runprints::contributionsReport(store->path(), input());
    // The closing total read back is 608.75 + 5.00 + 1120.40 = 1734.15. The words with š, ž and č
    // show that these letters can be read from the PDF as text.
    const QString text =
        runprintstest::pdfText(*report, path("prispevki.pdf"), QStringLiteral("R_SpPrispevkiRek_stran1"));
    for (const char *t : {"REKAPITULACIJA PRISPEVKOV IN DAVKOV", "Skupaj prispevki in davki:", "1.734,15",
                          "Starševsko varstvo - žig čez", "Davčna številka:", "Odgovorna oseba:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

TEST_F(ContributionPages, TheRunsOwnSummaryAddsUp)
{
    // The rows the pay-slip run stores print whole: the closing total is their sum.
    fixtures::addCalculatedSheet(*store, runprintstest::kYear, runprintstest::kMonth);
    {
        // The run is committed and the transaction's block left before the report is built from
        // the database's path.
        mz::Transaction tx(*store);
        payslips::RunInput in;
        in.period = {runprintstest::kYear, runprintstest::kMonth};
        in.paymentDate = fixtures::kNetPayDate;
        in.company = fixtures::kCompany;
        ASSERT_EQ(payslips::PayslipRun(*ctx, in).run(), payslips::PayslipRun::Done);
        tx.commit();
    }
    mz::Decimal sum;
    qint64 rows = 0;
    SPPRISPEVKIREK s;
    // Adds up the stored rows independently of the report. The counter goes up only after a row
    // was read.
    for (mz::Cursor c = store->read(SPPRISPEVKIREK::KEY_LETOMESECSKUPINA, mz::Where().eq("LETO", 2012).eq("MESEC", 6));
         c.next(s); ++rows)
        sum = sum + mz::Decimal(s.ZNESEK);
    // With few or no rows the comparison of totals would prove little.
    ASSERT_GT(rows, 2);
    const Document d = print();
    ASSERT_GE(d.pageCount(), 1);
    // The summary may take more than one page, and the closing total stands on the last.
    EXPECT_EQ(lineOf(d.pages.back(), QStringLiteral("Skupaj prispevki in davki:")), QStringList{sum.toDisplay(2)});
}

} // namespace
