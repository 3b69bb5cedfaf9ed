#include "personnel/leave.h"

#include "data/employment.h"
#include "data/tables.h"
#include "platform/store/changedcolumns.h"

#include <algorithm>
#include <stdexcept>

namespace personnel {

namespace {

int held(int days) { return std::clamp(days, 0, 255); }

LeaveCounters countersOf(const DELAVCI &w)
{
    return {w.DOPUST, w.DOPUSTIZRABLJEN, w.DOPUSTPORABLJEN, w.DOPUSTNAVOLJO, w.DOPUSTPRENOS};
}

} // namespace

LeaveCounters closedLeave(const LeaveCounters &before)
{
    LeaveCounters after = before;
    after.carryOver = held(before.entitlement - before.taken - before.used + before.carryOver);
    after.taken = 0;
    after.used = 0;
    after.available = held(before.entitlement + after.carryOver);
    return after;
}

std::optional<LeaveClosing> leaveClosingOf(mz::Store &store, qint32 year)
{
    ZAKLJUCEKDOPUSTA row;
    row.clear();
    row.LETO = year;
    if (!store.fetch(ZAKLJUCEKDOPUSTA::KEY_LETO, row))
        return std::nullopt;
    return LeaveClosing{row.LETO, row.UPORABNIK.trimmed(), QDateTime(row.DATUM, QTime(0, 0).addSecs(row.CAS))};
}

QString leaveClosedText(const LeaveClosing &closing)
{
    const QString who = closing.user.isEmpty() ? QStringLiteral("neznan uporabnik") : closing.user;
    return QStringLiteral("Dopust za leto %1 je že zaključil %2, %3 ob %4.")
        .arg(closing.year)
        .arg(who, closing.at.date().toString(QStringLiteral("dd.MM.yyyy")),
             closing.at.time().toString(QStringLiteral("hh:mm")));
}

qint64 closeLeave(mz::Store &store, const LeaveClosing &closing, mz::JobControl &control)
{
    if (const std::optional<LeaveClosing> before = leaveClosingOf(store, closing.year))
        throw std::runtime_error(leaveClosedText(*before).toStdString());
    // "+STATUS": the workers are read in the order of their codes; with a plain
    // condition on the status SQLite would pick the index of the active workers by name
    // and sort all of them again for every page read.
    const mz::Where active = mz::Where().expr(QStringLiteral("+\"STATUS\" = ?"), {1});
    const qint64 total = store.count(DELAVCI::table(), active);
    control.progress(0, total);
    qint64 done = 0, skipped = 0;
    // Only the four counters are written back, not the worker's whole row.
    mz::ChangedColumnsWriter writer(store);
    DELAVCI w, before;
    for (mz::Cursor c = store.read(DELAVCI::KEY_SIFRA, active); c.next(w);) {
        // A worker whose employment ended in the year (or before) takes no leave into
        // the next one, even while still marked active.
        if (data::employmentEndedBy(w, closing.year)) {
            control.progress(done + ++skipped, total);
            continue;
        }
        before = w;
        const LeaveCounters after = closedLeave(countersOf(w));
        w.DOPUSTIZRABLJEN = quint8(after.taken);
        w.DOPUSTPORABLJEN = quint8(after.used);
        w.DOPUSTNAVOLJO = quint8(after.available);
        w.DOPUSTPRENOS = quint8(after.carryOver);
        writer.put(w, before);
        ++done;
        control.progress(done + skipped, total);
    }
    ZAKLJUCEKDOPUSTA row;
    row.clear();
    row.LETO = closing.year;
    row.UPORABNIK = closing.user;
    row.DATUM = closing.at.date();
    row.CAS = closing.at.time().msecsSinceStartOfDay() / 1000;
    store.add(row);
    return done;
}

std::optional<qint64> leaveDays(const mz::Decimal &hours, qint32 hoursPerDay)
{
    if (hoursPerDay <= 0)
        return std::nullopt;
    return (hours / mz::Decimal(hoursPerDay)).toInt();
}

} // namespace personnel
