// The pay-slip report over hand-made slips (the page model, line by line) and over
// the test company's June run (the PDF a clerk gets for the marked slips).

#include "fixtures/report_text.h"
#include "payslips/payslip_fixture.h"
#include "payslips/print/print_fixture.h"
#include "payslips/print/slipreport.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/report/qtenv.h"
#include "platform/report/render.h"
#include "platform/report/textfit.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace payslips::print;
using mz::report::Document;
using mz::report::Page;
using printtest::count;
using printtest::lineOf;

namespace {

// The test company with the hand-made March and holiday-allowance slips.
class SlipPages : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        KODEPLAC benefit;
        benefit.KODA = "000";
        ASSERT_TRUE(store->fetch(KODEPLAC::KEY_KODA, benefit));
        benefit.OPIS = "Boniteta - službeni avto";
        store->put(benefit);
        printtest::addSlips(*store);
    }

    Document print(int month, const QSet<qint32> &marked, SlipSettings settings = {fixtures::kCompany, false})
    {
        R_PlacilneListe job(store->path(), printtest::kYear, month, marked, settings);
        mz::report::BandWriter writer(job.info().page, job.info().margins);
        mz::report::RunControl control;
        job.layout(writer, control);
        EXPECT_TRUE(job.error().isEmpty()) << job.error().toStdString();
        return writer.finish();
    }
    Document march(SlipSettings settings = {fixtures::kCompany, false})
    {
        return print(printtest::kMarch, {fixtures::kWorkerMonthly, fixtures::kWorkerInactive, fixtures::kWorkerHourly},
                     settings);
    }
};

struct Expected {
    const char *label;
    QStringList line;
};

} // namespace

