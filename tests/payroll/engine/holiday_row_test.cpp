#include "engine_fixture.h"

#include "payroll/engine/holiday_row.h"
#include "payroll/payrun.h"

using namespace payroll;
using namespace payroll_test;
using mz::Decimal;

namespace {

// The allowance of a worker whose May pay was 1,000.00 gross, 221.00 contributions and
// 80.00 tax, less the header's general relief of 270.07 (taxable income 508.93); employee
// contributions 22.10 % and employer's 16.10 % in the fixture's rows.
class HolidayRowTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        header.TIP = 2;
        header.LETOPLACE = 2012;
        header.MESECPLACE = 5;
        worker.ID = 900;
        worker.IME = "Test Delavec";
        row.ID = 900;
        row.K026 = d("1200");
    }
    void slip(int month, const char *gross, const char *contributions, const char *tax)
    {
        LISTA s;
        s.LETO = 2012;
        s.MESEC = quint8(month);
        s.ID = 900;
        s.BOD = d(gross);
        s.PRISPEVKIIZPLACE = d(contributions);
        s.DOHODNINA = d(tax);
        store->add(s);
    }
    // The allowance the clerk enters for the header's kind of run: the gross allowance
    // (026), or a second part's "Drugi del regresa".
    void enter(const Decimal &amount)
    {
        (header.TIP == HolidayAllowanceSecondPart ? row.K026_VNOS : row.K026) = amount;
    }
    bool calculate()
    {
        messages.clear();
        return calculateHolidayRow(*ctx, header, worker, row, settings,
                                   [this](const RowMessage &m) { messages << m.text; });
    }
    DELAVCI worker;
    OBRACUN row;
    RunSettings settings;   // a row on its own: the worker's stored children's relief
    QStringList messages;
};

TEST_F(HolidayRowTest, AllowanceTaxedAtTheAverageRateOfTheLastPay)
{
    slip(5, "1000", "221", "80");
    // The allowance less its employee contributions is taxed, at the rate of May's
    // taxable income with a twelfth of that added.
    const struct { const char *exempt; const char *c2, *c1, *taxBase, *tax, *net; } cases[] = {
        // Q = 508.93 + (1200 - 265.20) / 12 = 586.83, T0 = 93.89: 16.00 %; 16 % of 934.80
        {"0", "265.20", "193.20", "934.80", "149.57", "785.23"},
        // at or below the exempt part no contributions: Q = 508.93 + 100 = 608.93, T0 = 97.43
        {"1500", "0.00", "0.00", "1200.00", "192.00", "1008.00"},
    };
    for (const auto &c : cases) {
        header.REGRESBREZ = d(c.exempt);
        ASSERT_TRUE(calculate());
        EXPECT_EQ(Decimal(row.REGRESPROCENTDAVKA), d("16.00"));
        EXPECT_EQ(Decimal(row.PRISPEVKIIZPLACE), d(c.c2)) << c.exempt;
        EXPECT_EQ(Decimal(row.PRISPEVKINAPLACO), d(c.c1)) << c.exempt;
        EXPECT_EQ(Decimal(row.K195), d(c.taxBase)) << c.exempt;
        EXPECT_EQ(Decimal(row.DOHODNINA), d(c.tax)) << c.exempt;
        EXPECT_EQ(Decimal(row.NETO), d(c.net));
        EXPECT_EQ(Decimal(row.NAKAZILO), d(c.net));
        EXPECT_EQ(Decimal(row.K026), d("1200"));
        EXPECT_EQ(Decimal(row.K196), d(c.tax));
        EXPECT_EQ(Decimal(row.PLACAENABOD), d("1000"));
        EXPECT_TRUE(row.ZNESEKOLAJSAVE.isZero());   // the allowance takes no relief
    }
}

