#pragma once
// The fixture company with its June 2012 pay slips made (and so its recapitulation), a
// report laid out on the page model, and the texts of a page read back by their places.

#include "data/listing/printing.h"
#include "fixtures/company_folder.h"
#include "fixtures/qt_application.h"
#include "fixtures/report_text.h"
#include "payslips/run.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace runprintstest {

// Fonts and the PDF writer need an application.
inline ::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QGuiApplication>("reports_runprints_tests");

constexpr qint32 kYear = 2012;
constexpr qint32 kMonth = 6;

class MonthWithSlips : public fixtures::CompanyTest {
protected:
    MonthWithSlips()
    {
        fixtures::addCalculatedSheet(*store, kYear, kMonth);
        mz::Transaction tx(*store);
        payslips::RunInput in;
        in.period = {kYear, kMonth};
        in.paymentDate = fixtures::kNetPayDate;
        in.company = fixtures::kCompany;
        EXPECT_EQ(payslips::PayslipRun(*ctx, in).run(), payslips::PayslipRun::Done);
        tx.commit();
    }
};

inline mz::report::Document layOut(data::listing::ListingReport &job)
{
    mz::report::BandWriter writer(job.info().page, job.info().margins);
    mz::report::RunControl control;
    job.layout(writer, control);
    EXPECT_EQ(job.error(), QString());
    return writer.finish();
}

using fixtures::lineOf;

// The report to a PDF in `dir`, its text as pdftotext reads it, and its first page as a
// PNG in the build tree.
inline QString pdfText(data::listing::ListingReport &job, const QString &pdf, const QString &png)
{
    const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
    EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QLatin1Char('/') + png));
    return fixtures::pdfText(pdf);
}

} // namespace runprintstest
