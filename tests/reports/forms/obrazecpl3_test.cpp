// The OBR-PL form and Obrazec 3 on the page: each line's value at its row from its own
// field, zeros as each form shows them, the stored lines printed as they stand, the
// account whole, the town, the date of issue, the currency of the run, and both forms as PDFs.

#include "forms_fixture.h"
#include "reports/forms/obrazec1.h"
#include "reports/forms/obrazec3.h"
#include "reports/forms/obrazecpl.h"

using namespace reports::forms;
using formstest::FormPages;
using formstest::textsAt;
using runprintstest::lineOf;

namespace {

// Prints the OBR-PL form and Obrazec 3 from runs with known amounts and reads the pages back.
// Values of OBR-PL are mostly found by the label on their line, those of Obrazec 3 by the column
// and the row of the form line. The amounts are chosen so that a value worked out by the form, or
// taken from another field, differs from the stored one. The date of printing is passed in, so no
// result depends on the day the tests run.
const QString kLine1 = QStringLiteral("1. Bruto plače z nadomestili, ki bremenijo delodajalca");
const QString kLine4 = QStringLiteral("4. Neto plača (1 - 2 - 3)");

TEST_F(FormPages, ObrazecPlPrintsItsFourStoredLines)
{
    addRun(2012, 6, [](PLACA &p) {
        p.OBR_PL1 = fixtures::dec("1234567.89");
        p.OBR_PL2 = fixtures::dec("100");
        p.OBR_PL3 = fixtures::dec("-200.5");
        p.OBR_PL4 = fixtures::dec("77.01");   // as stored, not line 1 - 2 - 3
    });
    addRun(2012, 7);   // lines never stored
    const mz::report::Page june = print(obrazecPlReport, 2012, 6).pages.at(0);
    const mz::report::Page july = print(obrazecPlReport, 2012, 7).pages.at(0);
    const QStringList june4 = {"1.234.567,89", "100,00", "-200,50", "77,01"};
    for (int i = 0; i < 4; ++i) {
        const QString label = obrazecPlLines()[i].texts[0].text;
        EXPECT_EQ(lineOf(june, label), QStringList{june4[i]}) << label.toStdString();
        // Zeros are written out on this form, where Obrazec 3 leaves its cells blank.
        EXPECT_EQ(lineOf(july, label), QStringList{"0,00"}) << label.toStdString();
    }
    EXPECT_EQ(lineOf(june, kLine4), QStringList{"77,01"});
}

TEST_F(FormPages, ObrazecPlHeaderAndFooter)
{
    PODJETJE cfg;
    ASSERT_TRUE(store->fetchFirst(cfg, mz::Where()));
    // The account is 31 characters long with its blanks, and the check below keeps it so if the
    // text is edited. Printing it whole is the point of the test.
    cfg.RACUN1 = QStringLiteral("SI56 0201 0001 2345 641 ABCDEFG");
    ASSERT_EQ(cfg.RACUN1.size(), 31);
    // Not a number, so the form prints the code as 0000 while the town beside it still comes from
    // the row.
    cfg.SIFRAPOSTA = QStringLiteral("SI-1000");
    store->put(cfg);
    addRun(2012, 6);
    // Printed on 10 January 2013 for a run paid on 5 July 2012.
    const mz::report::Page p = print(obrazecPlReport, 2012, 6, QDate(2013, 1, 10)).pages.at(0);
    EXPECT_EQ(lineOf(p, QStringLiteral("Transakcijski račun:")), QStringList{"SI56 0201 0001 2345 641 ABCDEFG"});   // whole
    // The date of payment is the 5 July that addRun() gives each run. The footer has the day of
    // printing instead, so the two cannot be taken for one another.
    EXPECT_EQ(lineOf(p, QStringLiteral("Datum izplačila:")), QStringList{"05.07.2012"});
    // This is the text stored in the run, not a name made from the number of the month.
    EXPECT_EQ(lineOf(p, QStringLiteral("Izplačilo plač za mesec:")), QStringList{"junij 2012"});
    EXPECT_EQ(lineOf(p, QStringLiteral("Število zaposlenih:")), QStringList{"3"});
    EXPECT_EQ(lineOf(p, QStringLiteral("Tržaška cesta 12")), QStringList());
    EXPECT_EQ(textsAt(p, 10 + 41, 10 + 49), QStringList{"0000"});
    EXPECT_EQ(textsAt(p, 10 + 51, 10 + 49), QStringList{"Ljubljana"});
    // The footer stands at 190 mm: the place and the day of printing.
    EXPECT_EQ(textsAt(p, 10 + 2, 190 + 60), QStringList{"Ljubljana, 10.01.2013"});
    // Another day than the one printed above, to show that the date follows the argument.
    EXPECT_EQ(placeOfIssue(cfg, QDate(2013, 1, 11)), QStringLiteral("Ljubljana, 11.01.2013"));
}

TEST_F(FormPages, WithoutAPlaceTypedTheFormsNameThePostOfficesTown)
{
    PODJETJE cfg;
    ASSERT_TRUE(store->fetchFirst(cfg, mz::Where()));
    cfg.NASELJE = QString();   // the company's postal code 1000 is Ljubljana's
    store->put(cfg);
    addRun(2012, 6);
    for (const formstest::Maker make : {obrazecPlReport, obrazec3Report, obrazec1Report, obrazec1ZReport}) {
        // All texts are joined with a bar between them, so the town is found inside a longer
        // address line but never put together from two neighbouring texts.
        const QStringList texts = print(make, 2012, 6).pages.at(0).texts();
        EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("Ljubljana"))) << texts.join(u'|').toStdString();
    }
    const QStringList pl = print(obrazecPlReport, 2012, 6).pages.at(0).texts();
    // The footer's place of issue falls back on the post office too, not just the address.
    EXPECT_TRUE(pl.contains(QStringLiteral("Ljubljana, 10.01.2013")));
}

