/*
 * Keeps the working period in two globals and signals real changes through one shared object.
 */
#include "data/workingperiod.h"

#include "data/globals/glo.h"

namespace data {

WorkingPeriodSignal &workingPeriodSignal()
{
    static WorkingPeriodSignal signal;
    return signal;
}

Period workingPeriod() { return Period{GLO::LETO.get(), GLO::MESEC.get()}; }

void setWorkingPeriod(const Period &period)
{
    if (workingPeriod() == period)
        return;
    // Both are stored before the signal, so a slot calling workingPeriod() finds the new period.
    GLO::LETO = period.year;
    GLO::MESEC = period.month;
    emit workingPeriodSignal().changed(period);
}

} // namespace data
