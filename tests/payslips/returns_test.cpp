// The returns fields of the pay-run header and the disabled-workers quota: the quota
// by number of payouts, the fields each kind of run fills or clears, the REK-1 period
// text, quotients whose divisor is 0, and a whole run of the test company's June 2012.

#include "payslip_fixture.h"

#include "payslips/returns.h"
#include "platform/core/daycount.h"

using namespace payslipstest;
using payslips::PayslipRun;

namespace {

PLACA regularHeader(qint32 payouts)
{
    PLACA pla;
    pla.LETO = 2012;
    pla.MESEC = 6;
    pla.TIP = 1;
    pla.STEVILOUR = 168;
    pla.MINIMALNAPLACA = dec("1000.00");
    pla.STEVILOIZPLACIL = payouts;
    return pla;
}

payslips::ReturnsInput companyInput(const char *share)
{
    payslips::ReturnsInput in;
    in.company.DELEZKVOTEINVALIDI = dec(share);
    return in;
}

// The quota's rules are the program's defaults: no quota below 20 payouts, the share
// 1 point lower up to 50, 70 % of the minimum pay for each place to fill.
TEST(Quota, ByNumberOfPayoutsShareAndDisabledWorkers)
{
    const struct {
        qint32 payouts;
        qint32 disabled;
        const char *share, *quotaShare;
        qint32 quota, toFill;
        const char *amount;
    } cases[] = {
        {40, 1, "6.00", "5.00", 2, 1, "700.00"},    // up to the reduced number: share less 1
        {60, 0, "6.00", "6.00", 4, 4, "2800.00"},   // 3.6 rounded
        {20, 0, "6.00", "5.00", 1, 1, "700.00"},    // at the minimum number
        {50, 0, "6.00", "5.00", 3, 3, "2100.00"},   // 2.5 rounded away from zero; 50 is not above 50
        {51, 0, "6.00", "6.00", 3, 3, "2100.00"},   // 3.06
        {60, 7, "6.00", "6.00", 4, 0, "0.00"},      // more disabled workers than the quota
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payouts);
        PLACA pla = regularHeader(c.payouts);
        payslips::RunTotals t;
        t.disabled = c.disabled;
        payslips::fillReturnsFields(pla, t, companyInput(c.share));
        EXPECT_EQ(pla.STEVILOINVALIDOV, c.disabled);
        EXPECT_EQ(pla.DELEZKVOTEINVALIDI, dec(c.quotaShare));
        EXPECT_EQ(pla.KVOTAINVALIDOV, c.quota);
        EXPECT_EQ(pla.KVOTAOBRACUN, c.toFill);
        EXPECT_EQ(pla.ZNESEKKVOTEINVALIDI, dec(c.amount));
    }
}

// Below the minimum there is no quota: the share is the company's as set (the quota
// statement prints it), nothing is owed, and a run made before with more payouts
// leaves nothing behind.
TEST(Quota, BelowTheMinimumThereIsNoQuotaAndTheShareIsTheCompanys)
{
    PLACA pla = regularHeader(19);
    pla.DELEZKVOTEINVALIDI = dec("4.00");
    pla.KVOTAINVALIDOV = 9;
    pla.KVOTAOBRACUN = 8;
    pla.ZNESEKKVOTEINVALIDI = dec("123.45");
    payslips::RunTotals t;
    t.disabled = 2;
    payslips::fillReturnsFields(pla, t, companyInput("2.00"));
    EXPECT_EQ(pla.STEVILOINVALIDOV, 2);
    EXPECT_EQ(pla.DELEZKVOTEINVALIDI, dec("2.00"));
    EXPECT_EQ(pla.KVOTAINVALIDOV, 0);
    EXPECT_EQ(pla.KVOTAOBRACUN, 0);
    EXPECT_EQ(pla.ZNESEKKVOTEINVALIDI, dec("0.00"));
}

