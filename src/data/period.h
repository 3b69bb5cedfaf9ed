#pragma once
// The period of a pay run: the year and the month it is numbered by. A year's further
// runs (holiday allowance, other payments) are numbered on past 12, so a run's month
// may be anything from 1 to 255; the stored MESEC is one byte.

#include "platform/store/where.h"

#include <QString>

namespace data {

struct Period {
    // A period's year has four digits at most, as every file and form writes it.
    static constexpr qint32 kLastYear = 9999;
    static constexpr qint32 kLastMonth = 255;

    qint32 year = 0;
    qint32 month = 0;

    // A year from 1 to 9999 and a month from 1 to 255.
    bool isValid() const { return year > 0 && year <= kLastYear && month >= 1 && month <= kLastMonth; }
    // A month of the calendar, as a tax return's period must be: its lines hold a
    // month of two digits and a year of four.
    bool isCalendarMonth() const { return year >= 1 && year <= kLastYear && month >= 1 && month <= 12; }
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

// The working period a clerk types into the frame's tool bar: a month of the calendar
// in a year the program's period boxes offer (the listings' years run from 1980 to
// 2100). A year's further runs (months above 12) are chosen in the month's own
// windows, which make them the working period.
inline constexpr qint32 kFirstWorkingYear = 1980;
inline constexpr qint32 kLastWorkingYear = 2100;

// Why `year` or `month` cannot be typed as the working period ("|" a line break), or
// nothing when it can.
inline QString workingYearRefusal(qint32 year)
{
    if (year >= kFirstWorkingYear && year <= kLastWorkingYear)
        return {};
    return QStringLiteral("Leto %1 ni pravilno.|Leto plače je lahko od %2 do %3.")
        .arg(year)
        .arg(kFirstWorkingYear)
        .arg(kLastWorkingYear);
}

inline QString workingMonthRefusal(qint32 month)
{
    if (month >= 1 && month <= 12)
        return {};
    return QStringLiteral("Mesec %1 ni pravilen.|Mesec plače je lahko od 1 do 12; dodatno izplačilo leta "
                          "(mesec nad 12) izberete v oknu priprave ali obračuna plače.")
        .arg(month);
}

} // namespace data
