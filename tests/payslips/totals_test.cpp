// The per-code totals PLACAZBIR of the program's own run over the test company's
// June 2012: every total of the month with its name and count, one bank for two
// workers, the creditors' totals of several loans, and recipients missing from their
// code lists.

#include "payslip_fixture.h"

using namespace payslipstest;
using payslips::PayslipRun;

namespace {

class CodeTotals : public Month {
protected:
    PayslipRun::Outcome runStandard()
    {
        return run();
    }
    // code recipient amount base count name
    QStringList totalLines()
    {
        return lines<PLACAZBIR>(PLACAZBIR::KEY_LETOMESECKODASIFRA, [](const PLACAZBIR &p) {
            return QStringLiteral("%1 %2 %3 b%4 n%5 %6")
                .arg(p.KODA)
                .arg(p.SIFRA)
                .arg(money(p.ZNESEK), money(p.OSNOVA), p.KOLICINA.toString(0), p.NAZIV);
        });
    }
    void setSheet(qint32 worker, const std::function<void(OBRACUN &)> &change)
    {
        OBRACUN r = sheetRow(worker);
        change(r);
        store->put(r);
    }
    void addLoan(qint32 worker, qint16 creditor, const char *account, const char *instalment)
    {
        KREDIT k;
        k.DELAVEC = worker;
        k.IDKREDITORJA = creditor;
        k.PARTIJAKREDITA = account;
        k.STEVILOOBROKOV1 = 10;
        k.OBROK1 = dec(instalment);
        k.STEVILOOBROKOV = 10;
        store->add(k);
    }
};

TEST_F(CodeTotals, EveryTotalOfTheMonth)
{
    // Worker 2 is paid to the same bank as worker 1.
    setSheet(fixtures::kWorkerHourly, [](OBRACUN &r) { r.NAKAZILO = dec("1200.00"); });
    ASSERT_EQ(runStandard(), PayslipRun::Done);

    EXPECT_EQ(totalLines(), QStringList({
                                "070 0 42.00 b0.00 n1 Prevoz na delo",
                                "071 0 92.00 b0.00 n2 Malica",            // worker 2's meals without a count too
                                "075 0 88.80 b0.00 n1 Kilometrina",
                                "190 1 15.00 b0.00 n1 Sindikat kovinske industrije",
                                "191 1 15.00 b0.00 n1 Občina Ljubljana",
                                "192 1 7.50 b0.00 n1 KS Šiška",
                                "197 0 0.00 b0.00 n3 Davek na izplačane plače",   // a bracket's workers, tax or not
                                "197 1 5.00 b1428.00 n1 Davek na izplačane plače",
                                "199 1 100.00 b0.00 n1 KR-2012-0042",
                                "900 1 2330.00 b0.00 n2 Nova banka d.d.",
                            }));

    // The sole-proprietor summary takes the payroll tax from the "197" totals.
    EXPECT_TRUE(summary().contains("5 Davek na izplačane plače 0.000 5.00"));
}

TEST_F(CodeTotals, LoansOfOneCreditorMakeOneTotalNamedAfterTheFirstLoan)
{
    // Worker 4 repays three loans, two of them to the fixture's creditor; worker 1 one
    // more to that creditor. Worker 1 comes first in the run.
    addLoan(fixtures::kWorkerLoan, fixtures::kCreditor, "KR-B", "50.00");
    addLoan(fixtures::kWorkerLoan, 2, "KR-C", "30.00");
    addLoan(fixtures::kWorkerMonthly, fixtures::kCreditor, "KR-D", "20.00");
    setSheet(fixtures::kWorkerLoan, [](OBRACUN &r) { r.K199 = dec("180.00"); });
    setSheet(fixtures::kWorkerMonthly, [](OBRACUN &r) { r.K199 = dec("20.00"); });
    ASSERT_EQ(runStandard(), PayslipRun::Done);

    EXPECT_EQ(totalLines().filter(QRegularExpression("^199 ")),
              QStringList({"199 1 170.00 b0.00 n3 KR-D", "199 2 30.00 b0.00 n1 KR-C"}));
    EXPECT_EQ(items().filter(" 199 "), QStringList({"1 199 q0.00 b0.00 n20.00 p0.00 d0.00",
                                                    "4 199 q0.00 b0.00 n100.00 p0.00 d0.00",
                                                    "4 199 q0.00 b0.00 n50.00 p0.00 d0.00",
                                                    "4 199 q0.00 b0.00 n30.00 p0.00 d0.00"}));
}

TEST_F(CodeTotals, MissingRecipientsStillTotalUnderABlankName)
{
    for (const mz::TableDef *t : {&BANKA::table(), &SINDIKAT::table(), &OBCINA::table(), &KRAJEVNESKUPNOSTI::table()})
        store->removeWhere(*t, {});
    ASSERT_EQ(runStandard(), PayslipRun::Done);
    EXPECT_EQ(totalLines().filter(QRegularExpression("^(19[012]|900) ")),
              QStringList({"190 1 15.00 b0.00 n1 ", "191 1 15.00 b0.00 n1 ", "192 1 7.50 b0.00 n1 ",
                           "900 1 1130.00 b0.00 n1 "}));
}

TEST_F(CodeTotals, PayrollTaxTotalsCarryTheirBracketsBoundsAndRate)
{
    // Worker 2's base fell in bracket 2; the others' in none (0), which names no row.
    fixtures::addPayrollTaxBrackets(*store);
    setSheet(fixtures::kWorkerHourly, [](OBRACUN &r) { r.SIFRADAVKANAPLACE = 2; });
    ASSERT_EQ(runStandard(), PayslipRun::Done);
    const QStringList brackets = lines<PLACAZBIR>(PLACAZBIR::KEY_LETOMESECKODASIFRA, [](const PLACAZBIR &p) {
        return QStringLiteral("%1 %2 %3-%4 %5% n%6")
            .arg(p.KODA)
            .arg(p.SIFRA)
            .arg(money(p.ZACETNAPLACA), money(p.KONCNAPLACA), money(p.STOPNJA), p.KOLICINA.toString(0));
    });
    EXPECT_EQ(brackets.filter(QRegularExpression("^197 ")),
              QStringList({"197 0 0.00-0.00 0.00% n3", "197 2 1000.00-2000.00 2.50% n1"}));
    // Other totals carry no bracket.
    EXPECT_TRUE(brackets.filter(QRegularExpression("^900 ")).first().contains(" 0.00-0.00 0.00% "));
}

TEST_F(CodeTotals, ARunAgainReplacesTheTotals)
{
    ASSERT_EQ(runStandard(), PayslipRun::Done);
    const QStringList once = totalLines();
    ASSERT_EQ(runStandard(), PayslipRun::Done);
    EXPECT_EQ(totalLines(), once);
}

} // namespace