TEST_F(FormPages, CurrencyFollowsTheRunsYear)
{
    struct Case {
        int year;
        const char *pl, *o3;
    };
    // The change falls between 2006 and 2007, so both years stand in the table with one further
    // out on each side.
    const Case cases[] = {{2005, "Znesek v SIT", "zneski v SIT"},
                          {2006, "Znesek v SIT", "zneski v SIT"},
                          {2007, "Znesek v EUR", "zneski v EUR"},
                          {2012, "Znesek v EUR", "zneski v EUR"}};
    for (const Case &c : cases) {
        addRun(c.year, 12);
        EXPECT_EQ(print(obrazecPlReport, c.year, 12).pages.at(0).find(c.pl).size(), 1u) << c.year;
        EXPECT_EQ(print(obrazec3Report, c.year, 12).pages.at(0).find(c.o3).size(), 1u) << c.year;
    }
}

TEST_F(FormPages, Obrazec3EveryLineAtItsRowFromItsField)
{
    // Line n holds n × 1.111,11: a field wired to the wrong line shows at once.
    const QList<FormLine> &lines = obrazec3Lines();
    ASSERT_EQ(lines.size(), 9);
    addRun(2012, 13, [&](PLACA &p) {
        for (int i = 0; i < lines.size(); ++i)
            p.*lines[i].field = fixtures::dec("1111.11") * mz::Decimal(i + 1);
        p.AOP05 = fixtures::dec("9.99");   // not (line 3 + line 4) / line 2: printed as stored
    });
    const mz::report::Page p = print(obrazec3Report, 2012, 13).pages.at(0);
    const QStringList values = {"1.111,11", "2.222,22", "3.333,33", "4.444,44", "9,99",
                                "6.666,66", "7.777,77", "8.888,88", "9.999,99"};
    for (int i = 0; i < lines.size(); ++i) {
        const FormLine &l = lines[i];
        SCOPED_TRACE(l.texts[0].text.toStdString());
        EXPECT_EQ(l.number, QStringLiteral("%1.").arg(i + 1));
        EXPECT_EQ(l.aop.trimmed(), QStringLiteral("0 0 %1").arg(i + 1));
        // The columns of the form are 6 for the number, 12 for the text, 118 for the code and 131
        // for the value.
        EXPECT_EQ(textsAt(p, 10 + 118, 10 + l.aopRow), QStringList{l.aop});
        EXPECT_EQ(textsAt(p, 10 + 131, 10 + l.valueRow), QStringList{values[i]});
        EXPECT_EQ(textsAt(p, 10 + 6, 10 + l.numberRow), QStringList{l.number});
        // A label may run over several rows, each with its own height on the page.
        for (const TextRow &t : l.texts)
            EXPECT_EQ(textsAt(p, 10 + 12, 10 + t.y), QStringList{t.text});
    }
    EXPECT_EQ(p.find(QStringLiteral("Zaporedna številka izplačila regresa ( od 1 -12 )")).size(), 1u);
    // The run is month 13, yet the form names June, because it prints the month text stored in the
    // run.
    EXPECT_EQ(p.find(QStringLiteral("junij 2012")).size(), 1u);
}

