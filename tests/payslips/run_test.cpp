// The pay-slip run over the test company's June 2012: the whole month by hand-worked
// figures, a second run, runs that are cancelled or fail halfway, the months the run
// refuses, an empty sheet and the loan step that only a regular run takes.

#include "payslip_fixture.h"

#include "fixtures/recorded_job.h"
#include "payslips/loans.h"
#include "payroll/payrun.h"
#include "payroll/untaxedallowance.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace payslipstest;
using payslips::PayslipRun;

namespace {

// Drives the pay-slip run over one prepared month and compares the rows it leaves in the store
// with hand-worked figures. A test may change the header, the sheet's rows or a rate, then calls
// run(), or builds PayslipRun itself when it needs its own job or transaction. Helpers such as
// items(), slipLines() and recapitulation() turn stored rows into strings, so a whole table is
// compared at once. The sheet has to be recorded as calculated for the month asked for, or the run
// refuses. SetUp alters three contributions before each test, and the expected groups and accounts
// depend on that.
class PayslipRunTest : public Month {
protected:
    void SetUp() override
    {
        // The base class goes first, because the loop below reads and rewrites rows through the
        // store it prepares.
        Month::SetUp();
        // Two contributions in a summary group of their own, and an employer account
        // written as an IBAN in groups (23 characters).
        for (qint16 code : {fixtures::kEmployeePension, fixtures::kEmployerPension, fixtures::kEmployerHealth}) {
            PRISPEVKI p;
            p.SIFRA = code;
            // The row is read whole before it is changed, so that put() writes its other columns
            // back as they were. If the code is absent the assertion stops the test here, before a
            // row holding little but its key is stored.
            ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, p));
            // Employer health gets only the account and the two pension codes only the group. That
            // is why GoldenMonth expects 402 and 302 under group 2 of the summary, and the grouped
            // IBAN on the 1/401 line.
            if (code == fixtures::kEmployerHealth)
                p.TRANSRACUN = "SI56 0110 0100 0000 123";
            else
                p.SKUPINA = 2;
            store->put(p);
        }
    }
};

