// The printed REK-1 on the page model: tolar runs of 2006 printed in euros, the
// contribution lines on the lines of the form the e-filing file puts them on, blanks and
// totals, a run refused for a contribution no line takes, a management run, the fixed
// section VII, the layout before 2006; both layouts of the pay-slip month as PDFs; and
// the generated month's runs printed line for line and figure for figure as their files
// file them.

#include "fixtures/generated_month.h"
#include "fixtures/report_text.h"
#include "payslips/payslip_fixture.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "return_fixture.h"
#include "taxreturns/efiling/rek1.h"
#include "taxreturns/efiling/written_file.h"
#include "taxreturns/print/rek1.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using mz::report::Document;
using mz::report::Page;
using returntest::count;
using returntest::dec;
using returntest::lineOf;
using taxreturns::print::readRek1;
using taxreturns::print::Rek1Layout;

namespace {

// Checks the printed form against stored runs and against the e-filing file made from the same
// runs. The first fixture stores a run's header and contribution rows by hand, reads them as a
// form and prints it to a page model, where tests find figures by the label of their line. Another
// prints a month built by the pay-slip run to PDF in both layouts. The last exports a generated
// month to XML, prints the same run and compares the two figure by figure. A run must be stored
// before it is read, and one with a contribution that fits no line yields a refusal instead of
// pages.
class Rek1Pages : public returntest::Company {
protected:
    // Returns the header without storing it, so a test can change fields first and add it itself.
    // The amounts are multiples of 239.64: 239640.00 is 1000 euros, 47928.00 is 200, 23964.00 is
    // 100 and 2396.40 is 10.
    PLACA run(int year, int month)
    {
        PLACA p;
        p.LETO = year;
        p.MESEC = quint8(month);
        p.TIP = 1;
        p.REK1_001 = QStringLiteral("Kovinar d.o.o.");
        p.REK1_013 = 4;
        p.REK1_015 = dec("23964.00");
        p.REK1_101 = dec("239640.00");
        p.REK1_406 = dec("47928.00");
        p.REK1_801 = dec("2396.40");
        p.REK1_801_STEVILO = 3;
        return p;
    }
    // Stores one contribution row of a run. Side "2" is the worker's and "1" the employer's;
    // together with the code and the flags in the contribution list it decides the line of the
    // form. Calculated and payable are separate so that a test can tell the two columns apart.
    void contribution(int year, int month, const char *side, qint16 code, const char *name, const char *rate,
                      const char *calculated, const char *payable)
    {
        POSTAVKEREK r;
        r.LETO = year;
        r.MESEC = quint8(month);
        r.TIP = QString::fromLatin1(side);
        r.SIFRA = code;
        r.NAZIV = QString::fromUtf8(name);
        r.PROCENT = dec(rate);
        r.TRANSRACUN = QStringLiteral("SI56 0110 0888 0000 123");
        r.ZNESEKOBRAC = dec(calculated);
        r.ZNESEKPLACILO = dec(payable);
        store->add(r);
    }
    Document print(int year, int month, Rek1Layout layout = Rek1Layout::Current)
    {
        // Page size and margins belong to the layout, so the writer is set up from the same layout
        // the form is read and printed with.
        const auto info = taxreturns::print::rek1Info(layout);
        mz::report::BandWriter w(info.page, info.margins);
        const auto form = readRek1(*store, year, month, fixtures::kCompany, layout);
        // Recorded without stopping, since a function returning a document cannot use ASSERT; the
        // check below keeps an empty form from being dereferenced.
        EXPECT_TRUE(form.has_value());
        if (form)
            taxreturns::print::printRek1(w, *form, layout);
        return w.finish();
    }
};

TEST_F(Rek1Pages, TolarRunsOf2006FromDecemberPrintInEuros)
{
    // Only December 2006 and run 13 of that year are converted. The neighbours, November 2006 and
    // January 2007, carry the same stored figures and must print them unchanged.
    const struct { int year, month; bool euros; } cases[] = {
        {2006, 11, false}, {2006, 12, true}, {2006, 13, true}, {2007, 1, false},
    };
    for (const auto &c : cases) {
        PLACA p = run(c.year, c.month);
        store->add(p);
        // Calculated and payable differ, 200 and 100 euros after conversion, so swapped columns
        // would be noticed.
        contribution(c.year, c.month, "2", 301, "Zdravstveno zavarovanje", "6.360", "47928.00", "23964.00");
        // Printed twice from the same store: had the first printing written its euros back, the
        // second would divide them again and show 4,17 in place of 1.000,00.
        for (int twice = 0; twice < 2; ++twice) {
            const Document d = print(c.year, c.month);
            ASSERT_EQ(d.pageCount(), 2) << c.year << "/" << c.month;
            const Page &one = d.pages[0], &two = d.pages[1];
            // Takes both outcomes, the converted and the stored one, and picks by the case. The
            // texts beside a label are joined with a bar, so a missing or additional column fails
            // as well.
            const auto expect = [&](const Page &page, const char *label, const char *euros, const char *stored) {
                EXPECT_EQ(lineOf(page, QString::fromUtf8(label)).join('|'),
                          QString::fromUtf8(c.euros ? euros : stored))
                    << label << " " << c.year << "/" << c.month;
            };
            expect(one, "101 Plača in nadomestila plače", "1.000,00", "239.640,00");
            expect(one, "406 SKUPAJ:", "200,00", "47.928,00");
            expect(one, "015 Neto izplačilo:", "100,00", "23.964,00");
            // A head count stands among the amounts but is no money, so both outcomes are the
            // same.
            expect(one, "013 Število zaposlenih-rezidentov:", "4", "4");
            // The count of 3 stays and only the amount beside it is converted, 2396.40 / 239.64 =
            // 10.
            expect(two, "801  Prispevek za obvezno dodatno pokojninsko zavarovanje", "3|10,00", "3|2.396,40");
            expect(two, "501", "Zdravstveno zavarovanje|6,360%|SI56 0110 0888 0000 123|200,00|100,00",
                   "Zdravstveno zavarovanje|6,360%|SI56 0110 0888 0000 123|47.928,00|23.964,00");
            expect(two, "507  SKUPAJ", "200,00|100,00", "47.928,00|23.964,00");
        }
        // The store keeps the tolars.
        PLACA stored;
        // Year and month are the key's fields and must be set before the fetch, which fills in the
        // rest of the row.
        stored.LETO = c.year;
        stored.MESEC = quint8(c.month);
        ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, stored));
        EXPECT_EQ(stored.REK1_101, dec("239640.00"));
    }
}

