#pragma once
// The fixture company with its June 2012 pay slips made (and so its recapitulation), a
// report laid out on the page model, and the texts of a page read back by their places.

#include "data/listing/printing.h"
#include "fixtures/company_folder.h"
#include "fixtures/qt_application.h"
#include "payslips/run.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"

#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QProcess>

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

// The texts standing on the line of the first text `label`, right of it.
inline QStringList lineOf(const mz::report::Page &page, const QString &label)
{
    const auto found = page.find(label);
    if (found.empty())
        return {QStringLiteral("<no %1>").arg(label)};
    const double top = found.front()->box.top();
    QStringList out;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&item);
            t && t != found.front() && qAbs(t->box.top() - top) < 0.01 && t->box.left() > found.front()->box.left())
            out << t->text;
    return out;
}

inline QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The report to a PDF in `dir`, its text as pdftotext reads it, and its first page as a
// PNG in the build tree.
inline QString pdfText(data::listing::ListingReport &job, const QString &pdf, const QString &png)
{
    const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
    const QString out = QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QLatin1Char('/') + png;
    QFile::remove(out + QStringLiteral(".png"));
    tool(QStringLiteral("pdftoppm"), {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, out});
    EXPECT_GT(QFileInfo(out + QStringLiteral(".png")).size(), 0);
    return tool(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
}

} // namespace runprintstest
