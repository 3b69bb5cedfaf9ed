#include "engine_fixture.h"

#include "payroll/engine/regular_row.h"
#include "platform/core/daycount.h"

using namespace payroll;
using namespace payroll_test;
using mz::Decimal;

namespace {

class RegularRowTest : public EngineTest {
protected:
    // A worker with points (Izracun 1) and nothing else, and a settings set in computed mode.
    void SetUp() override
    {
        EngineTest::SetUp();
        worker.ID = 900;
        worker.IME = "Test Delavec";
        worker.TOCKE = d("10");
        worker.NACINPREVOZA = 2;
        worker.NEDODATNASPLOSNAOLAJSAVA = 1;
        settings = RunSettings::current();
        settings.calc.vnosBod = 0;
        settings.noAdditionalRelief = true;
        row.ID = 900;
        row.OSEBNAOCEN = 100;
        row.NORMA = 100;
        // No seniority or tenure unless a test gives them rates.
        store->removeWhere(MINULODELO::table(), {});
        store->removeWhere(STALNOST::table(), {});
    }
    template <class Rate> void addRate(int years, const char *percent)
    {
        Rate r;
        if constexpr (std::is_same_v<Rate, MINULODELO>)
            r.LETA = quint8(years);
        else
            r.LETO = quint8(years);
        r.PROCENT = d(percent);
        store->add(r);
    }
    void calculate() { calculateRegularRow(*ctx, header, worker, row, settings, 2012, 6); }