TEST(SlipPeriod, YearSlashAndTheMonthInTwoPositions)
{
    const struct { int year, month; const char *text; } cases[] = {
        {2012, 3, "2012/ 3"}, {2012, 11, "2012/11"}, {812, 1, "0812/ 1"}, {2012, 51, "2012/51"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(periodText(c.year, c.month), QString::fromLatin1(c.text)) << c.year << "/" << c.month;
}

// Each item adds to the slip's totals by the section it prints in: the benefit to the
// contribution base only, 020 and 091 to neither the gross nor the base, an unknown
// code to the gross, 193 to the allowances, the loans to the payout, the pension
// insurance to the company's gross, the tax items to nothing.
TEST(SlipTotals, EachItemAddsWhereItPrints)
{
    Slip s;
    s.lis.NETO = printtest::dec("1000.00");
    s.lis.DAVEKNAPLACE = printtest::dec("10.00");
    const struct { const char *code, *qty, *gross, *net; } items[] = {
        {"001", "160", "1000.00", "0"}, {"000", "0", "200.00", "0"},  {"020", "8", "80.00", "0"},
        {"091", "0", "30.00", "0"},     {"077", "2", "10.00", "0"},   {"193", "0", "0", "5.00"},
        {"071", "20", "0", "82.00"},    {"192", "0", "0", "12.50"},   {"199", "0", "0", "100.00"},
        {"401", "0", "0", "20.00"},     {"195", "0", "900.00", "0"}, {"197", "0", "50.00", "0"},
    };
    for (const auto &i : items) {
        SlipItem item;
        item.row.KODA = i.code;
        item.row.KOLICINA = printtest::dec(i.qty);
        item.row.BRUTO = printtest::dec(i.gross);
        item.row.NETO = printtest::dec(i.net);
        s.items.push_back(item);
    }
    const SlipTotals t = slipTotals(s);
    EXPECT_EQ(mz::Decimal(t.hours), printtest::dec("168"));   // 001 and 020, not the unknown code
    EXPECT_EQ(mz::Decimal(t.grossNoBenefits), printtest::dec("1010.00"));
    EXPECT_EQ(mz::Decimal(t.contributionBase), printtest::dec("1210.00"));
    EXPECT_EQ(mz::Decimal(t.netAfterLoans), printtest::dec("900.00"));
    EXPECT_EQ(mz::Decimal(t.companyAllowances), printtest::dec("87.00"));
    EXPECT_EQ(mz::Decimal(t.allowancesNet), printtest::dec("74.50"));
    EXPECT_EQ(mz::Decimal(t.employerGross), printtest::dec("1020.00"));
    EXPECT_EQ(mz::Decimal(t.payoutTotal), printtest::dec("974.50"));
    EXPECT_EQ(mz::Decimal(t.benefits), printtest::dec("200.00"));
    EXPECT_EQ(mz::Decimal(t.companyGross), printtest::dec("1327.00"));   // 1020 + 87 + 200 + 20
}

// The employee's total is what is withheld and the employer's what the employer pays on
// top; a contribution charged only on unpaid absence or the unpaid difference (the
// employer's, on the employer's side of the slip's lines) is printed apart and adds to
// neither.
TEST(SlipTotals, ContributionTotalsBySideWithTheSpecialOnesApart)
{
    Slip s;
    const struct { qint16 code; const char *side, *rate, *amount; bool special; } lines[] = {
        {301, "2", "6.360", "63.60", false}, {302, "2", "15.500", "155.00", false},
        {401, "1", "6.560", "65.60", false}, {250, "1", "0.700", "7.00", false},
        {306, "1", "1.000", "6.00", true},   {305, "2", "0.500", "0.00", false},
    };
    for (const auto &l : lines) {
        SlipContribution c;
        c.row.SIFRA = l.code;
        c.row.TIP = l.side;
        c.row.PROCENT = printtest::dec(l.rate);
        c.row.ZNESEK = printtest::dec(l.amount);
        c.special = l.special;
        s.contributions.push_back(c);
    }
    const SlipTotals t = slipTotals(s);
    EXPECT_EQ(mz::Decimal(t.employeeAmount), printtest::dec("218.60"));
    EXPECT_EQ(mz::Decimal(t.employeeRate), printtest::dec("21.86"));
    EXPECT_EQ(mz::Decimal(t.employerAmount), printtest::dec("72.60"));
}

TEST_F(SlipPages, EachMarkedSlipOnAPageOfItsOwnInNameOrder)
{
    const Document doc = march();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.title, QStringLiteral("Plačilna lista"));
    const char *names[] = {"Kovač Marija", "Krajnc Marko", "Novak Janez"};
    for (int i = 0; i < 3; ++i) {
        const Page &p = doc.pages[size_t(i)];
        EXPECT_EQ(p.texts().value(0), QStringLiteral("OBRAČUN PLAČE"));
        EXPECT_EQ(count(p, QString::fromUtf8(names[i])), 1) << names[i];
        EXPECT_EQ(count(p, QStringLiteral("Datum izplačila:")), 1);
    }
    // The head's places on the page: 10 mm from the left and the top.
    const Page &p = doc.pages[2];
    const auto period = p.find(QStringLiteral("2012/ 3"));
    ASSERT_EQ(period.size(), 1u);
    EXPECT_DOUBLE_EQ(period.front()->box.left(), 178.0);
    EXPECT_DOUBLE_EQ(period.front()->box.top(), 11.0);
    EXPECT_TRUE(period.front()->font.bold);
    EXPECT_EQ(period.front()->font.family, QStringLiteral("Liberation Sans"));
    const auto worker = p.find(QStringLiteral("Novak Janez"));
    EXPECT_DOUBLE_EQ(worker.front()->box.left(), 117.0);
    EXPECT_DOUBLE_EQ(worker.front()->box.top(), 24.0);
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("Kovinar d.o.o.")).front()->box.top(), 17.0);
}

// A worker's name is printed whole however long it is: in the slip's 12-point bold
// when it fits, else in smaller type, else on two lines (broken between words, or
// between letters in one long word), never running out of the address box.
TEST(WorkerName, PrintedWholeInSmallerTypeOrOnTwoLines)
{
    const struct { const char *name; int lines; bool smaller; const char *join; } cases[] = {
        {"Novak Janez", 1, false, " "},
        {"Zupančič-Šuštaršič Jožefina Marija Terezija", 1, true, " "},
        {"Aleksandra Marija Ferdinanda Wolfgang-Žnidaršič Vrhovnik-Šuc", 2, true, " "},   // 60, the field's length
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 2, true, ""},      // no blank at all
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(name.size(), 60);
        const WorkerNameLayout l = workerNameLayout(name);
        ASSERT_EQ(l.text.lines.size(), c.lines);
        EXPECT_EQ(l.text.lines.join(QString::fromLatin1(c.join)), name);
        EXPECT_EQ(l.text.font.pointSize < 12, c.smaller);
        EXPECT_GE(l.text.font.pointSize, 7);
        EXPECT_TRUE(l.text.font.bold);
        for (const QString &line : l.text.lines)
            EXPECT_LE(mz::report::textWidth(line, l.text.font), 81.0) << line.toStdString();
        EXPECT_EQ(l.addressShift > 0, c.lines == 2);
        // the address moves down below the name, and its post office line stays clear of
        // the EMŠO line 32 mm down
        if (c.lines == 2) {
            EXPECT_LE(14 + 2 * l.lineHeight, 19 + l.addressShift + 0.01);
        }
        EXPECT_LE(23 + l.addressShift + 4, 32.0);
    }
}

