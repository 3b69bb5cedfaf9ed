#pragma once
// Tolars and euros. Amounts are kept in euros from 1 January 2007; the yearly upgrade
// of 2007 converted the standing data, and the pay runs of 2006 from December on,
// calculated in tolars, are converted only when a return prints them.

#include "platform/core/decimal.h"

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
inline bool runStoredInTolars(int year) { return year <= 2006; }

} // namespace data
