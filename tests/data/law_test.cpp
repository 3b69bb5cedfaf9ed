// The year's law the program carries (each tax year's general relief, which year's
// law taxes a run) and the working days of a month.

#include "data/tables.h"
#include "data/workcalendar.h"
#include "data/yearlaw.h"

#include <gtest/gtest.h>

using mz::Decimal;

namespace {

Decimal dec(const char *text) { return Decimal::parse(QString::fromLatin1(text)); }

// Each tax year's general relief: the yearly amount of that year's regulation, and the
// twelfth a month's header holds. Where the regulation's own text was not at hand the
// amount is the year before's times the year's price coefficient, and both neighbours
// confirm it.
TEST(YearLaw, GeneralReliefOfEachTaxYearIsTheTwelfthOfTheYearsAmount)
{
    const struct {
        int year;
        const char *yearly, *monthly;
        const char *source;
    } cases[] = {
        {2007, "2800.00", "233.33",
         "Zakon o dohodnini ZDoh-2, Uradni list RS 117/06, art. 111 (55.915,20 SIT a month)"},
        {2008, "2959.60", "246.63", "regulation for 2008, Uradni list RS 119/07: 2.800,00 x 1,057"},
        {2009, "3051.35", "254.28", "regulation for 2009: 2.959,60 x 1,031 (the coefficient Nov 2008 / Nov 2007)"},
        {2010, "3100.17", "258.35", "regulation for 2010, Uradni list RS 104/09"},
        {2011, "3143.57", "261.96", "regulation for 2011, Uradni list RS 103/10: 3.100,17 x 1,014 (x 1,027 = 2012's)"},
        {2012, "3228.45", "269.04", "regulation for 2012, Uradni list RS 105/11"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(data::monthlyGeneralRelief(c.year).has_value()) << c.year;
        EXPECT_EQ(*data::monthlyGeneralRelief(c.year), dec(c.monthly)) << c.year;
        EXPECT_EQ((dec(c.yearly) / Decimal(12)).roundPlaces(2), dec(c.monthly)) << c.year;
    }
    EXPECT_EQ(data::firstReliefYear(), 2007);
    EXPECT_EQ(data::lastReliefYear(), 2012);
    EXPECT_FALSE(data::monthlyGeneralRelief(2006).has_value());
    EXPECT_FALSE(data::monthlyGeneralRelief(2013).has_value());
}

// A December run is paid, and taxed, in the next year; a run numbered past 12 in its
// own. The runs of 2006 keep their amounts in tolars.
TEST(YearLaw, ARunHasTheReliefOfTheYearItIsPaidIn)
{
    const struct {
        int year, month;
        const char *law; // nullptr: the year is not carried
        const char *primed;
    } cases[] = {
        // clang-format off
        {2006, 11, nullptr, "55915.20"},      // before the first year: the first year's, in tolars
        {2006, 12, "55915.20", "55915.20"},   // 233,33 EUR x 239,64
        {2007, 1, "233.33", "233.33"},
        {2007, 11, "233.33", "233.33"},
        {2007, 12, "246.63", "246.63"},
        {2008, 12, "254.28", "254.28"},
        {2009, 11, "254.28", "254.28"},
        {2010, 6, "258.35", "258.35"},
        {2011, 12, "269.04", "269.04"},
        {2012, 11, "269.04", "269.04"},
        {2012, 51, "269.04", "269.04"},       // a management return of 2012
        {2012, 12, nullptr, "269.04"},        // paid in 2013: the nearest year carried
        // clang-format on
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.month).arg(c.year).toStdString());
        const std::optional<Decimal> law = data::generalReliefOfRun(c.year, c.month);
        if (c.law) {
            ASSERT_TRUE(law.has_value());
            EXPECT_EQ(*law, dec(c.law));
        } else {
            EXPECT_FALSE(law.has_value());
        }
        EXPECT_EQ(data::primedGeneralRelief(c.year, c.month), dec(c.primed));
    }
}

