#include "data/employment.h"

#include "platform/core/daycount.h"

#include <QStringList>

namespace data {

QDate lastDayOfEmployment(const DELAVCI &worker)
{
    return worker.DATUMODHODA > 0 ? mz::dateFromDayNumber(worker.DATUMODHODA) : QDate();
}

bool employmentEndedBefore(const DELAVCI &worker, int year, int month)
{
    const QDate last = lastDayOfEmployment(worker);
    if (!last.isValid() || month < 1 || month > 12)
        return false;
    return last < QDate(year, month, 1);
}

namespace {
QDate firstDayOfEmployment(const DELAVCI &worker)
{
    return worker.DATUMPRIHODA > 0 ? mz::dateFromDayNumber(worker.DATUMPRIHODA) : QDate();
}
QString dayText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
} // namespace

bool employmentBeginsAfter(const DELAVCI &worker, int year, int month)
{
    const QDate first = firstDayOfEmployment(worker);
    const DateSpan days = periodDays(Period{year, month});
    if (!first.isValid() || !days.isValid() || month > 12)
        return false;
    return first > days.last;
}

bool employedOnNoDayOf(const DELAVCI &worker, int year, int month)
{
    return employmentEndedBefore(worker, year, month) || employmentBeginsAfter(worker, year, month);
}

QString notEmployedText(const DELAVCI &worker, int year, int month)
{
    if (employmentBeginsAfter(worker, year, month))
        return QStringLiteral("prvi dan zaposlitve %1").arg(dayText(firstDayOfEmployment(worker)));
    return lastDayText(worker);
}

bool employmentEndedBy(const DELAVCI &worker, int year)
{
    const QDate last = lastDayOfEmployment(worker);
    return last.isValid() && last.year() <= year;
}

DateSpan employedDaysOf(const DELAVCI &worker, int year, int month)
{
    const DateSpan days = periodDays(Period{year, month});
    if (!days.isValid() || month > 12)
        return {};
    const QDate first = firstDayOfEmployment(worker), last = lastDayOfEmployment(worker);
    return {first.isValid() && first > days.first ? first : days.first,
            last.isValid() && last < days.last ? last : days.last};
}

bool employedPartOfMonth(const DELAVCI &worker, int year, int month)
{
    const DateSpan days = periodDays(Period{year, month});
    if (!days.isValid() || month > 12)
        return false;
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
