#pragma once
// The program's working period: the year and month the clerk works on, shown in the
// frame's tool bar and the default of every window that asks a period. Everyone reads
// it; it changes only through setWorkingPeriod, so the frame hears of each change (a
// window that prepares or calculates a month makes that month the working one).

#include "data/period.h"

#include <QObject>

namespace data {

class WorkingPeriodSignal : public QObject {
    Q_OBJECT
signals:
    // Emitted after every change, on the thread that made it (a connection from
    // another thread is queued).
    void changed(data::Period period);
};

// The one object that signals the changes of the working period.
WorkingPeriodSignal &workingPeriodSignal();

Period workingPeriod();

// Makes `period` the working period and signals it when it differs from the current.
void setWorkingPeriod(const Period &period);

} // namespace data
