/*
 * Maps dates to day numbers and back, with 29 December 1800 as day 1, then checks how dates are
 * shown and how typed ones are read. Zero and the null date stand for each other, and text that is
 * not a date also reads as the null date.
 */
#include "platform/core/daycount.h"
#include "platform/core/typeddate.h"

#include <gtest/gtest.h>

namespace {

TEST(DayCount, KnownDatesBothWays)
{
    // Counting from day 1 on 29 December puts 1 January 1801 at 4. The neighbouring pairs across
    // year ends and 29 February must differ by exactly one.
    struct Case { QDate date; int days; };
    const Case cases[] = {
        {QDate(1800, 12, 29), 1},    {QDate(1801, 1, 1), 4},
        {QDate(1999, 12, 31), 72686}, {QDate(2000, 1, 1), 72687},
        {QDate(2006, 12, 31), 75243}, {QDate(2007, 1, 1), 75244},
        {QDate(2012, 2, 29), 77129},  {QDate(2012, 3, 1), 77130},
        {QDate(2026, 12, 14), 82531},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(mz::dayNumber(c.date), c.days) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(mz::dateFromDayNumber(c.days), c.date) << c.days;
    }
}

TEST(DayCount, NoDate)
{
    EXPECT_EQ(mz::dayNumber(QDate()), 0);
    EXPECT_EQ(mz::dayNumber(QDate(2021, 2, 30)), 0); // invalid
    EXPECT_EQ(mz::dayNumber(QDate(1800, 12, 28)), 0); // day 0 itself means no date
    EXPECT_EQ(mz::dayNumber(QDate(1700, 1, 1)), 0);
    EXPECT_TRUE(mz::dateFromDayNumber(0).isNull());
    EXPECT_TRUE(mz::dateFromDayNumber(-5).isNull());
}

TEST(DayCount, Display)
{
    EXPECT_EQ(mz::dateDisplay(QDate(2026, 12, 14)), QStringLiteral("14.12.2026"));
    EXPECT_EQ(mz::dateDisplay(QDate(2007, 1, 1)), QStringLiteral("01.01.2007"));
    // The year is padded to four digits but not cut to them, so year 10000 shows five.
    EXPECT_EQ(mz::dateDisplay(QDate(1, 9, 30)), QStringLiteral("30.09.0001"));
    EXPECT_EQ(mz::dateDisplay(QDate(9999, 12, 31)), QStringLiteral("31.12.9999"));
    EXPECT_EQ(mz::dateDisplay(QDate(10000, 1, 2)), QStringLiteral("02.01.10000"));
    EXPECT_EQ(mz::dateDisplay(QDate()), QString());
    EXPECT_EQ(mz::dateDisplay(QDate(), false), QString());
}

TEST(DayCount, TypedDates)
{
    // Without dots all eight digits are needed; with dots the day and month may have one digit
    // each. Outer spaces are ignored.
    const struct {
        const char *typed;
        QDate date;
    } cases[] = {
        {"10.12.2012", QDate(2012, 12, 10)},
        {"10122012", QDate(2012, 12, 10)},
        {"1.2.2012", QDate(2012, 2, 1)},
        {" 01.02.2012 ", QDate(2012, 2, 1)},
        {"29.02.2012", QDate(2012, 2, 29)},
        {"29022011", QDate()},      // no such day
        {"31.04.2012", QDate()},
        {"10.12.12", QDate()},      // the year is written whole
        {"1012201", QDate()},
        {"10.-12.2012", QDate()},
        {"10.12.2012.", QDate()},
        {"", QDate()},
        {"abc", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mz::parseTypedDate(QString::fromUtf8(c.typed)), c.date) << c.typed;
}

} // namespace
