#pragma once
// The period of a pay run: the year and the month it is numbered by. A year's further
// runs (holiday allowance, other payments) are numbered on past 12, so a run's month
// may be anything from 1 to 255; the stored MESEC is one byte.

#include "platform/store/where.h"

#include <QString>

namespace data {

struct Period {
    qint32 year = 0;
    qint32 month = 0;

    // A year above 0 and a month from 1 to 255.
    bool isValid() const { return year > 0 && month >= 1 && month <= 255; }
    // A month of the calendar, as a tax return's period must be: its lines hold a
    // month of two digits and a year of four.
    bool isCalendarMonth() const { return year >= 1 && year <= 9999 && month >= 1 && month <= 12; }
    quint8 storedMonth() const { return quint8(month); }
    // The period's rows of a table keyed by LETO and MESEC.
    mz::Where rows() const { return mz::Where().eq("LETO", year).eq("MESEC", month); }
    // "Leto: 2012 Mesec: 6", as the month's messages name it.
    QString text() const { return QStringLiteral("Leto: %1 Mesec: %2").arg(year).arg(month); }

    bool operator==(const Period &) const = default;
};

// The one message for a period that is not valid ("|" a line break).
inline QString invalidPeriodText()
{
    return QStringLiteral("Leto in mesec obračuna nista pravilna.|Mesec je lahko od 1 do 255.");
}

// Why a return cannot be of `period` ("|" a line break), or nothing when it can: the
// one rule and message of both returns' builders.
inline QString calendarMonthRefusal(const Period &period)
{
    if (period.isCalendarMonth())
        return {};
    return QStringLiteral("Leto in mesec obračuna nista pravilna.|Mesec je lahko od 1 do 12.");
}

} // namespace data
