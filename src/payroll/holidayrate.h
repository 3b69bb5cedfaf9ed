#pragma once
// The average income-tax rate a holiday allowance and its second part are taxed at, held
// so that the tax can be worked out again from the figures the slip prints: the last
// pay's tax base, a twelfth of the allowance's taxable part (in cents), their sum (the
// rate's base, never below 0) and the scale's tax on that sum (to four decimals, which
// holds it exactly on a scale of whole-cent bounds and rates of at most two decimals).
// The tax is the taxable part times that tax over that base, rounded to cents, never
// the taxable part times a rate rounded first: a base wholly in one band is taxed at
// exactly that band's rate. The rate in percent is kept with two decimals for showing.

#include "platform/core/decimal.h"

#include <functional>

namespace payroll {

struct HolidayRate {
    bool flat = false;         // a flat-rate worker: his rate, whatever the base
    mz::Decimal lastBase;      // the last pay's tax base (below 0 where its reliefs were larger)
    mz::Decimal twelfth;       // a twelfth of the allowance's taxable part, in cents
    mz::Decimal base;          // lastBase + twelfth, never below 0
    mz::Decimal scaleTax;      // the scale's tax on `base`, to four decimals

    // The rate in percent, unrounded; a flat-rate worker's is his.
    mz::Decimal percent() const;
    // The tax on `taxable` at this rate, in cents.
    mz::Decimal taxOn(const mz::Decimal &taxable) const;
};

// A twelfth of `taxable`, in cents.
mz::Decimal holidayTwelfth(const mz::Decimal &taxable);
// The rate of an allowance whose taxable part (in a second part, of both parts) is
// `taxable`, from the last pay's tax base `lastBase` and the scale's tax on their sum
// `scaleTaxOn` gives (called once, with the base).
HolidayRate holidayRate(const mz::Decimal &lastBase, const mz::Decimal &taxable, bool flat,
                        const std::function<mz::Decimal(const mz::Decimal &)> &scaleTaxOn);
// The rate as it was stored with a row or slip: its last pay's tax base and the scale's
// tax, the base worked again from `taxable`.
HolidayRate storedHolidayRate(const mz::Decimal &lastBase, const mz::Decimal &scaleTax, const mz::Decimal &taxable,
                              bool flat);

} // namespace payroll
