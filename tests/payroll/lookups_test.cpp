#include "payroll/lookups.h"

#include "data/globals/glo.h"
#include "data/tables.h"

#include "fixtures/company_folder.h"

using namespace payroll;
using mz::Decimal;

namespace {

Decimal d(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }

class Lookups : public fixtures::CompanyTest {
protected:
    Lookups() : CompanyTest(fixtures::Contents::TablesOnly) {}
    template <class T> void add(T row) { store->add(row); }
    void bracket(int period, int id, const char *from, const char *to, const char *rate)
    {
        DAVCNALESTVICA b;
        b.MESECLETO = period;
        b.ID = qint16(id);
        b.ZACETNAOSNOVA = d(from);
        b.KONCNAOSNOVA = d(to);
        b.STOPNJA = d(rate);
        add(b);
    }
};

TEST(PeriodDates, MonthsRollOverTheYear)
{
    EXPECT_EQ(lastDayOfMonth(2011, 12), QDate(2011, 12, 31));
    EXPECT_EQ(lastDayOfMonth(2012, 2), QDate(2012, 2, 29));
    EXPECT_EQ(lastDayOfMonth(2012, 13), QDate(2013, 1, 31)); // a further run of the year
    EXPECT_EQ(periodDate(2012, 6, 15), QDate(2012, 6, 15));
}

TEST_F(Lookups, IncomeTaxOverTheMonthsBrackets)
{
    // December 2006 and January 2007 are two different periods.
    bracket(122006, 1, "0", "500", "16");
    bracket(122006, 2, "500", "1000", "27");
    bracket(122006, 3, "1000", "99999999", "41");
    bracket(12007, 1, "0", "500", "10");
    bracket(32007, 1, "100", "500", "10");   // a scale taxing from above zero
    bracket(32007, 2, "500", "1000", "20");  // and ending below the base
    const struct { int year, month; const char *base; quint8 flat; const char *tax; } cases[] = {
        {2006, 12, "800", 0, "161.00"},   {2006, 12, "500", 0, "80.00"},   {2006, 12, "500.01", 0, "80.00"},
        {2006, 12, "500.05", 0, "80.01"}, {2006, 12, "1000", 0, "215.00"}, {2006, 12, "1500", 0, "420.00"},
        {2006, 12, "800", 1, "200.00"},   {2006, 12, "0", 0, "0.00"},      {2006, 12, "-5", 0, "0.00"},
        {2007, 1, "800", 0, "50.00"},     {2007, 2, "800", 0, "0.00"},  // no scale for the period
        {2006, 12, "0.03", 0, "0.00"},    // 0.0048 rounds to nothing
        {2007, 3, "50", 0, "0.00"},       {2007, 3, "100", 0, "0.00"},     {2007, 3, "150", 0, "5.00"},
        {2007, 3, "750", 0, "90.00"},     {2007, 3, "2000", 0, "140.00"},  // past the last top: the brackets' tax
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Decimal(S_DAVCNALESTVICA_DAVEK(*ctx, c.year, c.month, d(c.base), c.flat)), d(c.tax))
            << c.month << "/" << c.year << " base " << c.base;
        // the scale a run reads once
        const IncomeTaxScale scale = IncomeTaxScale::of(incomeTaxBrackets(*store, c.year, c.month));
        EXPECT_EQ(Decimal(incomeTaxAdvance(scale, d(c.base), c.flat)), d(c.tax))
            << c.month << "/" << c.year << " base " << c.base << ", a run's scale";
    }
}