    DELAVCI worker;
    OBRACUN row;
    RunSettings settings;
};

TEST_F(RegularRowTest, HourAmountsSupplementsAndOvertime)
{
    row.K001_URE = 160;
    row.K004_URE = 20;
    row.K040_URE = 10;
    row.K002_URE = 8;
    settings.waitingPercent = 80;
    calculate();
    EXPECT_EQ(Decimal(row.K001), d("1600.00"));
    EXPECT_EQ(Decimal(row.K004), d("20.00"));   // afternoon 10 %
    EXPECT_EQ(Decimal(row.K040), d("150.00"));  // overtime 150 %, norm 100
    EXPECT_EQ(Decimal(row.K002), d("64.00"));   // waiting 80 %
    EXPECT_EQ(Decimal(row.STEVILOUR), d("168"));
}

TEST_F(RegularRowTest, ZeroNormGivesNoOvertimeThenBecomesHundred)
{
    row.NORMA = 0;
    row.K001_URE = 160;
    row.K040_URE = 10;
    calculate();
    EXPECT_EQ(Decimal(row.K040), d("0"));
    EXPECT_EQ(Decimal(row.NORMA), d("100"));
    EXPECT_EQ(Decimal(row.K031), d("0"));
}

TEST_F(RegularRowTest, PersonalAssessmentAndQuality)
{
    const struct { const char *assessment, *norm, *k030, *k031, *assessmentAfter; } cases[] = {
        {"110", "100", "100.00", "0.00", "110"},
        {"0", "100", "0.00", "0.00", "100"},     // none entered counts as 100
        {"100", "105", "0.00", "50.00", "100"},  // 5 % above the norm on 001
    };
    for (const auto &c : cases) {
        OBRACUN r;
        r.ID = 900;
        r.K001_URE = 100; // P = a[001] = 1000.00
        r.OSEBNAOCEN = d(c.assessment);
        r.NORMA = d(c.norm);
        row = r;
        calculate();
        EXPECT_EQ(Decimal(row.K030), d(c.k030)) << c.assessment;
        EXPECT_EQ(Decimal(row.K031), d(c.k031)) << c.norm;
        EXPECT_EQ(Decimal(row.OSEBNAOCEN), d(c.assessmentAfter));
    }
}

TEST_F(RegularRowTest, SickPayFromBaseInEnteredAmountMode)
{
    settings.calc.vnosBod = 1;
    header.STEVILOUR = 160;
    row.K060_OSNOVA = d("1600");
    row.K060_URE = 16;
    calculate();
    EXPECT_EQ(Decimal(row.K060), d("160.00"));
}

TEST_F(RegularRowTest, SickPayWithinThirtyDaysFromTheAverageRate)
{
    // Izracun 1: a = K069 x h x p / 100, base = K069 x h.
    row.K069 = d("9.87");
    row.K061_URE = 16;
    calculate();
    EXPECT_EQ(Decimal(row.K061), d("142.13")); // 9.87 x 16 x 90 % = 142.128
    EXPECT_EQ(Decimal(row.K061_OSNOVA), d("157.92"));
}

TEST_F(RegularRowTest, SeniorityAndTenureFromService)
{
    // Hired 1.6.2001: 11 years of service at the end of June 2012.
    for (auto [years, percent] : {std::pair{5, "1.5"}, std::pair{10, "3"}, std::pair{20, "6"}})
        addRate<MINULODELO>(years, percent);
    for (auto [years, percent] : {std::pair{5, "1"}, std::pair{10, "2"}, std::pair{20, "3"}})
        addRate<STALNOST>(years, percent);
    worker.DATUMPRIHODA = mz::dayNumber(QDate(2001, 6, 1));
    row.K001_URE = 100;
    calculate();
    // MINULODELO rows 5, 10, 20: 11 years -> the row for 20 (6 %).
    EXPECT_EQ(Decimal(row.MINULODELOPROCENT), d("6.00"));
    EXPECT_EQ(Decimal(row.K033), d("60.00"));
    // STALNOST rows 5, 10, 20: 11 years -> 20 (3 %), an amount per hour and point.
    EXPECT_EQ(Decimal(row.STALNOSTPROCENT), d("3.00"));
    EXPECT_EQ(Decimal(row.K035), d("300.00"));
}

TEST_F(RegularRowTest, ContributionsTaxesAndNetOfAnEnteredGross)
{
    settings.calc.vnosBod = 1;
    row.K001 = d("1000.35");
    calculate();
    // Each contribution rounded once, the total their sum (the slip prints the lines):
    // employee 63.62226 + 155.05425 + 1.40049 + 1.00035 -> 63.62 + 155.05 + 1.40 + 1.00.
    EXPECT_EQ(Decimal(row.PRISPEVKIIZPLACE), d("221.07"));
    // Employer 65.62296 + 88.530975 + 0.60021 + 1.00035 + 5.301855 -> 65.62 + 88.53 + 0.60 + 1.00 + 5.30.
    EXPECT_EQ(Decimal(row.PRISPEVKINAPLACO), d("161.05"));
    // Base 1000.35 - 221.07 - 270.07 relief = 509.21 at 16 % = 81.4736.
    EXPECT_EQ(Decimal(row.K195), d("509.21"));
    EXPECT_EQ(Decimal(row.DOHODNINA), d("81.47"));
    EXPECT_EQ(Decimal(row.NETO), d("697.81"));
    EXPECT_EQ(Decimal(row.BOD) - row.DOHODNINA - row.PRISPEVKIIZPLACE, Decimal(row.NETO));
    EXPECT_EQ(Decimal(row.NAKAZILO), d("697.81"));
}

TEST_F(RegularRowTest, FlaggedContributionsAreTheEmployersOnTheirBaseAndAddUp)
{
    // Two employee contributions flagged for unpaid absence and one for the unpaid
    // difference: none is withheld from the pay, each flag's field holds the sum of its
    // contributions, and a field no contribution fills is 0 whatever the row held.
    auto flagged = [&](qint16 code, const char *rate, bool absence) {
        PRISPEVKI p;
        p.SIFRA = code;
        p.TIP = "2";
        p.PROCENT = d(rate);
        (absence ? p.NEPLACANAODSOTNOST : p.NEIZPLACANARAZLIKA) = 1;
        store->add(p);
    };
    flagged(306, "1.000", true);
    flagged(307, "0.250", true);
    settings.calc.vnosBod = 1;
    row.K001 = d("1000.35");
    row.K020 = d("600.00");
    row.K020_URE = d("80");
    row.NEIZPLACANARAZLIKAPRISPEVKI = d("9.99");   // left from an earlier calculation
    calculate();
    EXPECT_EQ(Decimal(row.NEPLACANAODSOTNOSTPRISPEVKI), d("7.50"));   // 6.00 + 1.50
    EXPECT_EQ(Decimal(row.NEIZPLACANARAZLIKAPRISPEVKI), d("0"));
    // The withheld are those of the entered gross alone, with 301's share of the absence
    // (6.36 % of 600.00 = 38.16) and 303's (0.14 % = 0.84): 221.07 + 39.00.
    EXPECT_EQ(Decimal(row.PRISPEVKIIZPLACE), d("260.07"));
}

TEST_F(RegularRowTest, FlatRateAdvanceAndNoReliefForNonResidents)
{
    settings.calc.vnosBod = 1;
    // Contributions 81.64 + 198.97 + 1.80 + 1.28 = 283.69: K = 1283.69 - 283.69 = 1000.00
    row.K001 = d("1283.69");
    worker.DOHODNINAPAVSAL = 1;
    worker.ZNESEKOLAJSAVEOTROK = d("200");
    calculate();
    EXPECT_EQ(Decimal(row.K195), d("1000.00"));
    EXPECT_EQ(Decimal(row.DOHODNINA), d("250.00"));
    // The tax without the refunded part stays progressive: 104.54 + 346.62 x 27 % on
    // the 2012 scale (the published table's 198.13).
    EXPECT_EQ(Decimal(row.DOHODNINA_BREZ_REFUNDACIJE), d("198.13"));

    // The reliefs not applied are not kept: the slip prints what the row holds.
    EXPECT_EQ(Decimal(row.ZNESEKOLAJSAVEOTROK), d("0"));
    EXPECT_EQ(Decimal(row.ZNESEKDODATNEOLAJSAVE), d("0"));
    EXPECT_EQ(Decimal(row.ZNESEKOLAJSAVE), d("0"));
    EXPECT_EQ(Decimal(row.PROCENTOLAJSAVE), d("0"));

    worker.DOHODNINAPAVSAL = 0;
    worker.BREZSPLOSNEOLAJSAVE = 1; // no relief at all, children's included
    settings.noAdditionalRelief = false;
    worker.NEDODATNASPLOSNAOLAJSAVA = 0;
    settings.relief2 = {d("0"), d("2000.00"), d("90.90")};
    calculate();
    EXPECT_EQ(Decimal(row.K195), d("1000.00"));
    EXPECT_EQ(Decimal(row.ZNESEKOLAJSAVEOTROK), d("0"));
    EXPECT_EQ(Decimal(row.ZNESEKDODATNEOLAJSAVE), d("0"));
    EXPECT_EQ(Decimal(row.ZNESEKOLAJSAVE), d("0"));

    worker.BREZSPLOSNEOLAJSAVE = 0; // every relief applies
    calculate();
    EXPECT_EQ(Decimal(row.ZNESEKOLAJSAVEOTROK), d("200.00"));
    EXPECT_EQ(Decimal(row.ZNESEKDODATNEOLAJSAVE), d("90.90"));
    EXPECT_EQ(Decimal(row.ZNESEKOLAJSAVE), d("560.97"));   // 270.07 + 200 + 90.90
    // The sheet and the slip show the general relief taken whole, not 0 %.
    EXPECT_EQ(Decimal(row.PROCENTOLAJSAVE), d("100"));
    EXPECT_EQ(Decimal(row.K195), d("439.03"));
}

// The 2012 bands ("up to 10,622.06" a year, and "above 10,622.06 up to 12,288.26"):
// each band includes its top, and the gross at band 1's top, where band 2 starts, is
// band 1's. The tax on the 2012 scale with the 2012 general relief of 269.04.
TEST_F(RegularRowTest, AdditionalReliefBandEdgesOf2012)
{
    settings.calc.vnosBod = 1;
    settings.noAdditionalRelief = false;
    worker.NEDODATNASPLOSNAOLAJSAVA = 0;
    header.SPLOSNAOLAJSAVAZNESEK = d("269.04");
    settings.relief1 = {d("0"), d("885.17"), d("262.07")};
    settings.relief2 = {d("885.17"), d("1024.02"), d("90.90")};
    const struct { const char *gross, *extra, *base, *tax; } cases[] = {
        {"885.16", "262.07", "158.42", "25.35"},
        {"885.17", "262.07", "158.43", "25.35"},   // band 1's top: band 1, not 52.74 of tax
        {"885.18", "90.90", "329.61", "52.74"},
        {"1024.02", "90.90", "437.78", "70.04"},
        {"1024.03", "0.00", "528.69", "84.59"},
    };
    for (const auto &c : cases) {
        OBRACUN r;
        r.ID = 900;
        r.K001 = d(c.gross);
        row = r;
        calculate();
        EXPECT_EQ(Decimal(row.ZNESEKDODATNEOLAJSAVE), d(c.extra)) << c.gross;
        EXPECT_EQ(Decimal(row.ZNESEKOLAJSAVE), d("269.04") + d(c.extra)) << c.gross;
        EXPECT_EQ(Decimal(row.K195), d(c.base)) << c.gross;
        EXPECT_EQ(Decimal(row.DOHODNINA), d(c.tax)) << c.gross;
        EXPECT_EQ(additionalRelief(settings, d(c.gross)), d(c.extra)) << c.gross;
    }
    // Bands that overlap without meeting at a top: the second wins inside both.
    settings.relief1 = {d("0"), d("900.00"), d("100.00")};
    settings.relief2 = {d("800.00"), d("1000.00"), d("50.00")};
    EXPECT_EQ(additionalRelief(settings, d("850.00")), d("50.00"));
    EXPECT_EQ(additionalRelief(settings, d("900.00")), d("50.00"));
    EXPECT_EQ(additionalRelief(settings, d("799.99")), d("100.00"));
}

TEST_F(RegularRowTest, AllowancesAndDeductions)
{
    settings.calc.vnosBod = 1;
    row.K001 = d("1000");
    row.STEVILOMALIC = 20;
    row.STEVILOKILOMETROV = 100;
    row.STEVILODNEVNIC = 2;
    // Union 1 %, municipality 1 %, local community 0.5 %, commuting by ticket each day.
    worker.SIFRASINDIKATA = quint8(fixtures::kUnion);
    worker.SIFRAOBCINA = fixtures::kMunicipality;
    worker.SIFRAKRAJEVNESKUPNOSTI = fixtures::kLocalCommunity;
    worker.ID = fixtures::kWorkerMonthly; // the self-contributions look the worker up by code
    row.ID = fixtures::kWorkerMonthly;
    worker.NACINPREVOZA = 0;
    worker.SIFRARELACIJE = fixtures::kRouteByTicket;
    row.STEVILOPREVOZOVNADELO = 20;
    calculate();
    // June: meal 4.10 until the 14th, 4.22 from the 15th: (14 x 4.10 + 16 x 4.22) / 30 = 4.164 -> 4.16.
    EXPECT_EQ(Decimal(row.K071), d("83.20"));
    EXPECT_EQ(Decimal(row.K075), d("37.00"));  // 100 km x 0.37
    EXPECT_EQ(Decimal(row.K072), d("42.78"));  // 2 x 21.39
    EXPECT_EQ(Decimal(row.K070), d("42.00"));  // 20 x 2.10 (the ticket in force on 30.6.)
    EXPECT_EQ(Decimal(row.K190), d("10.00"));
    const Decimal afterTax = Decimal(row.BOD) - row.PRISPEVKIIZPLACE - row.DOHODNINA;
    EXPECT_EQ(Decimal(row.K191), (afterTax / 100).roundPlaces(2));
    EXPECT_EQ(Decimal(row.K192), (afterTax * d("0.005")).roundPlaces(2));
    EXPECT_EQ(Decimal(row.OSTALIDODATKI), d("83.20") + d("37.00") + d("42.78") + d("42.00"));
    EXPECT_EQ(Decimal(row.ODBITKI), Decimal(row.K190) + row.K191 + row.K192);
    EXPECT_EQ(Decimal(row.NAKAZILO), Decimal(row.NETO) + row.OSTALIDODATKI - row.ODBITKI);
}

TEST_F(RegularRowTest, EnteredMealAndCommutingDoNotGrowOnASecondRun)
{
    settings.calc.vnosBod = 1;
    settings.mealsEntered = true;
    settings.commutingEntered = true;   // the run's settings alone: the globals stay off
    row.K001 = d("1000");
    row.STEVILOMALIC = 3;
    row.K071 = d("6.50");          // typed in the row: per meal
    row.K070 = d("30.00");         // typed in the row: the commuting amount
    row.PREVOZNADELOKM = 10;       // plus 10 km x 0.18
    calculate();
    EXPECT_EQ(Decimal(row.K071), d("19.50"));
    EXPECT_EQ(Decimal(row.K070), d("31.80"));
    const OBRACUN first = row;
    calculate();
    EXPECT_EQ(Decimal(row.K071), Decimal(first.K071));
    EXPECT_EQ(Decimal(row.K070), Decimal(first.K070));
    EXPECT_EQ(Decimal(row.NAKAZILO), Decimal(first.NAKAZILO));
}

TEST_F(RegularRowTest, TopUpToTheMinimumWageInProportionToTheRegularHours)
{
    // 763.06 for the month's 168 hours; points x hours below or above it.
    const struct { const char *points; int hours; const char *k001, *topUp, *gross; } cases[] = {
        {"4", 168, "672.00", "91.06", "763.06"},   // full time below: topped up to the minimum
        {"5", 168, "840.00", "0.00", "840.00"},    // above it: nothing
        {"4", 84, "336.00", "45.53", "381.53"},    // half time: up to half the minimum
        {"4.55", 168, "764.40", "0.00", "764.40"},
    };
    for (const auto &c : cases) {
        OBRACUN r;
        r.ID = 900;
        r.K001_URE = c.hours;
        r.OSEBNAOCEN = 100;
        r.NORMA = 100;
        row = r;
        worker.TOCKE = d(c.points);
        calculate();
        EXPECT_EQ(Decimal(row.K001), d(c.k001)) << c.points << " x " << c.hours;
        EXPECT_EQ(Decimal(row.K046), d(c.topUp)) << c.points << " x " << c.hours;
        EXPECT_EQ(Decimal(row.BOD), d(c.gross)) << c.points << " x " << c.hours;
    }

    // Leave counts as regular hours paid; what the afternoon supplement and seniority
    // add to them counts as paid.
    addRate<MINULODELO>(40, "5");
    worker.DATUMPRIHODA = mz::dayNumber(QDate(2010, 1, 1));
    OBRACUN r;
    r.ID = 900;
    r.K001_URE = 128;   // 512.00
    r.K010_URE = 24;    //  96.00
    r.K004_URE = 40;
    r.OSEBNAOCEN = 100;
    r.NORMA = 100;
    row = r;
    worker.TOCKE = d("4");
    calculate();
    ASSERT_EQ(Decimal(row.MINULODELOPROCENT), d("5"));
    ASSERT_GT(Decimal(row.K004), Decimal());
    const Decimal paid = (Decimal(row.K001) + row.K010 + row.K004) * d("1.05");
    const Decimal due = d("763.06") * 152 / 168;
    EXPECT_EQ(Decimal(row.K046), (due - paid).roundPlaces(2));
}

TEST_F(RegularRowTest, EnteredAmountsAreNotToppedUp)
{
    settings.calc.vnosBod = 1;
    row.K001_URE = 168;
    row.K001 = d("500.00");
    row.K046 = d("12.34");   // typed
    calculate();
    EXPECT_EQ(Decimal(row.K046), d("12.34"));
    EXPECT_EQ(Decimal(row.BOD), d("512.34"));
}

TEST_F(RegularRowTest, NetModeWarnsWhenTheEnteredNetIsZero)
{
    settings.netMode = true;
    settings.calc.vnosBod = 1;
    QStringList messages;
    calculateRegularRow(*ctx, header, worker, row, settings, 2012, 6,
                        [&](const RowMessage &m) { messages << m.text; });
    EXPECT_EQ(messages, QStringList{"Izračun ne bo možen ker je Neto znesek = 0"});
    EXPECT_EQ(Decimal(row.NETO), d("0"));
}

// Net mode on the fixture company's workers, with the 2012 additional relief bands
// (whose bounds make the net fall as the gross crosses them).
class NetModeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        settings = RunSettings::current();
        settings.netMode = true;
        settings.calc.vnosBod = 1;
        settings.noAdditionalRelief = false;
        settings.relief1 = {d("0"), d("885.17"), d("262.07")};
        settings.relief2 = {d("885.17"), d("1024.02"), d("90.90")};
    }
    RunSettings settings;
};

