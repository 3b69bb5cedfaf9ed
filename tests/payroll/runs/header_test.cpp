// The pay-run header of the pay-run list: a new header's defaults, and the headers
// that may not be stored or deleted as they stand.

#include "fixtures/company_folder.h"
#include "data/period.h"
#include "data/reliefs.h"
#include "payroll/payrun.h"
#include "payroll/runs/header.h"
#include "fixtures/run_rows.h"

using namespace payroll::runs;

namespace {

class ListHeader : public fixtures::CompanyTest {
protected:
    PLACA stored(qint32 year, qint32 month)
    {
        PLACA p;
        p.LETO = year;
        p.MESEC = quint8(month);
        EXPECT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, p));
        return p;
    }
};

} // namespace

TEST_F(ListHeader, NewHeaderDefaults)
{
    // The general relief of the year the run is paid in (December's the next year's; the
    // runs of 2006 in tolars), and the month's weekdays and holidays as the header form
    // proposes them.
    // The part of a holiday allowance free of contributions: 70 % of the average wage of
    // the month before last where the program carries it, else 0 for the clerk to enter.
    const struct { qint32 year, month; const char *relief; int days, holidays; const char *allowanceFree; } cases[] = {
        {2006, 12, "55915.20", 21, 2, "0"}, {2006, 11, "55915.20", 22, 1, "0"}, {2007, 12, "246.63", 21, 2, "0"},
        {2012, 3, "269.04", 22, 0, "0"},    {2012, 6, "269.04", 21, 1, "1063.38"},
        {2012, 12, "269.04", 21, 2, "1061.17"},
    };
    payroll::HeaderSettings settings;
    settings.generalRelief = 100;
    settings.hoursPerDay = 8;
    for (const auto &c : cases) {
        PLACA p;
        p.ZNESEKREGRESA = 5;   // whatever the buffer held goes
        primeListHeader(*store, p, c.year, c.month, settings);
        EXPECT_EQ(mz::Decimal(p.SPLOSNAOLAJSAVAZNESEK), mz::Decimal::parse(c.relief)) << c.year << "/" << c.month;
        EXPECT_EQ(p.LETO, c.year);
        EXPECT_EQ(int(p.MESEC), c.month);
        EXPECT_EQ(int(p.TIP), 1);
        EXPECT_EQ(QString(p.VRSTAIZPLACILA), "R");
        EXPECT_EQ(mz::Decimal(p.SPLOSNAOLAJSAVA), mz::Decimal(100));
        EXPECT_EQ(mz::Decimal(p.PROCENTDOHODNINE), mz::Decimal(16));
        EXPECT_EQ(mz::Decimal(p.PROCENTREGRESA), mz::Decimal(70));
        EXPECT_EQ(mz::Decimal(p.REGRESBREZ), mz::Decimal::parse(c.allowanceFree));
        EXPECT_EQ(int(p.REK1_011A), 1);
        EXPECT_EQ(mz::Decimal(p.PROCENTPRISPEVKOVIZBOD), payroll::employeeContributionPercent(*store));
        EXPECT_EQ(int(p.STEVILODNI), c.days);
        EXPECT_EQ(int(p.DNIPRAZNIKI), c.holidays);
        EXPECT_EQ(int(p.STEVILOUR), 8 * c.days);
        EXPECT_EQ(int(p.UREDELO), 8 * (c.days - c.holidays));
        EXPECT_TRUE(mz::Decimal(p.ZNESEKREGRESA).isZero());
    }
}

