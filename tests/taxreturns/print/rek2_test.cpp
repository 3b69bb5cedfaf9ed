// The printed REK-2 on the page model: the form's lines in their places and columns,
// the special-tax block only for a base other than 0, the health rate of contract work
// in euros, a missing company and an unknown number; and a contract-work return as a
// PDF read back, with the PNG of its page left in the build tree.

#include "fixtures/report_text.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/report/textfit.h"
#include "return_fixture.h"
#include "taxreturns/print/rek2.h"

using mz::report::Document;
using mz::report::Page;
using returntest::dec;
using returntest::lineOf;
using taxreturns::print::readRek2;

namespace {

// Prints stored REK-2 returns and compares the resulting page, text by text, with the expected
// form. Each test gets its own store: SetUp fills it, stored() and put() change a row where a test
// needs another value, and print() reads the return with readRek2 and draws it through a
// BandWriter into a Document. The checks then look texts up by content and measure their boxes
// against the margins. The last two tests go through runReport with the R_Rek_2 job, which gets
// the store's path instead of the open store, so what it should see has to be stored beforehand.
const QString kSpecialTax = QStringLiteral("  OBRAČUN POSEBNEGA DAVKA NA DOLOČENE PREJEMKE  ");

// The texts placed after the first text `text`, in order.
QStringList textsAfter(const Page &page, const QString &text)
{
    QStringList out;
    bool seen = false;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&item)) {
            if (seen)
                out << t->text;
            // Updated after the append, so the searched text itself is left out; once set it stays
            // set. When the text is missing, the list comes back empty.
            seen = seen || t->text == text;
        }
    return out;
}

class Rek2Pages : public returntest::Company {
protected:
    void SetUp() override
    {
        // The base SetUp opens the store and creates its tables, so it has to run before the
        // returns are added.
        returntest::Company::SetUp();
        fixtures::addOtherIncomeReturns(*store);
    }
    REK2 stored(qint32 number)
    {
        REK2 r;
        r.ID_REK2 = number;
        EXPECT_TRUE(store->fetch(REK2::KEY_ID, r));
        return r;
    }
    Document print(qint32 number)
    {
        const auto info = taxreturns::print::rek2Info();
        mz::report::BandWriter w(info.page, info.margins);
        const auto form = readRek2(*store, number, fixtures::kCompany);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. An unknown number therefore fails the test and still yields a document, with
        // nothing drawn on it.
        EXPECT_TRUE(form.has_value());
        if (form)
            taxreturns::print::printRek2(w, *form);
        return w.finish();
    }
    static const mz::report::TextItem *at(const Page &page, const QString &text)
    {
        // A text placed more than once gives the first item found. Null means the text is not on
        // the page, so callers assert on it before reading the box.
        const auto found = page.find(text);
        return found.empty() ? nullptr : found.front();
    }
};