TEST_F(Lookups, IncomeTaxCountsEachBracketFromThePreviousTopHoweverTheScaleIsStored)
{
    // January: each bracket starts a cent above the previous top; February: at it.
    bracket(12012, 1, "0", "691.05", "16");
    bracket(12012, 2, "691.06", "1381.09", "27");
    bracket(12012, 3, "1381.10", "99999999", "41");
    bracket(22012, 1, "0", "691.05", "16");
    bracket(22012, 2, "691.05", "1381.09", "27");
    bracket(22012, 3, "1381.09", "99999999", "41");
    // 691.05 x 16 % = 110.568 -> 110.57; (1000 - 691.05) x 27 % = 83.4165: 193.9865
    // 690.04 x 27 % = 186.3108 -> 296.88 (bracket 2 full); 0.01 x 41 % adds nothing
    const struct { const char *base, *tax; } cases[] = {
        {"1000", "193.99"}, {"691.06", "110.57"}, {"691.07", "110.58"}, {"1381.10", "296.88"},
        {"1381.11", "296.89"}};
    for (int month : {1, 2}) {
        const IncomeTaxScale scale = IncomeTaxScale::of(incomeTaxBrackets(*store, 2012, month));
        for (const auto &c : cases) {
            EXPECT_EQ(Decimal(S_DAVCNALESTVICA_DAVEK(*ctx, 2012, month, d(c.base), 0)), d(c.tax))
                << month << " base " << c.base;
            EXPECT_EQ(scaleIncomeTax(scale, d(c.base)), scaleIncomeTax(scale.brackets, d(c.base)))
                << month << " base " << c.base << ", a run's scale";
        }
    }
}

TEST_F(Lookups, PayrollTaxTakesTheFirstBracketHoldingTheBaseOnTheWholeBase)
{
    const struct { int id; const char *from, *to, *rate; } brackets[] = {
        {1, "0", "1000", "0"}, {2, "1000.01", "2000", "5"}, {3, "1500", "99999", "8"}};
    for (const auto &b : brackets) {
        DAVEKNAPLACE row;
        row.ID = quint8(b.id);
        row.ZACETNAPLACA = d(b.from);
        row.KONCNAPLACA = d(b.to);
        row.STOPNJA = d(b.rate);
        add(row);
    }
    const struct { const char *base; const char *tax; int bracket; } cases[] = {
        {"1000", "0.00", 1}, {"1000.01", "50.00", 2}, {"1800", "90.00", 2}, // overlap: the lower number wins
        {"2500", "200.00", 3}, {"-10", "0.00", 1},                         // a negative base counts as 0
        {"100000", "0.00", 0},                                               // in no bracket
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Decimal(S_DAVEKNAPLACE_ZNESEK(*ctx, 2012, 1, d(c.base))), d(c.tax)) << c.base;
        EXPECT_EQ(ctx->buf<DAVEKNAPLACE>().ID, c.bracket) << c.base;
    }
}

TEST_F(Lookups, MonthAveragesFollowTheRateInForceEachDay)
{
    // 5.00 until the 15th of a 30-day month, 6.00 from the 16th.
    MALICA m;
    m.DATUM = QDate(2012, 1, 1);
    m.ZNESEK = d("5");
    add(m);
    m.DATUM = QDate(2012, 6, 16);
    m.ZNESEK = d("6");
    add(m);
    EXPECT_EQ(Decimal(S_MALICA_POVPRECJE(*ctx, 2012, 6, d("9.99"), false)), d("5.50"));
    EXPECT_EQ(Decimal(S_MALICA_POVPRECJE(*ctx, 2012, 7, {}, false)), d("6.00"));
    EXPECT_EQ(Decimal(S_MALICA_POVPRECJE(*ctx, 2011, 12, {}, false)), d("0.00")); // before any rate
    EXPECT_EQ(Decimal(S_MALICA_POVPRECJE(*ctx, 2012, 6, d("9.99"), true)), d("9.99")); // meals entered

    DNEVNICA p;
    p.DATUM = QDate(2012, 2, 1);
    p.DNEVNICA_ = d("21.39");
    p.POLDNEVNICA = d("10.68");
    p.ZNIZANADNEVNICA = d("7.45");
    add(p);
    const struct { int kind; const char *avg; } kinds[] = {{1, "21.39"}, {2, "10.68"}, {3, "7.45"}, {4, "0.00"}};
    for (const auto &k : kinds)
        EXPECT_EQ(Decimal(S_DNEVNICA_POVPRECJE(*ctx, 2012, 2, k.kind)), d(k.avg)) << k.kind;
    EXPECT_EQ(Decimal(S_DNEVNICA_POVPRECJE(*ctx, 2012, 1, 1)), d("0.00")); // before any rate
    // A new rate from March 11th, a month of 31 days: 10 days at 21.39, 21 at 31.00;
    // it stays in force after the month.
    p.DATUM = QDate(2012, 3, 11);
    p.DNEVNICA_ = d("31");
    add(p);
    EXPECT_EQ(Decimal(S_DNEVNICA_POVPRECJE(*ctx, 2012, 3, 1)), d("27.90"));
    EXPECT_EQ(Decimal(S_DNEVNICA_POVPRECJE(*ctx, 2012, 4, 1)), d("31.00"));
}

