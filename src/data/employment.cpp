#include "data/employment.h"

#include "platform/core/daycount.h"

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

QString lastDayText(const DELAVCI &worker)
{
    return QStringLiteral("zadnji dan zaposlitve %1")
        .arg(lastDayOfEmployment(worker).toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace data
