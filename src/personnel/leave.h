#pragma once
// Annual leave: the year's closing, which carries every active worker's unused days
// (but a leaver's)
// into the next year once per year, and the review of the leave a worker took (the
// pay-slip items of code "010" with the days their hours make). No windows.

#include "platform/core/decimal.h"
#include "platform/core/job.h"
#include "platform/store/store.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace personnel {

// A worker's leave counters, in days.
struct LeaveCounters {
    int entitlement = 0;   // DEL:DOPUST
    int taken = 0;         // DEL:DOPUSTIZRABLJEN, taken outside the pay runs
    int used = 0;          // DEL:DOPUSTPORABLJEN, used in the year's pay runs
    int available = 0;     // DEL:DOPUSTNAVOLJO
    int carryOver = 0;     // DEL:DOPUSTPRENOS

    bool operator==(const LeaveCounters &) const = default;
};

// The counters after the year's closing: carry-over := entitlement - taken - used + old
// carry-over, taken and used 0, available := entitlement + new carry-over; each held
// at 0 and 255 as the one-byte counters are (never wrapped).
LeaveCounters closedLeave(const LeaveCounters &before);

// Who closed a year and when.
struct LeaveClosing {
    qint32 year = 0;
    QString user;
    QDateTime at;
};

// The closing of `year` recorded before, if any.
std::optional<LeaveClosing> leaveClosingOf(mz::Store &store, qint32 year);
// "Dopust za leto 2012 je že zaključil Janez Novak, 31.12.2012 ob 10:15."
QString leaveClosedText(const LeaveClosing &closing);

// Closes the leave of every active worker whose employment did not end in the year or
// before (DEL:DATUMODHODA), progress over the active workers, and records the closing
// of `closing.year`; a year closed before is refused (std::runtime_error with
// leaveClosedText) and nothing changes. Run it in one transaction (mz::runJob).
// Answers the number of workers closed (a leaver is not).
qint64 closeLeave(mz::Store &store, const LeaveClosing &closing, mz::JobControl &control);

// The whole days `hours` make at `hoursPerDay` (the fraction dropped), or nothing when
// there is no divisor.
std::optional<qint64> leaveDays(const mz::Decimal &hours, qint32 hoursPerDay);

} // namespace personnel
