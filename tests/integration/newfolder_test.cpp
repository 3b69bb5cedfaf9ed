// A new data folder's first month, as a new clerk goes with nothing but the program:
// the start-up repairs of the new folder, the workers, the month's header, the
// preparation and the calculation, and the pay slips with their REK-1 lines. The tax
// is the published 2012 advance to the cent, and the REK-1 lines carry the codes its
// e-filing file reads.

#include "app/upgrades/newfolder.h"
#include "app/upgrades/repairs.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "fixtures/recorded_job.h"
#include "payroll/engine/calculation_run.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "payslips/run.h"

#include <gtest/gtest.h>
#include <map>

using mz::Decimal;

namespace {

class NewFolderMonth : public fixtures::CompanyTest {
protected:
    NewFolderMonth() : CompanyTest(fixtures::Contents::TablesOnly) {}
};

TEST_F(NewFolderMonth, TheFirstCalculationGivesThePublished2012TaxAndTheRek1Codes)
{
    // The frame's start on the new folder: the one-time repairs, then its law.
    ctx->buf<PODJETJE>().clear();
    ASSERT_TRUE(app::upgrades::runOneTimeRepairs(*ctx).ok());
    ASSERT_TRUE(app::upgrades::installNewFolderLaw(*store, fixtures::kCompany, GLO::IMEINI.get()).installed);

    fixtures::addWorkers(*store);
    PLACA h;
    h.LETO = 2012;
    h.MESEC = 11;
    payroll::primeNewHeader(*store, h, payroll::HeaderSettings::current());
    h.TIP = 1;
    h.STEVILODNI = 22;
    h.DNIPRAZNIKI = 1;
    h.MINIMALNAPLACA = Decimal::parse("763.06");
    h.SPLOSNAOLAJSAVAZNESEK = Decimal::parse("269.04");
    payroll::applyHoursFromDays(h, payroll::HeaderSettings::current());
    store->add(h);
    // The contributions the new folder got are the ones a header sums.
    EXPECT_EQ(Decimal(h.PROCENTPRISPEVKOVIZBOD), Decimal::parse("22.100"));

    ASSERT_EQ(payroll::prepareMonth(*ctx, 2012, 11).outcome, payroll::PreparationResult::Done);
    payroll::CalculationRun run(*ctx, 2012, 11);
    fixtures::RecordedJob job;
    ASSERT_TRUE(run.run(job));

    // Gross, employee contributions (22,1 % by line), the tax base after the general
    // relief 269,04 (and the children's 358,87 the worker has), and the advance on the
    // monthly 2012 scale: 16 % to 653,38, 104,54 + 27 % to 1.306,75, then 41 %; the
    // flat-rate worker 25 % of the whole base.
    const struct {
        qint32 worker;
        const char *gross, *base, *tax;
    } expected[] = {
        // 1.500,00 - 331,50 - 269,04 = 899,46; 104,54 + 27 % x 246,08 = 170,98
        {fixtures::kWorkerMonthly, "1500.00", "899.46", "170.98"},
        // 8,50 x 176 = 1.496,00 - 330,62 - 269,04 - 358,87 = 537,47; 16 % = 86,00
        {fixtures::kWorkerHourly, "1496.00", "537.47", "86.00"},
        // 600,00 - 132,60 = 467,40; 25 % = 116,85
        {fixtures::kWorkerFlatRate, "600.00", "467.40", "116.85"},
        // 1.200,00 - 265,20 - 269,04 = 665,76; 104,54 + 27 % x 12,38 = 107,88
        {fixtures::kWorkerLoan, "1200.00", "665.76", "107.88"},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.worker);
        OBRACUN r;
        r.ID = e.worker;
        ASSERT_TRUE(store->fetch(OBRACUN::KEY_ID, r));
        EXPECT_EQ(Decimal(r.BOD), Decimal::parse(e.gross));
        EXPECT_EQ(Decimal(r.K195), Decimal::parse(e.base));
        EXPECT_EQ(Decimal(r.K196), Decimal::parse(e.tax));
    }
    // The end message names what the new folder still lacks (meal amounts, routes,
    // seniority), never the law.
    const QString end = job.notices().last().text;
    EXPECT_FALSE(end.contains(QStringLiteral("prispevk"))) << end.toStdString();
    EXPECT_TRUE(end.contains(QStringLiteral("Šifranti › Plače › Malica"))) << end.toStdString();

    payslips::RunInput input;
    input.period.year = 2012;
    input.period.month = 11;
    input.paymentDate = QDate(2012, 12, 10);
    input.company = fixtures::kCompany;
    {
        mz::Transaction tx(*store);
        payslips::PayslipRun slips(*ctx, input);
        slips.run();
        tx.commit();
    }
    std::map<qint16, QString> lines;
    POSTAVKEREK rek;
    for (mz::Cursor c = store->read(POSTAVKEREK::KEY_LETOMESECTIPID, mz::Where().eq("LETO", 2012).eq("MESEC", 11));
         c.next(rek);) {
        lines[rek.SIFRA] = QString(rek.TIP);
        EXPECT_FALSE(Decimal(rek.ZNESEKPLACILO).isZero()) << rek.SIFRA;
    }
    EXPECT_EQ(lines, (std::map<qint16, QString>{{301, "2"}, {302, "2"}, {303, "2"}, {304, "2"}, {401, "1"},
                                                  {402, "1"}, {403, "1"}, {404, "1"}, {405, "1"}}));
}

} // namespace
