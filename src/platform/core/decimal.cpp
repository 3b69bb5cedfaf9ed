#include "platform/core/decimal.h"

#include <QList>
#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>

#include <ostream>

namespace mz {

namespace {

using decimal_detail::exactTens;
using decimal_detail::magnitude;
using decimal_detail::U128;
using Raw = Decimal::Raw;

constexpr Raw kRawMax = Raw(~U128(0) >> 1);
constexpr U128 kNegMagnitudeMax = U128(kRawMax) + 1; // |INT128_MIN|

// 10^n for n in 0..38 (10^38 < 2^127)
constexpr U128 pow10u(int n)
{
    U128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

constexpr U128 kScale = pow10u(Decimal::kPlaces);

[[noreturn]] void overflow(const char *what)
{
    throw DecimalOverflow(std::string("Decimal overflow: ") + what);
}

// A magnitude and a sign back to a raw value; throws when it does not fit.
Raw signedFrom(U128 mag, bool negative, const char *what)
{
    if (negative) {
        if (mag > kNegMagnitudeMax) overflow(what);
        return Raw(U128(0) - mag);
    }
    if (mag > U128(kRawMax)) overflow(what);
    return Raw(mag);
}

// A divisor below 2^64 with its reciprocal (Moeller and Granlund, "Improved division by
// invariant integers", 2011): a 128-by-64-bit division by it is two multiplications and
// a correction. Every amount stored, read, rounded or multiplied is divided by a power
// of ten, many by the month's hours or another count, and the processor's division
// instruction takes several times as long.
struct Reciprocal {
    uint64_t d = 0;     // the divisor
    uint64_t norm = 0;  // d shifted until its top bit is set
    uint64_t inv = 0;   // floor((2^128 - 1) / norm) - 2^64
    int shift = 0;

    static constexpr Reciprocal of(uint64_t d)
    {
        Reciprocal r;
        r.d = d;
        r.shift = __builtin_clzll(d);
        r.norm = d << r.shift;
        r.inv = uint64_t(~U128(0) / r.norm - (U128(1) << 64));
        return r;
    }

    // (hi * 2^64 + lo) / d for hi < d; remainder in *rem.
    uint64_t divide(uint64_t hi, uint64_t lo, uint64_t *rem) const
    {
        uint64_t u1 = hi, u0 = lo;
        if (shift != 0) {
            u1 = (hi << shift) | (lo >> (64 - shift));
            u0 = lo << shift;
        }
        const U128 p = U128(inv) * u1 + ((U128(u1) << 64) | u0);   // modulo 2^128
        uint64_t q = uint64_t(p >> 64) + 1;
        uint64_t r = u0 - q * norm;
        if (r > uint64_t(p)) {
            --q;
            r += norm;
        }
        if (r >= norm) {
            ++q;
            r -= norm;
        }
        *rem = r >> shift;
        return q;
    }
};

// 10^n for n in 0..19 with their reciprocals, worked out by the compiler.
constexpr auto kTens = [] {
    std::array<Reciprocal, 20> t{};
    uint64_t p = 1;
    for (size_t n = 0; n < t.size(); ++n, p *= 10)
        t[n] = Reciprocal::of(p);
    return t;
}();

// The reciprocal of d (> 0): a power of ten's from the table (each has a bit length of
// its own), any other from a small cache of the thread's latest divisors (the month's
// hours, 12, a rate).
const Reciprocal &reciprocalOf(uint64_t d)
{
    // 10^n by its bit length: lengths 1, 4, 7, 10, 14, ... (10^0 .. 10^19).
    static constexpr auto byLength = [] {
        std::array<signed char, 65> n{};
        for (auto &e : n)
            e = -1;
        uint64_t p = 1;
        for (int k = 0; k < 20; ++k, p *= 10)
            n[size_t(64 - __builtin_clzll(p))] = static_cast<signed char>(k);
        return n;
    }();
    if (const int n = byLength[size_t(64 - __builtin_clzll(d))]; n >= 0 && kTens[size_t(n)].d == d)
        return kTens[size_t(n)];
    thread_local std::array<Reciprocal, 16> latest{};
    Reciprocal &slot = latest[size_t((d * 0x9E3779B97F4A7C15ull) >> 60)];
    if (slot.d != d)
        slot = Reciprocal::of(d);
    return slot;
}

// mag / d with its remainder, for a divisor below 2^64.
U128 divSmallMagnitude(U128 mag, const Reciprocal &by, uint64_t *rem)
{
    const uint64_t d = by.d;
    uint64_t hi = uint64_t(mag >> 64), qhi = 0;
    if (hi >= d) {
        qhi = hi / d;
        hi %= d;
    }
    const uint64_t qlo = by.divide(hi, uint64_t(mag), rem);
    return (U128(qhi) << 64) | qlo;
}

// 256-bit unsigned value as two 128-bit halves.
struct U256 {
    U128 hi = 0;
    U128 lo = 0;
};

U256 mul128(U128 a, U128 b)
{
    const U128 mask = ~uint64_t(0);
    U128 a0 = a & mask, a1 = a >> 64;
    U128 b0 = b & mask, b1 = b >> 64;
    U128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // middle = (p00 >> 64) + low halves of the cross products; at most 3 * (2^64 - 1)
    U128 middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    U256 r;
    r.lo = (middle << 64) | (p00 & mask);
    r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return r;
}

// n / d for a divisor below 2^64: limb by limb from the highest that is not zero;
// remainder in *rem.
U256 divSmall(U256 n, const Reciprocal &by, U128 *rem)
{
    const uint64_t limbs[4] = {uint64_t(n.lo), uint64_t(n.lo >> 64), uint64_t(n.hi), uint64_t(n.hi >> 64)};
    uint64_t q[4] = {0, 0, 0, 0};
    uint64_t r = 0;
    int i = 3;
    while (i > 0 && limbs[i] == 0)
        --i;
    for (; i >= 0; --i)
        q[i] = by.divide(r, limbs[i], &r);
    *rem = r;
    return U256{(U128(q[3]) << 64) | q[2], (U128(q[1]) << 64) | q[0]};
}

// n / d for any divisor up to 2^127 (shift-subtract); remainder in *rem.
U256 divLong(U256 n, U128 d, U128 *rem)
{
    if (d <= U128(std::numeric_limits<uint64_t>::max())) return divSmall(n, reciprocalOf(uint64_t(d)), rem);
    U256 q;
    U128 r = 0;
    for (int bit = 255; bit >= 0; --bit) {
        U128 nextBit = bit >= 128 ? (n.hi >> (bit - 128)) & 1 : (n.lo >> bit) & 1;
        r = (r << 1) | nextBit; // r < d <= 2^127, so no bit is lost
        if (r >= d) {
            r -= d;
            if (bit >= 128) q.hi |= U128(1) << (bit - 128);
            else q.lo |= U128(1) << bit;
        }
    }
    *rem = r;
    return q;
}

// q rounded up when the dropped part rem/d is a half or more.
U256 roundQuotient(U256 q, U128 rem, U128 d)
{
    // rem < d <= 2^127: rem >= d - rem is "rem * 2 >= d" without overflow
    if (rem != 0 && rem >= d - rem) {
        if (++q.lo == 0) ++q.hi;
    }
    return q;
}

Raw fromU256(U256 v, bool negative, const char *what)
{
    if (v.hi != 0) overflow(what);
    return signedFrom(v.lo, negative, what);
}

// Unit of the given number of places, as raw value; places may be negative
// (tens, hundreds, ...) down to -20.
U128 unitOfPlaces(int places)
{
    if (places > Decimal::kPlaces || places < Decimal::kPlaces - 38)
        throw std::invalid_argument("Decimal: places out of range: " + std::to_string(places));
    return pow10u(Decimal::kPlaces - places);
}

// mag / step rounded half away from zero, for a step below 2^64.
U128 roundedQuotientOf(U128 mag, const Reciprocal &step)
{
    uint64_t r;
    U128 q = divSmallMagnitude(mag, step, &r);
    if (r != 0 && r >= step.d - r)
        ++q;
    return q;
}

// |v| / step rounded half away from zero.
U128 roundedQuotient(Raw v, const Reciprocal &step) { return roundedQuotientOf(magnitude(v), step); }

// v rounded to a multiple of 10^n (n <= 19), half away from zero.
Raw roundToTen(Raw v, int n)
{
    const Reciprocal &step = kTens[size_t(n)];
    U128 p;
    if (__builtin_mul_overflow(roundedQuotient(v, step), U128(step.d), &p))
        overflow("round");
    return signedFrom(p, v < 0, "round");
}

// Rounds v to a multiple of step (> 0), half away from zero.
Raw roundToStep(Raw v, U128 step)
{
    bool neg = v < 0;
    if (step <= U128(std::numeric_limits<uint64_t>::max())) {
        U128 p;
        if (!__builtin_mul_overflow(roundedQuotient(v, reciprocalOf(uint64_t(step))), step, &p))
            return signedFrom(p, neg, "round");
        overflow("round");
    }
    U128 mag = magnitude(v);
    U128 q = mag / step, r = mag % step;
    if (r != 0 && r >= step - r) ++q;
    U256 p = mul128(q, step);
    return fromU256(p, neg, "round");
}

QString digitsOf(U128 v)
{
    if (v == 0) return QStringLiteral("0");
    char buf[48];
    int n = 0;
    while (v != 0) {
        buf[n++] = char('0' + int(v % 10));
        v /= 10;
    }
    std::reverse(buf, buf + n);
    return QString::fromLatin1(buf, n);
}

// Formats a raw value already rounded to `places` (0..18): sign, whole digits, fraction digits.
void splitRounded(Raw v, int places, bool *negative, QString *whole, QString *fraction)
{
    U128 mag = magnitude(v);
    *negative = v < 0;
    *whole = digitsOf(mag / kScale);
    QString frac = digitsOf(mag % kScale).rightJustified(Decimal::kPlaces, QLatin1Char('0'));
    *fraction = frac.left(places);
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QStringView trimBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front())) s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back())) s.chop(1);
    return s;
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

