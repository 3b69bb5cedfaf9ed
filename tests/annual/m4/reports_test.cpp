// The printed M-4 form and the month report over a fixture year of three workers, read
// back from their PDFs: the numbering over the whole report, blank and zero columns,
// the currency of the year's amounts, and a year without rows.

#include "annual/m4/reports.h"
#include "fixtures/company_folder.h"
#include "fixtures/m4.h"
#include "fixtures/qt_application.h"
#include "fixtures/report_text.h"
#include "platform/report/chain.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace annual::m4;

namespace {

::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QGuiApplication>("annual_m4_tests");

// The report's PDF as text, its first page also as a PNG named `png` beside the tests.
QString printed(mz::report::ReportJob &job, const QString &pdf, const QString &png = {})
{
    // The checks here are EXPECT and not ASSERT, as ASSERT can't be used in a function that
    // returns a value. After a failed run the caller still gets whatever text can be read.
    const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Done);
    if (!png.isEmpty()) {
        EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_M4_OUTPUT_DIR "/") + png)) << png.toStdString();
    }
    return fixtures::pdfText(pdf);
}

// The words of the line that starts with `start` (after blanks).
QStringList lineStarting(const QString &text, const QString &start)
{
    // Only the first matching line is returned, with its runs of blanks collapsed, so callers can
    // count words whatever the spacing in the PDF.
    for (const QString &line : text.split(u'\n'))
        if (line.trimmed().startsWith(start))
            return line.simplified().split(u' ');
    // No match gives an empty list, so callers that index into the result assert first that it is
    // not empty.
    return {};
}

// SetUp fills the year 2012 before each test, so the year moved to 2006 in the last one does not
// reach the others.
class M4Reports : public fixtures::CompanyTest {
protected:
    void SetUp() override { fixtures::addM4Year(*store, 2012); }
};

TEST_F(M4Reports, TheFormPrintsALineAYearRowNumberedWithItsWorker)
{
    // The print date is passed in and not read from the clock, so the text can be compared with a
    // fixed 05.02.2013.
    auto job = formReport(store->path(), 2012, QDate(2013, 2, 5));
    const QString text = printed(*job, path("form.pdf"), QStringLiteral("R_M4_Obrazec_stran1"));
    for (const char *e : {"Naziv izplačevalca:", "Kovinar d.o.o.", "Davčna številka:", "Matična številka:", "1234567000",
                          "Datum izpisa:", "05.02.2013", "PRIJAVA PODATKOV IN SPREMEMB PODATKOV O PLAČI", "ZA LETO:",
                          "Enotna matična", "številka občana", "Priimek in ime", "Plačani prispevki"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("ZA LETO:\\s+2012"))));
    // The column numbers must stand in one unbroken run. `\s+` allows for whatever blanks the PDF
    // text puts between them.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s+2\\s+3\\s+4\\s+5\\s+6\\s+7\\s+8\\s+9\\s+10\\s+11\\s+12\\s+13"))));
    EXPECT_EQ(text.count(QStringLiteral("EUR")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("SIT")));

    const QStringList first = lineStarting(text, QStringLiteral("001"));
    ASSERT_FALSE(first.isEmpty()) << text.toStdString();
    // Word 0 is the running number, so word 1 is the worker's personal number.
    EXPECT_EQ(first[1], "0101970500120");
    // Counted from the end, because a name further left may be one word or several and would shift
    // positions counted from the start.
    EXPECT_EQ(first.mid(first.size() - 6), (QStringList{"672", "10", "6.123,45", "1.491,06", "16", "0"}))
        << first.join(' ').toStdString();
    // worker 2 without compensation: columns 10, 11 and 13 blank, 12 "0"
    const QStringList second = lineStarting(text, QStringLiteral("002"));
    ASSERT_FALSE(second.isEmpty());
    // A blank column leaves no word at all, so the words close up: the last "0" is column 12 and
    // follows the contribution directly, with nothing for 10, 11 and 13.
    EXPECT_EQ(second.mid(second.size() - 7), (QStringList{"31", "02", "300", "0", "2.000,00", "487,00", "0"}))
        << second.join(' ').toStdString();
    const QStringList third = lineStarting(text, QStringLiteral("003"));
    ASSERT_FALSE(third.isEmpty());
    // Worker 3 has columns 10 to 13 all filled, so four words follow the two amounts, where worker
    // 2 has one.
    EXPECT_EQ(third.mid(third.size() - 6), (QStringList{"1.234.567,89", "300.617,28", "24", "2011", "8", "2010"}));
    // The year has three rows, so a fourth number would mean a row printed twice or one too many.
    EXPECT_FALSE(text.contains(QStringLiteral("004")));
}