TEST_F(FormPages, Obrazec3AllZeroLeavesTheValueCellsEmpty)
{
    addRun(2012, 13);
    const mz::report::Page p = print(obrazec3Report, 2012, 13).pages.at(0);
    for (const FormLine &l : obrazec3Lines()) {
        // One empty text stands for a cell that is there but blank. The code beside it is still
        // printed.
        EXPECT_EQ(textsAt(p, 10 + 131, 10 + l.valueRow), QStringList{QString()}) << l.aop.toStdString();
        EXPECT_EQ(textsAt(p, 10 + 118, 10 + l.aopRow), QStringList{l.aop});
    }
}

TEST_F(FormPages, BothFormsAsPdf)
{
    nameWithDiacritics();
    // The amounts agree with each other as on a real form: 4521.30 - 512.40 - 998.21 = 3010.69,
    // and 3 times 692.00 is 2076.00. The count 3 is printed with cents, as 3,00.
    addRun(2012, 6, [](PLACA &p) {
        p.OBR_PL1 = fixtures::dec("4521.30");
        p.OBR_PL2 = fixtures::dec("512.40");
        p.OBR_PL3 = fixtures::dec("998.21");
        p.OBR_PL4 = fixtures::dec("3010.69");
        p.AOP01 = fixtures::dec("692.00");
        p.AOP02 = fixtures::dec("3");
        p.AOP03 = fixtures::dec("2076.00");
    });
    const FormRun run{2012, 6, fixtures::kCompany, QDate(2013, 1, 10)};
    auto pl = obrazecPlReport(store->path(), run);
    const QString plText = runprintstest::pdfText(*pl, path("obrpl.pdf"), QStringLiteral("R_Obrazec_PL_stran1"));
    for (const char *t : {"OBR-PL", "OBRAČUN PLAČ", "Kovinarstvo Čebašek Žužemberk d.o.o.", "Znesek v EUR", "4.521,30",
                          "3.010,69", "Neto plača (1 - 2 - 3)", "Ljubljana, 10.01.2013", "Odgovorna oseba"})
        EXPECT_TRUE(plText.contains(QString::fromUtf8(t))) << t << "\n" << plText.toStdString();
    auto o3 = obrazec3Report(store->path(), run);
    const QString o3Text = runprintstest::pdfText(*o3, path("obr3.pdf"), QStringLiteral("R_Obrezec_3_stran1"));
    for (const char *t : {"OBRAZEC 3", "IZPLAČILO REGRESA ZA LETNI DOPUST", "Kovinarstvo Čebašek Žužemberk d.o.o.",
                          "Tržaška cesta 12, 1000", "692,00", "2.076,00", "3,00", "009", "zneski v EUR",
                          "Podpis odgovorne osebe:"})
        EXPECT_TRUE(o3Text.contains(QString::fromUtf8(t))) << t << "\n" << o3Text.toStdString();
}

} // namespace