enum class ParseResult { Ok, Malformed, Overflow };

// Builds a value from digit strings (already checked to be ASCII digits). Fraction
// digits past the 18th are rounded half away from zero.
ParseResult build(bool negative, QStringView whole, QStringView fraction, Raw *out)
{
    U128 w = 0;
    for (QChar c : whole) {
        U128 next = w * 10 + U128(c.unicode() - '0');
        if (w > (~U128(0)) / 10 || next < w) return ParseResult::Overflow;
        w = next;
    }
    U128 f = 0;
    int n = 0;
    for (QChar c : fraction) {
        if (n == Decimal::kPlaces) break;
        f = f * 10 + U128(c.unicode() - '0');
        ++n;
    }
    f *= pow10u(Decimal::kPlaces - n);
    if (fraction.size() > Decimal::kPlaces && fraction[Decimal::kPlaces] >= QLatin1Char('5')) ++f;
    // w * 10^18 + f must fit
    U256 p = mul128(w, kScale);
    if (p.hi != 0) return ParseResult::Overflow;
    U128 mag = p.lo + f;
    if (mag < p.lo) return ParseResult::Overflow;
    if (negative ? mag > kNegMagnitudeMax : mag > U128(kRawMax)) return ParseResult::Overflow;
    *out = negative ? Raw(U128(0) - mag) : Raw(mag);
    return ParseResult::Ok;
}

