/*
 * Builds the fonts and the column texts of printed listings from plain values, keeping no state
 * between calls. Amounts have a fast path on 64-bit cents; the other numbers are padded with
 * zeros.
 */
#include "data/listing/printing.h"

namespace data::listing {

mz::report::FontSpec sans(double size, bool bold)
{
    return mz::report::FontSpec{QStringLiteral("Liberation Sans"), size, bold, false};
}

mz::report::FontSpec serif(double size, bool bold)
{
    return mz::report::FontSpec{QStringLiteral("Liberation Serif"), size, bold, false};
}

QString amountText(const mz::Decimal &amount)
{
    // A listing writes thousands of these: an amount of whole cents that fit 64 bits is
    // written from its cents, any other as the Decimal writes it (the same text).
    constexpr mz::Decimal::Raw kCent = mz::Decimal::Raw(10'000'000'000'000'000LL);   // 10^16 raw units
    // The bound is 10^18 cents: below it the cents fit a qint64, which ends near 9.2 * 10^18.
    constexpr mz::Decimal::Raw kMost = mz::Decimal::Raw(1'000'000'000'000'000'000LL) * kCent;
    const mz::Decimal::Raw raw = amount.raw();
    if (raw >= kMost || raw <= -kMost)
        return amount.toDisplay(2, true);
    const qint64 cents = amount.toUnits(2);
    if (cents == 0)
        return QString();
    // The text is built from its end: 123456 cents give 6, 5, the comma, then 4, 3, 2, a dot and
    // 1, read as "1.234,56". The longest text has 16 whole digits, 5 dots, the comma, 2 decimals
    // and a minus, 25 characters of the 40.
    quint64 rest = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    char text[40];
    char *at = text + sizeof text;
    *--at = char('0' + rest % 10);
    rest /= 10;
    *--at = char('0' + rest % 10);
    rest /= 10;
    *--at = ',';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            *--at = '.';
        *--at = char('0' + rest % 10);
        rest /= 10;
        ++digits;
    } while (rest != 0);
    if (cents < 0)
        *--at = '-';
    return QString::fromLatin1(at, text + sizeof text - at);
}

QString monthText(int month) { return month == 0 ? QString() : QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); }

QString yearText(int year) { return year == 0 ? QString() : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')); }

QString lineNumberText(qint64 n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

QString workerCodeText(qint64 code)
{
    // Six digits are a minimum, not a limit: 123 gives "000 123", 1234567 gives "123 4567".
    const QString digits = QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0'));
    return digits.left(3) + QLatin1Char(' ') + digits.mid(3);
}

} // namespace data::listing