TEST_F(NetModeTest, TheRowsNetIsTheEnteredNetToTheCent)
{
    for (qint32 id : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate,
                      fixtures::kWorkerLoan}) {
        DELAVCI worker;
        worker.ID = id;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, worker));
        for (const char *net : {"500.00", "1000.00", "2345.67", "650.01", "885.00"}) {
            OBRACUN row;
            row.ID = id;
            row.VNOSNETO = d(net);
            QStringList messages;
            calculateRegularRow(*ctx, header, worker, row, settings, 2012, 6,
                                [&](const RowMessage &m) { messages << m.text; });
            EXPECT_EQ(Decimal(row.NETO), d(net)) << "worker " << id << " net " << net;
            EXPECT_EQ(Decimal(row.BOD) - row.PRISPEVKIIZPLACE - row.DOHODNINA, Decimal(row.NETO));
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

TEST_F(NetModeTest, WhereTheNetJumpsPastTheEnteredNetTheSmallestGrossAboveItIsTaken)
{
    // Seniority 3 % and tenure 2 % on 001 round up together between the grosses giving
    // nets of 699.99 and 700.01: no gross gives 700.00.
    DELAVCI worker;
    worker.ID = fixtures::kWorkerLoan;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, worker));
    OBRACUN row;
    row.ID = worker.ID;
    row.VNOSNETO = d("700.00");
    calculateRegularRow(*ctx, header, worker, row, settings, 2012, 6);
    EXPECT_EQ(Decimal(row.NETO), d("700.01"));
    EXPECT_EQ(Decimal(row.MINULODELOPROCENT), d("3"));
    EXPECT_EQ(Decimal(row.STALNOSTPROCENT), d("2"));
}

} // namespace