TEST_F(Rek2Pages, FormLinesInTheirPlacesAndColumns)
{
    const Document d = print(fixtures::kRek2ContractWork);
    ASSERT_EQ(d.pageCount(), 1);
    const Page &page = d.pages[0];
    const auto margins = taxreturns::print::rek2Info().margins;
    // Distance from the form's top, then the texts after the label on its line; each
    // text's distance from the left margin: label, payment text 76, rate 145, amount 166.
    const struct { double y; const char *label; QStringList values; QList<double> columns; } lines[] = {
        {14, "001 Firma:", {"Kovinar d.o.o."}, {50}},
        {18, "002 Naslov:", {"Tržaška cesta 12, 1000     Ljubljana"}, {50}},
        {22, "003 Davčna številka:", {"50223054"}, {50}},
        {56, "013 Število oseb - rezidentov:", {"2"}, {166}},
        {60, "014 Število oseb - nerezidentov:", {"0"}, {166}},
        {70, "011 Izplačilo:", {"06.2012", "015b Število zavarovancev PIZ:", "2"}, {34, 113, 166}},
        {74, "012 Datum izplačila:", {"20.06.2012", "016 Neto izplačilo:", "1.012,50"}, {34, 113, 166}},
        {94, "101 Dohodek", {"1.500,00"}, {166}},
        {114, "106 Normirani stroški / odhodki", {"150,00", "10,00%"}, {166, 145}},
        {118, "107 Davčna osnova", {"1.350,00"}, {166}},
        {131, "110 Davčna osnova - zavezanci, ki uveljavljajo izračun akontacije dohodnine po znižani stopnji ali po "
              "lestvici",
         {"0,00"}, {166}},
        {142, "201  - po splošni stopnji", {"25,00%", "337,50"}, {145, 166}},
        {146, "202  - odbitek davka plačanega v tujini", {"0,00"}, {166}},
        {154, "204  - po nižji stopnji ( 260. člen ZDavP-2 )", {"0,00%", "0,00"}, {145, 166}},
        {158, "205  ZA PLAČILO:", {"SI56 0110 0888 8000 035 19 50223054-40207", "337,50"}, {76, 166}},
        {172, "221  Pokojninsko in invalidsko zavarovanje", {"SI56 0110 0888 3000 073 19 50223054-45004", "6,00%", "90,00"},
         {76, 145, 166}},
        {176, "222  Zdravstveno zavarovanje", {"SI56 0110 0888 2000 003 19 50223054-45012", "3,65€", "7,30"},
         {76, 145, 166}},
    };
    for (const auto &l : lines) {
        const QString label = QString::fromUtf8(l.label);
        const auto *item = at(page, label);
        ASSERT_NE(item, nullptr) << l.label;
        // Boxes are measured from the page edge, while the table counts from the form's top, so
        // the margin is taken off first.
        EXPECT_DOUBLE_EQ(item->box.top() - margins.top, l.y) << l.label;
        EXPECT_EQ(lineOf(page, label), l.values) << l.label;
        for (int i = 0; i < l.values.size() && i < l.columns.size(); ++i) {
            const auto *value = at(page, l.values[i]);
            ASSERT_NE(value, nullptr) << l.label;
            EXPECT_DOUBLE_EQ(value->box.left() - margins.left, l.columns[i]) << l.label << " " << i;
        }
    }
    // Amounts and rates end at their columns' right edges.
    EXPECT_DOUBLE_EQ(at(page, "1.500,00")->box.right() - margins.left, 189);
    EXPECT_TRUE(at(page, "1.500,00")->alignment & Qt::AlignRight);
    EXPECT_TRUE(at(page, "25,00%")->alignment & Qt::AlignRight);
    const auto *title = at(page, "Obrazec REK- 2");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->box.top(), margins.top);
    EXPECT_TRUE(title->alignment & Qt::AlignRight);
    EXPECT_EQ(returntest::count(page, "Ime in priimek ter tel. št. osebe, odgovorne za sestavo obrazca"), 1);
    EXPECT_EQ(returntest::count(page, "Žig in podpis odgovorne osebe"), 1);
}

// A payment text of the full 50 characters prints whole on line 205: its type is set
// smaller rather than the reference cut at the rate column.
TEST_F(Rek2Pages, AWholePaymentTextPrintsWhole)
{
    REK2 r = stored(fixtures::kRek2ContractWork);
    const QString full = QStringLiteral("SI56 0110 0888 8000 035 19 50223054-40207-12345678");
    // Guards the test itself: a shorter literal would no longer try the full length.
    ASSERT_EQ(full.size(), 50);
    r.REK2_205R = full;
    store->put(r);
    const Document d = print(fixtures::kRek2ContractWork);
    ASSERT_EQ(d.pageCount(), 1);
    const auto *item = at(d.pages[0], full);
    // Finding the item by the full text already shows that no character was cut off; the width
    // check below adds that it fits its box.
    ASSERT_NE(item, nullptr);
    // The width is measured in the font the item carries, so a reduced type size is taken into
    // account.
    EXPECT_LE(mz::report::textWidth(item->text, item->font), item->box.width());
    EXPECT_DOUBLE_EQ(item->box.left() - taxreturns::print::rek2Info().margins.left, 76);
}

TEST_F(Rek2Pages, SpecialTaxBlockOnlyWhenItsBaseIsNotZero)
{
    // The block depends on the base being different from 0, not greater than 0: a correction of
    // -100,00 prints it, and so does a single cent.
    const struct { const char *base; bool printed; } cases[] = {{"0", false}, {"-100.00", true}, {"0.01", true}};
    for (const auto &c : cases) {
        REK2 r = stored(fixtures::kRek2ContractWork);
        r.REK2_POSEBNIDAVEKOSNOVA = dec(c.base);
        store->put(r);
        const Document d = print(fixtures::kRek2ContractWork);
        ASSERT_EQ(d.pageCount(), 1);
        const Page &page = d.pages[0];
        EXPECT_EQ(returntest::count(page, kSpecialTax), c.printed ? 1 : 0) << c.base;
        // The amount is counted as well as the heading, so a block that lost its heading but kept
        // its figures would be noticed. It stays 375,00 for both bases, because printing shows the
        // stored tax and does not work it out from the base.
        EXPECT_EQ(returntest::count(page, "375,00"), c.printed ? 1 : 0) << c.base;
        if (c.printed) {
            // The list runs to the end of the page's items, so this also requires the block to be
            // the last thing placed.
            EXPECT_EQ(textsAfter(page, kSpecialTax), QStringList({"Osnova", "Stopnja davka", "Znesek davka za plačilo",
                                                                  dec(c.base).toDisplay(2), "25,00%", "375,00"}))
                << c.base;
        }
    }
    // The rent return has no base at all.
    EXPECT_EQ(returntest::count(print(fixtures::kRek2Rent).pages[0], kSpecialTax), 0);
}

