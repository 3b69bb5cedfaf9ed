// The test company's June 2012 paid: every order the month's run stores names a
// purpose and its code, and printed on the UPN form and read back from the PDF with
// pdftotext -bbox, every field's words lie inside the field's box and on the A4 paper,
// at the usual margins and at the largest and smallest that the settings accept. The
// first form is left beside the test as a PNG.

#include "common/upnform.h"
#include "common/upnreport.h"
#include "fixtures/qt_application.h"
#include "fixtures/report_text.h"
#include "payments/month.h"
#include "payslips/payslip_fixture.h"
#include "platform/report/chain.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace payslipstest;
namespace upn = common::upn;

namespace {

// The PDF writer's fonts need a QGuiApplication.
::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QGuiApplication>("payments_tests");

class MonthOnTheForm : public Month {
protected:
    void SetUp() override
    {
        Month::SetUp();
        ASSERT_EQ(run(), payslips::PayslipRun::Done);
        // The fixture company owes no disability quota; give the month one.
        PLACA pla = header();
        pla.ZNESEKKVOTEINVALIDI = dec("123.45");
        store->put(pla);

        payments::MonthOrderInput in;
        in.period = {kYear, kMonth};
        in.netPayDate = fixtures::kNetPayDate;
        in.contributionsDate = fixtures::kContributionsDate;
        in.today = fixtures::kOrdersEntered;
        in.user = QStringLiteral("Marija");
        in.company = fixtures::kCompany;
        mz::Transaction tx(*store);
        mz::Context c(*store);
        result = payments::prepareMonthOrders(c, in);
        tx.commit();
        orders = fixtures::storedOrders(*store);
    }

    payments::MonthOrderResult result;
    QList<NALOGI> orders;
};

TEST_F(MonthOnTheForm, EveryOrderNamesAPurposeAndItsCode)
{
    ASSERT_EQ(result.outcome, payments::MonthOrderResult::Done);
    ASSERT_GE(orders.size(), 10);
    QStringList kinds;
    for (const NALOGI &n : orders) {
        SCOPED_TRACE(n.STEVILKA);
        EXPECT_FALSE(QString(n.NAMEN).trimmed().isEmpty());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{4}$")).match(QString(n.KODANAMENA).trimmed()).hasMatch())
            << QString(n.KODANAMENA).toStdString();
        EXPECT_FALSE(QString(n.PREJEMNIKMODEL).trimmed().isEmpty());
        kinds << QString(n.OPIS).section(QLatin1Char(' '), 0, 0);
    }
    // Contributions, the tax advance, the quota, net pay, both self-contributions and
    // the loans: every kind of the month is among them.
    for (const char *k : {"ZZ", "PIZ", "Akontacija", "Kvota", "Plače:", "Občinski", "KS", "Kredit:"})
        EXPECT_TRUE(kinds.contains(QString::fromUtf8(k))) << k;
}

TEST_F(MonthOnTheForm, EveryFieldLiesInItsBoxOnThePaperAtTheAcceptedMargins)
{
    ASSERT_FALSE(orders.isEmpty());
    QList<qint32> numbers;
    for (const NALOGI &n : orders)
        numbers << n.STEVILKA;
    const upn::MarginRange range = upn::acceptedMargins();
    const QRectF paper(0, 0, 210, 297);
    for (const upn::Margins &m : {upn::Margins{}, upn::Margins{range.maxTop, range.maxLeft},
                                  upn::Margins{range.minTop, range.minLeft}}) {
        SCOPED_TRACE(testing::Message() << "margins " << m.top << ", " << m.left);
        const QString pdf = path(QStringLiteral("nalogi-%1-%2.pdf").arg(m.top).arg(m.left));
        upn::R_PlacilniNalogi report(store->path(), numbers, m);
        ASSERT_EQ(mz::report::runReport(report, {mz::report::Destination::Pdf, pdf}).pages, orders.size());
        const QList<QList<fixtures::PdfWord>> pages = fixtures::pdfWords(pdf);
        ASSERT_EQ(pages.size(), orders.size());
        for (qsizetype i = 0; i < orders.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "order " << orders[i].STEVILKA);
            for (const fixtures::PdfWord &w : pages[i])
                EXPECT_TRUE(paper.contains(w.box)) << w.text.toStdString();
            // Each field's words, each inside the field's box (a tenth of a millimetre
            // for the PDF's rounding).
            for (const upn::FilledField &f : upn::fill(orders[i])) {
                const QRectF box = f.place.box.translated(m.left, m.top).adjusted(-0.1, -0.1, 0.1, 0.1);
                for (const QString &part : f.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    bool inside = false;
                    for (const fixtures::PdfWord &w : pages[i])
                        inside = inside || (w.text == part && box.contains(w.box));
                    EXPECT_TRUE(inside) << "field " << int(f.place.field) << ": " << part.toStdString();
                }
            }
        }
        if (m.top == upn::Margins{}.top && m.left == upn::Margins{}.left) {
            EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(PNG_DIR "/UPN_nalog")));
        }
    }
}

} // namespace