TEST_F(ListHeader, WhichHeadersAreRefused)
{
    fixtures::addRun(*store, 2012, 3);        // with pay slips
    fixtures::addHeader(*store, 2012, 4);     // header only
    fixtures::addHeader(*store, 2012, 5);
    const PLACA withSlips = stored(2012, 3);
    const PLACA alone = stored(2012, 4);

    struct Case {
        const char *what;
        const PLACA *original;
        qint32 year, month;
        QString expected;
    } cases[] = {
        {"new, free month", nullptr, 2012, 6, {}},
        {"new, month taken", nullptr, 2012, 5, duplicateHeaderText(2012, 5)},
        {"new, month 0", nullptr, 2012, 0, data::invalidPeriodText()},
        {"new, year 0", nullptr, 0, 6, data::invalidPeriodText()},
        {"change keeping the period of a run with slips", &withSlips, 2012, 3, {}},
        {"change moving a run with slips", &withSlips, 2012, 7, periodOfRunWithSlipsText(2012, 3)},
        {"change moving a header alone", &alone, 2012, 8, {}},
        {"change onto another header", &alone, 2012, 5, duplicateHeaderText(2012, 5)},
    };
    for (const Case &c : cases) {
        PLACA p = c.original ? *c.original : PLACA();
        p.LETO = c.year;
        p.MESEC = quint8(c.month);
        EXPECT_EQ(headerRefusal(*store, p, c.original), c.expected) << c.what;
    }

    EXPECT_EQ(headerDeletionRefusal(*store, withSlips), deleteRunWithSlipsText(2012, 3));
    EXPECT_EQ(headerDeletionRefusal(*store, alone), QString());
}

// A holiday allowance typed into a month that has its pay is told where it goes: a month
// above 12, the first of them still free named; a regular run is only told to choose.
TEST_F(ListHeader, AHolidayAllowanceRefusedForATakenMonthIsToldItTakesAMonthAbove12)
{
    fixtures::addHeader(*store, 2012, 6);
    fixtures::addHeader(*store, 2012, 13);
    PLACA p;
    p.LETO = 2012;
    p.MESEC = 6;
    p.TIP = payroll::HolidayAllowanceRun;
    EXPECT_EQ(headerRefusal(*store, p, nullptr),
              QString::fromUtf8("Podatki o plači za 6. mesec 2012 že obstajajo.|Regres je dodatno izplačilo leta in "
                                "dobi mesec nad 12: regres mesec 13, drugi del regresa mesec 14 (prvi prosti mesec "
                                "leta 2012 nad 12 je 14); s katero plačo se izplača, povesta polji \"Leto plače\" in "
                                "\"Mesec plače\".|Izberite drug mesec."));
    p.TIP = payroll::HolidayAllowanceSecondPart;
    EXPECT_TRUE(headerRefusal(*store, p, nullptr).contains(QStringLiteral("je 14)")));
    p.TIP = payroll::RegularRun;
    EXPECT_EQ(headerRefusal(*store, p, nullptr),
              QString::fromUtf8("Podatki o plači za 6. mesec 2012 že obstajajo.|Izberite drug mesec."));
    // The first month above 12 still free in each year.
    EXPECT_EQ(firstFreeFurtherMonth(*store, 2012), 14);
    EXPECT_EQ(firstFreeFurtherMonth(*store, 2013), 13);
}

