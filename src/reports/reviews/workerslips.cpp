/*
 * Supplies the opening period and the row filter of the worker's review; a working period in month
 * 5 opens on months 1 to 5.
 */
#include "reports/reviews/workerslips.h"

namespace reports::reviews {

data::listing::Selection workerSlipsOpening(const data::Period &working)
{
    data::listing::Selection s;
    s.fromYear = s.toYear = working.year;
    s.fromMonth = 1;
    s.toMonth = working.month;
    return s;
}

mz::Where workerSlips(qint32 worker, const data::listing::Selection &period)
{
    return mz::Where().eq(QStringLiteral("ID"), worker).andAlso(period.period());
}

} // namespace reports::reviews
