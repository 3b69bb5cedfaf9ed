/*
 * Describes how a value is shown and turns it into text. The factories, or picture() reading a
 * short code, fill a Format; display() then settles texts, dates and marks directly and takes the
 * other kinds through toDecimal, so that integers, decimals and numeric text share one path.
 */
#include "platform/ui/list/format.h"

#include "platform/core/daycount.h"

#include <QRegularExpression>
#include <stdexcept>

namespace mz::list {

Format Format::amount(int places, bool blank)
{
    Format f;
    f.kind = Amount;
    f.places = places;
    f.blankWhenZero = blank;
    return f;
}

Format Format::percent(int places, bool blank)
{
    Format f = amount(places, blank);
    f.kind = Percent;
    return f;
}

Format Format::whole(bool thousands, bool blank)
{
    Format f;
    f.kind = Whole;
    f.thousands = thousands;
    f.blankWhenZero = blank;
    return f;
}

Format Format::digits(int width, bool blank)
{
    Format f;
    f.kind = Digits;
    f.width = width;
    f.blankWhenZero = blank;
    return f;
}

Format Format::date()
{
    Format f;
    f.kind = Date;
    f.blankWhenZero = true;
    return f;
}

Format Format::mark()
{
    Format f;
    f.kind = Mark;
    return f;
}

Format Format::picture(const QString &pic)
{
    // Groups: minus, leading zero, width, decimals, blank mark. "n04b" gives zero, 4 and b, so
    // digits(4, true); "n-14.2" gives width 14 and 2 decimals, so amount(2).
    static const QRegularExpression number(QStringLiteral("^n(-?)(0?)(\\d+)(?:\\.(\\d+))?(b?)$"));
    if (pic.size() > 2 && pic.startsWith(u'p') && pic.endsWith(u'p')) {
        Format f;
        f.kind = Pattern;
        f.pattern = pic.mid(1, pic.size() - 2);
        return f;
    }
    if (pic == QLatin1String("d6.") || pic == QLatin1String("D6."))
        return date();
    if (pic == QLatin1String("d6.b") || pic == QLatin1String("D6.b"))
        return date();
    // The number after 's' is only checked, not kept: "s60" and "s5" both give plain text.
    if (pic.startsWith(u's') && pic.size() > 1) {
        bool ok = false;
        pic.mid(1).toInt(&ok);
        if (ok)
            return text();
    }
    const auto m = number.match(pic);
    if (m.hasMatch()) {
        const bool blank = !m.captured(5).isEmpty();
        // The leading zero is tested before the decimals and decides the kind. A lone "n0" is not
        // caught here, because its 0 is needed as the width, so it becomes a whole number.
        if (!m.captured(2).isEmpty())
            return digits(m.captured(3).toInt(), blank);
        if (!m.captured(4).isEmpty())
            return amount(m.captured(4).toInt(), blank);
        return whole(false, blank);
    }
    throw std::invalid_argument("unknown picture " + pic.toStdString());
}

Decimal toDecimal(const QVariant &v)
{
    // Decimal is not a built-in type with a constant for the switch, so its registered id is
    // compared first.
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Bool:
        return Decimal(v.toLongLong());
    case QMetaType::QString: {
        Decimal d;
        // The plain form is tried before the display form, so text that both accept takes the
        // plain reading. Text that neither accepts counts as zero.
        if (Decimal::tryParse(v.toString().trimmed(), &d) || Decimal::tryParseDisplay(v.toString().trimmed(), &d))
            return d;
        return {};
    }
    default:
        return {};
    }
}

QString groupThousands(qint64 n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    // Points go in from the right, so earlier insertions do not shift later places: 1234567
    // becomes 1234.567, then 1.234.567. The sign is added afterwards and never counted as a digit.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return n < 0 ? u'-' + digits : digits;
}

QString Format::display(const QVariant &v) const
{
    switch (kind) {
    case Text:
        return v.toString();
    case Date: {
        if (v.typeId() == QMetaType::QDate)
            return dateDisplay(v.toDate(), true);
        // Zero and negative day numbers mean no date and show as blank.
        const qint64 days = v.toLongLong();
        return days > 0 ? dateDisplay(dateFromDayNumber(int(days)), true) : QString();
    }
    case Mark:
        return QString();
    default:
        break;
    }
    const Decimal d = toDecimal(v);
    // Text that is not a number has become zero by now, so it is blanked too when blankWhenZero is
    // set.
    if (blankWhenZero && d.isZero())
        return QString();
    switch (kind) {
    case Amount:
        return d.toDisplay(places, false);
    case Percent:
        return d.toDisplay(places, false) + u'%';
    case Whole: {
        const qint64 n = d.toInt();
        return thousands ? groupThousands(n) : QString::number(n);
    }
    case Digits: {
        const qint64 n = d.toInt();
        // The padding counts digits only: -7 at width 4 shows as -0007. A longer number is not
        // cut.
        const QString s = QString::number(n < 0 ? -n : n).rightJustified(width, u'0');
        return n < 0 ? u'-' + s : s;
    }
    case Pattern: {
        // Digits fill the pattern's digit places from the right.
        const qint64 n = d.toInt();
        QString digits = QString::number(n < 0 ? -n : n);
        QString out = pattern;
        // With "<####" and 123 the last three places take 3, 2 and 1, the next '#' becomes 0 and
        // '<' a space, giving " 0123". Other characters stay where they are, and the sign is not
        // shown.
        qsizetype di = digits.size() - 1;
        for (qsizetype i = out.size() - 1; i >= 0; --i) {
            const QChar c = out[i];
            if (c != u'#' && c != u'<')
                continue;
            if (di >= 0) {
                out[i] = digits[di--];
            } else {
                out[i] = c == u'<' ? u' ' : u'0';
            }
        }
        return out;
    }
    default:
        return v.toString();
    }
}

} // namespace mz::list