TEST_F(PayslipRunTest, GoldenMonth)
{
    ASSERT_EQ(run(), PayslipRun::Done);

    // Slips of the four active workers only; the inactive and the missing worker get none.
    EXPECT_EQ(slips(), QStringList({"1 Novak Janez 1500.00 1168.50 2012-07-05 0.00",
                                    "2 Kovač Marija 1428.00 0.00 2012-07-05 5.00",
                                    "3 Horvat Peter 600.00 0.00 2012-07-05 0.00",
                                    "4 Zupan Ana 1200.00 0.00 2012-07-05 0.00"}));
    // Year, month and worker form the key, so all three are set before fetch() fills in the rest.
    LISTA first;
    first.LETO = kYear;
    first.MESEC = kMonth;
    first.ID = fixtures::kWorkerMonthly;
    ASSERT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, first));
    EXPECT_EQ(first.OSNOVADOHODNINA, dec("900.00"));
    EXPECT_EQ(first.NAKAZILO, dec("1130.00"));
    EXPECT_EQ(first.SIFRABANKE, fixtures::kBank);
    EXPECT_EQ(first.DOPUST, 20);
    EXPECT_EQ(first.STATUS, 0);

    // p = 6.36 + 15.50 + 0.14 + 0.10 = 22.10; the flat-rate worker's 001 carries the
    // slip's contributions (on the benefit and the unpaid absence too): 150.15, and its
    // benefit's item none again.
    EXPECT_EQ(items(), QStringList({
                           "1 001 q160.00 b1400.00 n1090.60 p309.40 d0.00",
                           "1 010 q8.00 b100.00 n77.90 p22.10 d0.00",
                           "1 070 q20.00 b0.00 n42.00 p0.00 d0.00",
                           "1 071 q20.00 b0.00 n82.00 p0.00 d0.00",
                           "1 190 q1.00 b0.00 n15.00 p0.00 d0.00",
                           "1 191 q0.00 b0.00 n15.00 p0.00 d0.00",
                           "1 192 q0.00 b0.00 n7.50 p0.00 d0.00",
                           "1 195 q0.00 b0.00 n0.00 p0.00 d900.00",
                           "1 196 q0.00 b0.00 n0.00 p0.00 d150.00",
                           "2 001 q168.00 b1428.00 n1112.41 p315.59 d0.00",
                           "2 075 q480.00 b0.00 n88.80 p0.00 d0.00",
                           "2 195 q0.00 b0.00 n0.00 p0.00 d1000.00",
                           "2 196 q0.00 b0.00 n0.00 p0.00 d120.00",
                           "2 196 q0.00 b0.00 n0.00 p0.00 d10.00",
                           "2 197 q0.00 b5.00 n0.00 p0.00 d0.00",
                           "3 000 q0.00 b50.00 n0.00 p0.00 d0.00",
                           "3 001 q80.00 b600.00 n449.85 p150.15 d0.00",
                           "3 020 q8.00 b0.00 n0.00 p0.00 d0.00",
                           "3 070 q3.00 b0.00 n0.00 p0.00 d0.00",
                           "3 196 q0.00 b0.00 n0.00 p0.00 d150.00",
                           "4 001 q168.00 b1200.00 n934.80 p265.20 d0.00",
                           "4 199 q0.00 b0.00 n100.00 p0.00 d0.00",   // the loan instalment
                           "4 301 q0.00 b0.00 n12.00 p0.00 d0.00",
                           "4 401 q0.00 b0.00 n20.00 p0.00 d0.00",
                       }));

    // Every active worker has a line per contribution. The flat-rate worker: base
    // 600.00 + 50.00 benefits, unpaid absence 100.00 charged by 301, 303, 401 and 402.
    const QStringList lines = slipLines();
    // The count covers all four workers, because only worker 3's lines are compared one by one
    // below.
    EXPECT_EQ(lines.size(), 4 * 9);
    // The pattern is anchored because "3 " also occurs after codes such as 303 in the other
    // workers' lines. For 402 the base is 600.00 + 50.00 + 100.00 = 750.00, and 8.850 % of it is
    // 66.375, rounded to 66.38. 302 leaves the absence out: 15.500 % of 650.00 is 100.75.
    EXPECT_EQ(lines.filter(QRegularExpression("^3 ")),
              QStringList({"3 2/301 6.360 47.70", "3 2/302 15.500 100.75", "3 2/303 0.140 1.05",
                           "3 2/304 0.100 0.65", "3 1/401 6.560 49.20", "3 1/402 8.850 66.38",
                           "3 1/403 0.060 0.39", "3 1/404 0.100 0.65", "3 1/405 0.530 3.45"}));

    // A total adds up the workers' rounded lines and is not the rate applied to the whole base.
    // For 402 that is 132.75 + 126.38 + 66.38 + 106.20 = 431.71, while the unrounded amounts add
    // up to 431.703 and would give 431.70.
    EXPECT_EQ(rek1Lines(), QStringList({
                               "1/401 6.560 320.00 320.00 SI56 0110 0100 0000 123",
                               "1/402 8.850 431.71 431.71 SI56 0110 0888 3000 073",
                               "1/403 0.060 2.87 2.87 SI56 0110 0888 4000 046",
                               "1/404 0.100 4.78 4.78 SI56 0110 0888 5000 019",
                               "1/405 0.530 25.33 25.33 SI56 0110 0888 2000 003",
                               "2/301 6.360 310.24 310.24 SI56 0110 0888 2000 003",
                               "2/302 15.500 740.59 740.59 SI56 0110 0888 3000 073",
                               "2/303 0.140 6.83 6.83 SI56 0110 0888 4000 046",
                               "2/304 0.100 4.78 4.78 SI56 0110 0888 5000 019",
                           }));

    // Contributions appear under their own group with the totals of the list above, and the two
    // taxes under group 5. Income tax is the sum of the 196 items, 150.00 + 120.00 + 10.00 +
    // 150.00 = 430.00, so worker 2's second 196 item counts as well.
    EXPECT_EQ(summary(), QStringList({
                             "0 Zdravstveno zavarovanje 6.560 320.00",
                             "0 Zaposlovanje 0.060 2.87",
                             "0 Starševsko varstvo 0.100 4.78",
                             "0 Poškodbe pri delu 0.530 25.33",
                             "0 Zdravstveno zavarovanje 6.360 310.24",
                             "0 Zaposlovanje 0.140 6.83",
                             "0 Starševsko varstvo 0.100 4.78",
                             "2 Pokojninsko in invalidsko zavarovanje 8.850 431.71",
                             "2 Pokojninsko in invalidsko zavarovanje 15.500 740.59",
                             "5 Akontacija dohodnine 0.000 430.00",
                             "5 Davek na izplačane plače 0.000 5.00",
                         }));

    // Later rows build on earlier ones. The hours in 110 are 576 + 8 = 584, without the 8 hours of
    // 020. Base 290 is 4728.00 + 50.00 of benefit, and leaves out the unpaid absence although some
    // codes charge it. Net pay 360 is 4728.00 - 1062.44 - 430.00 = 3235.56. Row 600 is 4728.00 +
    // 784.69 + 5.00 = 5517.69, and 920 adds the allowances of 212.80 to reach 5730.49.
    EXPECT_EQ(recapitulation(), QStringList({
                                    "0 000 Znesek bonitete k0.00 s0.00 c50.00 e0.00 /0",
                                    "1 001 Redno delo k576.00 s0.00 c4628.00 e3587.66 /0",
                                    "10 010 Letni dopust k8.00 s0.00 c100.00 e77.90 /0",
                                    "20 020 Neplačani izostanki k8.00 s0.00 c0.00 e0.00 /0",
                                    "110 110 Bruto plača k584.00 s0.00 c4728.00 e3665.56 /1",
                                    "290 290 Osnova za prispevke k0.00 s0.00 c0.00 e4778.00 /3",
                                    "301 301 Zdravstveno zavarovanje k0.00 s6.36 c0.00 e310.24 /0",
                                    "302 302 Pokojninsko in invalidsko zavarovanje k0.00 s15.50 c0.00 e740.59 /0",
                                    "303 303 Zaposlovanje k0.00 s0.14 c0.00 e6.83 /0",
                                    "304 304 Starševsko varstvo k0.00 s0.10 c0.00 e4.78 /0",
                                    "310 310 Prispevki iz k0.00 s22.10 c0.00 e1062.44 /1",
                                    "320 320 Prispevki iz - posebni k0.00 s0.00 c0.00 e0.00 /1",
                                    "350 196 Dohodnina k0.00 s0.00 c0.00 e430.00 /0",
                                    "360 360 Čista plača k0.00 s0.00 c0.00 e3235.56 /1",
                                    "370 370 Osnova za prispevke k0.00 s0.00 c4778.00 e0.00 /3",
                                    "401 401 Zdravstveno zavarovanje k0.00 s6.56 c320.00 e0.00 /0",
                                    "402 402 Pokojninsko in invalidsko zavarovanje k0.00 s8.85 c431.71 e0.00 /0",
                                    "403 403 Zaposlovanje k0.00 s0.06 c2.87 e0.00 /0",
                                    "404 404 Starševsko varstvo k0.00 s0.10 c4.78 e0.00 /0",
                                    "405 405 Poškodbe pri delu k0.00 s0.53 c25.33 e0.00 /0",
                                    "410 410 Prispevki na k0.00 s16.10 c784.69 e0.00 /1",
                                    "500 197 Davek na plače k0.00 s0.00 c5.00 e0.00 /0",
                                    "600 600 Bruto plače skupaj k0.00 s0.00 c5517.69 e0.00 /1",
                                    "700 070 Prevoz na delo k23.00 s0.00 c42.00 e42.00 /0",
                                    "700 071 Prehrana med delom k20.00 s0.00 c82.00 e82.00 /0",
                                    "700 075 Kilometrina k480.00 s0.00 c88.80 e88.80 /0",
                                    "710 710 Dodatki skupaj k0.00 s0.00 c212.80 e212.80 /1",
                                    "800 190 Članarina sindikata k0.00 s0.00 c15.00 e15.00 /0",
                                    "800 191 Samoprispevek občine k0.00 s0.00 c15.00 e15.00 /0",
                                    "800 192 Samoprispevek KS k0.00 s0.00 c7.50 e7.50 /0",
                                    "800 199 Krediti k0.00 s0.00 c100.00 e100.00 /0",
                                    "800 800 Drugi stroški k0.00 s0.00 c12.00 e12.00 /0",
                                    "810 810 Stroški skupaj k0.00 s0.00 c125.50 e125.50 /1",
                                    "900 900 Plača, dodatki in stroški k0.00 s0.00 c0.00 e3322.86 /2",
                                    "910 910 Plača zaposlenih k0.00 s0.00 c0.00 e3322.86 /2",
                                    "915 915 Obvez.dodat.pok.zavarovanje k0.00 s0.00 c20.00 e0.00 /0",
                                    "920 920 Bruto plača v breme podjetja k0.00 s0.00 c5730.49 e0.00 /2",
                                }));

    // The run writes its percent and its count into the existing header row, so a field it does
    // not set is checked too.
    const PLACA h = header();
    EXPECT_EQ(h.PROCENTPRISPEVKOVIZBOD, dec("22.100"));
    EXPECT_EQ(h.STEVILOIZPLACIL, 6);           // every row of the sheet
    EXPECT_EQ(h.MINIMALNAPLACA, dec("763.06"));  // the header's own fields stay

}

