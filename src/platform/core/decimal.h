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
#include <compare>
#include <iosfwd>
#include <cstdint>
#include <stdexcept>

namespace mz {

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
    static Decimal fromUnits(int64_t units, int places);
    // the value in units of 10^-places, rounded half away from zero (throws DecimalOverflow
    // when it does not fit 64 bits)
    int64_t toUnits(int places) const;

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
    Decimal roundPlaces(int places) const;         // round(10^-places)
    Decimal truncPlaces(int places) const;         // toward zero
    Decimal abs() const { return raw_ < 0 ? fromRaw(-raw_) : *this; }
    int64_t toInt() const;                         // whole part, toward zero
    int sign() const { return raw_ < 0 ? -1 : raw_ > 0 ? 1 : 0; }
    bool isZero() const { return raw_ == 0; }

    Decimal operator-() const { return fromRaw(-raw_); }
    Decimal &operator+=(const Decimal &o);
    Decimal &operator-=(const Decimal &o);
    Decimal &operator*=(const Decimal &o);
    Decimal &operator/=(const Decimal &o);         // throws std::domain_error on zero divisor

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
    static constexpr Raw scale() { Raw s = 1; for (int i = 0; i < kPlaces; ++i) s *= 10; return s; }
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
