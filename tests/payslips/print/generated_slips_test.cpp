// The slips of the generated month and of the holiday allowance after it, printed from
// what the program's own calculation and pay-slip run stored: each contribution's base
// where it is not the slip's, and the holiday slips' heading, base, rate and tax.

#include "fixtures/company_fixture.h"
#include "fixtures/generated_month.h"
#include "fixtures/report_text.h"
#include "payslips/print/print_fixture.h"
#include "payslips/print/slipreport.h"
#include "payroll/paycodes.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/core/daycount.h"
#include "platform/report/render.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace payslips::print;
using mz::report::Document;
using mz::report::Page;
using printtest::count;
using printtest::lineOf;

namespace {

// The slips of a company folder's runs printed as a page or as a PDF read back.
template <class Folder>
class SlipPrinter : public Folder {
protected:
    Page page(const data::Period &period, qint32 worker)
    {
        R_PlacilneListe job(this->store->path(), period.year, period.month, {worker}, {fixtures::kCompany, false});
        mz::report::BandWriter writer(job.info().page, job.info().margins);
        mz::report::RunControl control;
        job.layout(writer, control);
        EXPECT_TRUE(job.error().isEmpty()) << job.error().toStdString();
        Document doc = writer.finish();
        EXPECT_EQ(doc.pageCount(), 1);
        return doc.pageCount() > 0 ? doc.pages[0] : Page();
    }
    // The slip of `worker` in `period` as a PDF, read back as its text (the page left as
    // `picture`.png beside the test); each line once, as pdftotext places it.
    QStringList pdfLines(const data::Period &period, qint32 worker, const QString &picture)
    {
        R_PlacilneListe job(this->store->path(), period.year, period.month, {worker}, {fixtures::kCompany, false});
        const QString pdf = this->path(picture + QStringLiteral(".pdf"));
        const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
        EXPECT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
        EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QStringLiteral("/") + picture));
        return fixtures::pdfText(pdf).split(QLatin1Char('\n'));
    }
};

class GeneratedSlips : public SlipPrinter<fixtures::GeneratedMonthTest> {};

using mz::Decimal;

Decimal cents(const Decimal &d) { return d.roundPlaces(2); }

// The figures ("1.234,56", "-2,75", "22,100 %" as 22.100) of the first line of `lines`
// that holds `label`, from the label on (a figure inside the label counts); none when
// no line holds it.
std::vector<Decimal> figures(const QStringList &lines, const QString &label)
{
    static const QRegularExpression figure(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d+"));
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(label);
        if (at < 0)
            continue;
        std::vector<Decimal> out;
        for (auto it = figure.globalMatch(line.mid(at)); it.hasNext();)
            out.push_back(Decimal::parse(it.next().captured(0).remove(QLatin1Char('.')).replace(QLatin1Char(','),
                                                                                                  QLatin1Char('.'))));
        return out;
    }
    return {};
}

// The one figure of a line, or its last.
Decimal last(const QStringList &lines, const QString &label)
{
    const std::vector<Decimal> f = figures(lines, label);
    EXPECT_FALSE(f.empty()) << label.toStdString();
    return f.empty() ? Decimal() : f.back();
}