// The rate's base (the last pay's taxable income with a twelfth of the allowance, in
// cents) in each band of the 2012 scale (16 % to 653.38, 27 % to 1,306.75, then 41 %)
// and on both sides of the first band's top; no contributions (all of the allowance is
// free of them), so the allowance is taxed whole. The tax is the allowance times the
// scale's tax over the base: a base in the 16 % band is taxed at exactly 16 %, where a
// rate rounded before it is applied taxed 800.00 at 16.01 % (128.08).
TEST_F(HolidayRowTest, TheTaxIsWorkedFromTheScalesTaxOverTheRatesBase)
{
    header.REGRESBREZ = d("5000");
    const struct {
        const char *what, *gross, *contributions, *allowance;
        const char *lastBase, *scaleTax, *percent, *tax;
    } cases[] = {
        // 267.32 - 270.07 = -2.75; + 66.67 = 63.92; 16 % = 10.2272; 800 x 10.2272 / 63.92
        {"reliefs above the last pay", "267.32", "0", "800", "-2.75", "10.2272", "16.00", "128.00"},
        // 353.13 + 100.00 = 453.13; 16 % = 72.5008
        {"inside the 16 % band", "800", "176.80", "1200", "353.13", "72.5008", "16.00", "192.00"},
        // 508.93 + 144.45 = 653.38, the band's top: 16 % of 1,733.40 = 277.344
        {"on the 16 % band's top", "1000", "221", "1733.40", "508.93", "104.5408", "16.00", "277.34"},
        // 653.39: 104.54 + 27 % of 0.01 = 104.5427; 1,733.52 x 104.5427 / 653.39 = 277.363
        {"a cent into the 27 % band", "1000", "221", "1733.52", "508.93", "104.5427", "16.00", "277.36"},
        // 708.93: 104.54 + 27 % of 55.55 = 119.5385; 2,400 x 119.5385 / 708.93 = 404.683
        {"in the 27 % band", "1000", "221", "2400", "508.93", "119.5385", "16.86", "404.68"},
        // 2,166.93: 104.54 + 176.41 + 41 % of 860.18 = 633.6238; 1,200 x 633.6238 / 2,166.93
        {"in the 41 % band", "3000", "663", "1200", "2066.93", "633.6238", "29.24", "350.89"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store->removeWhere(LISTA::table(), mz::Where().eq("MESEC", 5));
        slip(5, c.gross, c.contributions, "0");
        row.K026 = d(c.allowance);
        ASSERT_TRUE(calculate());
        EXPECT_EQ(Decimal(row.REGRESOSNOVAPLACE), d(c.lastBase));
        EXPECT_EQ(Decimal(row.REGRESDAVEKLESTVICA), d(c.scaleTax));
        EXPECT_EQ(Decimal(row.REGRESPROCENTDAVKA), d(c.percent));
        EXPECT_EQ(Decimal(row.K195), d(c.allowance));
        EXPECT_EQ(Decimal(row.DOHODNINA), d(c.tax));
        EXPECT_EQ(Decimal(row.NETO), d(c.allowance) - d(c.tax));
    }
}

TEST_F(HolidayRowTest, WithoutTheLastPayTheRowsEarlierRateStandsAndNoneIsNotSilent)
{
    row.REGRESPROCENTDAVKA = d("20");
    ASSERT_TRUE(calculate());
    EXPECT_EQ(Decimal(row.DOHODNINA), d("186.96"));   // 20 % of 1,200.00 less 265.20

    OBRACUN untouched;
    untouched.ID = 900;
    untouched.K026 = d("1200");
    row = untouched;
    EXPECT_FALSE(calculate());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Test Delavec nima plačilne liste zadnje plače (05/2012)")));
    EXPECT_TRUE(row.NETO.isZero());

    // No allowance paid: nothing to tax, and nothing of an earlier month stays in the row.
    OBRACUN nothingPaid = untouched;
    nothingPaid.K026 = 0;
    nothingPaid.NETO = d("500");
    nothingPaid.BOD = d("900");
    row = nothingPaid;
    ASSERT_TRUE(calculate());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(row.NETO.isZero());
    EXPECT_TRUE(row.BOD.isZero());

    // A flat-rate worker's rate needs no last pay: 25 % of 1,200.00 less 265.20.
    worker.DOHODNINAPAVSAL = 1;
    row = untouched;
    ASSERT_TRUE(calculate());
    EXPECT_EQ(Decimal(row.REGRESPROCENTDAVKA), d("25.00"));
    EXPECT_EQ(Decimal(row.DOHODNINA), d("233.70"));
}

TEST_F(HolidayRowTest, FlatRateWorkersPayTheirRateInBothKinds)
{
    worker.DOHODNINAPAVSAL = 1;
    slip(5, "1000", "221", "194.75");
    slip(3, "600", "132.60", "116.85");   // the first part, taxed at 25 % of 467.40
    // Without reliefs Q = 779.00 + (1200 - 265.20) / 12 = 856.90, T0 = 214.23: 25.00 %
    // of 934.80 = 233.70; the second part the whole's less the first part's 116.85.
    header.LETOREGRES = 2012;
    header.MESECREGRESA = 3;
    const struct { quint8 kind; const char *entered, *taxBase, *tax; } cases[] = {
        {HolidayAllowanceRun, "1200", "934.80", "233.70"},
        {HolidayAllowanceSecondPart, "600", "467.40", "116.85"},
    };
    for (const auto &c : cases) {
        header.TIP = c.kind;
        enter(d(c.entered));
        ASSERT_TRUE(calculate());
        EXPECT_EQ(Decimal(row.REGRESPROCENTDAVKA), d("25.00")) << int(c.kind);
        EXPECT_EQ(Decimal(row.K195), d(c.taxBase)) << int(c.kind);
        EXPECT_EQ(Decimal(row.DOHODNINA), d(c.tax)) << int(c.kind);
    }
}

TEST_F(HolidayRowTest, RowKeepsItsAmountsAbove050AndClearsTheRest)
{
    // What the last regular month left in the row: its top-up to the minimum wage, its
    // unpaid difference and absence with their contributions, its refunded pay.
    slip(5, "1000", "221", "80");
    row.K051 = d("33");
    row.K091 = d("12");
    row.K001 = d("999");
    row.K070 = d("50");
    row.NEIZPLACANARAZLIKA = d("12");
    row.NEPLACANAODSOTNOST = d("600");
    row.NEIZPLACANARAZLIKAPRISPEVKI = d("0.06");
    row.NEPLACANAODSOTNOSTPRISPEVKI = d("6");
    row.REFUNDACIJA = d("300");
    row.PRISPEVKIIZPLACEREFUNDACIJA = d("66.30");
    for (quint8 kind : {quint8(HolidayAllowanceRun), quint8(HolidayAllowanceSecondPart)}) {
        header.TIP = kind;
        ASSERT_TRUE(calculate());
        EXPECT_EQ(Decimal(row.K051), d("33"));
        EXPECT_TRUE(row.K091.isZero());
        EXPECT_TRUE(row.K001.isZero());
        EXPECT_TRUE(row.K070.isZero());
        EXPECT_TRUE(row.STEVILOUR.isZero());
        for (auto f : {&OBRACUN::NEIZPLACANARAZLIKA, &OBRACUN::NEPLACANAODSOTNOST, &OBRACUN::NEIZPLACANARAZLIKAPRISPEVKI,
                       &OBRACUN::NEPLACANAODSOTNOSTPRISPEVKI, &OBRACUN::REFUNDACIJA,
                       &OBRACUN::PRISPEVKIIZPLACEREFUNDACIJA})
            EXPECT_TRUE((row.*f).isZero()) << int(kind);
    }
}

TEST_F(HolidayRowTest, BothKindsChargeWhatTheWorkerAndTheEmployerBearOnTheAllowanceAlone)
{
    // Employee contributions flagged "also on unpaid absence" and "also on the unpaid
    // difference" are the employer's and charged on those bases only: an allowance has
    // neither, so they charge nothing in either kind, whatever the row held before.
    auto flagged = [&](qint16 code, bool absence) {
        PRISPEVKI p;
        p.SIFRA = code;
        p.TIP = "2";
        p.PROCENT = d("1.000");
        (absence ? p.NEPLACANAODSOTNOST : p.NEIZPLACANARAZLIKA) = 1;
        store->add(p);
    };
    flagged(306, true);
    flagged(307, false);
    slip(5, "1000", "221", "80");
    for (quint8 kind : {quint8(HolidayAllowanceRun), quint8(HolidayAllowanceSecondPart)}) {
        header.TIP = kind;
        enter(d("1200"));
        row.NEPLACANAODSOTNOST = d("600");
        row.NEIZPLACANARAZLIKA = d("100");
        ASSERT_TRUE(calculate());
        EXPECT_EQ(Decimal(row.PRISPEVKIIZPLACE), d("265.20")) << int(kind);   // 22.10 % of 1,200.00
        EXPECT_EQ(Decimal(row.PRISPEVKINAPLACO), d("193.20")) << int(kind);   // 16.10 %
    }
}

TEST_F(HolidayRowTest, SecondPartWithTheFirstPartAndBenefitsOfTheLastPay)
{
    header.TIP = 3;
    header.LETOREGRES = 2012;
    header.MESECREGRESA = 3;
    slip(3, "600", "0", "96");   // the first part
    slip(5, "1000", "221", "80"); // the last pay, with 50.00 of benefits in kind
    POSTAVKELISTA benefit;
    benefit.LETO = 2012;
    benefit.MESEC = 5;
    benefit.ID = 900;
    benefit.KODA = "000";
    benefit.BRUTO = d("50");
    store->add(benefit);
    enter(d("600"));                // the second part

    // The contributions are those of the whole 1,200.00 less those the first part bore
    // (22.10 % of 600.00 = 132.60); the whole allowance's taxable part is the first
    // part's 600.00 (it bore none) and the second's 467.40.
    const struct { const char *firstTax, *tax, *net; } cases[] = {
        // Q = 1000 + 50 - 221 - 270.07 + 1067.40 / 12 = 647.88; T0 = 103.66: 16.00 %
        // T = 16 % of 1,067.40 - 96 = 170.78 - 96 = 74.78
        {"96", "74.78", "392.62"},
        // a first part taxed above the whole: no tax, never a negative one
        {"300", "0.00", "467.40"},
    };
    for (const auto &c : cases) {
        store->removeWhere(LISTA::table(), mz::Where().eq("MESEC", 3));
        slip(3, "600", "0", c.firstTax);
        for (int pass = 0; pass < 2; ++pass) { // a second run gives the same row
            ASSERT_TRUE(calculate());
            EXPECT_EQ(Decimal(row.REGRESENABOD), d("600"));
            EXPECT_EQ(Decimal(row.K026), d("1200"));
            EXPECT_EQ(Decimal(row.BOD), d("600"));
            EXPECT_EQ(Decimal(row.PRISPEVKIIZPLACE), d("132.60"));
            EXPECT_EQ(Decimal(row.PRISPEVKINAPLACO), d("96.60"));
            EXPECT_EQ(Decimal(row.REGRESPROCENTDAVKA), d("16.00"));
            EXPECT_EQ(Decimal(row.DOHODNINA), d(c.tax)) << c.firstTax << " pass " << pass;
            EXPECT_EQ(Decimal(row.NETO), d(c.net)) << c.firstTax << " pass " << pass;
        }
    }
}

} // namespace
