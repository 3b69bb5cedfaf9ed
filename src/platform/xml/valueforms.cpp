#include "platform/xml/valueforms.h"

#include "platform/core/text.h"

namespace mz::xml {

QString amount(const Decimal &v) { return v.roundPlaces(2).toString(2); }

QString amount14(const Decimal &v) { return amount(v).rightJustified(14, QLatin1Char(' ')); }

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

QString date(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString text(const QString &s, int width) { return s.leftJustified(width, QLatin1Char(' '), true); }

QString clipped(const QString &s) { return rightTrimmed(s); }

QString utf8(const QString &s) { return rightTrimmed(s); }

QString upperUtf8(const QString &s) { return rightTrimmed(s.toUpper()); }

} // namespace mz::xml