TEST_F(Rek1Pages, ContributionLinesStandOnTheLinesOfTheFormTheFileFilesThemOn)
{
    // 305 charged only on the unpaid difference and 306 only on unpaid absence are borne
    // by the employer: the pay-slip run keeps them on the employer's side, an earlier
    // run kept 306 on the worker's; both are the form's 505 and 506, among the 50x lines.
    const struct { qint16 code; quint8 onDifference, onAbsence; } flagged[] = {{305, 1, 0}, {306, 0, 1}};
    for (const auto &f : flagged) {
        // The list entry carries the flags that send a code to the 50x lines, here one flag per
        // code. Its side is "2" although the run's rows below are partly booked on side "1", so
        // the flags have to win over the row's side.
        PRISPEVKI pri;
        pri.SIFRA = f.code;
        pri.TIP = QStringLiteral("2");
        pri.NAZIV = QStringLiteral("Prispevek %1").arg(f.code);
        pri.NEIZPLACANARAZLIKA = f.onDifference;
        pri.NEPLACANAODSOTNOST = f.onAbsence;
        store->add(pri);
    }
    PLACA p = run(2012, 6);
    // Set to zero explicitly for the last check of this test: a zero amount on the first page
    // prints as 0,00 and is not left blank.
    p.REK1_102 = dec("0");
    p.REK1_012 = QDate(2012, 7, 5);
    store->add(p);
    contribution(2012, 6, "2", 301, "Zdravstveno", "6.360", "100.00", "100.00");
    contribution(2012, 6, "2", 302, "Pokojninsko", "15.500", "243.75", "243.75");
    contribution(2012, 6, "2", 304, "Starševsko", "0.100", "1.58", "1.58");
    // The worker's 306 of 1.00 and the employer's 306 of 4.00 below belong to the same line, which
    // has to add them up to 5.00.
    contribution(2012, 6, "2", 306, "Prispevek 306", "1.000", "1.00", "1.00");
    contribution(2012, 6, "1", 305, "Prispevek 305", "0.500", "5.00", "5.00");
    contribution(2012, 6, "1", 306, "Prispevek 306", "1.000", "4.00", "4.00");
    contribution(2012, 6, "1", 401, "Delodajalec zdravstveno", "6.560", "98.40", "98.40");
    contribution(2012, 6, "1", 403, "Delodajalec zaposlovanje", "0.060", "0.90", "0.90");
    contribution(2012, 6, "1", 405, "Poškodbe", "0.530", "7.95", "7.95");
    contribution(2012, 6, "1", 250, "Brez zneska", "0", "0", "0");   // no line, nothing to print
    const auto form = readRek1(*store, 2012, 6, fixtures::kCompany, Rek1Layout::Current);
    ASSERT_TRUE(form.has_value());
    // The 250 has no line but also no amount, so it is no reason to refuse the run. The same code
    // with an amount is refused in the next test.
    EXPECT_EQ(form->refusal, "");
    const Document d = print(2012, 6);
    ASSERT_EQ(d.pageCount(), 2);
    const Page &two = d.pages[1];
    const struct { const char *line, *name, *calculated; } lines[] = {
        {"501", "Zdravstveno", "100,00"},   {"502", "Pokojninsko", "243,75"},
        {"504", "Starševsko", "1,58"},      {"505", "Prispevek 305", "5,00"},
        {"506", "Prispevek 306", "5,00"},   // both sides' 306 on one line
        {"601", "Delodajalec zdravstveno", "98,40"}, {"603", "Delodajalec zaposlovanje", "0,90"},
        {"605", "Poškodbe", "7,95"},
    };
    for (const auto &l : lines) {
        const QStringList printed = lineOf(two, QString::fromLatin1(l.line));
        // The five texts are name, rate, account, calculated and payable amount. The size is
        // asserted because the indexes below would otherwise run past the end of a shorter list.
        ASSERT_EQ(printed.size(), 5) << l.line << ": " << printed.join('|').toStdString();
        EXPECT_EQ(printed[0], QString::fromUtf8(l.name)) << l.line;
        EXPECT_EQ(printed[3], QString::fromUtf8(l.calculated)) << l.line;
        EXPECT_EQ(printed[4], QString::fromUtf8(l.calculated)) << l.line;
        // The number stands once on the page, so the two 306 rows were merged and not printed one
        // under the other.
        EXPECT_EQ(count(two, QString::fromLatin1(l.line)), 1) << l.line;
    }
    // No line of the form is made up for a contribution the form has no line for, and
    // the 50x lines hold the employer's 305 and 306.
    for (const char *none : {"503", "507", "602", "604", "606", "607"})
        EXPECT_EQ(count(two, QString::fromLatin1(none)), 0) << none;
    // Searched by part of the text, so the zero contribution is found missing even if its name
    // were printed inside a longer one.
    EXPECT_EQ(two.findContaining(QStringLiteral("Brez zneska")).size(), 0u);
    // 100.00 + 243.75 + 1.58 + 5.00 + 5.00 = 355.33, with the employer's 305 and 306 counted here.
    EXPECT_EQ(lineOf(two, "507  SKUPAJ"), QStringList({"355,33", "355,33"}));
    // 98.40 + 0.90 + 7.95 = 107.25; the employer's 305 and 306 are not counted a second time.
    EXPECT_EQ(lineOf(two, "607  SKUPAJ"), QStringList({"107,25", "107,25"}));
    // The payment date with its day and month of two digits, as every date prints.
    EXPECT_EQ(lineOf(d.pages[0], QStringLiteral("012 Datum izplačila:")).value(0), QStringLiteral("05.07.2012"));
    // A zero amount of the first page prints.
    EXPECT_EQ(lineOf(d.pages[0], QString::fromUtf8("102 Plača in nadomestila plače - detaširani delavci - odhodki, od "
                                                   "katerih se izračuna, odtegne in plača davčni odtegljaj")),
              QStringList{"0,00"});
}

