// The dates of a pay period's paperwork: the days each kind of date may fall on, the
// proposal for a clock inside, before and years after them, and the question before a
// date typed elsewhere.

#include "data/perioddates.h"

#include <gtest/gtest.h>

namespace {

using data::Period;

TEST(PeriodDates, ProposalsLieInTheMonthOrTheMonthAfterWhateverTheClock)
{
    const struct {
        const char *what;
        Period period;
        QDate today;
        QDate pay, paperwork, ofPeriod;
    } cases[] = {
        {"the clock years later", {2012, 10}, QDate(2026, 12, 16), QDate(2012, 11, 30), QDate(2012, 11, 30),
         QDate(2012, 10, 31)},
        {"the clock before the month", {2012, 10}, QDate(2012, 3, 5), QDate(2012, 11, 1), QDate(2012, 10, 1),
         QDate(2012, 10, 1)},
        {"today in the pay month", {2012, 10}, QDate(2012, 10, 20), QDate(2012, 11, 1), QDate(2012, 10, 20),
         QDate(2012, 10, 20)},
        {"today in the month after", {2012, 10}, QDate(2012, 11, 15), QDate(2012, 11, 15), QDate(2012, 11, 15),
         QDate(2012, 10, 31)},
        {"December: paid in January of the next year", {2012, 12}, QDate(2026, 12, 16), QDate(2013, 1, 31),
         QDate(2013, 1, 31), QDate(2012, 12, 31)},
        {"February of a leap year", {2012, 1}, QDate(2026, 12, 16), QDate(2012, 2, 29), QDate(2012, 2, 29),
         QDate(2012, 1, 31)},
        {"a further run of the year (month 13)", {2012, 13}, QDate(2026, 12, 16), QDate(2013, 1, 31),
         QDate(2013, 1, 31), QDate(2012, 12, 31)},
        {"a further run, today in its year", {2012, 14}, QDate(2012, 7, 2), QDate(2012, 7, 2), QDate(2012, 7, 2),
         QDate(2012, 7, 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data::proposedPayDate(c.period, c.today), c.pay);
        EXPECT_EQ(data::proposedDate(c.period, c.today), c.paperwork);
        EXPECT_EQ(data::proposedDayOfPeriod(c.period, c.today), c.ofPeriod);
        // Every proposal is one the question lets through.
        for (const QDate &d : {c.pay, c.paperwork, c.ofPeriod})
            EXPECT_TRUE(data::dateOutsideQuestion(QStringLiteral("Datum"), d, c.period).isEmpty());
    }
}

TEST(PeriodDates, ADateOutsideTheMonthAndTheMonthAfterIsAskedAbout)
{
    const Period october{2012, 10};
    EXPECT_EQ(data::dateOutsideQuestion(QStringLiteral("Datum izplačila"), QDate(2026, 12, 16), october),
              QStringLiteral("Datum izplačila 16.12.2026 ni v mesecu obračuna 10/2012 ali v mesecu za njim "
                             "(od 01.10.2012 do 30.11.2012).|Ali ga vseeno uporabim?"));
    const struct {
        QDate date;
        bool asked;
    } cases[] = {
        {QDate(2012, 9, 30), true},  {QDate(2012, 10, 1), false}, {QDate(2012, 11, 30), false},
        {QDate(2012, 12, 1), true},  {QDate(2011, 10, 15), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!data::dateOutsideQuestion(QStringLiteral("Datum"), c.date, october).isEmpty(), c.asked)
            << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(data::dateOutsideQuestion(QStringLiteral("Datum"), QDate(2013, 2, 1), {2012, 13})
                    .contains(QStringLiteral("v letu obračuna 2012 ali v januarju za njim")));
    // No period to hold a date against: nothing is asked.
    EXPECT_TRUE(data::dateOutsideQuestion(QStringLiteral("Datum"), QDate(2026, 12, 16), {0, 0}).isEmpty());
}

} // namespace