TEST(ReturnsFields, PeriodTextOfTheReturn)
{
    // Either part of a holiday allowance states June of its year, the month its file states.
    const struct { quint8 kind; int month; const char *text; } cases[] = {
        {1, 3, "2012- 3"}, {1, 12, "2012-12"}, {2, 13, "2012- 6"}, {3, 14, "2012- 6"},
    };
    for (const auto &c : cases) {
        PLACA pla = regularHeader(0);
        pla.TIP = c.kind;
        pla.MESEC = quint8(c.month);
        payslips::fillReturnsFields(pla, {}, {});
        EXPECT_EQ(pla.REK1_011, QString(c.text)) << c.month;
        EXPECT_EQ(pla.REK1_011A, 1);
    }
}

TEST(ReturnsFields, AnotherKindOfRunGetsOnlyTheCommonFieldsAndObrPl)
{
    PLACA pla = regularHeader(3);
    pla.TIP = 5;
    pla.REK1_101 = dec("1.00");
    pla.REK1_010 = "stara vrsta";
    pla.AOP01 = dec("2.00");
    pla.AOP028 = dec("3.00");
    pla.REK1_801_STEVILO = 4;
    pla.REK1_406R = "ostane";
    pla.REK1_607 = dec("5.00");
    pla.ZNESEKKVOTEINVALIDI = dec("6.00");
    payslips::RunTotals t;
    t.gross = dec("1000.00");
    t.grossCharged = dec("900.00");
    t.net = dec("600.00");
    t.taxAdvance = dec("150.00");
    t.employeeContributions = dec("221.00");
    t.refundContributions = dec("21.00");
    t.disabled = 1;
    payslips::fillReturnsFields(pla, t, companyInput("6.00"));

    EXPECT_EQ(pla.REK1_015, dec("600.00"));
    EXPECT_EQ(pla.REK1_004, QString("NE"));
    EXPECT_EQ(pla.OBR_PL1, dec("900.00"));
    EXPECT_EQ(pla.OBR_PL2, dec("150.00"));
    EXPECT_EQ(pla.OBR_PL3, dec("200.00"));
    EXPECT_EQ(pla.OBR_PL4, dec("550.00"));
    // cleared
    EXPECT_TRUE(pla.REK1_101.isZero());
    EXPECT_TRUE(pla.REK1_010.isEmpty());
    EXPECT_TRUE(pla.AOP01.isZero());
    EXPECT_TRUE(pla.AOP028.isZero());
    EXPECT_EQ(pla.REK1_801_STEVILO, 0);
    EXPECT_TRUE(pla.REK1_406.isZero());
    // kept: not returns fields of the run, or not of this kind
    EXPECT_EQ(pla.REK1_406R, QString("ostane"));
    EXPECT_EQ(pla.REK1_607, dec("5.00"));
    EXPECT_EQ(pla.ZNESEKKVOTEINVALIDI, dec("6.00"));
    EXPECT_EQ(pla.STEVILOINVALIDOV, 0);
}

TEST(ReturnsFields, QuotientsOfNothingAreZero)
{
    // A regular run over a month without hours.
    PLACA pla = regularHeader(1);
    pla.STEVILOUR = 0;
    payslips::RunTotals t;
    t.coveredHours = 160;
    t.notCoveredHours = 150;
    t.notCoveredHoursWhole = 168;
    payslips::fillReturnsFields(pla, t, {});
    EXPECT_TRUE(pla.AOP01.isZero());
    EXPECT_TRUE(pla.AOP05.isZero());
    EXPECT_TRUE(pla.AOP004.isZero());
    EXPECT_EQ(pla.AOP027, dec("310.00"));

    // A holiday-allowance run with covered workers only.
    pla = regularHeader(2);
    pla.TIP = 2;
    t = {};
    t.regresCovered = 3;
    t.gross = dec("1000.00");
    t.regresCoveredGross = dec("1000.00");
    t.regresCoveredFirst = dec("0.00");
    payslips::fillReturnsFields(pla, t, {});
    EXPECT_EQ(pla.AOP01, dec("333.33"));
    EXPECT_EQ(pla.AOP05, dec("333.33"));
    EXPECT_TRUE(pla.AOP09.isZero());
    EXPECT_EQ(pla.REK1_010, QString("1090 Regres za letni dopust"));
    EXPECT_EQ(pla.REK1_122, dec("1000.00"));
}

