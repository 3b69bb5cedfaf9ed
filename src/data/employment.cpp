/*
 * Turns a worker's stored first and last day numbers into dates and compares them with the days of
 * a pay run or calendar month. runDays() works out the span of a run, the employment tests compare
 * the dates with a span, and the text functions word the date that decided. In the before and
 * after tests a missing date or an invalid span answers false, so the worker is not left out.
 */
#include "data/employment.h"

#include "platform/core/daycount.h"

#include <QStringList>

namespace data {

QDate lastDayOfEmployment(const DELAVCI &worker)
{
    return worker.DATUMODHODA > 0 ? mz::dateFromDayNumber(worker.DATUMODHODA) : QDate();
}

namespace {
QDate firstDayOfEmployment(const DELAVCI &worker)
{
    return worker.DATUMPRIHODA > 0 ? mz::dateFromDayNumber(worker.DATUMPRIHODA) : QDate();
}
QString dayText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
// The days of a calendar month; invalid for any other period.
DateSpan calendarMonthDays(int year, int month)
{
    // For a month past 12 the span comes back invalid, which makes the year and month overload of
    // employmentBeginsAfter() answer false.
    const Period period{year, month};
    return period.isCalendarMonth() ? periodDays(period) : DateSpan();
}
} // namespace

RunDays runDays(int year, int month, int payYear, int payMonth)
{
    RunDays r;
    r.year = year;
    r.month = month;
    const Period run{year, month};
    r.days = periodDays(run);
    if (!r.days.isValid() || run.isCalendarMonth())
        return r;
    const Period pay{payYear, payMonth};
    // Run 13 of 2012 with pay month 6/2012 ends on 30.06.2012, and with 1/2013 on 31.01.2013. A
    // pay month of 12/2011 lies before the run's year, so it is ignored and payMonth stays 0.
    if (pay.isCalendarMonth() && payYear >= year) {
        r.payYear = payYear;
        r.payMonth = payMonth;
        r.days.last = periodDays(pay).last;
    }
    return r;
}

RunDays runDays(mz::Store &store, int year, int month)
{
    PLACA header;
    header.LETO = year;
    header.MESEC = quint8(month);
    // A calendar month is settled before the fetch, so the header is read only for other runs.
    if (Period{year, month}.isCalendarMonth() || !store.fetch(PLACA::KEY_LETOMESEC, header))
        return runDays(year, month);
    return runDays(year, month, header.LETOPLACE, header.MESECPLACE);
}

QString RunDays::text() const
{
    if (Period{year, month}.isCalendarMonth())
        return QStringLiteral("v %1. mesecu %2").arg(month).arg(year);
    // payMonth is 0 exactly when runDays() took no pay month, so the span is still the whole year.
    if (payMonth == 0)
        return QStringLiteral("v letu %1").arg(year);
    return QStringLiteral("od %1 do %2 (do konca meseca plače %3/%4)")
        .arg(dayText(days.first), dayText(days.last))
        .arg(payMonth)
        .arg(payYear);
}

bool employmentEndedBefore(const DELAVCI &worker, const DateSpan &days)
{
    const QDate last = lastDayOfEmployment(worker);
    // The validity check matters: an invalid QDate sorts before every valid one, so a worker still
    // employed would otherwise count as gone.
    return last.isValid() && days.isValid() && last < days.first;
}

bool employmentBeginsAfter(const DELAVCI &worker, const DateSpan &days)
{
    const QDate first = firstDayOfEmployment(worker);
    return first.isValid() && days.isValid() && first > days.last;
}

bool employedOnNoDayOf(const DELAVCI &worker, const DateSpan &days)
{
    return employmentEndedBefore(worker, days) || employmentBeginsAfter(worker, days);
}

QString notEmployedText(const DELAVCI &worker, const DateSpan &days)
{
    // Whatever is not a late start is worded as a last day, so call this only for a worker the
    // span leaves out; with no last day stored the text would end without a date.
    if (employmentBeginsAfter(worker, days))
        return QStringLiteral("prvi dan zaposlitve %1").arg(dayText(firstDayOfEmployment(worker)));
    return lastDayText(worker);
}

bool employmentBeginsAfter(const DELAVCI &worker, int year, int month)
{
    return employmentBeginsAfter(worker, calendarMonthDays(year, month));
}

QString notEmployedText(const DELAVCI &worker, int year, int month)
{
    return notEmployedText(worker, calendarMonthDays(year, month));
}

bool employmentEndedBy(const DELAVCI &worker, int year)
{
    const QDate last = lastDayOfEmployment(worker);
    return last.isValid() && last.year() <= year;
}

DateSpan employedDaysOf(const DELAVCI &worker, int year, int month)
{
    const DateSpan days = periodDays(Period{year, month});
    // The month is tested separately because periodDays() also gives a valid span for a year's
    // further run.
    if (!days.isValid() || month > 12)
        return {};
    const QDate first = firstDayOfEmployment(worker), last = lastDayOfEmployment(worker);
    // A first day of 16.07.2012 cuts July to 16.07. to 31.07. For a worker who left on 30.06. the
    // ends cross, 01.07. to 30.06., which marks a month with no employed days.
    return {first.isValid() && first > days.first ? first : days.first,
            last.isValid() && last < days.last ? last : days.last};
}

bool employedPartOfMonth(const DELAVCI &worker, int year, int month)
{
    const DateSpan days = periodDays(Period{year, month});
    if (!days.isValid() || month > 12)
        return false;
    // Crossed ends differ from the full month as well, so a worker with no employed days also
    // answers true.
    return employedDaysOf(worker, year, month) != days;
}

QString partOfMonthText(const DELAVCI &worker, int year, int month)
{
    const DateSpan days = periodDays(Period{year, month});
    const QDate first = firstDayOfEmployment(worker), last = lastDayOfEmployment(worker);
    QStringList parts;
    if (first.isValid() && first > days.first)
        parts << QStringLiteral("prvi dan zaposlitve %1").arg(dayText(first));
    if (last.isValid() && last < days.last)
        parts << lastDayText(worker);
    return parts.join(QStringLiteral(", "));
}

QString lastDayText(const DELAVCI &worker)
{
    return QStringLiteral("zadnji dan zaposlitve %1").arg(dayText(lastDayOfEmployment(worker)));
}

} // namespace data