TEST_F(PayslipRunTest, ASecondRunReplacesEverythingWithTheSameRows)
{
    ASSERT_EQ(run(), PayslipRun::Done);
    const QStringList once = everything();
    // These counts have no month filter, so rows left over or stored under another period would
    // raise them.
    const qint64 rows = store->count(POSTAVKELISTA::table()) + store->count(PLACAREKAPITULACIJA::table());
    ASSERT_EQ(run(), PayslipRun::Done);
    EXPECT_EQ(everything(), once);
    EXPECT_EQ(store->count(POSTAVKELISTA::table()) + store->count(PLACAREKAPITULACIJA::table()), rows);

    // Another month's rows are left alone.
    PLACA may = header();
    // May gets a copy of June's header, and recording the sheet for May lets the same sheet rows
    // be run as that month.
    may.MESEC = 5;
    store->add(may);
    payroll::recordSheetPeriod(*store, kYear, 5, payroll::SheetState::Calculated);
    payslips::RunInput in = input();
    in.period.month = 5;
    ASSERT_EQ(run(&in), PayslipRun::Done);
    EXPECT_EQ(everything(), once);
    // May is compared by its number of items only; the exact rows are already pinned down for
    // June.
    EXPECT_EQ(items(5).size(), items().size());
}

// The run replaces a finished month, so breaking off partway must bring back the old rows as well
// as drop the new ones.
TEST_F(PayslipRunTest, ARunCancelledOrFailingHalfwayLeavesTheMonthAsItWas)
{
    ASSERT_EQ(run(), PayslipRun::Done);
    const QStringList before = everything();
    const PLACA headerBefore = header();

    // New figures on the sheet, which the broken runs must not leave behind.
    OBRACUN w1 = sheetRow(fixtures::kWorkerMonthly);
    w1.K001 = dec("1450.00");
    // The total rises by the same 50.00 as the item: 1450.00 + 100.00 = 1550.00. These changes are
    // stored outside the transactions below, so they outlast the broken runs and the last run can
    // use them.
    w1.BOD = dec("1550.00");
    store->put(w1);
    PRISPEVKI pension;
    pension.SIFRA = fixtures::kEmployeePension;
    store->fetch(PRISPEVKI::KEY_SIFRA, pension);
    pension.PROCENT = dec("15.000");
    store->put(pension);

    struct Case {
        const char *name;
        qint64 cancelAt;                  // the row at which "Prekini" is pressed; -1 none
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"cancelled at the third row", 3, [] {}},
        {"a store error after the last worker", -1,
         [this] {
             // SQLite aborts the insert into the summary table, at a point where the workers' rows
             // have been written, so there is a whole month to undo.
             store->exec("CREATE TRIGGER stop_summary BEFORE INSERT ON SPPRISPEVKIREK "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // This is never committed, so leaving the block rolls back what the run wrote. It
            // opens before breakIt(), which puts the trigger inside the same transaction.
            mz::Transaction tx(*store);
            c.breakIt();
            fixtures::RecordedJob job(c.cancelAt);
            // The run lets both exceptions through to its caller and does not turn them into an
            // Outcome; the type tells a cancelled job from a failed store.
            if (c.cancelAt > 0)
                EXPECT_THROW(PayslipRun(*ctx, input()).run(job), mz::JobCancelled);
            else
                EXPECT_THROW(PayslipRun(*ctx, input()).run(job), mz::StoreError);
        }
        // IF EXISTS is needed because the rollback has already removed the trigger, and the
        // cancelled case never creates one.
        store->exec("DROP TRIGGER IF EXISTS stop_summary");
        EXPECT_EQ(everything(), before);
        // The changed pension rate would have made this 21.600, so the old 22.100 shows that the
        // header was restored too.
        EXPECT_EQ(header().PROCENTPRISPEVKOVIZBOD, headerBefore.PROCENTPRISPEVKOVIZBOD);
    }

    // A run that is let finish takes the new figures.
    ASSERT_EQ(run(), PayslipRun::Done);
    // 6.36 + 15.00 + 0.14 + 0.10 = 21.60, and 21.60 % of 1450.00 is 313.20, which leaves 1136.80.
    EXPECT_EQ(header().PROCENTPRISPEVKOVIZBOD, dec("21.600"));
    EXPECT_TRUE(items().contains("1 001 q160.00 b1450.00 n1136.80 p313.20 d0.00"));
}

// A refusal has to come before the month's old slips are deleted, so each case checks the rows as
// well as the outcome.
TEST_F(PayslipRunTest, RefusedMonthsKeepTheirSlips)
{
    ASSERT_EQ(run(), PayslipRun::Done);
    const QStringList before = everything();

    struct Case {
        const char *name;
        std::function<void()> setUp;
        qint32 month;
        PayslipRun::Outcome outcome;
    };
    auto sheet = [this](int month, payroll::SheetState state) {
        // The inner lambda runs after sheet() has returned, so month and state are captured by
        // copy; references to them would dangle.
        return [=, this] { payroll::recordSheetPeriod(*store, kYear, month, state); };
    };
    // The cases with an invalid month leave the sheet at June, which also fixes the order of the
    // checks: testing the sheet first would give SheetNotCalculated. For July the sheet is
    // recorded as calculated, so the missing header is the only reason left to refuse.
    const Case cases[] = {
        {"sheet calculated for May", sheet(5, payroll::SheetState::Calculated), kMonth, PayslipRun::SheetNotCalculated},
        {"sheet prepared again for June", sheet(6, payroll::SheetState::Prepared), kMonth,
         PayslipRun::SheetNotCalculated},
        {"no record of the sheet's month",
         [this] { store->removeWhere(OBRACUNSTANJE::table(), mz::Where()); }, kMonth, PayslipRun::SheetNotCalculated},
        {"month 0", [] {}, 0, PayslipRun::InvalidPeriod},
        {"month 256 (would wrap to month 0 of a byte)", [] {}, 256, PayslipRun::InvalidPeriod},
        {"a month without a header", sheet(7, payroll::SheetState::Calculated), 7, PayslipRun::NoHeader},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the sheet back to June before each case, since the case before may have moved it to
        // another month or removed its record.
        payroll::recordSheetPeriod(*store, kYear, kMonth, payroll::SheetState::Calculated);
        c.setUp();
        payslips::RunInput in = input();
        in.period.month = c.month;
        EXPECT_EQ(run(&in), c.outcome);
        EXPECT_EQ(everything(), before);
        // Counted over all months, so a slip written under a wrong or wrapped month would be
        // noticed.
        EXPECT_EQ(store->count(LISTA::table()), 4);
    }

    // What the clerk is told.
    const payroll::SheetPeriod may{kYear, 5, payroll::SheetState::Calculated};
    // The month asked for is the first argument and the sheet's month the second, while the text
    // names them the other way round.
    EXPECT_EQ(payslips::sheetNotCalculatedText({kYear, kMonth}, may),
              QStringLiteral(" Obračun plač je izračunan za Leto: 2012 Mesec: 5, ne za Leto: 2012 Mesec: 6.|"
                             "Izdelava plačilnih list za ta mesec ni možna."));
    EXPECT_EQ(payslips::noHeaderText({kYear, 7}),
              QStringLiteral(" Skupnih podatkov Plač za Leto: 2012 Mesec: 7 ni, zato izdelava plačilnih list ni možna."));
    // Existing slips are no reason for run() to refuse, as it replaces them; this text therefore
    // asks a question.
    EXPECT_EQ(payslips::slipsExistText({kYear, kMonth}),
              QStringLiteral(" Plačilne liste za Leto: 2012 Mesec: 6 že obstaja.|Ali želiš brisati obstoječe plačilne liste?"));
}

// A holiday allowance the calculation could not tax (no slip of the last pay and no rate
// in the row), left on a sheet marked calculated by an earlier program: the run makes no
// slip of it, nor of any other row, and names the worker; the month keeps its slips.
TEST_F(PayslipRunTest, AnAllowanceWithoutARateIsNeverMadeIntoASlip)
{
    ASSERT_EQ(run(), PayslipRun::Done);
    const QStringList before = everything();
    PLACA h = header();
    h.TIP = payroll::HolidayAllowanceRun;
    // These two fields name the pay whose slips would supply the tax rate. Pointing them at a
    // month without slips leaves the rate in the worker's own row as the only source.
    h.LETOPLACE = kYear;
    h.MESECPLACE = 5;   // no slips of May
    store->put(h);
    const auto allowance = [this](qint32 worker, const char *percent) {
        OBRACUN r = sheetRow(worker);
        r.K026 = dec("700.00");
        r.REGRESPROCENTDAVKA = dec(percent);
        store->put(r);
    };
    allowance(fixtures::kWorkerMonthly, "0");
    allowance(fixtures::kWorkerHourly, "20.00");   // a rate typed in: taxed at it
    payroll::recordSheetPeriod(*store, kYear, kMonth, payroll::SheetState::Calculated);

    // The expected text is built from one name, so the comparison also proves that the worker with
    // a rate of 20.00 is not listed.
    const QString refusal = payroll::untaxableAllowancesText({QStringLiteral("Novak Janez")}, h);
    EXPECT_EQ(payslips::checkMonth(*store, {kYear, kMonth}).untaxedAllowances, refusal);
    {
        mz::Transaction tx(*store);
        payslips::PayslipRun r(*ctx, input());
        EXPECT_EQ(r.run(), PayslipRun::AllowanceNotTaxed);
        EXPECT_EQ(r.state().untaxedAllowances, refusal);
        // Committed in spite of the refusal: if the rows are unchanged afterwards, the run wrote
        // nothing, and no rollback has hidden it.
        tx.commit();
    }
    EXPECT_EQ(everything(), before);
    // The month in the text comes from the header's LETOPLACE and MESECPLACE, not from the June
    // being run.
    EXPECT_TRUE(refusal.contains(QStringLiteral("plačilne liste plače 05/2012")));
    EXPECT_TRUE(refusal.contains(QStringLiteral("Procent davka regres:")));

    // The sheet of another month is not this run's: it is refused as such.
    payroll::recordSheetPeriod(*store, kYear, 5, payroll::SheetState::Calculated);
    // The row still has no rate, yet nothing is reported, because the allowances are looked at
    // only when the sheet belongs to the month asked for.
    EXPECT_TRUE(payslips::checkMonth(*store, {kYear, kMonth}).untaxedAllowances.isEmpty());
    EXPECT_EQ(run(), PayslipRun::SheetNotCalculated);

    // With a rate in his row the run goes on.
    allowance(fixtures::kWorkerMonthly, "18.00");
    // The step above left the sheet at May, so it has to be June's again before the run can go on.
    payroll::recordSheetPeriod(*store, kYear, kMonth, payroll::SheetState::Calculated);
    EXPECT_TRUE(payslips::checkMonth(*store, {kYear, kMonth}).untaxedAllowances.isEmpty());
    EXPECT_EQ(run(), PayslipRun::Done);
}

// Slips that exist are only reported here. They don't make the month unfit, and a run over them
// still ends with Done.
TEST_F(PayslipRunTest, MonthCheckSeesHeaderSlipsAndSheet)
{
    payslips::MonthCheck c = payslips::checkMonth(*store, {kYear, kMonth});
    EXPECT_TRUE(c.validPeriod && c.headerFound && c.sheetCalculated);
    EXPECT_FALSE(c.slipsExist);
    ASSERT_EQ(run(), PayslipRun::Done);
    EXPECT_TRUE(payslips::checkMonth(*store, {kYear, kMonth}).slipsExist);
    EXPECT_FALSE(payslips::checkMonth(*store, {kYear, 7}).headerFound);
}

TEST_F(PayslipRunTest, AnEmptySheetGivesNoSlipsYetTheHeaderAndTheRecapitulation)
{
    // The first run fills the month, so the empty lists below show that the second one deleted the
    // old rows even with nothing to put in their place.
    ASSERT_EQ(run(), PayslipRun::Done);
    store->removeWhere(OBRACUN::table(), mz::Where());
    fixtures::RecordedJob job;
    {
        mz::Transaction tx(*store);
        ASSERT_EQ(PayslipRun(*ctx, input()).run(job), PayslipRun::Done);
        tx.commit();
    }
    // Progress is reported per row of the sheet, so an empty sheet gives no step at all.
    EXPECT_TRUE(job.steps.isEmpty());
    EXPECT_TRUE(slips().isEmpty());
    EXPECT_TRUE(items().isEmpty());
    EXPECT_TRUE(rek1Lines().isEmpty());
    EXPECT_TRUE(summary().isEmpty());
    EXPECT_EQ(header().STEVILOIZPLACIL, 0);
    // The percent is summed from the contribution rates and not from the workers' rows, so it is
    // the same without any worker.
    EXPECT_EQ(header().PROCENTPRISPEVKOVIZBOD, dec("22.100"));
    EXPECT_EQ(recapitulation().size(), 6);   // four subtotals and the two contribution bases
}

TEST_F(PayslipRunTest, ProgressCountsEveryRowOfTheSheet)
{
    fixtures::RecordedJob job;
    // Left uncommitted on purpose of the check: only what the job recorded is read, not the stored
    // rows.
    mz::Transaction tx(*store);
    ASSERT_EQ(PayslipRun(*ctx, input()).run(job), PayslipRun::Done);
    ASSERT_EQ(job.steps.size(), 6);
    // Steps count from 1 up to the total. The two rows that give no slip are stepped over like the
    // others, hence 6 and not 4.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(job.steps[i], std::pair(qint64(i + 1), qint64(6)));
    EXPECT_EQ(job.texts.last(), "6 / 6");
}

// Covers the runs that must leave a loan alone; the instalment of a regular run is the item "4
// 199" in GoldenMonth.
TEST_F(PayslipRunTest, LoansAreTakenOnlyInRegularRuns)
{
    // A test run shows the instalment on the slip and leaves the loan as it was.
    payslips::RunInput test = input(true);
    ASSERT_EQ(run(&test), PayslipRun::Done);
    EXPECT_FALSE(items().filter(QRegularExpression("^4 199 ")).isEmpty());
    // The item on the slip is only a display here: no loan movement may be stored with it.
    EXPECT_EQ(store->count(KREDITPREMIK::table()), 0);

    // A holiday-allowance run takes no instalment.
    PLACA h = header();
    h.TIP = 2;
    store->put(h);
    ASSERT_EQ(run(), PayslipRun::Done);
    // This also shows that the 199 item left by the test run was removed along with the rest of
    // that run's rows.
    EXPECT_TRUE(items().filter(QRegularExpression(" 199 ")).isEmpty());

    // The loan as the loan step reads it.
    const QList<KREDIT> loans = payslips::workerLoans(*store, fixtures::kWorkerLoan);
    ASSERT_EQ(loans.size(), 1);
    EXPECT_TRUE(payslips::takesInstalment(loans[0]));
    // Read after both runs, with the instalments still open. A worker without a loan gets an empty
    // list.
    EXPECT_EQ(payslips::instalmentsStillToPay(loans[0]), 12);
    EXPECT_TRUE(payslips::workerLoans(*store, fixtures::kWorkerMonthly).isEmpty());
}

} // namespace
