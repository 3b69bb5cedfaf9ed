// The test company's June 2012 paid: every order the month's run stores names a
// purpose and its code, and printed on the UPN form and read back from the PDF with
// pdftotext -bbox, every field's words lie inside the field's box and on the A4 paper,
// at the usual margins and at the largest and smallest that the settings accept. The
// first form is left beside the test as a PNG.

#include "common/upnform.h"
#include "fixtures/qt_application.h"
#include "common/upnreport.h"
#include "payments/month.h"
#include "payslips/payslip_fixture.h"
#include "platform/report/chain.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace payslipstest;
namespace upn = common::upn;

namespace {

// The PDF writer's fonts need a QGuiApplication.
::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QGuiApplication>("payments_tests");

QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    QString text;
    QRectF box;   // millimetres from the page's top-left corner
};

// Every word of each page as `pdftotext -bbox` places it.
QList<QList<Word>> pagesOf(const QString &pdf)
{
    const QString bbox = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const double mm = 25.4 / 72.0;
    QList<QList<Word>> pages;
    const QStringList chunks = bbox.split(QStringLiteral("<page "));
    for (qsizetype i = 1; i < chunks.size(); ++i) {
        QList<Word> words;
        for (auto it = word.globalMatch(chunks[i]); it.hasNext();) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            words << Word{text, QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                       QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm))};
        }
        pages << words;
    }
    return pages;
}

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
        const QList<QList<Word>> pages = pagesOf(pdf);
        ASSERT_EQ(pages.size(), orders.size());
        for (qsizetype i = 0; i < orders.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "order " << orders[i].STEVILKA);
            for (const Word &w : pages[i])
                EXPECT_TRUE(paper.contains(w.box)) << w.text.toStdString();
            // Each field's words, each inside the field's box (a tenth of a millimetre
            // for the PDF's rounding).
            for (const upn::FilledField &f : upn::fill(orders[i])) {
                const QRectF box = f.place.box.translated(m.left, m.top).adjusted(-0.1, -0.1, 0.1, 0.1);
                for (const QString &part : f.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    bool inside = false;
                    for (const Word &w : pages[i])
                        inside = inside || (w.text == part && box.contains(w.box));
                    EXPECT_TRUE(inside) << "field " << int(f.place.field) << ": " << part.toStdString();
                }
            }
        }
        if (m.top == upn::Margins{}.top && m.left == upn::Margins{}.left) {
            const QString png = QStringLiteral(PNG_DIR "/UPN_nalog");
            QFile::remove(png + QStringLiteral(".png"));
            tool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
            EXPECT_GT(QFileInfo(png + QStringLiteral(".png")).size(), 0);
        }
    }
}

} // namespace
