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

// The total is days times hours per day, unless the fixed flag keeps the entered one. Holiday
// hours are holidays times hours per day, and working hours are what remains of the total, not
// working days times hours. With 150 entered by hand for 21 days and 1 holiday that gives 150 - 8
// = 142, while 20 days of 8 hours would be 160.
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

// The header keeps these counts in byte fields, so a result outside 0 to 255 is set to the nearer
// limit and reported by the false return. Plain narrowing would turn 279 into 23, a believable but
// wrong number of hours.
TEST(HoursFromDays, ValuesOutsideAByteAreCaughtNotWrapped)
{
    HeaderSettings settings;
    settings.hoursPerDay = 9;
    PLACA pla;
    pla.STEVILODNI = 31;   // 279 hours
    EXPECT_FALSE(applyHoursFromDays(pla, settings));
    EXPECT_EQ(pla.STEVILOUR, 255);

    // Here the total of 16 fits; it is the 2 - 3 = -1 working days that must end as 0 and not wrap
    // to 255.
    settings.hoursPerDay = 8;
    pla.STEVILODNI = 2;
    pla.DNIPRAZNIKI = 3;   // more holidays than days
    EXPECT_FALSE(applyHoursFromDays(pla, settings));
    EXPECT_EQ(pla.DNIDELO, 0);

    // The same header is used again on purpose: good input must replace the limited values of the
    // calls before and return true.
    pla.STEVILODNI = 21;
    pla.DNIPRAZNIKI = 1;
    EXPECT_TRUE(applyHoursFromDays(pla, settings));
    EXPECT_EQ(pla.STEVILOUR, 168);
    EXPECT_EQ(pla.UREPRAZNIKI, 8);
    EXPECT_EQ(pla.DNIDELO, 20);
    EXPECT_EQ(pla.UREDELO, 160);
}

// Spaces around the number are skipped, reading stops at the first character that is no digit, and
// text without a leading number counts as 0. So "12x" gives 12 and "da" gives 0, which leaves the
// hours to follow the days.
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
    // 170 differs from 21 x 8 = 168, so the check below shows that the entered total was kept. The
    // working hours are then 170 - 8 = 162.
    pla.STEVILOUR = 170;
    EXPECT_TRUE(applyHoursFromDays(pla, HeaderSettings::current()));
    EXPECT_EQ(pla.STEVILOUR, 170);
    EXPECT_EQ(pla.UREDELO, 162);
    // GLO values outlive a test, so the setting is put back; left on, it would keep later tests
    // from computing the total from the days.
    GLO::FIKSNOSTEVILOUR = QStringLiteral("0");
}

class NewHeader : public Company {};

TEST_F(NewHeader, DefaultsOfTheHeaderForm)
{
    GLO::URNADAN = 8;
    GLO::SPLOSNAOLAJSAVA = mz::Fixed<5, 2>(dec("11.50"));
    PLACA pla;
    // Year and month must be set before priming, because the proposed days come from them: March
    // 2012 has 22 weekdays and no work-free holiday, hence 22 x 8 = 176 hours.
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
    EXPECT_EQ(Decimal(pla.SPLOSNAOLAJSAVAZNESEK), dec("269.04"));   // the general relief of 2012
    EXPECT_EQ(Decimal(pla.PROCENTDOHODNINE), dec("17"));
    EXPECT_EQ(Decimal(pla.PROCENTREGRESA), dec("70"));
    // The part of a holiday allowance free of contributions takes January's average wage,
    // which the program does not carry: left to the clerk.
    EXPECT_TRUE(Decimal(pla.REGRESBREZ).isZero());
    // the fixture's employee rates: 6.36 + 15.50 + 0.14 + 0.10
    EXPECT_EQ(Decimal(pla.PROCENTPRISPEVKOVIZBOD), dec("22.100"));
    GLO::SPLOSNAOLAJSAVA = mz::Fixed<5, 2>(11);
}