// A header made a holiday allowance (or its second part) while numbered as a regular
// month takes the first free month above 12, and that regular month as the pay it goes
// with unless one is named; any other kind or month stays as it is.
TEST_F(ListHeader, AHolidayAllowanceNumberedAsARegularMonthTakesTheFirstFreeMonthAbove12)
{
    fixtures::addHeader(*store, 2013, 13);
    const struct {
        const char *what;
        quint8 kind;
        qint32 year, month, payYear, payMonth;
        bool renumbered;
        qint32 toMonth, toPayYear, toPayMonth;
    } cases[] = {
        {"allowance in October", payroll::HolidayAllowanceRun, 2012, 10, 0, 0, true, 13, 2012, 10},
        {"pay month named", payroll::HolidayAllowanceRun, 2012, 10, 2012, 9, true, 13, 2012, 9},
        {"second part, 13 taken", payroll::HolidayAllowanceSecondPart, 2013, 6, 0, 0, true, 14, 2013, 6},
        {"already above 12", payroll::HolidayAllowanceRun, 2012, 13, 0, 0, false, 13, 0, 0},
        {"a regular run", payroll::RegularRun, 2012, 10, 0, 0, false, 10, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PLACA p;
        p.TIP = c.kind;
        p.LETO = c.year;
        p.MESEC = quint8(c.month);
        p.LETOPLACE = c.payYear;
        p.MESECPLACE = quint8(c.payMonth);
        EXPECT_EQ(numberAsFurtherRun(*store, p), c.renumbered);
        EXPECT_EQ(int(p.MESEC), c.toMonth);
        EXPECT_EQ(p.LETOPLACE, c.toPayYear);
        EXPECT_EQ(int(p.MESECPLACE), c.toPayMonth);
        EXPECT_EQ(p.LETO, c.year);
    }
}

// The part of a holiday allowance free of contributions follows the pay month the
// header names ("Leto plače", "Mesec plače"; else its own): 70 % of the average gross
// wage of the month before last, for the months whose average the program carries; for
// any other it is 0 and the note says it is to be entered, never another month's figure.
TEST(AllowanceLimit, TheFigureOfThePayMonthOrANoteThatItIsToBeEntered)
{
    const struct {
        qint32 year, month, payYear, payMonth;
        const char *amount;
        const char *note;
    } cases[] = {
        {2012, 13, 2012, 6, "1063.38",
         "70 % povprečne mesečne bruto plače v RS za 4/2012 (1.519,12 EUR), predpretekli mesec plače 6/2012."},
        {2012, 13, 2012, 5, "1074.58",
         "70 % povprečne mesečne bruto plače v RS za 3/2012 (1.535,11 EUR), predpretekli mesec plače 5/2012."},
        {2012, 14, 2012, 4, "1066.18",
         "70 % povprečne mesečne bruto plače v RS za 2/2012 (1.523,11 EUR), predpretekli mesec plače 4/2012."},
        {2012, 12, 0, 0, "1061.17",
         "70 % povprečne mesečne bruto plače v RS za 10/2012 (1.515,95 EUR), predpretekli mesec plače 12/2012."},
        {2013, 13, 2013, 6, "0",
         "Povprečne mesečne bruto plače v RS za 4/2013 (predpretekli mesec plače 6/2013) program ne pozna: "
         "vpišite 70 % nje."},
        {2013, 2, 0, 0, "0",
         "Povprečne mesečne bruto plače v RS za 12/2012 (predpretekli mesec plače 2/2013) program ne pozna: "
         "vpišite 70 % nje."},
        {2012, 13, 0, 0, "0",
         "Vpišite leto in mesec plače, s katero se regres izplača: brez prispevkov je 70 % povprečne mesečne bruto "
         "plače v RS za predpretekli mesec."},
    };
    for (const auto &c : cases) {
        PLACA p;
        p.LETO = c.year;
        p.MESEC = quint8(c.month);
        p.LETOPLACE = c.payYear;
        p.MESECPLACE = quint8(c.payMonth);
        const payroll::ProposedAllowanceLimit proposed = payroll::proposedAllowanceLimit(p);
        EXPECT_EQ(proposed.amount, mz::Decimal::parse(c.amount)) << c.year << "/" << c.month;
        EXPECT_EQ(proposed.note, QString::fromUtf8(c.note)) << c.year << "/" << c.month;
    }
}

// A header whose tax year's general relief is neither the company's nor carried by the
// program says which year's it proposes and where the right one is entered; once the
// clerk enters that year's, nothing is said.
TEST_F(ListHeader, AReliefProposedFromAnotherYearIsSaidToBeSo)
{
    EXPECT_EQ(data::primedGeneralReliefNote(*store, 2012, 11), QString());
    EXPECT_EQ(data::primedGeneralReliefNote(*store, 2011, 12), QString());   // taxed by 2012's law
    const QString december = data::primedGeneralReliefNote(*store, 2012, 12);
    EXPECT_EQ(december, QStringLiteral("Splošna olajšava leta 2013, po katerem se obdavči ta plača, še ni vpisana "
                                       "(Šifranti › Plače › Dohodnina › Olajšave po letih): predlagana je olajšava "
                                       "leta 2012. Obračun vzame olajšavo leta 2013, ko bo vpisana."));
    OLAJSAVELETA entered;
    entered.clear();
    entered.LETO = 2013;
    entered.SPLOSNA = mz::Decimal::parse("275.23");
    store->add(entered);
    EXPECT_EQ(data::primedGeneralReliefNote(*store, 2012, 12), QString());
    EXPECT_EQ(data::primedGeneralRelief(*store, 2012, 12), mz::Decimal::parse("275.23"));
}
