/*
 * Tests typed text against what a field can store and answers with a refusal in Slovenian, or with
 * an empty text. fitError goes by the field's type: typeBounds gives a whole-number type its
 * range, a decimal is held to a power of ten, and other types pass unchecked. Neither function
 * changes the value, so the caller still has to read it.
 */
#include "codelists/ranges.h"

#include "platform/core/decimal.h"
#include "platform/core/typednumber.h"

#include <limits>

namespace codelists {

std::optional<Bounds> typeBounds(const mz::FieldDef &f)
{
    switch (f.type) {
    case mz::FieldType::Byte:
        return Bounds{0, 255};
    case mz::FieldType::Short:
        return Bounds{-32768, 32767};
    case mz::FieldType::UShort:
        return Bounds{0, 65535};
    case mz::FieldType::Long:
        return Bounds{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default:
        return std::nullopt;
    }
}

QString fitError(const mz::FieldDef &f, const QString &label, const QString &typed, std::optional<Bounds> bounds,
                 bool rate)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (const auto type = typeBounds(f)) {
        QString digits;
        if (!mz::ungroupWhole(text, &digits))
            return {}; // points that group no thousands: no number
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        // toLongLong also fails on overflow, so a number of twenty digits comes here. Digits with
        // an optional leading minus go on to the refusal below; other text is left to the form.
        if (!ok) {
            // more digits than any number holds
            bool numeric = !digits.isEmpty();
            for (int i = 0; i < digits.size(); ++i)
                numeric = numeric && (digits[i].isDigit() || (i == 0 && digits[i] == QLatin1Char('-')));
            if (!numeric)
                return {};
        }
        // The tighter limit wins on each side: bounds of 1 to 99999 on a SHORT give 1 to 32767.
        const Bounds b = bounds ? Bounds{std::max(bounds->lo, type->lo), std::min(bounds->hi, type->hi)} : *type;
        if (ok && n >= b.lo && n <= b.hi)
            return {};
        return QStringLiteral("Vrednost %1 v polju \"%2\" ni dovoljena: vpišete lahko število od %3 do %4.")
            .arg(text, label)
            .arg(b.lo)
            .arg(b.hi);
    }
    if (f.type == mz::FieldType::Decimal) {
        QString t = text;
        t.remove(QLatin1Char('%'));
        mz::Decimal d;
        const bool read =
            rate ? mz::Decimal::tryParseDisplay(t.trimmed(), &d) : mz::Decimal::tryParseTyped(t.trimmed(), &d);
        if (!read)
            return {};
        // With size 7 and places 2 the limit is 100000. The value is rounded before the
        // comparison, as 99999.999 becomes 100000.00 and no longer fits.
        mz::Decimal limit = 1;
        for (int i = 0; i < f.size - f.places; ++i)
            limit *= 10;
        if (d.roundPlaces(f.places).abs() < limit)
            return {};
        return QStringLiteral("Vrednost %1 v polju \"%2\" je prevelika: pred decimalno vejico ima lahko "
                              "največ %3 mest.")
            .arg(text, label)
            .arg(f.size - f.places);
    }
    return {};
}

} // namespace codelists
