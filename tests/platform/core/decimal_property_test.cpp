// Invariants of the money type over generated values, beside the case tables of
// decimal_test.cpp. The generator is seeded, so a failure names a value that can be
// replayed; rounding is checked against a reference worked on the raw 128-bit count.

#include "platform/core/decimal.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

using mz::Decimal;
using Raw = Decimal::Raw;

constexpr std::uint64_t kSeed = 20121231;
constexpr int kTurns = 20000;

Raw pow10(int n)
{
    Raw r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

std::string text(const Decimal &d) { return d.toString().toStdString(); }

// Values a payroll meets and values at the edges: up to 15 digits before the point
// (sums of a large company's year), any number of places, and exact halves at the
// place being rounded to, where a wrong rule shows first.
class Values {
public:
    explicit Values(std::uint64_t seed) : gen_(seed) {}

    Decimal next()
    {
        const int places = pick(0, Decimal::kPlaces);
        const int wholeDigits = pick(0, 15);
        const unsigned __int128 wide = (static_cast<unsigned __int128>(gen_()) << 64) | gen_();
        const Raw units = Raw(wide % static_cast<unsigned __int128>(pow10(wholeDigits + places)));
        Raw raw = units * pow10(Decimal::kPlaces - places);
        if (pick(0, 3) == 0) {
            // an exact half at a random place: ...d5000...
            const int at = pick(1, Decimal::kPlaces);
            raw = raw / pow10(Decimal::kPlaces - at + 1) * pow10(Decimal::kPlaces - at + 1) +
                  5 * pow10(Decimal::kPlaces - at);
        }
        return Decimal::fromRaw(pick(0, 1) ? -raw : raw);
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(gen_); }

private:
    std::mt19937_64 gen_;
};

// Half away from zero at `places`, on the raw count alone.
Decimal referenceRound(const Decimal &d, int places)
{
    const Raw unit = pow10(Decimal::kPlaces - places);
    const Raw magnitude = d.raw() < 0 ? -d.raw() : d.raw();
    Raw kept = magnitude / unit;
    if ((magnitude % unit) * 2 >= unit)
        ++kept;
    return Decimal::fromRaw(d.raw() < 0 ? -kept * unit : kept * unit);
}

TEST(DecimalProperties, TextRoundTripsExactly)
{
    Values values(kSeed);
    for (int i = 0; i < kTurns; ++i) {
        const Decimal d = values.next();
        ASSERT_EQ(Decimal::parse(d.toString()), d) << text(d);
        Decimal shown;
        ASSERT_TRUE(Decimal::tryParseDisplay(d.toDisplay(Decimal::kPlaces), &shown)) << text(d);
        ASSERT_EQ(shown, d) << text(d);
        const int places = values.pick(0, Decimal::kPlaces);
        const Decimal rounded = d.roundPlaces(places);
        ASSERT_EQ(Decimal::parse(rounded.toString(places)), rounded) << text(d) << " at " << places;
    }
}

TEST(DecimalProperties, SumsAndDifferencesAreExact)
{
    Values values(kSeed + 1);
    for (int i = 0; i < kTurns; ++i) {
        const Decimal a = values.next();
        const Decimal b = values.next();
        ASSERT_EQ((a + b) - b, a) << text(a) << " " << text(b);
        ASSERT_EQ(a + b, b + a) << text(a) << " " << text(b);
        ASSERT_EQ(a - b, -(b - a)) << text(a) << " " << text(b);
    }
}

TEST(DecimalProperties, RoundingIsHalfAwayFromZeroAndStable)
{
    Values values(kSeed + 2);
    for (int i = 0; i < kTurns; ++i) {
        const Decimal d = values.next();
        const int places = values.pick(0, Decimal::kPlaces);
        const Decimal once = d.roundPlaces(places);
        ASSERT_EQ(once, referenceRound(d, places)) << text(d) << " at " << places;
        ASSERT_EQ(once.roundPlaces(places), once) << text(d) << " at " << places;
        ASSERT_EQ((-d).roundPlaces(places), -once) << text(d) << " at " << places;
        ASSERT_EQ(d.round(Decimal::fromRaw(pow10(Decimal::kPlaces - places))), once) << text(d) << " at " << places;
    }
}

TEST(DecimalProperties, FieldAssignmentRoundsAsTheValueDoes)
{
    Values values(kSeed + 3);
    for (int i = 0; i < kTurns; ++i) {
        const Decimal d = values.next();
        mz::Fixed<31, 2> cents;
        cents = d;
        ASSERT_EQ(Decimal(cents), d.roundPlaces(2)) << text(d);
        ASSERT_EQ(Decimal(cents), referenceRound(d, 2)) << text(d);
        mz::Fixed<31, 4> rate = d;
        ASSERT_EQ(Decimal(rate), referenceRound(d, 4)) << text(d);
        // a sum assigned to a field rounds the exact sum, not its rounded parts
        const Decimal e = values.next();
        cents = d;
        cents += e;
        ASSERT_EQ(Decimal(cents), referenceRound(referenceRound(d, 2) + e, 2)) << text(d) << " " << text(e);
        ASSERT_EQ(Decimal::fromUnits(Decimal(cents).toUnits(2), 2), Decimal(cents)) << text(d);
    }
}

TEST(DecimalProperties, UnitsAreTheRoundedCount)
{
    Values values(kSeed + 4);
    for (int i = 0; i < kTurns; ++i) {
        const Decimal d = values.next();
        const int places = values.pick(0, Decimal::kPlaces);
        const Raw count = referenceRound(d, places).raw() / pow10(Decimal::kPlaces - places);
        if (count > std::numeric_limits<std::int64_t>::max() || count < -std::numeric_limits<std::int64_t>::max())
            continue;
        ASSERT_EQ(d.toUnits(places), std::int64_t(count)) << text(d) << " at " << places;
        ASSERT_EQ(Decimal::fromUnits(std::int64_t(count), places), referenceRound(d, places)) << text(d) << " at " << places;
    }
}

TEST(DecimalProperties, WholeCountsMultiplyAndDivideOnTheRawCount)
{
    Values values(kSeed + 5);
    for (int i = 0; i < kTurns; ++i) {
        const Decimal d = values.next();
        // a whole count (hours, days, 100) or a value with places that only looks like one
        const int k = values.pick(1, 2000);
        const Decimal count = values.pick(0, 3) == 0 ? Decimal(k) + Decimal::fromRaw(values.pick(1, 9)) : Decimal(k);
        const Raw magnitude = d.raw() < 0 ? -d.raw() : d.raw();
        if (count == Decimal(k)) {
            ASSERT_EQ((d * count).raw(), d.raw() * k) << text(d) << " x " << k;
            Raw quotient = magnitude / k;
            if ((magnitude % k) * 2 >= k)
                ++quotient;
            ASSERT_EQ((d / count).raw(), d.raw() < 0 ? -quotient : quotient) << text(d) << " / " << k;
        } else {
            // off by 10^-18: the long way, still exact to the last place kept
            ASSERT_EQ((d * count - d * Decimal(k)).raw(), (d * Decimal::fromRaw(count.raw() - Decimal(k).raw())).raw())
                << text(d) << " x " << text(count);
        }
    }
}

} // namespace