TEST_F(SlipPages, ALongNameOnTheSlipPushesTheAddressDown)
{
    const QString name = QStringLiteral("Aleksandra Marija Ferdinanda Wolfgang-Žnidaršič Vrhovnik-Šuc");
    DELAVCI w;
    w.ID = fixtures::kWorkerMonthly;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
    w.IME = name;
    store->put(w);
    const Document doc = print(printtest::kMarch, {fixtures::kWorkerMonthly});
    ASSERT_EQ(doc.pageCount(), 1);
    const Page &p = doc.pages[0];
    const WorkerNameLayout l = workerNameLayout(name);
    ASSERT_EQ(l.text.lines.size(), 2);
    double bottom = 0;
    for (const QString &line : l.text.lines) {
        const auto found = p.find(line);
        ASSERT_EQ(found.size(), 1u) << line.toStdString();
        EXPECT_LE(found.front()->box.right(), 10 + 107 + 81 + 0.01);
        bottom = std::max(bottom, found.front()->box.bottom());
    }
    const auto street = p.find(QStringLiteral("Celovška cesta 1"));
    ASSERT_EQ(street.size(), 1u);
    EXPECT_GE(street.front()->box.top() + 0.01, bottom);
    EXPECT_LT(p.find(QStringLiteral("Ljubljana")).back()->box.bottom(), p.find(QStringLiteral("EMŠO:")).front()->box.top() + 0.01);

    // The page as a picture beside the test, for the eye.
    QImage image(210 * 5, 297 * 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    mz::report::renderPage(painter, p, 5.0);
    painter.end();
    EXPECT_TRUE(image.copy(0, 0, 210 * 5, 70 * 5).save(QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QStringLiteral("/R_PlacilneListe_dolgo_ime.png")));
}

TEST_F(SlipPages, RegularSlipWithLoansAllowancesAndBenefits)
{
    const Document doc = march();
    ASSERT_EQ(doc.pageCount(), 3);
    const Page &p = doc.pages[2];   // Novak Janez
    const Expected lines[] = {
        {"OBRAČUN PLAČE", {"marec 2012", "2012/ 3"}},
        {"1000", {"Ljubljana"}},
        {"Davčna št.:", {"50223054"}},
        {"Matična št.:", {"1234567000"}},
        {"Povpr. pl. v RS:", {"1.520,25"}},
        {"Norma:", {"100,00"}},
        {"Osebna ocena:", {"100,00"}},
        {"Dopust:", {"20", "5", "15", "Urna postavka:", "8,93", "Skupna delovna doba:", "07", "let", "03", "mesecev"}},
        {"TRR:", {"SI56020100000000160"}},
        // gross items: the benefit and 020, 091 print, each with its text; 020's hours count
        {"Redno delo", {"001", "160,00", "ur", "1.400,00"}},
        {"000", {"Boniteta - službeni avto", "200,00"}},
        {"020", {"Neplačani izostanki", "8,00", "80,00"}},
        {"091", {"Razlika bolniške do min. plače", "30,00"}},
        {"1. Bruto plača:", {"168,00", "1.400,00"}},
        {"Osnova za prispevke:", {"1.600,00"}},
        // the unpaid absence, and the lines charged on it beside or instead of the base
        {"Neplačana odsotnost (v osnovi 301, 310):", {"80,00"}},
        {"Zdravstveno zavarovanje", {"301", "6,360 %", "od 1.680,00", "89,04"}},
        // 301 on 1,680.00 beside 302 on 1,600.00: no rate of the total's own
        {"Skupaj prispevki iz BOD", {"306,04", "306,04"}},
        {"Prispevki od neplačane odsotnosti", {"310", "22,100 %", "od 80,00", "5,00"}},
        {"Olajšava", {"270,83"}},
        {"Osnova za davek", {"900,00"}},
        {"Davek", {"150,00"}},
        {"2. Čista plača", {"1.000,00"}},
        {"K-100", {"199", "Krediti", "Še obrokov", "5", "100,00"}},
        {"K-200", {"199", "Krediti", "Še obrokov", "2", "50,00"}},
        {"P L A Č A    Z A     I Z P L A Č I L O :", {"850,00"}},
        {"Prehrana med delom", {"071", "20,00", "82,00"}},
        {"Samoprispevek KS", {"192", "12,50"}},
        {"4. Skupaj dodatki in odbitki", {"82,00", "69,50"}},
        {"Plača in dodatki v breme podjetja", {"1.492,00"}},
        {"Plača, dodatki in stroški za izplačilo", {"919,50"}},
        {"5. Skupaj bonitete", {"200,00", "200,00"}},
        {"401", {"Obv.doda.poko.zavar.", "20,00"}},
        {"6. Bruto plača v breme podjetja (3 + 4 + 5):", {"1.712,00"}},
        {"7. PLAČA DELAVCA:", {"919,50"}},
        {"Datum izplačila:", {"05.04.2012", "Prejel:"}},
    };
    for (const Expected &e : lines)
        EXPECT_EQ(lineOf(p, QString::fromUtf8(e.label)), e.line) << e.label;
    // A contribution of 0 does not print.
    EXPECT_EQ(count(p, QStringLiteral("Zaposlovanje")), 0);
    // Codes outside the gross items print only in their own section (the benefit in
    // both), the tax items nowhere.
    const struct { const char *code; int times; } codes[] = {
        {"001", 1}, {"071", 1}, {"192", 1}, {"199", 2}, {"195", 0}, {"196", 0}, {"401", 1}, {"303", 0}};
    for (const auto &c : codes)
        EXPECT_EQ(count(p, QString::fromLatin1(c.code)), c.times) << c.code;
    EXPECT_EQ(count(p, QStringLiteral("Boniteta - službeni avto")), 2);
    // No employer contributions: neither their total nor the employer's gross, yet
    // "6." holds the payroll tax and the gross without benefits.
    EXPECT_EQ(count(p, QStringLiteral("Skupaj prispevki na BOD")), 0);
    EXPECT_EQ(count(p, QStringLiteral("3. Bruto plača v breme delodajalca")), 0);
    EXPECT_EQ(count(p, QStringLiteral("Točke:")), 0);
    EXPECT_EQ(count(p, QStringLiteral("Olajšava - število otrok")), 0);
}

TEST_F(SlipPages, ReliefPointsAndEmployerContributionsPerSlip)
{
    const Document doc = march();
    ASSERT_EQ(doc.pageCount(), 3);
    const Page &kovac = doc.pages[0], &krajnc = doc.pages[1], &novak = doc.pages[2];
    // The non-resident's relief prints as 0; the slips after his show the run's again.
    EXPECT_EQ(lineOf(krajnc, QStringLiteral("Olajšava")), QStringList{"0,00"});
    EXPECT_EQ(lineOf(novak, QStringLiteral("Olajšava")), QStringList{"270,83"});
    EXPECT_EQ(lineOf(kovac, QStringLiteral("Olajšava")), QStringList{"270,83"});

    EXPECT_EQ(lineOf(krajnc, QStringLiteral("Osebna ocena:")), (QStringList{"100,00", "Točke:", "12,50"}));
    EXPECT_EQ(lineOf(krajnc, QStringLiteral("Skupaj prispevki na BOD")), (QStringList{"8,850 %", "97,35"}));
    EXPECT_EQ(lineOf(krajnc, QStringLiteral("Pokojninsko in invalidsko zavarovanje")),
              (QStringList{"402", "8,850 %", "97,35"}));
    EXPECT_EQ(lineOf(krajnc, QStringLiteral("3. Bruto plača v breme delodajalca")), QStringList{"1.197,35"});
    EXPECT_EQ(lineOf(krajnc, QStringLiteral("6. Bruto plača v breme podjetja (3 + 4 + 5):")), QStringList{"1.197,35"});
    EXPECT_EQ(count(krajnc, QStringLiteral("Skupaj prispevki iz BOD")), 0);

    EXPECT_EQ(lineOf(kovac, QStringLiteral("Olajšava - število otrok")), (QStringList{"2", "100,00 %", "405,00"}));
    EXPECT_EQ(lineOf(kovac, QStringLiteral("P L A Č A    Z A     I Z P L A Č I L O :")), QStringList{"1.100,00"});
}

TEST_F(SlipPages, HolidayRunHidesLeavePointsNormAndDependants)
{
    const Document doc = print(printtest::kHoliday, {fixtures::kWorkerMonthly});
    ASSERT_EQ(doc.pageCount(), 1);
    const Page &p = doc.pages[0];
    // Headed by the allowance and its year, not by a pay of the run's number past 12.
    EXPECT_EQ(lineOf(p, QStringLiteral("REGRES ZA LETNI DOPUST 2012")), QStringList{});
    EXPECT_EQ(count(p, QStringLiteral("REGRES ZA LETNI DOPUST 2012")), 1);
    for (const char *hidden : {"OBRAČUN PLAČE", "2012/13", "regres 2012", "Dopust:", "Norma:", "Točke:",
                               "Osebna ocena:", "Urna postavka:", "Skupna delovna doba:", "let", "mesecev",
                               "Olajšava - število otrok", "Olajšava"})
        EXPECT_EQ(count(p, QString::fromUtf8(hidden)), 0) << hidden;
    EXPECT_EQ(lineOf(p, QStringLiteral("1. Bruto plača:")), (QStringList{"0,00", "700,00"}));
    EXPECT_EQ(lineOf(p, QStringLiteral("2. Čista plača")), QStringList{"600,00"});
}

TEST_F(SlipPages, NationalAverageHiddenOnEverySlipBySetting)
{
    const Document doc = march({fixtures::kCompany, true});
    ASSERT_EQ(doc.pageCount(), 3);
    for (const Page &p : doc.pages) {
        EXPECT_EQ(count(p, QStringLiteral("Povpr. pl. v RS:")), 0);
        EXPECT_EQ(count(p, QStringLiteral("1.520,25")), 0);
    }
}

TEST_F(SlipPages, OnlyMarkedSlipsOfTheRunAndNothingWithoutMarks)
{
    // The holiday run's slip of a marked worker stays out of March.
    const Document doc = print(printtest::kMarch, {fixtures::kWorkerMonthly, fixtures::kWorkerLoan});
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(count(doc.pages[0], QStringLiteral("marec 2012")), 1);

    EXPECT_TRUE(print(printtest::kMarch, {}).empty());
    R_PlacilneListe none(store->path(), printtest::kYear, printtest::kMarch, {}, {fixtures::kCompany, false});
    const auto result = mz::report::runReport(none, {mz::report::Destination::Pdf, dir.filePath("prazno.pdf")});
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Empty);
    EXPECT_EQ(result.notice, mz::report::Notice::Empty);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("prazno.pdf")));
}