TEST_F(Rek1Pages, ARunWithAContributionNoLineTakesIsNotPrinted)
{
    // As the e-filing export refuses it, with the same reason: the form is signed as
    // true and complete, and no line of it is invented for the amount.
    PRISPEVKI both;
    // One code with both flags set. With just one of them the contribution has a line, as the
    // previous test shows; with both it fits neither case and the run is refused.
    both.SIFRA = 306;
    both.TIP = QStringLiteral("2");
    both.NAZIV = QStringLiteral("Prispevek 306");
    both.NEIZPLACANARAZLIKA = 1;
    both.NEPLACANAODSOTNOST = 1;
    store->add(both);
    // The last column is how the reason names the contribution: the code alone when the
    // contribution list has no entry for it, the code with the list's name when it has one.
    const struct { const char *what, *side; qint16 code; const char *named; } cases[] = {
        {"an employer's contribution coded below 300", "1", 250, "250"},
        {"a contribution of neither side", "0", 501, "501"},
        {"306 charged on both the unpaid difference and absence", "1", 306, "306 (Prispevek 306)"},
    };
    // Every case gets a month of its own, so the contribution that spoils one run cannot reach the
    // next.
    int month = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PLACA p = run(2012, month);
        store->add(p);
        // An ordinary contribution goes in beside the odd one: a single row without a line is
        // enough to refuse the whole run.
        contribution(2012, month, "2", 301, "Zdravstveno", "6.360", "100.00", "100.00");
        contribution(2012, month, c.side, c.code, "Nima vrstice", "0.700", "26.10", "26.10");
        // Built by the e-filing side's own function, which ties the printed refusal to the wording
        // of the export.
        const QString reason =
            taxreturns::efiling::untakenContributionsReason({QString::fromLatin1(c.named)});
        const auto form = readRek1(*store, 2012, month, fixtures::kCompany, Rek1Layout::Current);
        // A refused run still reads as a form, with its refusal filled in; an empty optional means
        // that there is no run at all.
        ASSERT_TRUE(form.has_value());
        EXPECT_EQ(form->refusal, reason);
        EXPECT_EQ(taxreturns::print::rek1Refusal(*store, 2012, month), taxreturns::print::rek1RefusalText(reason));
        // The refusal does not depend on the layout. The job ends as Empty with the text in
        // refusal() and nothing in error(), so a caller has to ask for the refusal to tell this
        // from a month without a run.
        for (Rek1Layout layout : {Rek1Layout::Current, Rek1Layout::Before2006}) {
            taxreturns::print::R_Rek_1 job(store->path(), 2012, month, fixtures::kCompany, layout);
            const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, dir.filePath("rek1.pdf")});
            EXPECT_EQ(result.status, mz::report::RunResult::Status::Empty);
            EXPECT_EQ(job.refusal(), taxreturns::print::rek1RefusalText(reason));
            EXPECT_EQ(job.error(), "");
        }
        ++month;
    }
    // A run whose contributions all have their lines prints.
    PLACA p = run(2012, 9);
    store->add(p);
    contribution(2012, 9, "2", 301, "Zdravstveno", "6.360", "100.00", "100.00");
    EXPECT_EQ(taxreturns::print::rek1Refusal(*store, 2012, 9), "");
    // An empty answer also comes back for a month without a run, so it does not prove that there
    // is something to print.
    EXPECT_EQ(taxreturns::print::rek1Refusal(*store, 2012, 10), "");   // no run
}

