// The slips of the generated month and of the holiday allowance after it, printed from
// what the program's own calculation and pay-slip run stored: each contribution's base
// where it is not the slip's, and the holiday slips' heading, base, rate and tax.

#include "fixtures/generated_month.h"
#include "payslips/print/print_fixture.h"
#include "payslips/print/slipreport.h"
#include "platform/report/bandwriter.h"
#include "platform/report/render.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace payslips::print;
using mz::report::Document;
using mz::report::Page;
using printtest::count;
using printtest::lineOf;

namespace {

class GeneratedSlips : public fixtures::GeneratedMonthTest {
protected:
    Page page(const data::Period &period, qint32 worker)
    {
        R_PlacilneListe job(store->path(), period.year, period.month, {worker}, {fixtures::kCompany, false});
        mz::report::BandWriter writer(job.info().page, job.info().margins);
        mz::report::RunControl control;
        job.layout(writer, control);
        EXPECT_TRUE(job.error().isEmpty()) << job.error().toStdString();
        Document doc = writer.finish();
        EXPECT_EQ(doc.pageCount(), 1);
        return doc.pageCount() > 0 ? doc.pages[0] : Page();
    }
};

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
        {"Osnova za prispevke:", {"200,00"}},
        {"Skupaj prispevki iz BOD", {"22,100 %", "44,20", "44,20"}},
        {"Osnova za davek (regres − prispevki iz BOD)", {"655,80"}},
        {"Povprečna stopnja dohodnine (plača 06/2012 in 1/12 regresa)", {"18,69 %"}},
        {"Davek (osnova × stopnja)", {"122,57"}},
        {"2. Čista plača", {"533,23"}},
    };
    for (const Expected &e : firstLines)
        EXPECT_EQ(lineOf(first, QString::fromUtf8(e.label)), e.line) << e.label;

    const Page second = page(fixtures::kGeneratedSecondPart, car);
    EXPECT_EQ(count(second, QStringLiteral("2. DEL REGRESA ZA LETNI DOPUST 2012")), 1);
    const Expected secondLines[] = {
        {"Osnova za prispevke:", {"300,00"}},   // 1,000.00 above 500.00 less the first part's 200.00
        {"Osnova za davek 2. dela (2. del − prispevki iz BOD)", {"233,70"}},
        {"Osnova za davek 1. dela (1. del − prispevki iz BOD)", {"655,80"}},
        {"Osnova za davek celotnega regresa", {"889,50"}},
        {"Povprečna stopnja dohodnine (plača 06/2012 in 1/12 regresa)", {"18,88 %"}},
        {"Davek celotnega regresa (osnova × stopnja)", {"167,94"}},
        {"Davek 1. dela", {"122,57"}},
        {"Davek (razlika, ne manj kot 0)", {"45,37"}},
        {"2. Čista plača", {"188,33"}},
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

} // namespace