class HeaderOfTheRun : public Month {
protected:
    void SetUp() override
    {
        Month::SetUp();
        // Worker 1 counts twice, worker 2 once, the inactive worker 5 not at all.
        for (const auto &[worker, twice] : {std::pair{fixtures::kWorkerMonthly, 1}, std::pair{fixtures::kWorkerHourly, 0},
                                            std::pair{fixtures::kWorkerInactive, 1}}) {
            DELAVCI d;
            d.ID = worker;
            ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, d));
            d.INVALID = 1;
            d.INVALIDDVOJNO = quint8(twice);
            store->put(d);
        }
        // Worker 2 is covered by the collective agreement.
        DELAVCI d;
        d.ID = fixtures::kWorkerHourly;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, d));
        d.DODATEKVZNESKU = 1;
        store->put(d);
        for (qint32 worker : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate,
                              fixtures::kWorkerLoan}) {
            OBRACUN r = sheetRow(worker);
            r.STEVILOUR = 168;
            store->put(r);
        }
        VIRMANINASTAVITEV v;
        v.ID = 2;
        ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
        // Paid on an order of its own, with the reference of the order's fields: the short
        // block's are not the tax's.
        v.TRANSRACUN = "SI56 0110 0888 1000 030";   // as typed: the order carries it without blanks
        v.LOCENNALOG = 1;
        v.UPNMODEL = "19";
        v.UPNSKLIC = "40002";
        v.MODELSKLICA = "";
        v.SKLIC = "";
        store->put(v);
    }
};

// The company comes with the run's input, whatever company the program's globals
// hold meanwhile; a company with no record leaves its fields empty.
TEST_F(HeaderOfTheRun, TheReturnsNameTheCompanyTheRunWasGiven)
{
    const struct { qint16 given, global; const char *name, *taxNumber; } cases[] = {
        {fixtures::kCompany, 99, "Kovinar d.o.o.", "50223054"},
        {99, fixtures::kCompany, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        GLO::SIFRAPODJETJE = c.global;
        payslips::RunInput in = input();
        in.company = c.given;
        ASSERT_EQ(run(&in), PayslipRun::Done);
        const PLACA h = header();
        EXPECT_EQ(h.REK1_001, QString(c.name));
        EXPECT_EQ(h.REK1_003, QString(c.taxNumber));
    }
}

// The quota follows the rules the run was given, whatever the program's settings hold
// meanwhile. With a share of 100 % the month's 6 payouts and 3 disabled workers leave
// places to fill.
TEST_F(HeaderOfTheRun, TheQuotaFollowsTheRulesTheRunWasGiven)
{
    PODJETJE company;
    company.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, company));
    company.DELEZKVOTEINVALIDI = dec("100.00");
    store->put(company);

    const struct {
        qint32 givenMinimum, globalMinimum;
        const char *share;
        qint32 quota, toFill;
        const char *amount;
    } cases[] = {
        {100, 5, "100.00", 0, 0, "0.00"},   // below the given minimum: no quota, the company's share
        {5, 100, "60.00", 4, 1, "76.31"},   // reduced by 40 points; 10 % of 763.06 for one place
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.givenMinimum);
        GLO::KVOTA_STEVILOMINIMALNO = c.globalMinimum;
        GLO::KVOTA_STEVILOZNIZANO = dec("0");
        GLO::KVOTA_DELEZZNIZANO = dec("0");
        GLO::KVOTA_DELEZMINIMALNEPLACE = dec("70");
        payslips::RunInput in = input();
        in.quota.minimumPayouts = c.givenMinimum;
        in.quota.reducedUpTo = dec("50");
        in.quota.reducedBy = dec("40");
        in.quota.minimumPayShare = dec("10");
        ASSERT_EQ(run(&in), PayslipRun::Done);
        const PLACA h = header();
        EXPECT_EQ(h.STEVILOINVALIDOV, 3);
        EXPECT_EQ(h.DELEZKVOTEINVALIDI, dec(c.share));
        EXPECT_EQ(h.KVOTAINVALIDOV, c.quota);
        EXPECT_EQ(h.KVOTAOBRACUN, c.toFill);
        EXPECT_EQ(h.ZNESEKKVOTEINVALIDI, dec(c.amount));
    }
}