TEST_F(Rek2Pages, HealthRateInEurosForContractWorkBlankForOtherKinds)
{
    const QString health = QStringLiteral("222  Zdravstveno zavarovanje");
    // mid(1) skips the payment text, which comes first. The amount agrees with the two insured
    // persons of item 015b: 2 × 3,65 = 7,30.
    EXPECT_EQ(lineOf(print(fixtures::kRek2ContractWork).pages[0], health).mid(1),
              QStringList({"3,65€", "7,30"}));
    // Payment text, rate and amount: the rent return's rate place is blank, its line 221
    // rate a percent of 0.
    const Page rent = print(fixtures::kRek2Rent).pages[0];
    // A blank place is still an item with an empty text, so it keeps its position in the list;
    // leaving it out would shift the values after it.
    EXPECT_EQ(lineOf(rent, health), QStringList({"", "", "0,00"}));
    EXPECT_EQ(lineOf(rent, "221  Pokojninsko in invalidsko zavarovanje"), QStringList({"", "0,00%", "0,00"}));
    EXPECT_EQ(lineOf(rent, "205  ZA PLAČILO:"), QStringList({"", "300,00"}));
}

TEST_F(Rek2Pages, UnknownNumberIsTheEmptyNoticeAndMissingCompanyPrintsBlank)
{
    EXPECT_FALSE(readRek2(*store, 99, fixtures::kCompany).has_value());
    taxreturns::print::R_Rek_2 none(store->path(), 99, fixtures::kCompany);
    const auto result = mz::report::runReport(none, {mz::report::Destination::Pdf, dir.filePath("prazno.pdf")});
    // An unknown number ends as Empty and leaves the job's error text empty, so it can be told
    // apart from a failed run.
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Empty);
    EXPECT_TRUE(none.error().isEmpty());

    // Company 42 is not in the store, yet the form is still returned: only a missing return makes
    // readRek2 give nothing.
    const auto form = readRek2(*store, fixtures::kRek2Rent, 42);
    ASSERT_TRUE(form.has_value());
    mz::report::BandWriter w(taxreturns::print::rek2Info().page, taxreturns::print::rek2Info().margins);
    taxreturns::print::printRek2(w, *form);
    const Document d = w.finish();
    ASSERT_EQ(d.pageCount(), 1);
    for (const char *label : {"001 Firma:", "002 Naslov:", "003 Davčna številka:"})
        EXPECT_EQ(lineOf(d.pages[0], QString::fromUtf8(label)), QStringList{""}) << label;
    // The return's own figures do not depend on the company row.
    EXPECT_EQ(lineOf(d.pages[0], "101 Dohodek"), QStringList{"2.000,00"});
}

TEST_F(Rek2Pages, ContractWorkReturnAsPdf)
{
    PODJETJE cfg;
    cfg.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, cfg));
    // Stored before the job runs and looked for in the PDF below, which shows that this text is
    // taken from the company row.
    cfg.SIFRAUSLUZBENCAREK1 = QStringLiteral("DU-123");
    store->put(cfg);
    const auto info = taxreturns::print::rek2Info();
    EXPECT_EQ(info.name, "R_Rek_2");
    EXPECT_EQ(info.title, "REK 2");
    EXPECT_EQ(info.progressText, "REK - 2");
    EXPECT_EQ(info.progressTitle, "Napredovanje...");

    taxreturns::print::R_Rek_2 job(store->path(), fixtures::kRek2ContractWork, fixtures::kCompany);
    const QString pdf = dir.filePath("rek2.pdf");
    const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
    ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
    EXPECT_EQ(result.pages, 1);
    // simplified() trims the ends and turns each run of whitespace into one space, so line breaks
    // in the extracted text do not hide a label. The headings looked for are therefore written
    // without outer spaces.
    const QString text = fixtures::pdfText(pdf).simplified();
    for (const char *t : {"Obrazec REK- 2", "Kovinar d.o.o.", "DU-123", "Obračun davčnih odtegljajev",
                          "1501-Dohodek na podlagi pogodbenega razmerja", "Zdravstveno zavarovanje", "3,65€",
                          "OBRAČUN POSEBNEGA DAVKA NA DOLOČENE PREJEMKE", "Žig in podpis odgovorne osebe"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // Checks only that the picture could be written; its content is not compared.
    EXPECT_TRUE(returntest::leavePng(pdf, QStringLiteral("R_Rek_2_stran1")));
}

} // namespace
