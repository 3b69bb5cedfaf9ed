#pragma once
// Tolars and euros. Amounts are kept in euros from 1 January 2007; the yearly upgrade
// of 2007 converted the standing data, and the pay runs of 2006 from December on,
// calculated in tolars, are converted only when a return prints them.

#include "platform/core/decimal.h"

#include <QString>

namespace data {

// The tolars per euro of the changeover.
inline mz::Decimal tolarsPerEuro() { return mz::Decimal::fromUnits(23964, 2); }

// A tolar amount in euros, unrounded (the caller rounds it to its places).
inline mz::Decimal tolarsToEuros(const mz::Decimal &tolars) { return tolars / tolarsPerEuro(); }

// Whether the stored amounts of the pay run of this year and month are tolars that
// the returns print in euros: the December run of 2006 and any further run of 2006.
inline bool runPrintedInEurosFromTolars(int year, int month) { return year == 2006 && month >= 12; }

// Whether the pay runs of this year were stored in tolars: every run of 2006 and before.
// Reviews and yearly gatherings convert each such amount to euros before adding it.
constexpr int kLastYearInTolars = 2006;
inline bool runStoredInTolars(int year) { return year <= kLastYearInTolars; }

// An amount of a pay run of `year` in euros: a tolar amount converted and rounded to
// the cent, as the reviews show and add it.
inline mz::Decimal runAmountInEuros(int year, const mz::Decimal &amount)
{
    return runStoredInTolars(year) ? tolarsToEuros(amount).roundPlaces(2) : amount;
}

// The same for the database, as an SQL expression over an expression giving a stored
// amount (cents) and one giving the run's year, giving cents: the tolar cents times
// 100/23964, rounded half away from zero in whole numbers (a division of integers cuts
// toward zero). The amount is worked out again only for a run kept in tolars.
inline QString runAmountInEurosSqlOf(const QString &amount, const QString &year)
{
    return QStringLiteral("(CASE WHEN (%2) <= %3 THEN (CASE WHEN (%1) >= 0 "
                          "THEN ((%1) * 200 + 23964) / 47928 ELSE -((23964 - (%1) * 200) / 47928) END) "
                          "ELSE (%1) END)")
        .arg(amount, year)
        .arg(kLastYearInTolars);
}

// The same over a stored amount column and the run's year column.
inline QString runAmountInEurosSql(const QString &amount, const QString &year)
{
    return runAmountInEurosSqlOf(u'"' + amount + u'"', u'"' + year + u'"');
}

} // namespace data
