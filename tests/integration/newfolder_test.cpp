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
#include "payroll/runs/header.h"
#include "payslips/run.h"
#include "taxreturns/rek1mgmt/managementreturn.h"

#include <gtest/gtest.h>
#include <algorithm>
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
    // The header proposes November's 22 weekdays with 1 November among them and the
    // general relief of 2012; the clerk types only the minimum wage.
    EXPECT_EQ(h.STEVILODNI, 22);
    EXPECT_EQ(h.DNIPRAZNIKI, 1);
    EXPECT_EQ(h.STEVILOUR, 176);
    EXPECT_EQ(Decimal(h.SPLOSNAOLAJSAVAZNESEK), Decimal::parse("269.04"));
    h.MINIMALNAPLACA = Decimal::parse("763.06");
    store->add(h);
    // The contributions the new folder got are the ones a header sums.
    EXPECT_EQ(Decimal(h.PROCENTPRISPEVKOVIZBOD), Decimal::parse("22.100"));

    ASSERT_EQ(payroll::prepareMonth(*ctx, 2012, 11).outcome, payroll::PreparationResult::Done);
    payroll::CalculationRun run(*ctx, 2012, 11);
    fixtures::RecordedJob job;
    ASSERT_TRUE(run.run(job));

    // Gross, employee contributions (22,1 % by line), the tax base after the general
    // relief 269,04 (and 2012's 414,32 for two children), and the advance on the
    // monthly 2012 scale: 16 % to 653,38, 104,54 + 27 % to 1.306,75, then 41 %; the
    // flat-rate worker 25 % of the whole base.
    const struct {
        qint32 worker;
        const char *gross, *base, *tax;
    } expected[] = {
        // 1.500,00 - 331,50 - 269,04 = 899,46; 104,54 + 27 % x 246,08 = 170,98
        {fixtures::kWorkerMonthly, "1500.00", "899.46", "170.98"},
        // 8,50 x 176 = 1.496,00 - 330,62 - 269,04 - 414,32 = 482,02; 16 % = 77,12
        {fixtures::kWorkerHourly, "1496.00", "482.02", "77.12"},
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
    EXPECT_FALSE(end.contains(QStringLiteral("Znesek splošne olajšave"))) << end.toStdString();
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

// Every header a new folder makes, through each way of making one (the header form of
// the calculation window and the preparation, the pay-run list, a management return),
// starts with the general relief of the year its run is paid in: a December's is the
// next year's. The calculation warns, naming the field, when a header's relief is
// not its year's.
TEST_F(NewFolderMonth, EveryHeaderOf2007To2012StartsWithItsYearsGeneralRelief)
{
    ctx->buf<PODJETJE>().clear();
    ASSERT_TRUE(app::upgrades::runOneTimeRepairs(*ctx).ok());
    ASSERT_TRUE(app::upgrades::installNewFolderLaw(*store, fixtures::kCompany, GLO::IMEINI.get()).installed);

    // The monthly relief of each year's regulation (yearly amount / 12).
    const std::map<int, const char *> reliefOfYear = {{2007, "233.33"}, {2008, "246.63"}, {2009, "254.28"},
                                                      {2010, "258.35"}, {2011, "261.96"}, {2012, "269.04"}};
    const payroll::HeaderSettings settings = payroll::HeaderSettings::current();
    for (int year = 2007; year <= 2012; ++year) {
        PLACA management;
        taxreturns::rek1mgmt::primeManagementReturn(*store, management, year, settings);
        EXPECT_EQ(Decimal(management.SPLOSNAOLAJSAVAZNESEK), Decimal::parse(reliefOfYear.at(year))) << year;
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(month).arg(year).toStdString());
            // December 2012 is paid in 2013, whose law the program does not carry: it
            // starts with 2012's, and its calculation says what to enter.
            const int paidIn = month == 12 ? std::min(year + 1, 2012) : year;
            const Decimal expected = Decimal::parse(reliefOfYear.at(paidIn));
            PLACA form;
            form.LETO = year;
            form.MESEC = quint8(month);
            payroll::primeNewHeader(*store, form, settings);
            EXPECT_EQ(Decimal(form.SPLOSNAOLAJSAVAZNESEK), expected);
            PLACA list;
            payroll::runs::primeListHeader(*store, list, year, month, settings);
            EXPECT_EQ(Decimal(list.SPLOSNAOLAJSAVAZNESEK), expected);
        }
    }

    // The relief of an earlier year in a November header: the calculation takes 2012's
    // and says so.
    fixtures::addWorkers(*store);
    PLACA h;
    h.LETO = 2012;
    h.MESEC = 11;
    payroll::primeNewHeader(*store, h, settings);
    h.SPLOSNAOLAJSAVAZNESEK = Decimal::parse("258.35");
    store->add(h);
    ASSERT_EQ(payroll::prepareMonth(*ctx, 2012, 11).outcome, payroll::PreparationResult::Done);
    payroll::CalculationRun run(*ctx, 2012, 11);
    fixtures::RecordedJob job;
    ASSERT_TRUE(run.run(job));
    const QString end = job.notices().last().text;
    EXPECT_EQ(job.notices().last().kind, mz::JobNotice::Warning);
    EXPECT_TRUE(end.contains(QStringLiteral("»Znesek splošne olajšave« v podatkih o plači je bil 258,35: obračun je "
                                            "upošteval splošno olajšavo leta 2012, 269,04 na mesec")))
        << end.toStdString();
    EXPECT_TRUE(end.contains(QStringLiteral("Šifranti › Plače › Dohodnina › Olajšave po letih"))) << end.toStdString();
    OBRACUN r;
    r.ID = fixtures::kWorkerMonthly;
    ASSERT_TRUE(store->fetch(OBRACUN::KEY_ID, r));
    EXPECT_EQ(Decimal(r.ZNESEKOLAJSAVE), Decimal::parse("269.04"));
}

} // namespace