TEST_F(Lookups, CommutingPerKilometreAndByTicket)
{
    KILOMETRINE k;
    k.DATUM = QDate(2012, 1, 1);
    k.KILOMETRINA = d("0.37");
    k.KILOMETRINAPREVOZ = d("0.18");
    add(k);
    k.DATUM = QDate(2012, 12, 31); // in force on December's last day only
    k.KILOMETRINA = d("0.40");
    k.KILOMETRINAPREVOZ = d("0.20");
    add(k);
    RELACIJE byKm;
    byKm.SIFRA = 1;
    byKm.KILOMETRI = 12;
    byKm.POKILOMETRIH = 1;
    add(byKm);
    RELACIJE byTicket;
    byTicket.SIFRA = 2;
    add(byTicket);
    RELACIJESTROSKI t;
    t.SIFRA = 2;
    t.DATUM = QDate(2012, 1, 1);
    t.ZNESEK = d("1.80");
    add(t);
    t.DATUM = QDate(2012, 6, 20);
    t.ZNESEK = d("2.00");
    add(t);
    RELACIJESTROSKI other; // another route's newer price must not be taken
    other.SIFRA = 3;
    other.DATUM = QDate(2011, 1, 1);
    other.ZNESEK = d("9");
    add(other);

    const struct { int month, kind; const char *trips; int route; const char *amount; } cases[] = {
        {6, 0, "20", 1, "43.20"}, {6, 1, "20", 1, "2.16"},   // 12 km x 0.18 (x 20 trips)
        {12, 0, "1", 1, "2.16"},                             // first day of the month's rate
        {6, 0, "20", 2, "40.00"}, {5, 0, "20", 2, "36.00"},  // the ticket in force on the last day
        {6, 1, "20", 2, "2.00"},  {6, 0, "20", 9, "0.00"},   // unknown route: by ticket, none found
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decimal(S_PREVOZ_ZNESEK(*ctx, 2012, c.month, d("5"), false, c.kind, d(c.trips), c.route)),
                  d(c.amount))
            << "month " << c.month << " route " << c.route << " kind " << c.kind;
    EXPECT_EQ(Decimal(S_KILOMETRINE_CENA(*ctx, 2012, 12, 1)), d("0.40"));
    EXPECT_EQ(Decimal(S_KILOMETRINE_CENA(*ctx, 2012, 11, 2)), d("0.18"));
    EXPECT_EQ(Decimal(S_KILOMETRINE_CENA(*ctx, 2012, 11, 3)), d("0"));
    EXPECT_EQ(Decimal(S_PREVOZ_ZNESEK(*ctx, 2012, 6, d("55.5"), true, 0, d("20"), 1)), d("55.50")); // entered
}

