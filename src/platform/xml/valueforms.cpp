#include "platform/xml/valueforms.h"

#include "platform/core/text.h"

namespace mz::xml {

namespace {

// Two places, half away from zero, right-justified to `width`: written from the value's
// cents straight into the text. A value whose cents do not fit 64 bits takes the long
// way through its text.
QString amountText(const Decimal &v, int width)
{
    int64_t units;
    try {
        units = v.toUnits(2);
    } catch (const DecimalOverflow &) {
        return v.roundPlaces(2).toString(2).rightJustified(width, QLatin1Char(' '));
    }
    char16_t text[32];
    char16_t *end = text + 32, *p = end;
    uint64_t u = units < 0 ? 0 - uint64_t(units) : uint64_t(units);
    for (int digit = 0; digit < 2; ++digit, u /= 10)
        *--p = char16_t(u'0' + u % 10);
    *--p = u'.';
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (units < 0)
        *--p = u'-';
    while (end - p < width)
        *--p = u' ';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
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

QString upperUtf8(const QString &s) { return rightTrimmed(s.toUpper()); }

} // namespace mz::xml
