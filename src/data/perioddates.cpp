/*
 * Derives date spans from a pay period and picks the dates to propose within them. The spans build
 * on each other: periodDays gives the period, paperworkDays extends it by a month, and payDays
 * cuts that down for a calendar month. proposedRunDates prefers a stored pay date and falls back
 * on the span of the period datingPeriod chooses.
 */
#include "data/perioddates.h"

#include "data/tables_payroll.h"
#include "data/tables_payslips.h"

namespace data {

namespace {

QDate lastDayOf(int year, int month) { return QDate(year, month, 1).addMonths(1).addDays(-1); }

QString dayText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

// An invalid span gives `today` back unchanged, and an invalid `today` gives the last day.
QDate DateSpan::nearest(const QDate &today) const
{
    if (!isValid())
        return today;
    if (!today.isValid() || today > last)
        return last;
    return today < first ? first : today;
}

DateSpan periodDays(const Period &period)
{
    if (!period.isCalendarMonth()) {
        // A further run in 9999 gets no days, as its paperwork would reach into January of a
        // five-digit year.
        if (!period.isValid() || period.year > 9998)
            return {};
        return {QDate(period.year, 1, 1), QDate(period.year, 12, 31)};
    }
    return {QDate(period.year, period.month, 1), lastDayOf(period.year, period.month)};
}

DateSpan paperworkDays(const Period &period)
{
    const DateSpan days = periodDays(period);
    if (!days.isValid())
        return {};
    // The day after the last one names the month to add: June 2012 gives 1 June to 31 July, and
    // run 13 of 2012 gives 1 January 2012 to 31 January 2013.
    return {days.first, lastDayOf(days.last.addDays(1).year(), days.last.addDays(1).month())};
}

DateSpan payDays(const Period &period)
{
    const DateSpan all = paperworkDays(period);
    if (!all.isValid() || !period.isCalendarMonth())
        return all;
    return {periodDays(period).last.addDays(1), all.last};
}

QDate proposedPayDate(const Period &period, const QDate &today) { return payDays(period).nearest(today); }

QDate proposedDate(const Period &period, const QDate &today) { return paperworkDays(period).nearest(today); }

QDate proposedDayOfPeriod(const Period &period, const QDate &today) { return periodDays(period).nearest(today); }

Period datingPeriod(mz::Store &store, const Period &run)
{
    if (!run.isValid() || run.isCalendarMonth())
        return run;
    PLACA pla;
    pla.LETO = run.year;
    pla.MESEC = run.storedMonth();
    if (!store.fetch(PLACA::KEY_LETOMESEC, pla))
        return run;
    const Period named{pla.LETOPLACE, pla.MESECPLACE};
    if (!named.isCalendarMonth())
        return run;
    const DateSpan runDays = paperworkDays(run), namedDays = payDays(named);
    // Run 13 of 2012 may name December 2012, whose pay days end on 31 January 2013; January 2013
    // would be paid in February, so the run keeps its own days.
    if (!runDays.contains(namedDays.first) || !runDays.contains(namedDays.last))
        return run;
    return named;
}

QDate storedPayDate(mz::Store &store, const Period &period)
{
    if (!period.isValid() || store.count(LISTA::table(), period.rows()) == 0)
        return {};
    PLACA pla;
    pla.LETO = period.year;
    pla.MESEC = period.storedMonth();
    return store.fetch(PLACA::KEY_LETOMESEC, pla) ? pla.REK1_012 : QDate();
}

ProposedDates proposedRunDates(mz::Store &store, const Period &run, const QDate &today)
{
    QDate stored = storedPayDate(store, run);
    const Period dated = datingPeriod(store, run);
    if (!stored.isValid() && !(dated == run)) {
        stored = storedPayDate(store, dated);
        // A stored date need not lie in its month's pay days, so it is checked against the run
        // before it is borrowed. An invalid date fails the check too.
        if (!paperworkDays(run).contains(stored))
            stored = {};
    }
    if (stored.isValid())
        return {stored, stored};
    return {proposedPayDate(dated, today), proposedDate(dated, today)};
}

QString periodName(const Period &period)
{
    if (!period.isCalendarMonth())
        return QString::number(period.year);
    return QStringLiteral("%1/%2").arg(period.month, 2, 10, QLatin1Char('0')).arg(period.year);
}

QString dateOutsideQuestion(const QString &label, const QDate &date, const Period &period)
{
    const DateSpan span = paperworkDays(period);
    if (!span.isValid() || !date.isValid() || span.contains(date))
        return {};
    const QString where = period.isCalendarMonth()
                              ? QStringLiteral("v mesecu obračuna %1 ali v mesecu za njim").arg(periodName(period))
                              : QStringLiteral("v letu obračuna %1 ali v januarju za njim").arg(period.year);
    // One call fills all five places at once, so a percent sign and digit inside the label are not
    // taken for a place.
    return QStringLiteral("%1 %2 ni %3 (od %4 do %5).|Ali ga vseeno uporabim?")
        .arg(label, dayText(date), where, dayText(span.first), dayText(span.last));
}

} // namespace data