TEST_F(Rek1Pages, ManagementRunPrintsItsLinesAndTheContributionItFiles)
{
    // This run has a header and no contribution rows at all; whatever the second page shows must
    // come from the header or the contribution list.
    PLACA p;
    p.LETO = 2012;
    p.MESEC = 51;
    p.TIP = 5;
    p.REK1_108 = dec("150.00");
    p.REK1_111 = dec("2000.00");
    p.REK1_201 = dec("2150.00");
    p.REK1_401 = dec("537.50");
    p.REK1_406 = dec("537.50");
    // Deliberately not 8.850 % of 2150.00, which would be about 190.28: the printed amount has to
    // be the stored one and not one worked out from the rate.
    p.REK1_606 = dec("99.99");
    store->add(p);
    // The list entry supplies the name, rate and account that the header lacks. Its code is 406,
    // while the line it prints on is 606.
    PRISPEVKI pri;
    pri.SIFRA = 406;
    pri.TIP = QStringLiteral("1");
    pri.NAZIV = QStringLiteral("Prispevek poslovodnih oseb");
    pri.PROCENT = dec("8.850");
    pri.TRANSRACUN = QStringLiteral("SI56 0110 0888 3000 073");
    store->add(pri);
    const Document d = print(2012, 51);
    ASSERT_EQ(d.pageCount(), 2);
    const Page &one = d.pages[0], &two = d.pages[1];
    EXPECT_EQ(lineOf(one, "108 Bonitete"), QStringList{"150,00"});
    EXPECT_EQ(lineOf(one, "201  - glavni delodajalec"), QStringList{"2.150,00"});
    EXPECT_EQ(lineOf(one, "401 glavni delodajalec"), QStringList{"537,50"});
    EXPECT_EQ(lineOf(one, "406 SKUPAJ:"), QStringList{"537,50"});
    EXPECT_EQ(count(two, "V. PRISPEVKI ZA SOCIALNO VARNOST DELOJEMALCEV"), 1);
    EXPECT_EQ(count(two, "VI. OBRAČUN PRISPEVKOV DELODAJALCEV ZA SOCIALNO VARNOST"), 1);
    // No worker's contributions: the total's label prints with two blank amounts beside it, not
    // with zeros.
    EXPECT_EQ(lineOf(two, "507  SKUPAJ"), QStringList({"", ""}));
    // Its one employer's contribution, stored in its header, on line 606 as its file
    // files it (the list's 406: name, rate and account), calculated as paid.
    EXPECT_EQ(lineOf(two, "606"), QStringList({"Prispevek poslovodnih oseb", "8,850%", "SI56 0110 0888 3000 073",
                                               "99,99", "99,99"}));
    EXPECT_EQ(lineOf(two, "607  SKUPAJ"), QStringList({"99,99", "99,99"}));
    // Section VII is the same fixed block for every run.
    EXPECT_EQ(lineOf(two, "701 od 12 na 14 mesecev"), QStringList({"4,20%", "01100-2001385998"}));
    EXPECT_EQ(lineOf(two, "705 od 12 na 18 mesecev"), QStringList({"12,60%", "01100-2001385998"}));
    EXPECT_EQ(count(two, "01100-2001385998"), 5);
    // Unlike the blank totals above, this one has no texts at all beside its label.
    EXPECT_EQ(lineOf(two, "706 SKUPAJ:"), QStringList{});
}

