// The program's lists sent to a spreadsheet ("SendTo", Excel) from the fixture company's
// month with its pay slips, and read back as a spreadsheet program reads them: every
// column headed and set to a width, no column of the list's marks, and every rate the
// fraction it is (16,10 % as 0.161) under a percent format, so that a clerk's
// =base*rate is right; the same figures as the list shows.

#include "codelists/ui/codelists.h"
#include "fixtures/company_database.h"
#include "fixtures/qt_application.h"
#include "fixtures/xlsx.h"
#include "payroll/runs/ui/pregled.h"
#include "payroll/runs/ui/seznamplac.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/sheet.h"
#include "reports/runprints/ui/prispevkisp.h"
#include "reports/runprints/ui/rekapitulacija.h"
#include "taxreturns/ui/serviceviews.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

namespace {

// Nothing below reads this pointer; it exists so that its initialiser runs during static
// initialisation, before any test body.
inline ::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QApplication>("exports_tests");

using mz::list::Format;
using mz::list::ListDef;

// Year and month feed both the fixture database and the recapitulation list, so the list asks for
// the same month that was filled.
constexpr qint32 kYear = 2012;
constexpr qint32 kMonth = 6;

// The list is held as a function, not a finished ListDef, so each definition is built inside the
// loop, after the fixture database exists. hasRates is the expected answer in both directions.
struct ListCase {
    const char *what;
    std::function<ListDef()> list;
    bool hasRates;
};

TEST(ListExports, EveryListsWorkbookIsHeadedFittedAndKeepsItsRatesAsFractions)
{
    // Checked before the database is built, so a machine without the tool skips the test instead
    // of failing it.
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::freshMonthWithSlips(kYear, kMonth);
    const ListCase lists[] = {
        {"pay runs", payroll::runs::ui::seznamPlacList, true},
        {"run review: the calculation", payroll::runs::ui::pregledObracunList, false},
        {"run review: the recapitulation", payroll::runs::ui::pregledRekapitulacijaList, true},
        {"recapitulation of the month", [] { return reports::runprints::ui::recapitulationList(kYear, kMonth); }, true},
        {"run totals", taxreturns::ui::runTotalsList, false},
        {"contributions (code list)", [] { return codelists::find(QStringLiteral("T_PRISPEVKI"))->listDef(); }, true},
        {"unions (code list)", [] { return codelists::find(QStringLiteral("VALSINDIKAT"))->listDef(); }, true},
    };
    for (const ListCase &l : lists) {
        SCOPED_TRACE(l.what);
        mz::Context ctx(db.store());
        mz::list::ListModel model(l.list(), ctx);
        model.open();
        const mz::list::Sheet sheet = model.sheet();
        // With no rows the cell checks below would pass without looking at anything. A failed
        // ASSERT leaves the whole test, so the remaining lists are not tried.
        ASSERT_GT(sheet.texts.size(), 0) << "the fixture month fills the list";

        // The directory is deleted at the end of each pass, so the workbook has to be read back
        // within the same pass.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("izvoz.xlsx"));
        QString error;
        ASSERT_TRUE(mz::list::writeXlsx(sheet, path, &error)) << error.toStdString();
        const fixtures::Xlsx x = fixtures::readXlsx(path);

        // Fatal because c also indexes the sheet's formats and values below; a surplus column
        // would run past their ends.
        ASSERT_EQ(x.columns, sheet.headings.size());
        EXPECT_EQ(x.rows, sheet.texts.size() + 1);
        int rates = 0;
        for (int c = 0; c < x.columns; ++c) {
            const fixtures::XlsxCell head = x.cell(0, c);
            EXPECT_TRUE(head.text && !head.value.trimmed().isEmpty()) << "column " << c << " has no heading";
            EXPECT_GT(x.widths.value(c), 0.0) << "column " << c << " has no width";
            // Only the heading's first line counts, with half a character of slack: a first line
            // of 12 characters needs a width of at least 11.5.
            EXPECT_GE(x.widths.value(c) + 0.5, double(head.value.section(u'\n', 0, 0).size()))
                << "heading " << head.value.toStdString();
            bool anything = false;
            for (int r = 0; r < sheet.texts.size(); ++r) {
                // Workbook row 0 holds the headings, so sheet row r is found at r + 1.
                const fixtures::XlsxCell cell = x.cell(r + 1, c);
                anything = anything || !cell.value.isEmpty();
                // Blank percent cells are passed over and not counted, so a column of blanks does
                // not satisfy hasRates.
                if (sheet.formats[c].kind != Format::Percent || cell.value.isEmpty())
                    continue;
                ++rates;
                // The sheet keeps the percent figure as shown: 16.10 here must be 0.161 in the
                // workbook. The tolerance absorbs only floating-point noise from the division.
                const mz::Decimal shown = mz::list::toDecimal(sheet.values[r][c]);
                EXPECT_FALSE(cell.text);
                // An unquoted % makes the spreadsheet multiply by 100 for display; inside quotes
                // it is mere text, and 0.161 would not appear as 16.1 %.
                EXPECT_TRUE(cell.format.endsWith(u'%') && !cell.format.contains(u'"')) << cell.format.toStdString();
                EXPECT_NEAR(cell.value.toDouble(), shown.toString(6).toDouble() / 100.0, 1e-12)
                    << head.value.toStdString() << " " << sheet.texts[r][c].toStdString();
            }
            EXPECT_TRUE(anything || !head.value.isEmpty()) << "an empty unheaded column " << c;
        }
        // Fails too when a list marked false writes a percent cell, or when one marked true writes
        // none and so skipped the checks above.
        EXPECT_EQ(rates > 0, l.hasRates) << "rates written";
    }
}

} // namespace
