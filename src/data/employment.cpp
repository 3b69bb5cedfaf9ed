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

bool employmentEndedBy(const DELAVCI &worker, int year)
{
    const QDate last = lastDayOfEmployment(worker);
    return last.isValid() && last.year() <= year;
}

namespace {
QDate firstDayOfEmployment(const DELAVCI &worker)
{
    return worker.DATUMPRIHODA > 0 ? mz::dateFromDayNumber(worker.DATUMPRIHODA) : QDate();
}
} // namespace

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
        parts << QStringLiteral("prvi dan zaposlitve %1").arg(first.toString(QStringLiteral("dd.MM.yyyy")));
    if (last.isValid() && last < days.last)
        parts << lastDayText(worker);
    return parts.join(QStringLiteral(", "));
}

QString lastDayText(const DELAVCI &worker)
{
    return QStringLiteral("zadnji dan zaposlitve %1")
        .arg(lastDayOfEmployment(worker).toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace data