// The contribution lines of a slip between two lines (a code, a name, a rate and its
// amount, with "od ..." before or after it where the line was charged on another base): each amount is its
// rate of its base; the lines' sum.
Decimal checkedContributions(const QStringList &lines, const QString &from, const QString &to, const Decimal &base,
                             int *count = nullptr)
{
    static const QRegularExpression line(
        QStringLiteral("^\\s*(\\d{3})\\s+\\S.*?\\s(\\d+,\\d{3}) %(?:\\s+od ([\\d.]+,\\d{2}))?\\s+([\\d.]+,\\d{2})"
                       "(?:\\s+od ([\\d.]+,\\d{2}))?\\s*$"));
    auto number = [](QString t) { return Decimal::parse(t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'))); };
    bool inside = false;
    Decimal sum;
    int n = 0;
    for (const QString &l : lines) {
        if (l.contains(from)) {
            inside = true;
            continue;
        }
        if (inside && l.contains(to))
            break;
        const auto m = line.match(l);
        if (!inside || !m.hasMatch())
            continue;
        const QString on = m.captured(3).isEmpty() ? m.captured(5) : m.captured(3);
        const Decimal charged = on.isEmpty() ? base : number(on);
        EXPECT_EQ(number(m.captured(4)), cents(charged * number(m.captured(2)) / 100)) << l.toStdString();
        sum += number(m.captured(4));
        ++n;
    }
    if (count)
        *count = n;
    return sum;
}

struct Expected {
    const char *label;
    QStringList line;
};

// Worker 1000 had 600.00 of unpaid absence in June beside a gross of 963.60: the codes
// the rule names (employee's 301 and 303, employer's 401 and 402) were charged on both,
// the contributions flagged for unpaid absence (306, 307) on it alone. The slip prints
// the unpaid absence under its base with the codes that took it, and beside each such
// line the base it was charged on; the rest were charged on the slip's base.
TEST_F(GeneratedSlips, UnpaidAbsenceIsShownAddedToTheBaseOfEachContributionItWasChargedOn)
{
    const Page p = page(fixtures::kGeneratedJune, fixtures::kFirstGeneratedWorker);
    const Expected lines[] = {
        {"Osnova za prispevke:", {"963,60"}},
        {"Neplačana odsotnost (v osnovi 301, 303, 306, 307, 401, 402):", {"600,00"}},
        {"Zdravstveno zavarovanje", {"301", "6,360 %", "od 1.563,60", "99,44"}},   // 6.36 % of 1,563.60
        {"Zaposlovanje", {"303", "0,140 %", "od 1.563,60", "2,19"}},
        {"Pokojninsko in invalidsko zavarovanje", {"302", "15,500 %", "149,36"}},   // of 963.60 alone
        {"Prispevek 306", {"306", "1,000 %", "od 600,00", "6,00"}},
        {"Prispevek 307", {"307", "0,250 %", "od 600,00", "1,50"}},
    };
    for (const Expected &e : lines)
        EXPECT_EQ(lineOf(p, QString::fromUtf8(e.label)), e.line) << e.label;
    EXPECT_EQ(count(p, QStringLiteral("od 1.563,60")), 4);   // 301, 303, 401, 402
}

// The holiday allowance of 700.00 (500.00 of it free of contributions) to the worker with
// a company car in June, and its second part of 300.00: the base the contributions were
// charged on, no relief, and the tax at the average rate a clerk can work out again.
TEST_F(GeneratedSlips, HolidaySlipsShowTheBaseTheRateAndWhatItWasAppliedTo)
{
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    const qint32 car = fixtures::kFirstGeneratedWorker + 6;
    const Page first = page(fixtures::kGeneratedHoliday, car);
    EXPECT_EQ(count(first, QStringLiteral("REGRES ZA LETNI DOPUST 2012")), 1);
    const Expected firstLines[] = {
        {"Osnova za prispevke (regres 700,00 − brez prispevkov 500,00):", {"200,00"}},
        {"Skupaj prispevki iz BOD", {"22,100 %", "44,20", "44,20"}},
        {"Osnova za davek (regres − prispevki iz BOD)", {"655,80"}},
        {"Davčna osnova plače 06/2012 z olajšavami leta 2012", {"810,53"}},
        {"1/12 osnove za davek", {"54,65"}},
        {"Osnova za povprečno stopnjo (plača + 1/12, ne manj kot 0)", {"865,18"}},
        {"Davek po lestvici leta 2012 od osnove za povprečno stopnjo", {"161,7260"}}, // 104.54 + 27 % of 211.80
        {"Povprečna stopnja dohodnine (davek po lestvici / osnova za stopnjo)", {"18,69 %"}},
        {"Davek (osnova × davek po lestvici / osnova za stopnjo)", {"122,59"}},
        {"2. Čista plača", {"533,21"}},
    };
    for (const Expected &e : firstLines)
        EXPECT_EQ(lineOf(first, QString::fromUtf8(e.label)), e.line) << e.label;

    const Page second = page(fixtures::kGeneratedSecondPart, car);
    EXPECT_EQ(count(second, QStringLiteral("2. DEL REGRESA ZA LETNI DOPUST 2012")), 1);
    const Expected secondLines[] = {
        // 1,000.00 above 500.00 less the first part's 200.00
        {"Osnova za prispevke (regres skupaj 1.000,00 − brez prispevkov 500,00 − osnova 1. dela 200,00):", {"300,00"}},
        {"Osnova za davek 2. dela (2. del − prispevki iz BOD)", {"233,70"}},
        {"Osnova za davek 1. dela (1. del − prispevki iz BOD)", {"655,80"}},
        {"Osnova za davek celotnega regresa", {"889,50"}},
        {"1/12 osnove za davek celotnega regresa", {"74,13"}},
        {"Osnova za povprečno stopnjo (plača + 1/12, ne manj kot 0)", {"884,66"}},
        {"Davek po lestvici leta 2012 od osnove za povprečno stopnjo", {"166,9856"}},
        {"Povprečna stopnja dohodnine (davek po lestvici / osnova za stopnjo)", {"18,88 %"}},
        {"Davek celotnega regresa (osnova × davek po lestvici / osnova za stopnjo)", {"167,90"}},
        {"Davek 1. dela", {"122,59"}},
        {"Davek (razlika, ne manj kot 0)", {"45,31"}},
        {"2. Čista plača", {"188,39"}},
    };
    for (const Expected &e : secondLines)
        EXPECT_EQ(lineOf(second, QString::fromUtf8(e.label)), e.line) << e.label;
    // The second part's page as a picture beside the test, for the eye.
    QImage image(210 * 5, 297 * 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    mz::report::renderPage(painter, second, 5.0);
    painter.end();
    EXPECT_TRUE(image.save(QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QStringLiteral("/R_PlacilneListe_regres_2_del.png")));
    for (const Page *p : {&first, &second})
        for (const char *absent : {"OBRAČUN PLAČE", "2012/13", "2012/14", "Olajšava", "Dodatna olajšava"})
            EXPECT_EQ(count(*p, QString::fromUtf8(absent)), 0) << absent;
}

// The holiday allowance's slips read back from their PDFs: every figure a clerk reads
// is worked out again from the slip's own lines. The contributions' base is the
// allowance less the part free of them (in the second part, less what the first part
// bore); each contribution is its rate of that base; the tax base is the allowance less
// them; the average rate's base is the last pay's tax base and a twelfth of the tax
// base, the rate the scale's tax on it over it, the tax the tax base times that; a
// flat-rate worker's slip names his flat rate and takes it; the net is what is left.
TEST_F(GeneratedSlips, HolidaySlipsReadBackFromThePdfWorkOutFromTheirOwnLines)
{
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    const qint32 car = fixtures::kFirstGeneratedWorker + 6, flat = fixtures::kFirstGeneratedWorker + 3;
    const struct {
        const char *picture;
        data::Period period;
        qint32 worker;
        bool second, flat;
    } cases[] = {
        {"regres_pdf", fixtures::kGeneratedHoliday, car, false, false},
        {"regres_2_del_pdf", fixtures::kGeneratedSecondPart, car, true, false},
        {"regres_pavsal_pdf", fixtures::kGeneratedHoliday, flat, false, true},
        {"regres_2_del_pavsal_pdf", fixtures::kGeneratedSecondPart, flat, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        const QStringList l = pdfLines(c.period, c.worker, QString::fromLatin1(c.picture));
        const Decimal gross = last(l, QStringLiteral("1. Bruto plača:"));
        // "Osnova za prispevke (regres [skupaj] W − brez prispevkov F [− osnova 1. dela A]): B"
        const std::vector<Decimal> base = figures(l, QStringLiteral("Osnova za prispevke ("));
        ASSERT_EQ(base.size(), c.second ? 4u : 3u);
        EXPECT_EQ(base.back(), base[0] - base[1] - (c.second ? base[2] : Decimal()));
        int lines = 0;
        const Decimal employee = checkedContributions(l, QStringLiteral("Osnova za prispevke ("),
                                                      QStringLiteral("Skupaj prispevki iz BOD"), base.back(), &lines);
        EXPECT_GT(lines, 0);
        EXPECT_EQ(figures(l, QStringLiteral("Skupaj prispevki iz BOD")).back(), employee);
        const Decimal taxBase = last(l, c.second ? QStringLiteral("Osnova za davek 2. dela") : QStringLiteral("Osnova za davek (regres"));
        EXPECT_EQ(taxBase, gross - employee);
        Decimal wholeBase = taxBase;
        if (c.second) {
            wholeBase = last(l, QStringLiteral("Osnova za davek celotnega regresa"));
            EXPECT_EQ(wholeBase, taxBase + last(l, QStringLiteral("Osnova za davek 1. dela")));
        }
        const QString wholeTaxLabel = c.second ? QStringLiteral("Davek celotnega regresa") : QStringLiteral("Davek (osnova");
        Decimal wholeTax;
        if (c.flat) {
            EXPECT_EQ(last(l, QStringLiteral("Pavšalna stopnja dohodnine")), Decimal(25));
            wholeTax = last(l, wholeTaxLabel);
            EXPECT_EQ(wholeTax, cents(wholeBase * 25 / 100));
            EXPECT_TRUE(figures(l, QStringLiteral("Povprečna stopnja")).empty());
        } else {
            const Decimal lastBase = last(l, QStringLiteral("Davčna osnova plače 06/2012"));
            const Decimal twelfth = last(l, QStringLiteral("1/12 osnove za davek"));
            EXPECT_EQ(twelfth, cents(wholeBase / 12));
            const Decimal rateBase = last(l, QStringLiteral("Osnova za povprečno stopnjo"));
            EXPECT_EQ(rateBase, std::max(Decimal(), lastBase + twelfth));
            const Decimal scaleTax = last(l, QStringLiteral("Davek po lestvici leta 2012 od osnove"));
            EXPECT_EQ(last(l, QStringLiteral("Povprečna stopnja dohodnine")), cents(scaleTax * 100 / rateBase));
            wholeTax = last(l, wholeTaxLabel);
            EXPECT_EQ(wholeTax, cents(wholeBase * scaleTax / rateBase));
        }
        Decimal tax = wholeTax;
        if (c.second) {
            tax = std::max(Decimal(), wholeTax - last(l, QStringLiteral("Davek 1. dela")));
            EXPECT_EQ(last(l, QStringLiteral("Davek (razlika, ne manj kot 0)")), tax);
        }
        EXPECT_EQ(last(l, QStringLiteral("2. Čista plača")), gross - employee - tax);
    }
}

// A slip with unpaid absence read back from its PDF: the gross column adds up to the
// gross (the unpaid absence stands beside it, in a column of its own), each contribution
// is its rate of the base it names, the totals are the sums of the lines, and a total
// whose lines were charged on different bases shows no rate of its own.
TEST_F(GeneratedSlips, ASlipWithUnpaidAbsenceReadBackFromThePdfWorksOutFromItsOwnLines)
{
    const qint32 worker = fixtures::kFirstGeneratedWorker;
    const QStringList l = pdfLines(fixtures::kGeneratedJune, worker, QStringLiteral("neplacana_odsotnost_pdf"));
    const QString pdf = path(QStringLiteral("neplacana_odsotnost_pdf.pdf"));
    const QList<fixtures::PdfWord> words = fixtures::pdfWords(pdf).value(0);
    // The gross items' amounts stand with their right edges under "Znesek bruto"'s field
    // (145 mm from the margin); the unpaid absence's under "Izven bruto plače".
    auto top = [&](const QString &text, double below) {
        for (const fixtures::PdfWord &w : words)
            if (w.text == text && w.box.top() > below)
                return w.box.top();
        return -1.0;
    };
    const double head = top(QStringLiteral("Znesek"), 0), total = top(QStringLiteral("Bruto"), head);
    ASSERT_GT(head, 0);
    ASSERT_GT(total, head);
    double columnRight = -1;
    // Every amount left of the unpaid absence's column in the gross items' rows adds up
    // to "1. Bruto plača:"; the unpaid absence's 600.00 is right of them all.
    double absenceLeft = -1;
    for (const fixtures::PdfWord &w : words)
        if (w.text == QStringLiteral("600,00") && w.box.top() > head && w.box.top() < total)
            absenceLeft = w.box.left();
    ASSERT_GT(absenceLeft, 0) << "the unpaid absence among the gross items";
    for (const fixtures::PdfWord &w : words) {
        if (w.box.top() <= head + 1 || w.box.top() >= total - 1 || w.box.left() >= absenceLeft)
            continue;
        if (!QRegularExpression(QStringLiteral("^[\\d.]+,\\d{2}$")).match(w.text).hasMatch())
            continue;
        columnRight = std::max(columnRight, w.box.right());
    }
    Decimal column;
    for (const fixtures::PdfWord &w : words) {
        if (w.box.top() <= head + 1 || w.box.top() >= total - 1 || qAbs(w.box.right() - columnRight) > 1.0)
            continue;
        column += Decimal::parse(QString(w.text).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')));
    }
    EXPECT_EQ(column, last(l, QStringLiteral("1. Bruto plača:")));
    EXPECT_GT(absenceLeft, columnRight);

    const Decimal base = last(l, QStringLiteral("Osnova za prispevke:"));
    int employeeLines = 0;
    const Decimal employee = checkedContributions(l, QStringLiteral("Osnova za prispevke:"),
                                                  QStringLiteral("Skupaj prispevki iz BOD"), base, &employeeLines);
    EXPECT_GT(employeeLines, 1);
    // Charged on 963.60 and on 1,563.60: the total's figures are its amount twice, no rate.
    EXPECT_EQ(figures(l, QStringLiteral("Skupaj prispevki iz BOD")), (std::vector<Decimal>{employee, employee}));
    int employerLines = 0;
    const Decimal employer = checkedContributions(l, QStringLiteral("2. Čista plača"),
                                                  QStringLiteral("Skupaj prispevki na BOD"), base, &employerLines);
    EXPECT_GT(employerLines, 1);
    EXPECT_EQ(figures(l, QStringLiteral("Skupaj prispevki na BOD")), (std::vector<Decimal>{employer}));
}

// Month slips read back from their PDFs, each with amounts listed among the gross items
// that are not in the gross (a benefit in kind, the unpaid difference's top-up) or with a
// flat-rate worker's tax: the "Znesek bruto" column adds up to "1. Bruto plača:", every
// other amount among the gross items stands right of it under "Izven bruto plače"
// (together what the slip's items outside the gross hold), and a flat-rate worker's slip
// states his rate above the tax, which is that rate of the base.
TEST_F(GeneratedSlips, TheGrossColumnAddsUpToTheGrossAndAFlatRateIsStated)
{
    const struct {
        const char *picture;
        qint32 worker;
        bool flat;
    } cases[] = {
        {"boniteta_pdf", fixtures::kFirstGeneratedWorker + 6, false},              // a company car
        {"boniteta_pavsal_pdf", fixtures::kFirstGeneratedWorker + 14, true},       // a car, a flat rate
        {"razlika_pavsal_pdf", fixtures::kFirstGeneratedWorker + 3, true},         // topped up, a flat rate
    };
    static const QRegularExpression money(QStringLiteral("^-?[\\d.]+,\\d{2}$"));
    auto number = [](QString t) {
        return Decimal::parse(t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        const QStringList l = pdfLines(fixtures::kGeneratedJune, c.worker, QString::fromLatin1(c.picture));
        const QList<fixtures::PdfWord> words = fixtures::pdfWords(path(QString::fromLatin1(c.picture) + ".pdf")).value(0);
        auto firstTop = [&](const QString &text, double below) {
            for (const fixtures::PdfWord &w : words)
                if (w.text == text && w.box.top() > below)
                    return w;
            return fixtures::PdfWord{};
        };
        const fixtures::PdfWord head = firstTop(QStringLiteral("Koda"), 0);
        const fixtures::PdfWord beside = firstTop(QStringLiteral("Izven"), 0);
        const double total = firstTop(QStringLiteral("Bruto"), head.box.top()).box.top();
        ASSERT_GT(head.box.top(), 0);
        ASSERT_GT(beside.box.top(), 0) << "the column beside the gross";
        ASSERT_GT(total, head.box.top());
        // The amounts of the gross items' rows: under "Znesek bruto" (the rightmost left of
        // "Izven bruto plače"; the quantities stand further left) and under "Izven".
        std::vector<fixtures::PdfWord> amounts;
        for (const fixtures::PdfWord &w : words)
            if (w.box.top() > head.box.top() + 1 && w.box.top() < total - 1 && money.match(w.text).hasMatch())
                amounts.push_back(w);
        double columnRight = -1;
        for (const fixtures::PdfWord &w : amounts)
            if (w.box.right() < beside.box.left())
                columnRight = std::max(columnRight, w.box.right());
        Decimal column, outside;
        for (const fixtures::PdfWord &w : amounts) {
            if (w.box.left() >= beside.box.left() - 5)
                outside += number(w.text);
            else if (qAbs(w.box.right() - columnRight) <= 1.0)
                column += number(w.text);
        }
        EXPECT_EQ(column, last(l, QStringLiteral("1. Bruto plača:")));
        Decimal notInGross;
        POSTAVKELISTA item;
        for (mz::Cursor cur = store->read(POSTAVKELISTA::KEY_LETOMESEC,
                                          fixtures::kGeneratedJune.rows().eq("ID", c.worker));
             cur.next(item);) {
            const payroll::SlipSection section = payroll::slipSection(QString(item.KODA).trimmed());
            if (section == payroll::SlipSection::Benefit || section == payroll::SlipSection::PaidBeside)
                notInGross += item.BRUTO;
        }
        EXPECT_GT(notInGross, Decimal());
        EXPECT_EQ(outside, notInGross);

        // The tax: a flat rate stated between the base and the tax, and taken.
        auto lineOf = [&](const QString &label) {
            const QRegularExpression starts(QStringLiteral("^\\s*") + QRegularExpression::escape(label) + QStringLiteral("\\s"));
            for (qsizetype i = 0; i < l.size(); ++i)
                if (starts.match(l[i]).hasMatch())
                    return i;
            return qsizetype(-1);
        };
        const qsizetype base = lineOf(QStringLiteral("Osnova za davek"));
        const qsizetype rate = lineOf(QStringLiteral("Pavšalna stopnja dohodnine"));
        const qsizetype tax = lineOf(QStringLiteral("Davek"));
        ASSERT_GE(base, 0);
        ASSERT_GT(tax, base);
        const Decimal taxBase = last(l, QStringLiteral("Osnova za davek"));
        if (c.flat) {
            ASSERT_GT(rate, base);
            EXPECT_LT(rate, tax);
            EXPECT_EQ(figures(l, QStringLiteral("Pavšalna stopnja dohodnine")), std::vector<Decimal>{Decimal(25)});
            EXPECT_EQ(figures(l.mid(tax), QStringLiteral("Davek")).back(), cents(taxBase * 25 / 100));
        } else {
            EXPECT_EQ(rate, -1);
        }
    }
}

// The generated month with two workers whose employment ended on 15 March, paid the
// holiday allowance of their year but with no June pay for it to take its rate from: the clerk typed the rate 18.50 %
// into the first one's row and paid the second none with this run (and typed 16.00 % for him before the second part).
class HolidayRateSlips : public SlipPrinter<fixtures::CompanyTest> {
protected:
    static constexpr qint32 kTyped = 500, kUnpaid = 501;
    void SetUp() override
    {
        fixtures::addGeneratedMonthCompany(*this);
        fixtures::addGeneratedWorkers(*store, 2, kTyped);
        for (const qint32 id : {kTyped, kUnpaid}) {
            DELAVCI w;
            w.ID = id;
            ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
            w.DATUMODHODA = mz::dayNumber(QDate(2012, 3, 15));
            w.TOCKE = Decimal::parse("7.50");
            w.DOHODNINAPAVSAL = 0;
            store->put(w);
        }
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedJune(*this));
        ASSERT_NO_FATAL_FAILURE(fixtures::prepareGeneratedHolidayRun(*this));
        ASSERT_NO_FATAL_FAILURE(typeIn(kTyped, "700.00", "18.50"));
        ASSERT_NO_FATAL_FAILURE(typeIn(kUnpaid, "0.00", "0.00"));
        ASSERT_NO_FATAL_FAILURE(fixtures::rerunGeneratedRun(*this, fixtures::kGeneratedHoliday));
        ASSERT_NO_FATAL_FAILURE(typeIn(kUnpaid, "0.00", "16.00"));
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    }
    void typeIn(qint32 worker, const char *allowance, const char *percent)
    {
        OBRACUN row;
        row.ID = worker;
        ASSERT_TRUE(store->fetch(OBRACUN::KEY_ID, row));
        row.K026 = Decimal::parse(allowance);
        row.REGRESPROCENTDAVKA = Decimal::parse(percent);
        store->put(row);
    }
};

// A holiday slip read back from its PDF says where its rate came from, and only that:
// worked out from June's pay and a twelfth of the allowance (those figures with it), the
// rate typed into the worker's calculation, or his flat rate; each is the tax's rate of
// the base. A slip whose allowance is 0 states no rate at all, only its tax of 0.
TEST_F(HolidayRateSlips, AHolidaySlipSaysWhereItsRateCameFrom)
{
    const qint32 car = fixtures::kFirstGeneratedWorker + 6, flat = fixtures::kFirstGeneratedWorker + 3;
    enum Source { WorkedOut, Typed, Flat, NoRate };
    const struct {
        const char *picture;
        data::Period period;
        qint32 worker;
        Source source;
        const char *rate;   // as printed
    } cases[] = {
        {"regres_izracunana_pdf", fixtures::kGeneratedHoliday, car, WorkedOut, "18,69"},
        {"regres_vpisana_pdf", fixtures::kGeneratedHoliday, kTyped, Typed, "18,50"},
        {"regres_pavsalna_pdf", fixtures::kGeneratedHoliday, flat, Flat, "25,00"},
        {"regres_brez_pdf", fixtures::kGeneratedHoliday, kUnpaid, NoRate, nullptr},
        {"regres_2_del_izracunana_pdf", fixtures::kGeneratedSecondPart, car, WorkedOut, "18,88"},
        {"regres_2_del_vpisana_pdf", fixtures::kGeneratedSecondPart, kTyped, Typed, "18,50"},
        {"regres_2_del_vpisana_brez_1_dela_pdf", fixtures::kGeneratedSecondPart, kUnpaid, Typed, "16,00"},
        {"regres_2_del_pavsalna_pdf", fixtures::kGeneratedSecondPart, flat, Flat, "25,00"},
    };
    // Each way a slip can state its rate and the tax line that goes with it; below, what
    // only a rate worked out from the last pay shows beside it.
    const struct {
        Source source;
        const char *rate, *tax;
    } statements[] = {
        {WorkedOut, "Povprečna stopnja dohodnine (davek po lestvici / osnova za stopnjo)",
         "(osnova × davek po lestvici / osnova za stopnjo)"},
        {Typed, "Stopnja dohodnine, vpisana v obračun regresa", "(osnova × vpisana stopnja)"},
        {Flat, "Pavšalna stopnja dohodnine", "(osnova × pavšalna stopnja)"},
    };
    const char *workedOutOnly[] = {"Davčna osnova plače 06/2012", "1/12 osnove za davek", "Osnova za povprečno stopnjo",
                                   "Davek po lestvici", "Povprečna stopnja"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        const bool second = c.period.month == fixtures::kGeneratedSecondPart.month;
        const QStringList l = pdfLines(c.period, c.worker, QString::fromLatin1(c.picture));
        const QString text = l.join(QLatin1Char('\n'));
        for (const auto &st : statements) {
            SCOPED_TRACE(st.rate);
            EXPECT_EQ(text.contains(QString::fromUtf8(st.rate)), st.source == c.source);
            EXPECT_EQ(text.contains(QString::fromUtf8(st.tax)), st.source == c.source);
        }
        for (const char *shown : workedOutOnly)
            EXPECT_EQ(text.contains(QString::fromUtf8(shown)), c.source == WorkedOut) << shown;
        // The line of the tax alone, its label and its figure.
        static const QRegularExpression taxAlone(QStringLiteral("^\\s*Davek\\s+(-?[\\d.]+,\\d{2})\\s*$"));
        QStringList taxesAlone;
        for (const QString &line : l)
            if (const auto m = taxAlone.match(line); m.hasMatch())
                taxesAlone << m.captured(1);
        if (c.source == NoRate) {
            EXPECT_EQ(taxesAlone, QStringList{QStringLiteral("0,00")});
            EXPECT_FALSE(text.contains(QStringLiteral("stopnj"))) << "no rate";
            continue;
        }
        EXPECT_TRUE(taxesAlone.isEmpty()) << taxesAlone.join(QLatin1Char(' ')).toStdString();
        const auto &st = *std::find_if(std::begin(statements), std::end(statements),
                                       [&](const auto &s) { return s.source == c.source; });
        const Decimal rate = last(l, QString::fromUtf8(st.rate));
        EXPECT_EQ(rate, Decimal::parse(QString::fromLatin1(c.rate).replace(QLatin1Char(','), QLatin1Char('.'))));
        // The tax of the whole allowance is its base at the rate stated (a worked-out one
        // as the scale's tax over the rate's base, which it shows rounded).
        const Decimal wholeBase = last(l, second ? QStringLiteral("Osnova za davek celotnega regresa")
                                                 : QStringLiteral("Osnova za davek (regres"));
        const Decimal wholeTax = last(l, QString::fromUtf8(st.tax));
        if (c.source == WorkedOut) {
            EXPECT_EQ(wholeTax, cents(wholeBase * last(l, QStringLiteral("Davek po lestvici")) /
                                      last(l, QStringLiteral("Osnova za povprečno stopnjo"))));
        } else {
            EXPECT_EQ(wholeTax, cents(wholeBase * rate / 100));
        }
        if (second) {
            EXPECT_EQ(last(l, QStringLiteral("Davek (razlika, ne manj kot 0)")),
                      std::max(Decimal(), wholeTax - last(l, QStringLiteral("Davek 1. dela"))));
        }
    }
}

} // namespace