TEST_F(Rek1Pages, LayoutBefore2006InWholeUnitsWithoutConversion)
{
    // December 2006 is a month the current layout converts to euros; here the tolars must stay as
    // stored.
    PLACA p = run(2006, 12);
    // Fractions on either side of a half: 12.40 prints as 12 and 47928.49 as 47.928, while the
    // 1234.50 below goes up to 1.235.
    p.REK1_117 = dec("12.40");
    p.REK1_405 = dec("47928.49");
    p.REK1_406 = dec("11111.00");
    store->add(p);
    contribution(2006, 12, "2", 301, "Zdravstveno", "6.360", "1234.50", "1234.50");
    // Rounds to nothing in whole units: the line keeps its name, rate and account, but both
    // amounts are blank.
    contribution(2006, 12, "2", 302, "Majhen", "0.010", "0.40", "0.40");
    const Document d = print(2006, 12, Rek1Layout::Before2006);
    ASSERT_EQ(d.pageCount(), 2);
    const Page &one = d.pages[0], &two = d.pages[1];
    EXPECT_EQ(lineOf(one, "101 Plača in nadomestila plače"), QStringList{"239.640"});
    EXPECT_EQ(lineOf(one, "117   h) druge bonitete"), QStringList{"12"});
    EXPECT_EQ(lineOf(one, "405 SKUPAJ:"), QStringList{"47.928"});
    EXPECT_EQ(one.findContaining(QStringLiteral("11.111")).size(), 0u);
    // The net payment is the exception on this page and keeps its two decimals.
    EXPECT_EQ(lineOf(one, "015 Neto izplačilo:"), QStringList{"23.964,00"});
    EXPECT_EQ(count(one, "zneski v SIT"), 1);
    EXPECT_EQ(lineOf(two, "501"), QStringList({"Zdravstveno", "6,360%", "SI56 0110 0888 0000 123", "1.235", "1.235"}));
    EXPECT_EQ(lineOf(two, "502"), QStringList({"Majhen", "0,010%", "SI56 0110 0888 0000 123", "", ""}));
    EXPECT_EQ(lineOf(two, "507  SKUPAJ"), QStringList({"1.235", "1.235"}));
}

TEST_F(Rek1Pages, NoRunNoPagesAndNoCompanyABlankBox)
{
    // Without a run there is no form, and the job for that month ends as Empty.
    EXPECT_FALSE(readRek1(*store, 2012, 7, fixtures::kCompany, Rek1Layout::Current).has_value());
    taxreturns::print::R_Rek_1 none(store->path(), 2012, 7, fixtures::kCompany);
    const auto result = mz::report::runReport(none, {mz::report::Destination::Pdf, dir.filePath("prazno.pdf")});
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Empty);

    // The officer's code is kept in the company's row, not in the run, so it is set there.
    // Fetching first keeps the row's other fields when it is put back.
    PODJETJE cfg;
    cfg.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, cfg));
    cfg.SIFRAUSLUZBENCAREK1 = QStringLiteral("UR-77");
    store->put(cfg);
    PLACA p = run(2012, 6);
    store->add(p);
    EXPECT_EQ(readRek1(*store, 2012, 6, fixtures::kCompany, Rek1Layout::Current)->officerCode, "UR-77");
    // With the company's row gone the run can still be read, and the code comes back empty.
    store->remove(cfg);
    EXPECT_EQ(readRek1(*store, 2012, 6, fixtures::kCompany, Rek1Layout::Current)->officerCode, "");
}

// The June run of the test company, built by the pay-slip run, printed on both layouts.
class PrintedRek1 : public payslipstest::Month {};

TEST_F(PrintedRek1, PdfsOfBothLayouts)
{
    // The pay-slip run has to finish first, as it writes the contribution rows read below.
    ASSERT_EQ(run(), payslips::PayslipRun::Done);
    POSTAVKEREK por;
    // Takes the first of the month's worker-side contributions, whichever it is, and gives it an
    // account and a name with č, š and ž. Both are then looked for in each PDF.
    mz::Cursor c = store->read(POSTAVKEREK::KEY_LETOMESECTIPID,
                               mz::Where().eq("LETO", payslipstest::kYear).eq("MESEC", payslipstest::kMonth).eq("TIP", "2"));
    ASSERT_TRUE(c.next(por));
    por.TRANSRACUN = QStringLiteral("SI56 0110 0888 0000 123");
    por.NAZIV = QStringLiteral("Prispevek za zaposlovanje čšž");
    store->put(por);

    for (Rek1Layout layout : {Rek1Layout::Current, Rek1Layout::Before2006}) {
        const bool current = layout == Rek1Layout::Current;
        taxreturns::print::R_Rek_1 job(store->path(), payslipstest::kYear, payslipstest::kMonth, fixtures::kCompany,
                                       layout);
        const QString pdf = dir.filePath(current ? "rek1.pdf" : "rek1_2006.pdf");
        const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
        ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
        // Both layouts fill two pages, which the picture of page 2 further down relies on.
        EXPECT_EQ(result.pages, 2);
        // Runs of blanks come back from the PDF as one.
        const QString text = fixtures::pdfText(pdf).simplified();
        for (const char *t : {"Obrazec REK-1", "Obračun davčnih odtegljajev", "507 SKUPAJ", "607 SKUPAJ",
                              "SI56 0110 0888 0000 123", "Prispevek za zaposlovanje čšž", "Žig in podpis odgovorne osebe"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
        // The currency note tells the layouts apart in the PDF, so a job that ignored its layout
        // would fail here.
        EXPECT_TRUE(text.contains(current ? QStringLiteral("zneski v EUR z centi") : QStringLiteral("zneski v SIT")));
        const QString name = current ? QStringLiteral("R_Rek_1") : QStringLiteral("R_Rek_1_2006");
        EXPECT_TRUE(returntest::leavePng(pdf, name + QStringLiteral("_stran1")));
        EXPECT_TRUE(returntest::leavePng(pdf, name + QStringLiteral("_stran2"), 2));
    }
}

} // namespace

namespace {

// The generated month's company without the contributions no line of the form takes:
// June (with the 305 on the unpaid difference and the 306 on unpaid absence the employer
// bears) and the holiday allowance after it.
class PrintedAsFiled : public fixtures::CompanyTest {
protected:
    // The order matters: the company first, then June, then the holiday allowance that follows it.
    // The wrappers are needed because a failed ASSERT inside a helper leaves only the helper;
    // without them the tests would go on with a half-built month.
    void SetUp() override
    {
        fixtures::addGeneratedMonthCompany(*this, false);
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedJune(*this));
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedHolidayRun(*this));
    }
};