// A further run is taxed as the pay of the month it is paid with, when its header names
// one of the calendar; otherwise as a run of its own year. A month's run by its own rule.
TEST(YearLaw, AFurtherRunIsTaxedByTheLawOfItsPayMonth)
{
    const struct {
        int year, month, payYear, payMonth, taxYear;
    } cases[] = {
        {2012, 6, 0, 0, 2012},     {2012, 12, 0, 0, 2013},     {2012, 12, 2012, 6, 2013}, // a month keeps its rule
        {2012, 13, 2012, 6, 2012}, {2012, 14, 2012, 12, 2013}, {2012, 13, 2013, 1, 2013},
        {2012, 13, 0, 0, 2012},    {2012, 51, 2012, 13, 2012}, {2012, 13, 2012, 0, 2012}, // none of the calendar
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 paid with %3/%4")
                         .arg(c.month)
                         .arg(c.year)
                         .arg(c.payMonth)
                         .arg(c.payYear)
                         .toStdString());
        EXPECT_EQ(data::taxYearOfRun(c.year, c.month, c.payYear, c.payMonth), c.taxYear);
    }
}

// The scale's brackets name the upgrade that wrote them; one typed by hand, or changed
// by a cent, names none. The upgrade of a tax year is the one writing its euro scale.
TEST(YearLaw, EachBracketNamesTheUpgradeThatWroteIt)
{
    for (int year : data::upgradeYears())
        for (int b = 0; b < 3; ++b) {
            DAVCNALESTVICA row;
            row.clear();
            row.ID = qint16(b + 1);
            row.ZACETNAOSNOVA = data::upgradeBrackets(year)[b].from;
            row.KONCNAOSNOVA = data::upgradeBrackets(year)[b].to;
            row.STOPNJA = data::upgradeBrackets(year)[b].rate;
            EXPECT_EQ(data::upgradeOfBracket(row), year) << year << " bracket " << b + 1;
            row.KONCNAOSNOVA = Decimal(row.KONCNAOSNOVA) + dec("0.01");
            EXPECT_EQ(data::upgradeOfBracket(row), 0) << year << " bracket " << b + 1;
        }
    EXPECT_EQ(data::upgradeOfTaxYear(2012), 2012);
    EXPECT_EQ(data::upgradeOfTaxYear(2007), 2007);
    EXPECT_EQ(data::upgradeOfTaxYear(2009), 0);
    EXPECT_EQ(data::upgradeOfTaxYear(2013), 0);
    EXPECT_EQ(data::upgradeOfTaxYear(2006), 0);
}

TEST(WorkCalendar, EasterSundayOfTheGregorianCalendar)
{
    EXPECT_EQ(data::easterSunday(2011), QDate(2011, 4, 24));
    EXPECT_EQ(data::easterSunday(2012), QDate(2012, 4, 8));
    EXPECT_EQ(data::easterSunday(2013), QDate(2013, 3, 31));
    EXPECT_EQ(data::easterSunday(2008), QDate(2008, 3, 23)); // the earliest in a century
    EXPECT_EQ(data::easterSunday(2038), QDate(2038, 4, 25)); // the latest possible
}

// The holidays that move or came and went (every month of 2011 to 2013 is in the
// header's test of the days it proposes).
TEST(WorkCalendar, TheSecondOfJanuaryWasAWorkingDayFrom2013To2016)
{
    for (int year : {2012, 2013, 2016, 2017}) {
        const bool workFree = data::workFreeHolidays(year).contains(QDate(year, 1, 2));
        EXPECT_EQ(workFree, year < 2013 || year > 2016) << year;
    }
    EXPECT_EQ(data::monthDays(2017, 1).holidays, 1);                       // 1 Jan a Sunday, 2 Jan a Monday
    EXPECT_EQ(data::monthDays(2014, 1).holidays, 1);                       // 1 Jan a Wednesday, 2 Jan worked
    EXPECT_TRUE(data::workFreeHolidays(2012).contains(QDate(2012, 4, 9))); // Easter Monday
    EXPECT_EQ(data::workFreeHolidays(2012).size(), 15); // 13 dates and the two Sundays of Easter and Whitsun
    // A month past 12 (a further run) has no calendar.
    EXPECT_EQ(data::monthDays(2012, 13).weekdays, 0);
}

} // namespace
