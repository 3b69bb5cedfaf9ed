// Who belongs in a pay run by his employment dates: a month's days, or a year's further
// run's from the year's first day to the end of the pay month it is paid with.

#include "data/employment.h"
#include "platform/core/daycount.h"

#include <gtest/gtest.h>

namespace {

// Builds a worker record in which only the two employment dates are set. An invalid QDate is
// stored as 0, which stands for a date that isn't there, so the table below can leave either end
// of the employment open.
DELAVCI employed(QDate first, QDate last)
{
    DELAVCI w;
    w.DATUMPRIHODA = first.isValid() ? mz::dayNumber(first) : 0;
    w.DATUMODHODA = last.isValid() ? mz::dayNumber(last) : 0;
    return w;
}

// Months 13 and 14 in the table are further runs of the year, and months up to 12 are ordinary
// months, for which the pay month is ignored.
TEST(Employment, AFurtherRunIsJudgedFromItsYearsFirstDayToItsPayMonthsLast)
{
    const struct {
        const char *what;
        int year, month, payYear, payMonth;
        QDate first, last;
        const char *leftOutFor; // nullptr: belongs in the run
    } cases[] = {
        {"starts on the pay month's last day", 2012, 13, 2012, 6, QDate(2012, 6, 30), QDate(), nullptr},
        {"starts the day after", 2012, 13, 2012, 6, QDate(2012, 7, 1), QDate(), "prvi dan zaposlitve 01.07.2012"},
        {"left on the year's first day", 2012, 13, 2012, 6, QDate(2005, 1, 1), QDate(2012, 1, 1), nullptr},
        {"left the year before", 2012, 14, 2012, 6, QDate(2005, 1, 1), QDate(2011, 12, 31),
         "zadnji dan zaposlitve 31.12.2011"},
        {"left in March", 2012, 13, 2012, 6, QDate(2005, 1, 1), QDate(2012, 3, 15), nullptr},
        {"paid with December, starts then", 2012, 14, 2012, 12, QDate(2012, 12, 3), QDate(), nullptr},
        {"no pay month: the whole year", 2012, 13, 0, 0, QDate(2012, 11, 1), QDate(), nullptr},
        {"a pay month before the year: the whole year", 2012, 13, 2011, 6, QDate(2012, 11, 1), QDate(), nullptr},
        {"a month: its own days", 2012, 6, 0, 0, QDate(2012, 7, 1), QDate(), "prvi dan zaposlitve 01.07.2012"},
        {"a month: left the month before", 2012, 6, 2012, 3, QDate(), QDate(2012, 5, 31),
         "zadnji dan zaposlitve 31.05.2012"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DELAVCI w = employed(c.first, c.last);
        // For run 13 of 2012 paid with June, the span is 1 January to 30 June, so a start on 30
        // June belongs and one on 1 July doesn't. Without a pay month, or with one before the
        // run's year, the span reaches 31 December and a November start belongs.
        const data::DateSpan days = data::runDays(c.year, c.month, c.payYear, c.payMonth).days;
        EXPECT_EQ(data::employedOnNoDayOf(w, days), c.leftOutFor != nullptr);
        if (c.leftOutFor) {
            // The text names the date that rules the worker out: the first day when he starts
            // after the span, the last day when he left before it.
            EXPECT_EQ(data::notEmployedText(w, days), QString::fromUtf8(c.leftOutFor));
        }
    }
    EXPECT_EQ(data::runDays(2012, 13, 2012, 6).text(),
              QStringLiteral("od 01.01.2012 do 30.06.2012 (do konca meseca plače 6/2012)"));
    // Without a pay month the text speaks of the whole year, and month 12 still counts as a month.
    EXPECT_EQ(data::runDays(2012, 13).text(), QStringLiteral("v letu 2012"));
    EXPECT_EQ(data::runDays(2012, 12).text(), QStringLiteral("v 12. mesecu 2012"));
}

} // namespace