TEST_F(Lookups, SeniorityAndTenurePercents)
{
    for (int years = 1; years <= 40; ++years) {
        MINULODELO m;
        m.LETA = quint8(years);
        m.PROCENT = Decimal::fromUnits(years * 500, 3); // 0.5 % a year
        add(m);
    }
    for (int years : {5, 10, 15}) {
        STALNOST s;
        s.LETO = quint8(years);
        s.PROCENT = Decimal(years / 5);
        add(s);
    }
    const QDate hiredLate(2013, 1, 1);
    const struct { QDate hired; int priorYears, priorMonths; const char *percent; } seniority[] = {
        {QDate(2000, 3, 1), 0, 0, "6.00"},  // 12 years 10 months: the row for 12
        {QDate(2000, 3, 1), 0, 8, "6.50"},  // with 8 prior months: 13 years
        {hiredLate, 12, 0, "6.00"},         // hired after the month: prior service alone
        {QDate(1970, 1, 1), 3, 0, "0.00"},  // 45 years: beyond the table
        {hiredLate, 0, 0, "0.50"},          // 0 years: the first row at or above
    };
    for (const auto &c : seniority)
        EXPECT_EQ(Decimal(S_MINULODELO_PROCENT(*ctx, 2012, 12, c.priorYears, c.priorMonths, 0, c.hired)),
                  d(c.percent))
            << c.hired.toString().toStdString();

    const struct { QDate hired; const char *percent; } tenure[] = {
        {QDate(2002, 12, 1), "3"},  // exactly 10 years: the next row's percent
        {QDate(2005, 1, 1), "2"},   // 8 years
        {QDate(1997, 12, 1), "3"},  // exactly 15 years, the last row: its own percent
        {QDate(1996, 1, 1), "0"},   // 16 years: no row
        {hiredLate, "1"},           // hired after the month: 0 years
    };
    for (const auto &c : tenure)
        EXPECT_EQ(Decimal(S_STALNOST_PROCENT(*ctx, 2012, 12, c.hired)), d(c.percent)) << c.hired.toString().toStdString();
}