// Every month of 2011 to 2013 against the calendar: its weekdays as the days, the
// work-free holidays among them (Easter Monday 25 April 2011, 9 April 2012, 1 April
// 2013; 2 January a working day in 2013) and the hours of 8-hour days.
TEST_F(NewHeader, ProposesTheMonthsWeekdaysHolidaysAndHours)
{
    // The days count every weekday, holidays included; the holidays count only those that fall on
    // a weekday. In May 2011 the 1st is a Sunday and the 2nd a Monday, so one holiday counts and
    // 22 - 1 = 21 working days remain.
    const struct {
        int year, month, days, holidays;
        const char *why;
    } cases[] = {
        {2011, 1, 21, 0, "1 and 2 Jan a weekend"}, {2011, 2, 20, 1, "8 Feb Tue"},
        {2011, 3, 23, 0, ""},                      {2011, 4, 21, 2, "Easter Monday 25 Apr, 27 Apr Wed"},
        {2011, 5, 22, 1, "1 May Sun, 2 May Mon"},  {2011, 6, 22, 0, "25 Jun Sat"},
        {2011, 7, 21, 0, ""},                      {2011, 8, 23, 1, "15 Aug Mon"},
        {2011, 9, 22, 0, ""},                      {2011, 10, 21, 1, "31 Oct Mon"},
        {2011, 11, 22, 1, "1 Nov Tue"},            {2011, 12, 22, 1, "25 Dec Sun, 26 Dec Mon"},
        {2012, 1, 22, 1, "1 Jan Sun, 2 Jan Mon"},  {2012, 2, 21, 1, "8 Feb Wed"},
        {2012, 3, 22, 0, ""},                      {2012, 4, 21, 2, "Easter Monday 9 Apr, 27 Apr Fri"},
        {2012, 5, 23, 2, "1 and 2 May Tue, Wed"},  {2012, 6, 21, 1, "25 Jun Mon"},
        {2012, 7, 22, 0, ""},                      {2012, 8, 23, 1, "15 Aug Wed"},
        {2012, 9, 20, 0, ""},                      {2012, 10, 23, 1, "31 Oct Wed"},
        {2012, 11, 22, 1, "1 Nov Thu"},            {2012, 12, 21, 2, "25 and 26 Dec Tue, Wed"},
        {2013, 1, 23, 1, "1 Jan Tue; 2 Jan worked"},
        {2013, 2, 20, 1, "8 Feb Fri"},
        {2013, 3, 21, 0, "Easter Sunday 31 Mar"},  {2013, 4, 22, 1, "Easter Monday 1 Apr, 27 Apr Sat"},
        {2013, 5, 23, 2, "1 and 2 May Wed, Thu"},  {2013, 6, 20, 1, "25 Jun Tue"},
        {2013, 7, 23, 0, ""},                      {2013, 8, 22, 1, "15 Aug Thu"},
        {2013, 9, 21, 0, ""},                      {2013, 10, 23, 1, "31 Oct Thu"},
        {2013, 11, 21, 1, "1 Nov Fri"},            {2013, 12, 22, 2, "25 and 26 Dec Wed, Thu"},
    };
    GLO::URNADAN = 8;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.month).arg(c.year).arg(QString::fromUtf8(c.why)).toStdString());
        // A new header for each month, so that no proposal can pass on values left from the month
        // before.
        PLACA pla;
        pla.LETO = c.year;
        pla.MESEC = quint8(c.month);
        primeNewHeader(*store, pla, HeaderSettings::current());
        EXPECT_EQ(pla.STEVILODNI, c.days);
        EXPECT_EQ(pla.DNIPRAZNIKI, c.holidays);
        EXPECT_EQ(pla.DNIDELO, c.days - c.holidays);
        EXPECT_EQ(pla.STEVILOUR, 8 * c.days);
        EXPECT_EQ(pla.UREPRAZNIKI, 8 * c.holidays);
        EXPECT_EQ(pla.UREDELO, 8 * (c.days - c.holidays));
    }
    // Hours follow the hours per day, also where the month's total is entered by hand
    // (the proposal is then the clerk's to change).
    GLO::URNADAN = 7;
    // Unlike applyHoursFromDays, priming fills the total even with this setting on: 21 x 7 = 147
    // hours, less 2 x 7 = 14 for the holidays, leaves 133.
    GLO::FIKSNOSTEVILOUR = QStringLiteral("1");
    PLACA dec2012;
    dec2012.LETO = 2012;
    dec2012.MESEC = 12;
    primeNewHeader(*store, dec2012, HeaderSettings::current());
    EXPECT_EQ(dec2012.STEVILOUR, 147);
    EXPECT_EQ(dec2012.UREPRAZNIKI, 14);
    EXPECT_EQ(dec2012.UREDELO, 133);
    GLO::FIKSNOSTEVILOUR = QStringLiteral("0");
    GLO::URNADAN = 8;
}

