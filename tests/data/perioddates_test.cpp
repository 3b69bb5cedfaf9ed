// The dates of a pay period's paperwork: the days each kind of date may fall on, the
// proposal for a clock inside, before and years after them, and the question before a
// date typed elsewhere.

#include "data/perioddates.h"
#include "fixtures/company_folder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using data::Period;

// The expected days are the clock moved to the nearest end of three spans. For October 2012 these
// are 1 to 30 November for the pay date, 1 October to 30 November for the paperwork and 1 to 31
// October for a day of the period, so a clock of 20 October gives 1 November, 20 October and 20
// October. A further run has its whole year in place of the month, and its pay date may fall in
// that year too: 2 July 2012 stands for all three.
TEST(PeriodDates, ProposalsLieInTheMonthOrTheMonthAfterWhateverTheClock)
{
    const struct {
        const char *what;
        Period period;
        // The clock is handed in, so a case gives the same days whenever the test runs.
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

// An empty text means the date may stand. Both ends of the span count as inside: 1 October and 30
// November pass, 30 September and 1 December do not, and neither does the same month of another
// year.
TEST(PeriodDates, ADateOutsideTheMonthAndTheMonthAfterIsAskedAbout)
{
    const Period october{2012, 10};
    // The full text is compared once, with the span written out from its first day to its last;
    // the cases below look only at whether there is a text.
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
    // The span of a further run ends with the January after its year, so 1 February 2013 is the
    // first day past it, and the text names the year instead of a month.
    EXPECT_TRUE(data::dateOutsideQuestion(QStringLiteral("Datum"), QDate(2013, 2, 1), {2012, 13})
                    .contains(QStringLiteral("v letu obračuna 2012 ali v januarju za njim")));
    // No period to hold a date against: nothing is asked.
    EXPECT_TRUE(data::dateOutsideQuestion(QStringLiteral("Datum"), QDate(2026, 12, 16), {0, 0}).isEmpty());
}

// A run's header, with the pay date its pay-slip run stored when `paid` is valid and
// one slip to go with it when `slips`; a further run names the pay month it is paid with.
void addRun(mz::Store &s, const Period &p, const QDate &paid, bool slips, const Period &paidWith = {})
{
    PLACA pla;
    pla.LETO = p.year;
    // Header and slip take the month from the same storedMonth(), so that they meet under one year
    // and month.
    pla.MESEC = p.storedMonth();
    pla.TIP = p.isCalendarMonth() ? 1 : 2;
    pla.REK1_012 = paid;
    pla.LETOPLACE = paidWith.year;
    pla.MESECPLACE = paidWith.storedMonth();
    s.add(pla);
    // The header is written either way. Returning here leaves a run whose date, if it has one, has
    // no slip behind it.
    if (!slips)
        return;
    LISTA lis;
    lis.LETO = p.year;
    lis.MESEC = p.storedMonth();
    lis.ID = 1;
    lis.DATUMNAKAZILA = paid;
    s.add(lis);
}

// Once a pay date is stored, it is what every window proposes for that month and for a
// holiday allowance paid with it, whatever the clock; before, the month after.
TEST(PeriodDates, AStoredPayDateIsProposedForItsMonthAndForARunPaidWithIt)
{
    // The clock stands years past every run, so where no stored date counts the proposal is the
    // last day of the span.
    const QDate today(2026, 12, 16);
    const struct {
        const char *what;
        // A function rather than a row, because some cases need two headers, the pay month's and
        // the further run's.
        std::function<void(mz::Store &)> setUp;
        Period run;
        QDate pay, paperwork;
    } cases[] = {
        {"no pay slips yet: the month after", [](mz::Store &s) { addRun(s, {2012, 10}, {}, false); }, {2012, 10},
         QDate(2012, 11, 30), QDate(2012, 11, 30)},
        {"a date left in a header without slips is not the month's",
         [](mz::Store &s) { addRun(s, {2012, 10}, QDate(2012, 10, 31), false); }, {2012, 10}, QDate(2012, 11, 30),
         QDate(2012, 11, 30)},
        {"October paid on 31.10.2012", [](mz::Store &s) { addRun(s, {2012, 10}, QDate(2012, 10, 31), true); },
         {2012, 10}, QDate(2012, 10, 31), QDate(2012, 10, 31)},
        {"the month after a paid one keeps its own",
         [](mz::Store &s) { addRun(s, {2012, 10}, QDate(2012, 10, 31), true); }, {2012, 11}, QDate(2012, 12, 31),
         QDate(2012, 12, 31)},
        {"a holiday allowance paid with October's pay",
         [](mz::Store &s) {
             addRun(s, {2012, 10}, QDate(2012, 10, 31), true);
             // Run 13 has neither a date nor a slip of its own, so its proposal comes by way of
             // the pay month in its header, from October's stored day.
             addRun(s, {2012, 13}, {}, false, {2012, 10});
         },
         {2012, 13}, QDate(2012, 10, 31), QDate(2012, 10, 31)},
        {"a holiday allowance paid with an unpaid October: October's pay days",
         [](mz::Store &s) {
             addRun(s, {2012, 10}, {}, false);
             // The span is now the one of October's pay and not that of run 13 itself: 30 November
             // 2012 instead of 31 January 2013.
             addRun(s, {2012, 13}, {}, false, {2012, 10});
         },
         {2012, 13}, QDate(2012, 11, 30), QDate(2012, 11, 30)},
        {"a holiday allowance paid on a day of its own keeps it",
         [](mz::Store &s) {
             addRun(s, {2012, 10}, QDate(2012, 10, 31), true);
             // The run's own stored 5 November goes before October's 31 October.
             addRun(s, {2012, 13}, QDate(2012, 11, 5), true, {2012, 10});
         },
         {2012, 13}, QDate(2012, 11, 5), QDate(2012, 11, 5)},
        {"a pay month's date outside the allowance's year is not taken",
         [](mz::Store &s) {
             // 1 March 2013 lies past 31 January 2013, the last day a further run of 2012 may
             // have. The stored date is passed over and October's span gives 30 November.
             addRun(s, {2012, 10}, QDate(2013, 3, 1), true);
             addRun(s, {2012, 13}, {}, false, {2012, 10});
         },
         {2012, 13}, QDate(2012, 11, 30), QDate(2012, 11, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes a header for October 2012 and the key on year and month is unique, so
        // each needs a store of its own.
        fixtures::CompanyFolder folder(fixtures::Contents::TablesOnly);
        c.setUp(*folder.store);
        const data::ProposedDates d = data::proposedRunDates(*folder.store, c.run, today);
        EXPECT_EQ(d.pay, c.pay);
        EXPECT_EQ(d.paperwork, c.paperwork);
    }
}

} // namespace