// Optional sign in front; returns the rest.
QStringView takeSign(QStringView s, bool *negative)
{
    *negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        *negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    return s;
}

// Files' form: [sign] digits [ '.' digits ], at least one digit, blanks around ignored.
ParseResult parseFiles(QStringView text, Raw *out)
{
    bool neg;
    QStringView s = takeSign(trimBlanks(text), &neg);
    qsizetype dot = s.indexOf(QLatin1Char('.'));
    QStringView whole = dot < 0 ? s : s.left(dot);
    QStringView fraction = dot < 0 ? QStringView() : s.mid(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return ParseResult::Malformed;
    if (!allDigits(whole) || !allDigits(fraction)) return ParseResult::Malformed;
    return build(neg, whole, fraction, out);
}

// Digits grouped by '.' in threes: "1.234.567"; a single group of any length is fine.
bool ungroup(QStringView s, QString *digits)
{
    const QList<QStringView> groups = s.split(QLatin1Char('.'));
    digits->clear();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        QStringView g = groups[i];
        if (!allDigits(g)) return false;
        if (groups.size() > 1) {
            if (i == 0 ? (g.isEmpty() || g.size() > 3) : g.size() != 3) return false;
        }
        digits->append(g);
    }
    return true;
}

} // namespace

void Decimal::overflowed(const char *what)
{
    overflow(what);
}

