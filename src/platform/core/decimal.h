#pragma once
// Exact fixed-point decimal for money, rates and quantities.
//
// A value is a signed 128-bit count of 10^-18 units: 20 digits before the point and
// 18 after it, so a product of three amounts divided by a count keeps its exact cents
// and intermediate results carry at least 28 significant digits for every amount a
// payroll meets. No binary floating point is used anywhere.
//
// Rounding, everywhere in the program: to the nearest multiple of the step, a half
// going away from zero. Storing a value into a field of fewer places (Fixed<D,P>)
// rounds the same way.

#include <QMetaType>
#include <QString>
#include <array>
#include <compare>
#include <iosfwd>
#include <cstdint>
#include <stdexcept>

namespace mz {

// The common cases of the money arithmetic are worked here, where the compiler sees them
// at every use: an amount stored into a field that keeps its places already, added or
// subtracted, counted in the field's units, or multiplied by zero. Everything else, and
// every refusal, is in decimal.cpp.
namespace decimal_detail {
using U128 = unsigned __int128;

// 10^n for n in 0..18, the units of 18 down to 0 places.
inline constexpr std::array<int64_t, 19> kPow10 = [] {
    std::array<int64_t, 19> t{1};
    for (size_t n = 1; n < t.size(); ++n)
        t[n] = t[n - 1] * 10;
    return t;
}();

// 5^n for n in 0..19 with their inverses modulo 2^128 and the largest multiple's
// quotient: m is a multiple of 5^n exactly when m * inverse (modulo 2^128) is at most
// `most`, and that product is then m / 5^n (Granlund and Montgomery, "Division by
// invariant integers using multiplication", 1994). Three multiplications where a
// division would take several times as long.
struct OddDivisor {
    U128 inverse = 0;
    U128 most = 0;
};
inline constexpr std::array<OddDivisor, 20> kFives = [] {
    std::array<OddDivisor, 20> t{};
    U128 p = 1;
    for (size_t n = 0; n < t.size(); ++n, p *= 5) {
        U128 x = p;   // right in its lowest 3 bits; each step doubles them
        for (int i = 0; i < 7; ++i)
            x *= 2 - p * x;
        t[n] = {x, ~U128(0) / p};
    }
    return t;
}();

constexpr U128 magnitude(__int128 v) { return v < 0 ? U128(0) - U128(v) : U128(v); }

// mag / 10^n into *q when mag is a multiple of 10^n (n <= 19); false when it is not.
constexpr bool exactTens(U128 mag, int n, U128 *q)
{
    // 10^n = 2^n * 5^n: the low n bits first, which most other values fail at once.
    if ((uint64_t(mag) & ((uint64_t(1) << n) - 1)) != 0)
        return false;
    const U128 m = (mag >> n) * kFives[size_t(n)].inverse;
    if (m > kFives[size_t(n)].most)
        return false;
    *q = m;
    return true;
}
} // namespace decimal_detail

class DecimalOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class Decimal {
public:
    static constexpr int kPlaces = 18;            // digits kept after the point
    using Raw = __int128;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : raw_(Raw(v) * scale()) {}
    constexpr Decimal(long v) : raw_(Raw(v) * scale()) {}
    constexpr Decimal(long long v) : raw_(Raw(v) * scale()) {}
    constexpr Decimal(unsigned v) : raw_(Raw(v) * scale()) {}
    constexpr Decimal(unsigned long v) : raw_(Raw(v) * scale()) {}
    constexpr Decimal(unsigned long long v) : raw_(Raw(v) * scale()) {}

    // units of 10^-places, e.g. fromUnits(23964, 2) == 239.64
    static Decimal fromUnits(int64_t units, int places)
    {
        // Up to 18 places the unit is at most 10^18 and |units| at most 2^63: the product fits.
        if (places >= 0 && places <= kPlaces)
            return fromRaw(Raw(units) * Raw(decimal_detail::kPow10[size_t(kPlaces - places)]));
        return fromUnitsWide(units, places);
    }
    // the value in units of 10^-places, rounded half away from zero (throws DecimalOverflow
    // when it does not fit 64 bits)
    int64_t toUnits(int places) const
    {
        // A value with no more places than asked for (every amount written back) is a
        // multiple of the unit: its count is the exact quotient.
        using namespace decimal_detail;
        U128 q;
        if (places >= 0 && places <= kPlaces && exactTens(magnitude(raw_), kPlaces - places, &q)
            && q <= U128(INT64_MAX))
            return raw_ < 0 ? -int64_t(q) : int64_t(q);
        return unitsRounded(places);
    }

    // "239.64", "-0.5", "12" (files' form: '.' as the point, no grouping); nullopt-free:
    // throws std::invalid_argument with a message on malformed text
    static Decimal parse(const QString &text);
    static bool tryParse(const QString &text, Decimal *out);
    // display form "1.234,56", "-12,00"; also accepts "1234,56" and "1234.56"
    static bool tryParseDisplay(const QString &text, Decimal *out);
    // an amount as a clerk types it: ',' is the point and '.' groups thousands ("1.500"
    // is 1500, "1.500,25"); without a ',' a single '.' followed by one or two digits is
    // taken as the point ("12.5"); anything else is refused (out untouched)
    static bool tryParseTyped(const QString &text, Decimal *out);