TEST_F(PrintedAsFiled, EveryPrintedContributionLineAndTotalIsTheFilesLine)
{
    for (const data::Period period : {fixtures::kGeneratedJune, fixtures::kGeneratedHoliday}) {
        SCOPED_TRACE(period.storedMonth());
        taxreturns::efiling::Rek1File file(period.year, period.storedMonth());
        // Both rounds write the same file name. The export's clerk agrees to replace it, so the
        // second round reads its own run and not June's.
        ASSERT_EQ(efilingtest::exportInto(*this, file, "REK1.XML").outcome,
                  taxreturns::efiling::ExportResult::Written);
        const auto filed = efilingtest::parsed(efilingtest::written(*this, "REK1.XML"));
        // Turns an element's text into the form's notation, so that file and page are compared as
        // printed text.
        const auto shown = [&](const QString &element) {
            return mz::Decimal::parse(filed.value(element).trimmed()).toDisplay(2, true);
        };

        const auto info = taxreturns::print::rek1Info(Rek1Layout::Current);
        mz::report::BandWriter w(info.page, info.margins);
        const auto form = readRek1(*store, period.year, period.storedMonth(), fixtures::kCompany, Rek1Layout::Current);
        ASSERT_TRUE(form.has_value());
        taxreturns::print::printRek1(w, *form, Rek1Layout::Current);
        const Document d = w.finish();
        ASSERT_EQ(d.pageCount(), 2);
        const Page &two = d.pages[1];

        // Each line of the form: printed under its number with the file's amounts when
        // the file has it, not at all when it has not.
        int printedLines = 0;
        // Covers 501 to 506 and 601 to 606, twelve possible lines; the totals 507 and 607 are
        // checked after the loop.
        for (const int base : {500, 600}) {
            for (int line = base + 1; line <= base + 6; ++line) {
                const QString number = QString::number(line);
                const QString e = QStringLiteral("F%1").arg(line);
                // The payable element, the one ending in Z, decides whether the file has the line.
                // One it leaves out must not appear on the page even as a bare number.
                if (!filed.contains(e + QLatin1Char('Z'))) {
                    EXPECT_EQ(count(two, number), 0) << line;
                    continue;
                }
                ++printedLines;
                const QStringList printed = lineOf(two, number);
                ASSERT_EQ(printed.size(), 5) << line << ": " << printed.join('|').toStdString();
                EXPECT_EQ(printed[3], shown(e + QLatin1Char('O'))) << line;
                EXPECT_EQ(printed[4], shown(e + QLatin1Char('Z'))) << line;
                // Rates print with three decimals and a percent sign, for example 6,360%.
                EXPECT_EQ(printed[1], mz::Decimal::parse(filed.value(e + QLatin1Char('S')).trimmed()).toDisplay(3) +
                                          QLatin1Char('%'))
                    << line;
            }
        }
        // Counts the matching elements a second way. The keys of a multimap come once per entry,
        // so a line filed twice would make this number larger than the lines printed and fail.
        EXPECT_EQ(printedLines, int(std::ranges::count_if(filed.keys(), [](const QString &k) {
                      return QRegularExpression(QStringLiteral("^F[56]0[1-6]Z$")).match(k).hasMatch();
                  })));
        EXPECT_EQ(lineOf(two, "507  SKUPAJ"), QStringList({shown("F507O"), shown("F507Z")}));
        EXPECT_EQ(lineOf(two, "607  SKUPAJ"), QStringList({shown("F607O"), shown("F607Z")}));
        // The employer's 305 and 306 of June print among the 50x lines, as filed.
        if (period == fixtures::kGeneratedJune) {
            // Guards the point of the June case: with both amounts above zero, the comparisons of
            // 505 and 506 were made on real figures.
            EXPECT_GT(mz::Decimal::parse(filed.value("F505Z").trimmed()), mz::Decimal(0));
            EXPECT_GT(mz::Decimal::parse(filed.value("F506Z").trimmed()), mz::Decimal(0));
            EXPECT_EQ(lineOf(two, "505").value(0), "Prispevek 305");
            // Its second page left for the eye.
            taxreturns::print::R_Rek_1 job(store->path(), period.year, period.storedMonth(), fixtures::kCompany);
            const QString pdf = path(QStringLiteral("rek1_junij.pdf"));
            ASSERT_EQ(mz::report::runReport(job, {mz::report::Destination::Pdf, pdf}).status,
                      mz::report::RunResult::Status::Done);
            EXPECT_TRUE(returntest::leavePng(pdf, QStringLiteral("R_Rek_1_generirani_junij_stran2"), 2));
        }
        // At least nine of the twelve lines must have been compared, so a file with hardly any
        // contributions cannot pass unnoticed.
        EXPECT_GT(printedLines, 8);
    }
}

} // namespace