Decimal Decimal::fromUnitsWide(int64_t units, int places)
{
    if (places >= 0 && places <= kPlaces)
        return fromUnits(units, places);
    U128 unit = unitOfPlaces(places);
    bool neg = units < 0;
    U128 mag = neg ? U128(0) - U128(Raw(units)) : U128(units);
    return fromRaw(fromU256(mul128(mag, unit), neg, "fromUnits"));
}

int64_t Decimal::unitsRounded(int places) const
{
    if (places >= 0 && places <= kPlaces) {
        U128 q;
        if (!exactTens(magnitude(raw_), kPlaces - places, &q))
            q = roundedQuotient(raw_, kTens[size_t(kPlaces - places)]);
        if (q > U128(std::numeric_limits<int64_t>::max()) + (raw_ < 0 ? 1 : 0))
            overflow("toUnits");
        return raw_ < 0 ? int64_t(U128(0) - q) : int64_t(q);
    }
    U128 unit = unitOfPlaces(places);
    Raw r = roundToStep(raw_, unit) / Raw(unit);
    if (r > std::numeric_limits<int64_t>::max() || r < std::numeric_limits<int64_t>::min())
        overflow("toUnits");
    return int64_t(r);
}

Decimal Decimal::parse(const QString &text)
{
    Raw r = 0;
    switch (parseFiles(text, &r)) {
    case ParseResult::Ok:
        return fromRaw(r);
    case ParseResult::Overflow:
        throw DecimalOverflow("Decimal: number too large: \"" + text.toStdString() + "\"");
    case ParseResult::Malformed:
        break;
    }
    throw std::invalid_argument("Decimal: not a number: \"" + text.toStdString() + "\"");
}

bool Decimal::tryParse(const QString &text, Decimal *out)
{
    Raw r = 0;
    if (parseFiles(text, &r) != ParseResult::Ok) return false;
    if (out) *out = fromRaw(r);
    return true;
}

bool Decimal::tryParseDisplay(const QString &text, Decimal *out)
{
    QStringView t = trimBlanks(text);
    if (t.isEmpty()) {
        if (out) *out = Decimal();
        return true;
    }
    bool neg;
    QStringView s = takeSign(t, &neg);
    QString whole;
    QStringView fraction;
    qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        // ',' is the point; '.' can only group thousands before it
        fraction = s.mid(comma + 1);
        if (fraction.contains(QLatin1Char(',')) || fraction.contains(QLatin1Char('.'))) return false;
        if (!ungroup(s.left(comma), &whole)) return false;
    } else if (s.count(QLatin1Char('.')) == 1) {
        // a single '.' and no ',': the point
        qsizetype dot = s.indexOf(QLatin1Char('.'));
        whole = s.left(dot).toString();
        fraction = s.mid(dot + 1);
    } else if (!ungroup(s, &whole)) {
        return false;
    }
    if (whole.isEmpty() && fraction.isEmpty()) return false;
    if (!allDigits(whole) || !allDigits(fraction)) return false;
    Raw r = 0;
    if (build(neg, whole, fraction, &r) != ParseResult::Ok) return false;
    if (out) *out = fromRaw(r);
    return true;
}

