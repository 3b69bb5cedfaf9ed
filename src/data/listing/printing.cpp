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

QString amountText(const mz::Decimal &amount) { return amount.toDisplay(2, true); }

QString monthText(int month) { return month == 0 ? QString() : QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); }

QString yearText(int year) { return year == 0 ? QString() : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')); }

QString lineNumberText(qint64 n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

QString workerCodeText(qint64 code)
{
    const QString digits = QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0'));
    return digits.left(3) + QLatin1Char(' ') + digits.mid(3);
}

} // namespace data::listing
