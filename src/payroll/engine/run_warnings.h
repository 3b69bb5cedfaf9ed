#pragma once
// What a finished calculation tells the clerk beside " Obračun plač je končan! ": the
// results that can't be right. A worker with paid hours and a gross of 0 (with the
// default settings, entered amounts and points, every worker without an hourly rate
// or a contract gross ends so), and a month calculated without a single contribution
// in the contribution list (the slips then carry none).

#include "data/tables.h"
#include "payroll/engine/run_settings.h"

#include <QString>
#include <QStringList>

namespace mz {
class Store;
}

namespace payroll {

struct RunWarnings {
    QStringList zeroGross;            // names of the workers with paid hours and a gross of 0
    bool noContributions = false;     // no contribution charges the pay
    bool any() const { return !zeroGross.isEmpty() || noContributions; }
};

// Whether the row holds hours of a code that is paid as part of the gross (unpaid
// absence, 020, is not).
bool hasPaidHours(const OBRACUN &row);
// Whether the contribution list holds a contribution that charges the pay: one on top
// of the pay or withheld from it, with a rate.
bool contributionsInForce(mz::Store &store);

// The run's end message: the end of the run, then each warning on lines of its own,
// with what the clerk can do about it under these settings.
QString endOfRunText(const RunWarnings &warnings, const RunSettings &settings);

} // namespace payroll