TEST_F(HeaderOfTheRun, ARegularRunFillsTheReturnsAndCountsTheDisabled)
{
    ASSERT_EQ(run(), PayslipRun::Done);
    const PLACA h = header();

    EXPECT_EQ(h.REK1_001, QString("Kovinar d.o.o."));
    EXPECT_EQ(h.REK1_002, QString("Tržaška cesta 12, 1000     Ljubljana"));
    EXPECT_EQ(h.REK1_003, QString("50223054"));
    EXPECT_EQ(h.REK1_011, QString("2012- 6"));
    EXPECT_EQ(h.REK1_012, QDate(2012, 7, 5));
    EXPECT_EQ(h.REK1_013, 5);
    EXPECT_EQ(h.REK1_014, 1);
    EXPECT_EQ(h.REK1_8, 6);
    EXPECT_EQ(h.REK1_3, QString("junij 2012"));
    EXPECT_EQ(h.REK1_5, mz::dayNumber(QDate(2012, 7, 5)));
    EXPECT_EQ(h.REK1_010, QString("1001 Plača in nadomestilo plače"));
    EXPECT_EQ(h.REK1_015, dec("1168.50"));
    EXPECT_EQ(h.REK1_101, dec("4778.00"));   // gross and worker 3's benefits
    EXPECT_EQ(h.REK1_10, dec("4728.00"));
    EXPECT_EQ(h.REK1_201, dec("1900.00"));   // tax base of the main employer
    EXPECT_EQ(h.REK1_202, dec("0.00"));
    EXPECT_EQ(h.REK1_401, dec("270.00"));    // tax of the main employer
    EXPECT_EQ(h.REK1_403, dec("150.00"));    // worker 3's other employer
    EXPECT_EQ(h.REK1_406, dec("430.00"));    // with worker 2's second advance
    EXPECT_EQ(h.REK1_406R, QString("SI56011008881000030 19 50223054-40002"));
    EXPECT_EQ(h.REK1_801, dec("20.00"));
    EXPECT_EQ(h.REK1_801_STEVILO, 1);
    EXPECT_EQ(h.OBR_PL1, dec("4728.00"));
    EXPECT_EQ(h.OBR_PL4, dec("4298.00"));

    // Statistics: worker 2 covered with 168 hours; the others not covered, worker 3
    // with 8 hours of unpaid absence.
    EXPECT_EQ(h.AOP01, dec("1.00"));
    EXPECT_EQ(h.AOP03, dec("1428.00"));
    EXPECT_EQ(h.AOP05, dec("3.00"));
    EXPECT_EQ(h.AOP002, dec("1428.00"));
    EXPECT_EQ(h.AOP003, dec("3300.00"));
    EXPECT_EQ(h.AOP006, dec("2.95"));        // (3 x 168 - 8) / 168
    EXPECT_EQ(h.AOP025, dec("6.00"));

    // Quota: 6 payouts are below the minimum; the disabled are still counted.
    EXPECT_EQ(h.STEVILOINVALIDOV, 3);
}

} // namespace
