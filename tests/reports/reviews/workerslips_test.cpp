// One worker's slips over a period, as the review lists them, on the fixture's slips of
// 2011 and 2012 (each year with a further run, month 13), and the euros of a run kept
// in tolars as the database adds them.

#include "data/currency.h"
#include "fixtures/company_folder.h"
#include "reports/reviews/workerslips.h"

#include <QSqlQuery>

using data::listing::Selection;

namespace {

class WorkerSlips : public fixtures::CompanyTest {
protected:
    void SetUp() override { fixtures::addReviewSlips(*store); }

    // "yyyy/mm" of each slip listed, in the list's order.
    QStringList listed(qint32 worker, const Selection &s)
    {
        QStringList out;
        mz::Cursor c = store->read(LISTA::KEY_DELAVECLETOMESEC, reports::reviews::workerSlips(worker, s));
        LISTA l;
        while (c.next(l))
            out << QStringLiteral("%1/%2").arg(l.LETO).arg(int(l.MESEC), 2, 10, QLatin1Char('0'));
        return out;
    }
};

Selection period(int fromMonth, int fromYear, int toMonth, int toYear)
{
    Selection s;
    s.fromYear = fromYear;
    s.fromMonth = fromMonth;
    s.toYear = toYear;
    s.toMonth = toMonth;
    return s;
}

QStringList months(int year, std::initializer_list<int> ms)
{
    QStringList out;
    for (int m : ms)
        out << QStringLiteral("%1/%2").arg(year).arg(m, 2, 10, QLatin1Char('0'));
    return out;
}

TEST_F(WorkerSlips, ThePeriodIsOneRangeOfRuns)
{
    const struct {
        const char *what;
        Selection period;
        QStringList slips;
    } cases[] = {
        {"one month", period(3, 2011, 3, 2011), months(2011, {3})},
        {"across the new year, the further run between", period(11, 2011, 2, 2012),
         months(2011, {11, 12, 13}) + months(2012, {1, 2})},
        {"every month between, not a month range in each year", period(3, 2011, 5, 2012),
         months(2011, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) + months(2012, {1, 2, 3, 4, 5})},
        {"the further run inside", period(12, 2011, 13, 2011), months(2011, {12, 13})},
        {"the further run outside", period(1, 2012, 12, 2012), months(2012, {1, 2, 3, 4, 5, 6})},
        {"reversed", period(5, 2012, 3, 2011), {}},
        {"opening on the working period 5/2012", reports::reviews::workerSlipsOpening({2012, 5}),
         months(2012, {1, 2, 3, 4, 5})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed(fixtures::kWorkerMonthly, c.period), c.slips) << c.what;
    // Only the worker's own slips; worker 0 has none.
    EXPECT_EQ(listed(fixtures::kGoneWorker, period(1, 2011, 13, 2012)), months(2012, {3}));
    EXPECT_TRUE(listed(0, period(1, 2000, 13, 2020)).isEmpty());
}

// The database's euros of a tolar amount are the program's, cent for cent, on both
// sides of zero and in later years untouched.
TEST_F(WorkerSlips, TheDatabaseConvertsTolarsAsTheProgramDoes)
{
    const qint64 amounts[] = {0, 1, 11, 12, 119, 120, 10000, 11982, 23964, 35946, 25000000, 99999999};
    for (int year : {2005, 2006, 2007})
        for (qint64 units : amounts)
            for (qint64 sign : {1, -1}) {
                const qint64 u = sign * units;
                QSqlQuery q = store->exec(QStringLiteral("SELECT %1 FROM (SELECT ? AS \"BOD\", ? AS \"LETO\")")
                                              .arg(data::runAmountInEurosSql(QStringLiteral("BOD"), QStringLiteral("LETO"))),
                                          {u, year});
                ASSERT_TRUE(q.next());
                const mz::Decimal expected = data::runAmountInEuros(year, mz::Decimal::fromUnits(u, 2));
                EXPECT_EQ(mz::Decimal::fromUnits(q.value(0).toLongLong(), 2), expected) << year << " " << u;
            }
}

} // namespace
