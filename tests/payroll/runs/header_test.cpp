// The pay-run header of the pay-run list: a new header's defaults, and the headers
// that may not be stored or deleted as they stand.

#include "fixtures/company_folder.h"
#include "data/period.h"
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
    const struct { qint32 year, month; const char *relief; int days, holidays; } cases[] = {
        {2006, 12, "55915.20", 21, 2}, {2006, 11, "55915.20", 22, 1}, {2007, 12, "246.63", 21, 2},
        {2012, 3, "269.04", 22, 0},    {2012, 12, "269.04", 21, 2},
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
        EXPECT_EQ(mz::Decimal(p.REGRESBREZ), mz::Decimal::parse("1041.73"));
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
