#include "platform/xml/valueforms.h"

#include "platform/core/text.h"

namespace mz::xml {

int amountChars(const Decimal &v, int width, char (&out)[kAmountChars])
{
    int64_t units;
    try {
        units = v.toUnits(2);
    } catch (const DecimalOverflow &) {
        return -1;
    }
    char *const end = out + kAmountChars;
    char *p = end;
    uint64_t u = units < 0 ? 0 - uint64_t(units) : uint64_t(units);
    // The digits two at a time, from the right.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    const auto pair = [&](uint64_t two) {
        *--p = kPairs[2 * two + 1];
        *--p = kPairs[2 * two];
    };
    pair(u % 100);
    u /= 100;
    *--p = '.';
    while (u >= 100) {
        pair(u % 100);
        u /= 100;
    }
    if (u >= 10)
        pair(u);
    else
        *--p = char('0' + u);
    if (units < 0)
        *--p = '-';
    while (end - p < width && p > out)
        *--p = ' ';
    return int(end - p);
}

namespace {

// Two places, half away from zero, right-justified to `width`: written from the value's
// cents straight into the text. A value whose cents do not fit 64 bits takes the long
// way through its text.
QString amountText(const Decimal &v, int width)
{
    char text[kAmountChars];
    const int n = amountChars(v, width, text);
    if (n < 0)
        return v.roundPlaces(2).toString(2).rightJustified(width, QLatin1Char(' '));
    return QString::fromLatin1(text + kAmountChars - n, n);
}

} // namespace

QString amount(const Decimal &v) { return amountText(v, 0); }

QString amount14(const Decimal &v) { return amountText(v, 14); }

QString count5(qint64 v) { return QString::number(v).rightJustified(5, QLatin1Char(' ')); }

QString signed5(qint64 v) { return count5(v); }

QString number(qint64 v) { return QString::number(v); }

QString real(const Decimal &v) { return amount(v); }

QString month2(qint64 v)
{
    return v < 0 ? QString::number(v) : QString::number(v).rightJustified(2, QLatin1Char('0'));
}

QString country3(qint64 v)
{
    return v < 0 ? QString::number(v) : QString::number(v).rightJustified(3, QLatin1Char('0'));
}

QString date(const QDate &d)
{
    if (!d.isValid())
        return QString();
    int y, m, day;
    d.getDate(&y, &m, &day);
    if (y < 1 || y > 9999)   // outside four digits: as Qt writes it
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    const char16_t text[10] = {char16_t(u'0' + y / 1000),      char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),        u'-',
                               char16_t(u'0' + m / 10),        char16_t(u'0' + m % 10),       u'-',
                               char16_t(u'0' + day / 10),      char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString text(const QString &s, int width) { return s.leftJustified(width, QLatin1Char(' '), true); }

QString clipped(const QString &s) { return rightTrimmed(s); }

QString utf8(const QString &s) { return rightTrimmed(s); }

QString upperUtf8(const QString &s)
{
    // A text of ASCII alone (most names) is upper-cased by hand, a-z to A-Z, as toUpper()
    // does there, in one pass with its trailing blanks left off.
    const QChar *c = s.constData();
    qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i)
        if (c[i].unicode() >= 0x80)
            return rightTrimmed(s.toUpper());
    while (n > 0 && (c[n - 1] == QLatin1Char(' ') || c[n - 1] == QLatin1Char('\t')))
        --n;
    QString up(n, Qt::Uninitialized);
    QChar *u = up.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = c[i].unicode();
        u[i] = QChar(ch >= u'a' && ch <= u'z' ? char16_t(ch - (u'a' - u'A')) : ch);
    }
    return up;
}

} // namespace mz::xml