    // files' form with exactly `places` places: "239.64"
    QString toString(int places) const;
    // shortest exact form: "239.64", "0.5", "12"
    QString toString() const;
    // display form: "1.234,56" (minus sign in front); blankWhenZero gives "" for zero
    QString toDisplay(int places = 2, bool blankWhenZero = false) const;

    Decimal round(const Decimal &step) const;      // nearest multiple of step, half away from zero
    Decimal roundPlaces(int places) const          // round(10^-places)
    {
        if (places >= kPlaces || (raw_ == 0 && places >= 0)) return *this;
        // Most values stored into a field have no more places than it keeps already.
        decimal_detail::U128 q;
        if (places >= 0 && decimal_detail::exactTens(decimal_detail::magnitude(raw_), kPlaces - places, &q))
            return *this;
        return rounded(places);
    }
    Decimal truncPlaces(int places) const;         // toward zero
    Decimal abs() const { return raw_ < 0 ? fromRaw(-raw_) : *this; }
    int64_t toInt() const;                         // whole part, toward zero
    int sign() const { return raw_ < 0 ? -1 : raw_ > 0 ? 1 : 0; }
    bool isZero() const { return raw_ == 0; }

    Decimal operator-() const { return fromRaw(-raw_); }
    Decimal &operator+=(const Decimal &o)
    {
        if (__builtin_add_overflow(raw_, o.raw_, &raw_)) overflowed("addition");
        return *this;
    }
    Decimal &operator-=(const Decimal &o)
    {
        if (__builtin_sub_overflow(raw_, o.raw_, &raw_)) overflowed("subtraction");
        return *this;
    }
    Decimal &operator*=(const Decimal &o)
    {
        // Most of a row's hours and amounts are zero.
        if (raw_ == 0 || o.raw_ == 0) {
            raw_ = 0;
            return *this;
        }
        return multiplyBy(o);
    }
    Decimal &operator/=(const Decimal &o)          // throws std::domain_error on zero divisor
    {
        if (raw_ == 0 && o.raw_ != 0) return *this;
        return divideBy(o);
    }

    friend Decimal operator+(Decimal a, const Decimal &b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal &b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal &b) { return a *= b; }
    friend Decimal operator/(Decimal a, const Decimal &b) { return a /= b; }
    friend bool operator==(const Decimal &a, const Decimal &b) { return a.raw_ == b.raw_; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b) { return a.raw_ <=> b.raw_; }

    // for test failure messages: the files' form
    friend std::ostream &operator<<(std::ostream &os, const Decimal &d);

    static constexpr Decimal fromRaw(Raw r) { Decimal d; d.raw_ = r; return d; }
    constexpr Raw raw() const { return raw_; }

private:
    // A constant, not a loop: the compiler left a loop of 128-bit products in every
    // conversion of a whole number made at run time.
    static constexpr Raw scale() { return kScale; }
    static constexpr Raw kScale = Raw(decimal_detail::kPow10[size_t(kPlaces)]);
    // The rest of each, out of line.
    static Decimal fromUnitsWide(int64_t units, int places);
    int64_t unitsRounded(int places) const;
    Decimal rounded(int places) const;
    Decimal &multiplyBy(const Decimal &o);
    Decimal &divideBy(const Decimal &o);
    [[noreturn]] static void overflowed(const char *what);
    Raw raw_ = 0;
};

// A DECIMAL(D,P) field or local: every value assigned to it is rounded to P places,
// half away from zero. Arithmetic on it yields a full-precision Decimal.
template <int D, int P>
class Fixed : public Decimal {
public:
    static constexpr int digits = D;
    static constexpr int places = P;
    Fixed() = default;
    Fixed(const Decimal &v) : Decimal(v.roundPlaces(P)) {}
    Fixed(int v) : Decimal(v) {}
    Fixed &operator=(const Decimal &v) { Decimal::operator=(v.roundPlaces(P)); return *this; }
    Fixed &operator=(int v) { Decimal::operator=(Decimal(v)); return *this; }
    Fixed &operator=(long long v) { Decimal::operator=(Decimal(v)); return *this; }
    Fixed &operator+=(const Decimal &o) { return *this = Decimal(*this) + o; }
    Fixed &operator-=(const Decimal &o) { return *this = Decimal(*this) - o; }
    Fixed &operator*=(const Decimal &o) { return *this = Decimal(*this) * o; }
    Fixed &operator/=(const Decimal &o) { return *this = Decimal(*this) / o; }
    // true when the value has more than D - P digits before the point
    bool overflows() const;
};

template <int D, int P>
bool Fixed<D, P>::overflows() const
{
    Decimal limit = 1;
    for (int i = 0; i < D - P; ++i) limit *= 10;
    return abs() >= limit;
}

} // namespace mz

Q_DECLARE_METATYPE(mz::Decimal)