namespace {

// The generated month's tax bases by employer as its pay slips hold them: a worker taxed
// at his flat rate has another main employer.
struct BasesByEmployer {
    // Sums of the slips' tax bases, kept apart by whether this company is the worker's main
    // employer.
    mz::Decimal main, other;
};
// Works the split out from the slips alone, independently of both the file and the form, so the
// two are not merely compared with each other. A slip counts as main when its worker's flat rate
// is zero, and otherwise as other.
BasesByEmployer slipBases(mz::Store &store, data::Period period)
{
    BasesByEmployer b;
    LISTA lis;
    DELAVCI del;
    for (mz::Cursor c = store.read(LISTA::KEY_LETOMESEC, period.rows()); c.next(lis);) {
        // The slip holds just the worker's ID; the flat rate that decides the side is in the
        // worker's row and has to be fetched for every slip.
        del.ID = lis.ID;
        EXPECT_TRUE(store.fetch(DELAVCI::KEY_SIFRA, del));
        (del.DOHODNINAPAVSAL == 0 ? b.main : b.other) += lis.OSNOVADOHODNINA;
    }
    return b;
}

TEST_F(PrintedAsFiled, TheFirstPageStatesThePeriodAndTheBasesByEmployerTheFileFiles)
{
    // The second part is built only here and in the last test, after the June and holiday runs
    // that the fixture's set-up has made.
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    const struct {
        data::Period period;
        const char *month;   // the file's period
    } runs[] = {{fixtures::kGeneratedJune, "06.2012"}, {fixtures::kGeneratedHoliday, "06.2012"},
                {fixtures::kGeneratedSecondPart, "06.2012"}};
    // The three runs are stored under their own month numbers, yet all of them must state June
    // 2012 as their period.
    for (const auto &r : runs) {
        SCOPED_TRACE(r.period.storedMonth());
        taxreturns::efiling::Rek1File file(r.period.year, r.period.storedMonth());
        ASSERT_EQ(efilingtest::exportInto(*this, file, "REK1.XML").outcome,
                  taxreturns::efiling::ExportResult::Written);
        const auto filed = efilingtest::parsed(efilingtest::written(*this, "REK1.XML"));
        const auto amount = [&](const char *element) { return mz::Decimal::parse(filed.value(element).trimmed()); };

        // The bases are split between the employers as the taxes are, in every kind of run:
        // the flat-rate workers' bases on 202 beside their tax on 403.
        const BasesByEmployer slips = slipBases(*store, r.period);
        ASSERT_GT(slips.other, mz::Decimal(0));
        EXPECT_EQ(amount("F201"), slips.main);
        EXPECT_EQ(amount("F202"), slips.other);
        EXPECT_GT(amount("F401Z"), mz::Decimal(0));
        EXPECT_GT(amount("F403Z"), mz::Decimal(0));
        EXPECT_EQ(filed.value("F11_MonthYearStart"), QString::fromLatin1(r.month));

        const auto info = taxreturns::print::rek1Info(Rek1Layout::Current);
        mz::report::BandWriter w(info.page, info.margins);
        const auto form = readRek1(*store, r.period.year, r.period.storedMonth(), fixtures::kCompany, Rek1Layout::Current);
        ASSERT_TRUE(form.has_value());
        taxreturns::print::printRek1(w, *form, Rek1Layout::Current);
        const Document d = w.finish();
        const Page &one = d.pages[0];
        // Returns a list of one, so comparing it with the texts beside a label also checks that no
        // second figure stands there.
        const auto shown = [&](const char *element) { return QStringList{amount(element).toDisplay(2, true)}; };
        EXPECT_EQ(lineOf(one, "201  - glavni delodajalec"), shown("F201"));
        EXPECT_EQ(lineOf(one, "202  - drugi delodajalec"), shown("F202"));
        EXPECT_EQ(lineOf(one, "401 glavni delodajalec"), shown("F401Z"));
        EXPECT_EQ(lineOf(one, "403 drugi delodajalec"), shown("F403Z"));
        // One period, the file's "06.2012" printed as "2012- 6".
        const QStringList period = lineOf(one, QString::fromUtf8("011 Izplačilo:"));   // 013a beside it
        // Asserted before the first text is taken, as indexing an empty list is not allowed.
        ASSERT_FALSE(period.isEmpty());
        const QStringList yearMonth = period[0].split(QLatin1Char('-'));
        ASSERT_EQ(yearMonth.size(), 2) << period[0].toStdString();
        // Brings the printed period into the file's form: "2012- 6" splits into "2012" and " 6",
        // the month is trimmed and padded to "06", and the two are joined as "06.2012".
        EXPECT_EQ(QStringLiteral("%1.%2").arg(yearMonth[1].trimmed().toInt(), 2, 10, QLatin1Char('0')).arg(yearMonth[0]),
                  filed.value("F11_MonthYearStart"));
    }
}

} // namespace

