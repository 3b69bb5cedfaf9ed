#include "platform/ui/fieldformat.h"

#include "platform/core/daycount.h"
#include "platform/core/decimal.h"
#include "platform/core/typeddate.h"

#include <QDate>

#include <limits>

namespace mz {

FieldFormat autoFormat(const FieldDef &d)
{
    switch (d.type) {
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::UShort:
    case FieldType::Long: return FieldFormat::Whole;
    case FieldType::Date: return FieldFormat::Date;
    case FieldType::Decimal: return FieldFormat::Amount;
    case FieldType::String:
    case FieldType::CString: return FieldFormat::Text;
    }
    return FieldFormat::Text;
}

bool sameChoice(const QVariant &a, const QVariant &b) { return a.toString().trimmed() == b.toString().trimmed(); }

QString displayText(const FieldLook &look, const QVariant &v)
{
    switch (look.format) {
    case FieldFormat::Whole: {
        if (look.groupWidth <= 0 || look.groupSize <= 0 || v.toLongLong() < 0)
            return QString::number(v.toLongLong());
        const QString digits = QStringLiteral("%1").arg(v.toLongLong(), look.groupWidth, 10, QLatin1Char('0'));
        QString out;
        for (int i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % look.groupSize == 0)
                out += look.groupSeparator;
            out += digits[i];
        }
        return out;
    }
    case FieldFormat::Amount: return v.value<Decimal>().toDisplay(look.places);
    case FieldFormat::Percent: return v.value<Decimal>().toDisplay(look.places) + QLatin1Char('%');
    case FieldFormat::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    case FieldFormat::DayNumber: return dateDisplay(dateFromDayNumber(v.toInt()));
    case FieldFormat::Choice:
    case FieldFormat::Radio:
        for (const ChoiceItem &c : look.choices)
            if (sameChoice(c.value, v))
                return c.label;
        return v.toString();
    case FieldFormat::Check: // its box shows it; as text it is the stored value
    case FieldFormat::Auto:
    case FieldFormat::Text: break;
    }
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString wholeDigits(const FieldLook &look, const QString &typed)
{
    QString digits = typed.trimmed();
    digits.remove(QLatin1Char('.'));
    if (look.groupWidth > 0)
        digits.remove(look.groupSeparator);
    return digits;
}

std::pair<qlonglong, qlonglong> typeRange(const FieldDef &fd)
{
    switch (fd.type) {
    case FieldType::Byte: return {0, 255};
    case FieldType::Short: return {-32768, 32767};
    case FieldType::UShort: return {0, 65535};
    default: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    }
}

bool parseTyped(const FieldLook &look, const FieldDef &fd, const QString &typed, QVariant *out)
{
    const QString text = typed.trimmed();
    switch (look.format) {
    case FieldFormat::Whole: {
        if (text.isEmpty()) {
            *out = 0;
            return true;
        }
        bool ok = false;
        const qlonglong n = wholeDigits(look, text).toLongLong(&ok);
        *out = n;
        const auto [lo, hi] = typeRange(fd);
        return ok && n >= lo && n <= hi;
    }
    case FieldFormat::Amount:
    case FieldFormat::Percent: {
        QString t = text;
        if (look.format == FieldFormat::Percent)
            t.remove(QLatin1Char('%'));
        t = t.trimmed();
        Decimal d;
        if (t.isEmpty()) {
            *out = QVariant::fromValue(d);
            return true;
        }
        // Amounts are read as a Slovenian clerk types them ("1.500" is fifteen
        // hundred); rates keep a single '.' as their point ("6.360").
        const bool read = look.format == FieldFormat::Amount ? Decimal::tryParseTyped(t, &d)
                                                             : Decimal::tryParseDisplay(t, &d);
        if (!read)
            return false;
        *out = QVariant::fromValue(d);
        return true;
    }
    case FieldFormat::DayNumber: {
        if (text.isEmpty()) {
            *out = 0;
            return true;
        }
        const QDate d = parseTypedDate(text);
        *out = dayNumber(d);
        return d.isValid() && dayNumber(d) > 0;
    }
    case FieldFormat::Date: {
        if (text.isEmpty()) {
            *out = QDate();
            return true;
        }
        const QDate d = parseTypedDate(text);
        *out = d;
        return d.isValid();
    }
    default:
        *out = look.maxLength > 0 ? typed.left(look.maxLength) : typed;
        return true;
    }
}

QString printedPart(const QString &text, int length)
{
    QString part = text.left(length);
    while (!part.isEmpty() && part.back().isSpace())
        part.chop(1);
    return part;
}

QString printedPartNote(const QString &text, int length, const QString &form)
{
    QString whole = text;
    while (!whole.isEmpty() && whole.back().isSpace())
        whole.chop(1);
    if (whole.size() <= length)
        return {};
    return QStringLiteral("%1 izpiše le prvih %2 od %3 znakov:\n»%4«")
        .arg(form)
        .arg(length)
        .arg(whole.size())
        .arg(printedPart(whole, length));
}

} // namespace mz