TEST_F(SlipPages, MissingCompanyAndWorkerPrintBlank)
{
    LISTA ghost = printtest::slip(payslipstest::kMissingWorker, "Neznani", printtest::kMarch);
    ghost.NETO = printtest::dec("10.00");
    store->add(ghost);
    const Document doc = print(printtest::kMarch, {payslipstest::kMissingWorker}, {99, false});
    ASSERT_EQ(doc.pageCount(), 1);
    const Page &p = doc.pages[0];
    EXPECT_EQ(count(p, QStringLiteral("Kovinar d.o.o.")), 0);
    EXPECT_EQ(lineOf(p, QStringLiteral("Davčna št.:")), QStringList{});
    EXPECT_EQ(lineOf(p, QStringLiteral("2. Čista plača")), QStringList{"10,00"});
    // a worker missing from DELAVCI is no non-resident
    EXPECT_EQ(lineOf(p, QStringLiteral("Olajšava")), QStringList{"270,83"});
}

// The June run of the test company, built by the pay-slip run, two of its slips marked.
class PrintedMonth : public payslipstest::Month {};

TEST_F(PrintedMonth, PdfOfTheMarkedSlipsOnly)
{
    OBRACUN loan = sheetRow(fixtures::kWorkerLoan);
    loan.NETO = payslipstest::dec("1032.40");
    store->put(loan);
    run();
    const QSet<qint32> marked{fixtures::kWorkerLoan, fixtures::kWorkerMonthly};
    R_PlacilneListe job(store->path(), payslipstest::kYear, payslipstest::kMonth, marked, {fixtures::kCompany, false});
    // the save dialog proposes a name the clerk would choose, with the month
    EXPECT_EQ(mz::report::proposedFileName(job.info(), QStringLiteral("pdf")),
              QStringLiteral("Plačilne liste %1-%2.pdf").arg(payslipstest::kYear).arg(payslipstest::kMonth, 2, 10, QLatin1Char('0')));
    const QString pdf = dir.filePath("placilne_liste.pdf");
    const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
    ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
    EXPECT_EQ(result.pages, 2);

    const QString text = fixtures::pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("OBRAČUN PLAČE")), 2) << text.toStdString();
    const int novak = text.indexOf(QStringLiteral("Novak Janez"));
    const int zupan = text.indexOf(QStringLiteral("Zupan Ana"));
    EXPECT_GE(novak, 0);
    EXPECT_GT(zupan, novak);
    for (const char *other : {"Kovač Marija", "Horvat Peter", "Krajnc Marko"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other;
    for (qint32 id : marked) {
        LISTA l;
        l.ID = id;
        l.LETO = payslipstest::kYear;
        l.MESEC = payslipstest::kMonth;
        ASSERT_TRUE(store->fetch(LISTA::KEY_DELAVECLETOMESEC, l));
        ASSERT_FALSE(l.NETO.isZero());
        EXPECT_TRUE(text.contains(l.NETO.toDisplay(2))) << l.NETO.toDisplay(2).toStdString();
    }
    EXPECT_TRUE(fixtures::toolOutput("pdffonts", {pdf}).contains(QStringLiteral("Liberation")));

    // The first page as a picture beside the test, for the eye.
    EXPECT_TRUE(
        fixtures::leavePng(pdf, QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QStringLiteral("/R_PlacilneListe_stran1")));
}

// Every item of the month's slips prints its code's text beside the code: the code
// list holds every code the calculation writes.
TEST_F(PrintedMonth, EveryItemPrintsItsTextBesideItsCode)
{
    run();
    QSet<qint32> all;
    LISTA l;
    for (mz::Cursor c = store->read(LISTA::KEY_LETOMESEC, mz::Where().eq("LETO", payslipstest::kYear)
                                                             .eq("MESEC", payslipstest::kMonth));
         c.next(l);)
        all.insert(l.ID);
    ASSERT_GE(all.size(), 4);
    R_PlacilneListe job(store->path(), payslipstest::kYear, payslipstest::kMonth, all, {fixtures::kCompany, false});
    mz::report::BandWriter writer(job.info().page, job.info().margins);
    mz::report::RunControl control;
    job.layout(writer, control);
    ASSERT_TRUE(job.error().isEmpty()) << job.error().toStdString();
    const Document doc = writer.finish();
    ASSERT_EQ(doc.pageCount(), all.size());

    const QRegularExpression code(QStringLiteral("^\\d{3}$"));
    int items = 0;
    for (const Page &p : doc.pages)
        for (const auto &it : p.items) {
            const auto *t = std::get_if<mz::report::TextItem>(&it);
            if (!t || !code.match(t->text).hasMatch())
                continue;
            // the nearest text to the right on the same line
            const mz::report::TextItem *next = nullptr;
            for (const auto &other : p.items)
                if (const auto *o = std::get_if<mz::report::TextItem>(&other);
                    o && o != t && std::abs(o->box.top() - t->box.top()) < 0.05 && o->box.left() > t->box.left()
                    && (!next || o->box.left() < next->box.left()))
                    next = o;
            ++items;
            ASSERT_TRUE(next) << t->text.toStdString();
            EXPECT_FALSE(next->text.trimmed().isEmpty()) << "no text beside " << t->text.toStdString();
            EXPECT_FALSE(next->text.at(0).isDigit()) << t->text.toStdString() << ": " << next->text.toStdString();
        }
    EXPECT_GE(items, 10);
}
