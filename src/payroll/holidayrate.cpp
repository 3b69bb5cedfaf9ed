/*
 * Holds an average tax rate as a pair, the tax and the base it was worked from, and applies it by
 * multiplying before dividing, so that no rounded rate enters the result. holidayRate() builds the
 * pair by asking a callback for the tax on the base, storedHolidayRate() rebuilds it from kept
 * figures, and percent() and taxOn() read either.
 */
#include "payroll/holidayrate.h"

#include "payroll/lookups.h"

namespace payroll {

using mz::Decimal;

namespace {

// The rate's base: the last pay's tax base with the twelfth, never below 0.
Decimal rateBase(const Decimal &lastBase, const Decimal &twelfth)
{
    const Decimal sum = lastBase + twelfth;
    return sum > Decimal() ? sum : Decimal();
}

} // namespace

Decimal HolidayRate::percent() const
{
    if (flat)
        return flatIncomeTaxPercent();
    return base.isZero() ? Decimal() : scaleTax * 100 / base;
}

Decimal HolidayRate::taxOn(const Decimal &taxable) const
{
    if (flat)
        return (taxable * flatIncomeTaxPercent() / 100).roundPlaces(2);
    if (base.isZero())
        return Decimal();
    // With a base of 1200 and a scale tax of 192, a taxable part of 500 is taxed 500 * 192 / 1200
    // = 80.00.
    return (taxable * scaleTax / base).roundPlaces(2);
}

Decimal holidayTwelfth(const Decimal &taxable) { return (taxable / 12).roundPlaces(2); }

HolidayRate holidayRate(const Decimal &lastBase, const Decimal &taxable, bool flat,
                        const std::function<Decimal(const Decimal &)> &scaleTaxOn)
{
    HolidayRate r;
    r.flat = flat;
    r.lastBase = lastBase.roundPlaces(2);
    r.twelfth = holidayTwelfth(taxable);
    r.base = rateBase(r.lastBase, r.twelfth);
    r.scaleTax = r.base.isZero() ? Decimal() : scaleTaxOn(r.base).roundPlaces(4);
    return r;
}

HolidayRate storedHolidayRate(const Decimal &lastBase, const Decimal &scaleTax, const Decimal &taxable, bool flat)
{
    HolidayRate r;
    r.flat = flat;
    r.lastBase = lastBase;
    r.twelfth = holidayTwelfth(taxable);
    r.base = rateBase(lastBase, r.twelfth);
    r.scaleTax = scaleTax;
    return r;
}

} // namespace payroll