TEST_F(Lookups, UnionMunicipalAndLocalCommunityRates)
{
    SINDIKAT s;
    s.SIFRA = 3;
    s.PROCENT = d("1.2");
    add(s);
    OBCINA o;
    o.SIFRA = 61;
    o.PROCENT = d("2.5");
    o.VELJAOD = QDate(2012, 6, 16);
    o.VELJADO = QDate(2013, 6, 15);
    add(o);
    KRAJEVNESKUPNOSTI k;
    k.ID = 7;
    k.PROCENT = d("1");
    k.VELJAOD = QDate(2012, 1, 1);
    k.VELJADO = QDate(2012, 12, 31);
    add(k);
    DELAVCI w;
    w.ID = 100;
    w.SIFRAOBCINA = 61;
    w.SIFRAKRAJEVNESKUPNOSTI = 7;
    add(w);

    EXPECT_EQ(Decimal(S_SINDIKAT_PROCENT(*ctx, 3)), d("1.20"));
    EXPECT_EQ(Decimal(S_SINDIKAT_PROCENT(*ctx, 4)), d("0"));
    const struct { int year, month; const char *municipal, *local; } cases[] = {
        {2012, 6, "0", "1.00"},     // valid from the 16th: not for that month
        {2012, 7, "2.50", "1.00"},
        {2013, 6, "2.50", "0"},     // the 15th is the last valid day
        {2013, 7, "0", "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Decimal(S_OBCINA_PROCENT(*ctx, c.year, c.month, 100)), d(c.municipal)) << c.month << "/" << c.year;
        EXPECT_EQ(Decimal(S_KRAJEVNESKUPNOSTI_PROCENT(*ctx, c.year, c.month, 100)), d(c.local));
    }
    EXPECT_EQ(Decimal(S_OBCINA_PROCENT(*ctx, 2012, 7, 999)), d("0")); // no such worker
}

TEST_F(Lookups, LoanInstalmentsAndLeaveTakenInOtherMonths)
{
    const struct { qint32 worker; int left; const char *instalment; } loans[] = {
        {100, 5, "50"}, {100, 0, "70"}, {100, 1, "25.5"}, {101, 3, "999"}};
    for (const auto &l : loans) {
        KREDIT k;
        k.DELAVEC = l.worker;
        k.STEVILOOBROKOV1 = qint16(l.left);
        k.OBROK1 = d(l.instalment);
        add(k);
    }
    EXPECT_EQ(Decimal(S_KREDIT_OBROKI(*ctx, 100)), d("75.50"));
    EXPECT_EQ(Decimal(S_KREDIT_OBROKI(*ctx, 102)), d("0"));

    DELAVCI w;
    w.ID = 100; // URNADAN 0: the general hours per day
    add(w);
    const struct { int month; const char *code; const char *hours; } items[] = {
        {3, "010", "16"}, {5, "010", "8"}, {4, "001", "160"}};
    for (const auto &i : items) {
        POSTAVKELISTA p;
        p.LETO = 2012;
        p.MESEC = quint8(i.month);
        p.ID = 100;
        p.KODA = QString::fromLatin1(i.code);
        p.KOLICINA = d(i.hours);
        add(p);
    }
    EXPECT_EQ(Decimal(S_DOPUST_PORABLJEN(*ctx, 2012, 5, 100, 8)), d("2.00"));
    EXPECT_EQ(Decimal(S_DOPUST_PORABLJEN(*ctx, 2012, 6, 100, 8)), d("3.00"));
    EXPECT_EQ(Decimal(S_DOPUST_PORABLJEN(*ctx, 2012, 6, 100, 4)), d("6.00"));  // the general figure divides
    EXPECT_EQ(Decimal(S_DOPUST_PORABLJEN(*ctx, 2012, 6, 100, 0)), d("0"));     // none set: no division by 0
    EXPECT_EQ(Decimal(S_DOPUST_PORABLJEN(*ctx, 2013, 6, 100, 8)), d("0"));
}

TEST(ServiceLength, YearsMonthsDaysAndTotal)
{
    const QDate today(2026, 12, 14);
    const struct { int kind, year, month, py, pm, pd; QDate start, end; qint32 expected; } cases[] = {
        {0, 2011, 12, 0, 0, 0, QDate(2000, 1, 1), QDate(), 4382},
        {1, 2011, 12, 0, 0, 0, QDate(2000, 1, 1), QDate(), 12},
        {2, 2011, 12, 0, 0, 0, QDate(2000, 1, 1), QDate(), 0},
        {3, 2011, 12, 0, 0, 0, QDate(2000, 1, 1), QDate(), 2},
        {1, 2011, 12, 2, 11, 40, QDate(2000, 1, 1), QDate(), 15},                 // 4382 + 40 + 330 + 730
        {1, 2011, 12, 0, 0, 0, QDate(2000, 1, 1), QDate(2005, 1, 1), 5},          // runs to the leaving date
        {0, 2011, 12, 0, 0, 0, QDate(2012, 5, 1), QDate(), 0},                    // start after the end
        {0, 0, 0, 0, 0, 0, QDate(2026, 12, 4), QDate(), 10},                      // no period: today
    };
    for (const auto &c : cases)
        EXPECT_EQ(S_DELOVNADOBA(c.kind, c.year, c.month, c.py, c.pm, c.pd, c.start, c.end, today), c.expected)
            << "kind " << c.kind << " start " << c.start.toString().toStdString();
}

TEST(HourAmount, FactorsAndRounding)
{
    EXPECT_EQ(Decimal(S_URE_ZNESEK(d("160"), d("5.1234"), d("1"), d("100"), d("0"), d("0"))), d("819.74"));
    // 8 x 10 x 1.5 x 90 % x 1.05 x 1.02 = 115.668
    EXPECT_EQ(Decimal(S_URE_ZNESEK(d("8"), d("10"), d("1.5"), d("90"), d("5"), d("2"))), d("115.67"));
}

} // namespace
