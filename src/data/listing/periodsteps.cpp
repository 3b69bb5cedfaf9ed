/*
 * Turns a place in a listing ordered by year, month and worker into a progress step, from two key
 * look-ups made at construction. PeriodSteps numbers the runs of the period and gives each one the
 * span of codes that WorkerSteps read.
 */
#include "data/listing/periodsteps.h"

#include "platform/store/rows.h"

#include <algorithm>

namespace data::listing {

WorkerSteps::WorkerSteps(mz::Store &store)
{
    // Each bound on the codes' own key: two seeks, no reading of the workers.
    mz::Rows codes(store, QStringLiteral("SELECT (SELECT MIN(\"ID\") FROM \"DELAVCI\"), "
                                         "(SELECT MAX(\"ID\") FROM \"DELAVCI\")"));
    if (codes.next()) {
        lowest_ = codes.integer(0);
        total_ = std::max<qint64>(codes.integer(1) - lowest_ + 1, 1);
    }
}

PeriodSteps::PeriodSteps(mz::Store &store, const Selection &period)
    : workers_(store), firstYear_(period.fromYear), first_(runOf(period.fromYear, period.fromMonth)),
      runs_(std::max<qint64>(runOf(period.toYear, period.toMonth) - first_ + 1, 1))
{
}

// Thirteen slots a year: counted from 2011, 11/2011 is 11 and 2/2012 is 15, so that period has 5
// runs. The constructor's initializers call this, so firstYear_ must stay declared before first_
// and runs_.
qint64 PeriodSteps::runOf(int year, int month) const
{
    return qint64(year - firstYear_) * 13 + std::clamp(month, 0, 13);
}

qint64 PeriodSteps::at(int year, int month, qint64 worker) const
{
    const qint64 run = std::clamp<qint64>(runOf(year, month) - first_, 0, runs_ - 1);
    return run * workers_.total() + workers_.before(worker);
}

} // namespace data::listing