TEST_F(NewHeader, ContributionsPercentCountsOnlyWithheldRatesOnTheFullBase)
{
    // The row is fetched first so that only the changed flag differs when it is written back.
    // ASSERT_TRUE leaves just the lambda: a missing row fails the test, but the lines after the
    // call still run.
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
    // Both marked rates drop out of the sum: 22.100 - 0.14 - 0.10 = 21.860. Each row carries a
    // different flag, so either one alone is enough to exclude a rate.
    EXPECT_EQ(Decimal(employeeContributionPercent(*store)), dec("21.860"));
    // no contribution of side 2 at all
    store->removeWhere(PRISPEVKI::table(), mz::Where().eq("TIP", "2"));
    // With no rate left to add, the result is a plain zero and not a failure.
    EXPECT_EQ(Decimal(employeeContributionPercent(*store)), Decimal());
}

// The context's PLACA buffer is shared, so a failed fetch must clear what an earlier header left
// there, yet keep the period asked for. The preparation relies on this: when the header is
// missing, its addHeader handler primes a new one from the year and month in that buffer.
TEST_F(NewHeader, FetchingAMissingHeaderLeavesYearAndMonthInTheBuffer)
{
    ctx->buf<PLACA>().STEVILOUR = 99;
    EXPECT_FALSE(fetchHeader(*ctx, 2012, 4));
    EXPECT_EQ(ctx->buf<PLACA>().LETO, 2012);
    EXPECT_EQ(ctx->buf<PLACA>().MESEC, 4);
    EXPECT_EQ(ctx->buf<PLACA>().STEVILOUR, 0);
}

class SheetPeriodRecord : public Company {};

// The record holds one period, and each new one replaces it. The sheet counts as calculated only
// when year, month and the Calculated state all match.
TEST_F(SheetPeriodRecord, PeriodAndStateAsLastRecorded)
{
    SheetPeriod p = sheetPeriod(*store);
    EXPECT_EQ(p.state, SheetState::Unknown);
    // With nothing recorded, a period of zeros must not pass as a match for an empty record.
    EXPECT_FALSE(sheetCalculatedFor(*store, 0, 0));

    recordSheetPeriod(*store, 2012, 3, SheetState::Prepared);
    EXPECT_FALSE(sheetCalculatedFor(*store, 2012, 3));
    recordSheetPeriod(*store, 2012, 3, SheetState::Calculated);
    EXPECT_TRUE(sheetCalculatedFor(*store, 2012, 3));
    // a pay-slip run for another month must not take this sheet
    EXPECT_FALSE(sheetCalculatedFor(*store, 2012, 4));
    EXPECT_FALSE(sheetCalculatedFor(*store, 2011, 3));

    // Preparing April takes March's place, so March no longer counts as calculated, and the table
    // still has a single row.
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
    // Declared before the store so that it is destroyed after it: the database is closed before
    // its folder is deleted.
    QTemporaryDir dir;
    mz::Store store(dir.filePath("data.db"));
    store.ensureSchema(data::allTables());
    // Reading before anything was recorded has to give Unknown and not fail.
    EXPECT_EQ(sheetPeriod(store).state, SheetState::Unknown);
    {
        // The first recording runs inside an open transaction, so it has to work there as well.
        // The block ends the transaction before the check below reads the committed period.
        mz::Transaction tx(store);
        recordSheetPeriod(store, 2012, 5, SheetState::Calculated);
        tx.commit();
    }
    EXPECT_TRUE(sheetCalculatedFor(store, 2012, 5));
}

} // namespace