namespace {

// Every amount of the first page stands beside its line's number as the file files it
// (an element the file leaves out, as it does a tax line of nothing, printed as 0,00),
// and so do the counts, the net and the date: in a month with sick pay short of the
// minimum, unpaid absence, benefits and a flat-rate worker, and in both parts of the
// holiday allowance after it.
TEST_F(PrintedAsFiled, EveryFigureOfTheFirstPageIsTheFilesElement)
{
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    for (const data::Period period :
         {fixtures::kGeneratedJune, fixtures::kGeneratedHoliday, fixtures::kGeneratedSecondPart}) {
        SCOPED_TRACE(period.storedMonth());
        taxreturns::efiling::Rek1File file(period.year, period.storedMonth());
        ASSERT_EQ(efilingtest::exportInto(*this, file, "REK1.XML").outcome, taxreturns::efiling::ExportResult::Written);
        const auto filed = efilingtest::parsed(efilingtest::written(*this, "REK1.XML"));
        // The fallback "0" stands in for an element the file leaves out, which makes the expected
        // text 0,00.
        const auto shown = [&](const QString &element) {
            return mz::Decimal::parse(filed.value(element, QStringLiteral("0")).trimmed()).toDisplay(2);
        };

        const auto info = taxreturns::print::rek1Info(Rek1Layout::Current);
        mz::report::BandWriter w(info.page, info.margins);
        const auto form = readRek1(*store, period.year, period.storedMonth(), fixtures::kCompany, Rek1Layout::Current);
        ASSERT_TRUE(form.has_value());
        taxreturns::print::printRek1(w, *form, Rek1Layout::Current);
        const Document d = w.finish();
        const Page &one = d.pages[0];

        // Lines 101 to 406 by the number that begins their label.
        const QRegularExpression numbered(QStringLiteral("^([1-4]\\d\\d) "));
        QSet<int> printed;
        int nonZero = 0;
        for (const auto &item : one.items) {
            // A page holds other kinds of items besides texts; for those the match stays empty and
            // the item is skipped.
            const auto *t = std::get_if<mz::report::TextItem>(&item);
            const QRegularExpressionMatch m = t ? numbered.match(t->text) : QRegularExpressionMatch();
            if (!m.hasMatch())
                continue;
            const int line = m.captured(1).toInt();
            printed << line;
            // From 401 on the file's element carries a Z, as in F401Z; below that it is the bare
            // number, as in F201.
            const QString element = QStringLiteral("F%1").arg(line) + (line >= 401 ? QStringLiteral("Z") : QString());
            const QStringList amount = lineOf(one, t->text);
            // One amount and no more may stand beside the label, so a figure that slipped in from
            // a neighbouring line fails here.
            ASSERT_EQ(amount.size(), 1) << t->text.toStdString();
            EXPECT_EQ(amount[0], shown(element)) << t->text.toStdString();
            nonZero += shown(element) != QStringLiteral("0,00");
        }
        // The loop checks just the lines it meets, so a line missing from the page would go unseen
        // without this count of 33 distinct numbers.
        EXPECT_EQ(printed.size(), 15 + 4 + 8 + 6);
        // Keeps the comparison from passing on a page that is almost all 0,00.
        EXPECT_GE(nonZero, 6);

        // Counts differ from amounts: a zero, or an element the file leaves out, prints as a blank
        // and not as 0.
        const auto countOf = [&](const char *element) {
            const int n = filed.value(QString::fromLatin1(element)).trimmed().toInt();
            return n == 0 ? QStringList{QString()} : QStringList{QString::number(n)};
        };
        EXPECT_EQ(lineOf(one, QString::fromUtf8("013 Število zaposlenih-rezidentov:")),
                  countOf("F13_EmployeesResident"));
        EXPECT_EQ(lineOf(one, QString::fromUtf8("013a Število zaposlenih invalidov:")), countOf("F13a"));
        EXPECT_EQ(lineOf(one, QString::fromUtf8("014 Število zaposlenih-nerezidentov:")),
                  countOf("F14_EmployeesNonResident"));
        EXPECT_EQ(lineOf(one, QString::fromUtf8("015 Neto izplačilo:")),
                  QStringList{mz::Decimal::parse(filed.value("F15_NetPayment").trimmed()).toDisplay(2, true)});
        const QStringList date = lineOf(one, QString::fromUtf8("012 Datum izplačila:"));
        ASSERT_FALSE(date.isEmpty());
        // Compared as dates because the notations differ: the page has 05.07.2012 where the file
        // has 2012-07-05.
        EXPECT_EQ(QDate::fromString(date[0], QStringLiteral("dd.MM.yyyy")),
                  QDate::fromString(filed.value("F12_PaymentDate"), Qt::ISODate));
    }
}

} // namespace