bool Decimal::tryParseTyped(const QString &text, Decimal *out)
{
    const QString t = trimBlanks(text).toString();
    const qsizetype dots = t.count(QLatin1Char('.'));
    if (t.contains(QLatin1Char(',')) || dots == 0)
        return tryParseDisplay(t, out);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const qsizetype after = t.size() - dot - 1;
    if (dots == 1 && (after == 1 || after == 2))
        return tryParseDisplay(t, out);   // "12.5": the point
    // only thousands groups are left: a ',' after them makes the display form hold
    // each group to three digits
    return tryParseDisplay(t + QLatin1Char(','), out);
}

QString Decimal::toString(int places) const
{
    places = std::clamp(places, 0, kPlaces);
    bool neg;
    QString whole, fraction;
    splitRounded(roundPlaces(places).raw_, places, &neg, &whole, &fraction);
    QString s = neg ? QStringLiteral("-") + whole : whole;
    if (places > 0) s += QLatin1Char('.') + fraction;
    return s;
}

QString Decimal::toString() const
{
    QString s = toString(kPlaces);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

QString Decimal::toDisplay(int places, bool blankWhenZero) const
{
    places = std::clamp(places, 0, kPlaces);
    Raw r = roundPlaces(places).raw_;
    if (r == 0 && blankWhenZero) return QString();
    const U128 mag = magnitude(r);
    if (const U128 w = mag / kScale; w <= U128(std::numeric_limits<uint64_t>::max())) {
        // Every amount a clerk sees: written from the right into one buffer, one string made.
        char16_t buf[64];
        char16_t *const end = buf + std::size(buf);
        char16_t *p = end;
        if (places > 0) {
            uint64_t f = uint64_t(mag % kScale / pow10u(kPlaces - places));
            for (int i = 0; i < places; ++i, f /= 10)
                *--p = char16_t(u'0' + f % 10);
            *--p = u',';
        }
        uint64_t whole = uint64_t(w);
        for (int n = 0; n == 0 || whole != 0; ++n, whole /= 10) {
            if (n > 0 && n % 3 == 0)
                *--p = u'.';
            *--p = char16_t(u'0' + whole % 10);
        }
        if (r < 0)
            *--p = u'-';
        return QString(reinterpret_cast<const QChar *>(p), end - p);
    }
    bool neg;
    QString whole, fraction;
    splitRounded(r, places, &neg, &whole, &fraction);
    QString grouped;
    grouped.reserve(whole.size() + whole.size() / 3 + places + 2);
    if (neg) grouped += QLatin1Char('-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += QLatin1Char('.');
        grouped += whole[i];
    }
    if (places > 0) grouped += QLatin1Char(',') + fraction;
    return grouped;
}

Decimal Decimal::round(const Decimal &step) const
{
    if (step.raw_ == 0) return *this;
    return fromRaw(roundToStep(raw_, magnitude(step.raw_)));
}

Decimal Decimal::rounded(int places) const
{
    if (places >= kPlaces) return *this;
    if (places >= 0)
        return fromRaw(roundToTen(raw_, kPlaces - places));
    return fromRaw(roundToStep(raw_, unitOfPlaces(places)));
}

Decimal Decimal::truncPlaces(int places) const
{
    if (places >= kPlaces) return *this;
    Raw unit = Raw(unitOfPlaces(places));
    return fromRaw(raw_ - raw_ % unit);
}

int64_t Decimal::toInt() const
{
    Raw w = raw_ / Raw(kScale);
    if (w > std::numeric_limits<int64_t>::max() || w < std::numeric_limits<int64_t>::min())
        overflow("toInt");
    return int64_t(w);
}

namespace {

// The payroll multiplies and divides mostly by whole counts (hours, days, 12, 100) and
// by fractions such as 0,01 or 0,5: those take a 128-bit path instead of the 256-bit
// one, with the same result and the same rounding.

// |v| as a whole count below 2^64, or 0 when v has a fraction or is larger.
uint64_t wholeCount(U128 mag)
{
    // A whole count is a multiple of 10^18, and so of 2^18: most amounts fail that at once.
    U128 k;
    if (mag < kScale || !exactTens(mag, Decimal::kPlaces, &k))
        return 0;
    return k <= U128(std::numeric_limits<uint64_t>::max()) ? uint64_t(k) : 0;
}

// m when |v| is exactly 1/m (0,5 -> 2, 0,01 -> 100), else 0.
uint64_t unitFraction(U128 mag)
{
    if (mag == 0 || mag > kScale)
        return 0;
    // 1/m divides 10^18 = 2^18 * 5^18 only when it is 2^a * 5^b (a, b <= 18): a test of
    // shifts and multiplications that passes most amounts by before any division.
    const uint64_t m = uint64_t(mag);   // below 2^64 here
    if (__builtin_ctzll(m) > Decimal::kPlaces)
        return 0;
    // 5^0 .. 5^18 by their bit length (each has a length of its own).
    static constexpr auto fiveByLength = [] {
        std::array<uint64_t, 65> t{};
        uint64_t p = 1;
        for (int b = 0; b <= Decimal::kPlaces; ++b, p *= 5)
            t[size_t(64 - __builtin_clzll(p))] = p;
        return t;
    }();
    const uint64_t odd = m >> __builtin_ctzll(m);
    return fiveByLength[size_t(64 - __builtin_clzll(odd))] == odd ? uint64_t(kScale) / m : 0;
}

// mag * k, signed, exact.
Raw timesWhole(U128 mag, uint64_t k, bool negative, const char *what)
{
    U128 p;
    if (__builtin_mul_overflow(mag, U128(k), &p))
        overflow(what);
    return signedFrom(p, negative, what);
}

// mag / k, signed, the dropped part rounded half away from zero.
Raw overWhole(U128 mag, uint64_t k, bool negative, const char *what)
{
    return signedFrom(roundedQuotientOf(mag, reciprocalOf(k)), negative, what);
}

} // namespace

Decimal &Decimal::multiplyBy(const Decimal &o)
{
    if (raw_ == 0 || o.raw_ == 0) {
        raw_ = 0;
        return *this;
    }
    bool neg = (raw_ < 0) != (o.raw_ < 0);
    const U128 a = magnitude(raw_), b = magnitude(o.raw_);
    if (const uint64_t k = wholeCount(b)) {
        raw_ = timesWhole(a, k, neg, "multiplication");
        return *this;
    }
    if (const uint64_t k = wholeCount(a)) {
        raw_ = timesWhole(b, k, neg, "multiplication");
        return *this;
    }
    if (const uint64_t m = unitFraction(b)) {
        raw_ = overWhole(a, m, neg, "multiplication");
        return *this;
    }
    U256 p = mul128(a, b);
    U128 rem = 0;
    U256 q = divSmall(p, kTens[kPlaces], &rem);
    q = roundQuotient(q, rem, kScale);
    raw_ = fromU256(q, neg, "multiplication");
    return *this;
}

Decimal &Decimal::divideBy(const Decimal &o)
{
    if (o.raw_ == 0) throw std::domain_error("Decimal: division by zero");
    if (raw_ == 0) return *this;
    bool neg = (raw_ < 0) != (o.raw_ < 0);
    U128 d = magnitude(o.raw_);
    if (const uint64_t k = wholeCount(d)) {
        raw_ = overWhole(magnitude(raw_), k, neg, "division");
        return *this;
    }
    if (const uint64_t m = unitFraction(d)) {
        raw_ = timesWhole(magnitude(raw_), m, neg, "division");
        return *this;
    }
    U256 n = mul128(magnitude(raw_), kScale);
    U128 rem = 0;
    U256 q = divLong(n, d, &rem);
    q = roundQuotient(q, rem, d);
    raw_ = fromU256(q, neg, "division");
    return *this;
}

std::ostream &operator<<(std::ostream &os, const Decimal &d)
{
    return os << d.toString().toStdString();
}

} // namespace mz