TEST_F(M4Reports, TheMonthReportNumbersOnAcrossItsWorkersGroups)
{
    auto job = monthsReport(store->path(), 2012);
    const QString text = printed(*job, path("months.pdf"), QStringLiteral("R_M4_Promet_stran1"));
    EXPECT_TRUE(text.contains(QRegularExpression(
        QStringLiteral("PODATKI O PLAČI, PLAČANEM PRISPEVKU IN OBDOBJU ZAVAROVANJA\\s+ZA LETO:\\s+2012"))));
    // The positions of the two personal numbers mark where the workers' groups begin. The row
    // numbers are then placed by comparing their positions with these.
    const qsizetype worker1 = text.indexOf(QStringLiteral("0101970500120"));
    const qsizetype worker2 = text.indexOf(QStringLiteral("1502980505005"));
    ASSERT_GE(worker1, 0);
    ASSERT_GT(worker2, worker1);
    for (const char *n : {"001", "002", "003"}) {
        // MultilineOption lets `^` match at each line start, so digits inside a line don't count.
        // A missing number gives -1, which fails the first check below, as worker1 is at least 0.
        const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("^\\s*%1\\s").arg(QLatin1String(n)),
                                                             QRegularExpression::MultilineOption));
        EXPECT_GT(at, worker1);
        EXPECT_LT(at, worker2) << n;
    }
    // The second worker's rows go on with 004 and 005. Numbering that began again in each group
    // would leave these two unfound.
    for (const char *n : {"004", "005"})
        EXPECT_GT(text.indexOf(QRegularExpression(QStringLiteral("^\\s*%1\\s").arg(QLatin1String(n)),
                                                  QRegularExpression::MultilineOption)),
                  worker2)
            << n;
    // the worker without month rows has no group
    EXPECT_FALSE(text.contains(QStringLiteral("3112965500018")));
    // no compensation: 10, 11 and 13 blank, 12 "0"; March's 16 h of 2011
    EXPECT_EQ(lineStarting(text, QStringLiteral("001")).mid(5), (QStringList{"168", "0", "1.500,00", "365,25", "0"}));
    // `mid(5)` drops the row number and the four words after it. Five words are left in row 001,
    // but seven here, because columns 10 and 11 are filled with 16 and 2011.
    EXPECT_EQ(lineStarting(text, QStringLiteral("003")).mid(5),
              (QStringList{"176", "0", "1.500,00", "365,25", "16", "2011", "0"}));
}

TEST_F(M4Reports, AmountsOfATolarYearAreHeadedSitAndAYearWithoutRowsIsAnEmptyReport)
{
    // Moving the rows serves both halves of the test: 2006 becomes a year from before the euro
    // with data, and 2012 is left without any.
    store->exec(QStringLiteral("UPDATE M4 SET LETO = 2006"));
    store->exec(QStringLiteral("UPDATE PM4 SET LETO = 2006"));
    auto form = formReport(store->path(), 2006, QDate(2007, 1, 10));
    const QString text = printed(*form, path("form2006.pdf"));
    EXPECT_EQ(text.count(QStringLiteral("SIT")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("EUR")));
    auto months = monthsReport(store->path(), 2006);
    EXPECT_EQ(printed(*months, path("months2006.pdf")).count(QStringLiteral("SIT")), 4);

    // An initializer_list gives only const access to its elements, so unique_ptrs could not be
    // moved out of it. The jobs are released to raw pointers here.
    for (auto *job : std::initializer_list<mz::report::ReportJob *>{formReport(store->path(), 2012, {}).release(),
                                                                   monthsReport(store->path(), 2012).release()}) {
        // Takes ownership back first thing in the loop, so the job is freed at the end of each
        // pass.
        std::unique_ptr<mz::report::ReportJob> owned(job);
        // Run directly and not through `printed`, which expects the status Done, while a year
        // without rows must end as Empty with the matching notice.
        const auto result = mz::report::runReport(*job, {mz::report::Destination::Pdf, path("empty.pdf")});
        EXPECT_EQ(result.status, mz::report::RunResult::Status::Empty) << job->info().name.toStdString();
        EXPECT_EQ(result.notice, mz::report::Notice::Empty);
    }
}

} // namespace
