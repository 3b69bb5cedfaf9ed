// The pay-run header: the hours from the days, the defaults of a new header with the
// employee contributions percent, and the record of the sheet's period.

#include "payroll/payrun.h"
#include "payroll/sheet.h"

#include "payroll_fixture.h"

using namespace payroll;
using mz::Decimal;
using payrolltest::Company;
using payrolltest::dec;

namespace {

TEST(HoursFromDays, TotalsFollowTheDaysUnlessEnteredByHand)
{
    const struct {
        const char *name;
        int days, holidays, entered, perDay;
        bool fixed;
        int total, holidayHours, workingDays, workingHours;
    } cases[] = {
        {"21 days, 1 holiday, 8 h", 21, 1, 0, 8, false, 168, 8, 20, 160},
        {"entered total ignored", 21, 1, 150, 8, false, 168, 8, 20, 160},
        {"7 h a day", 20, 2, 0, 7, false, 140, 14, 18, 126},
        {"total by hand", 21, 1, 150, 8, true, 150, 8, 20, 142},
        {"no days", 0, 0, 0, 8, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HeaderHours h = hoursFromDays(c.days, c.holidays, c.entered, c.perDay, c.fixed);
        EXPECT_EQ(h.totalHours, c.total);
        EXPECT_EQ(h.holidayHours, c.holidayHours);
        EXPECT_EQ(h.workingDays, c.workingDays);
        EXPECT_EQ(h.workingHours, c.workingHours);
        EXPECT_TRUE(h.fits());
    }
}

TEST(HoursFromDays, ValuesOutsideAByteAreCaughtNotWrapped)
{
    HeaderSettings settings;
    settings.hoursPerDay = 9;
    PLACA pla;
    pla.STEVILODNI = 31;   // 279 hours
    EXPECT_FALSE(applyHoursFromDays(pla, settings));
    EXPECT_EQ(pla.STEVILOUR, 255);

    settings.hoursPerDay = 8;
    pla.STEVILODNI = 2;
    pla.DNIPRAZNIKI = 3;   // more holidays than days
    EXPECT_FALSE(applyHoursFromDays(pla, settings));
    EXPECT_EQ(pla.DNIDELO, 0);

    pla.STEVILODNI = 21;
    pla.DNIPRAZNIKI = 1;
    EXPECT_TRUE(applyHoursFromDays(pla, settings));
    EXPECT_EQ(pla.STEVILOUR, 168);
    EXPECT_EQ(pla.UREPRAZNIKI, 8);
    EXPECT_EQ(pla.DNIDELO, 20);
    EXPECT_EQ(pla.UREDELO, 160);
}

TEST(HoursFromDays, FixedHoursSettingReadAsANumber)
{
    const struct { const char *text; int value; } cases[] = {
        {"1", 1}, {" 1 ", 1}, {"0", 0}, {"", 0}, {"da", 0}, {"12x", 12}, {"-1", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(settingAsNumber(QString::fromLatin1(c.text)), c.value) << c.text;

    // The settings taken for a header read the text setting the same way.
    GLO::URNADAN = 8;
    GLO::FIKSNOSTEVILOUR = QStringLiteral(" 1");
    PLACA pla;
    pla.STEVILODNI = 21;
    pla.DNIPRAZNIKI = 1;
    pla.STEVILOUR = 170;
    EXPECT_TRUE(applyHoursFromDays(pla, HeaderSettings::current()));
    EXPECT_EQ(pla.STEVILOUR, 170);
    EXPECT_EQ(pla.UREDELO, 162);
    GLO::FIKSNOSTEVILOUR = QStringLiteral("0");
}

class NewHeader : public Company {};

TEST_F(NewHeader, DefaultsOfTheHeaderForm)
{
    GLO::URNADAN = 8;
    GLO::SPLOSNAOLAJSAVA = mz::Fixed<5, 2>(dec("11.50"));
    PLACA pla;
    pla.LETO = 2012;
    pla.MESEC = 3;
    primeNewHeader(*store, pla, HeaderSettings::current());
    EXPECT_EQ(pla.LETO, 2012);
    EXPECT_EQ(pla.MESEC, 3);
    EXPECT_EQ(pla.TIP, 1);
    EXPECT_EQ(QString(pla.VRSTAIZPLACILA), QStringLiteral("R"));
    EXPECT_EQ(pla.STEVILODNI, 22);
    EXPECT_EQ(pla.DNIDELO, 22);
    EXPECT_EQ(pla.STEVILOUR, 176);
    EXPECT_EQ(pla.UREDELO, 176);
    EXPECT_EQ(pla.DNIPRAZNIKI, 0);
    EXPECT_EQ(pla.UREPRAZNIKI, 0);
    EXPECT_EQ(Decimal(pla.SPLOSNAOLAJSAVA), dec("11.50"));
    EXPECT_EQ(Decimal(pla.SPLOSNAOLAJSAVAZNESEK), dec("258.35"));
    EXPECT_EQ(Decimal(pla.PROCENTDOHODNINE), dec("17"));
    EXPECT_EQ(Decimal(pla.PROCENTREGRESA), dec("70"));
    EXPECT_EQ(Decimal(pla.REGRESBREZ), dec("1041.73"));
    // the fixture's employee rates: 6.36 + 15.50 + 0.14 + 0.10
    EXPECT_EQ(Decimal(pla.PROCENTPRISPEVKOVIZBOD), dec("22.100"));
    GLO::SPLOSNAOLAJSAVA = mz::Fixed<5, 2>(11);
}

TEST_F(NewHeader, ContributionsPercentCountsOnlyWithheldRatesOnTheFullBase)
{
    auto setRow = [&](qint16 code, auto change) {
        PRISPEVKI p;
        p.SIFRA = code;
        ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, p));
        change(p);
        store->put(p);
    };
    EXPECT_EQ(Decimal(employeeContributionPercent(*store)), dec("22.100"));
    // special bases do not count, whichever flag marks them
    setRow(fixtures::kEmployeeUnemployment, [](PRISPEVKI &p) { p.NEIZPLACANARAZLIKA = 1; });
    setRow(fixtures::kEmployeeParental, [](PRISPEVKI &p) { p.NEPLACANAODSOTNOST = 1; });
    EXPECT_EQ(Decimal(employeeContributionPercent(*store)), dec("21.860"));
    // no contribution of side 2 at all
    store->removeWhere(PRISPEVKI::table(), mz::Where().eq("TIP", "2"));
    EXPECT_EQ(Decimal(employeeContributionPercent(*store)), Decimal());
}

TEST_F(NewHeader, FetchingAMissingHeaderLeavesYearAndMonthInTheBuffer)
{
    ctx->buf<PLACA>().STEVILOUR = 99;
    EXPECT_FALSE(fetchHeader(*ctx, 2012, 4));
    EXPECT_EQ(ctx->buf<PLACA>().LETO, 2012);
    EXPECT_EQ(ctx->buf<PLACA>().MESEC, 4);
    EXPECT_EQ(ctx->buf<PLACA>().STEVILOUR, 0);
}

class SheetPeriodRecord : public Company {};

TEST_F(SheetPeriodRecord, PeriodAndStateAsLastRecorded)
{
    SheetPeriod p = sheetPeriod(*store);
    EXPECT_EQ(p.state, SheetState::Unknown);
    EXPECT_FALSE(sheetCalculatedFor(*store, 0, 0));

    recordSheetPeriod(*store, 2012, 3, SheetState::Prepared);
    EXPECT_FALSE(sheetCalculatedFor(*store, 2012, 3));
    recordSheetPeriod(*store, 2012, 3, SheetState::Calculated);
    EXPECT_TRUE(sheetCalculatedFor(*store, 2012, 3));
    // a pay-slip run for another month must not take this sheet
    EXPECT_FALSE(sheetCalculatedFor(*store, 2012, 4));
    EXPECT_FALSE(sheetCalculatedFor(*store, 2011, 3));

    recordSheetPeriod(*store, 2012, 4, SheetState::Prepared);
    p = sheetPeriod(*store);
    EXPECT_EQ(p.year, 2012);
    EXPECT_EQ(p.month, 4);
    EXPECT_EQ(p.state, SheetState::Prepared);
    EXPECT_FALSE(sheetCalculatedFor(*store, 2012, 3));
    EXPECT_EQ(store->count(OBRACUNSTANJE::table()), 1);
}

TEST(SheetPeriodTable, CreatedOnFirstUseWhenTheDatabaseLacksIt)
{
    QTemporaryDir dir;
    mz::Store store(dir.filePath("data.db"));
    store.ensureSchema(data::allTables());
    EXPECT_EQ(sheetPeriod(store).state, SheetState::Unknown);
    {
        mz::Transaction tx(store);
        recordSheetPeriod(store, 2012, 5, SheetState::Calculated);
        tx.commit();
    }
    EXPECT_TRUE(sheetCalculatedFor(store, 2012, 5));
}

} // namespace
