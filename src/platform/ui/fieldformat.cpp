/*
 * Turns a row's stored value into the text its editor shows, and typed text back into a value or
 * into the Slovenian reason it is refused. For numbers, readNumber first sorts the text into
 * blank, number, too long, unclear or no number, and parseTyped then checks decimals, width and
 * range. typedRefusal runs parseTyped and, only when that fails, reads the text again to pick the
 * message. Both use numberRange, morePlacesThanKept and widthRefusal, so a change to a limit
 * belongs in those helpers, not in one caller.
 */
#include "platform/ui/fieldformat.h"

#include "platform/core/daycount.h"
#include "platform/core/decimal.h"
#include "platform/core/typeddate.h"
#include "platform/core/typednumber.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace mz {

// Judges by the type alone: a whole-number field that holds a day number comes out as Whole, so
// DayNumber, Choice, Check and the like must be set in the look.
FieldFormat autoFormat(const FieldDef &d)
{
    switch (d.type) {
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::UShort:
    case FieldType::Long:
        return FieldFormat::Whole;
    case FieldType::Date:
        return FieldFormat::Date;
    case FieldType::Decimal:
        return FieldFormat::Amount;
    case FieldType::String:
    case FieldType::CString:
        return FieldFormat::Text;
    }
    return FieldFormat::Text;
}

// Compared as text, so the number 1 equals the string "1 ", and a null value equals a blank one.
bool sameChoice(const QVariant &a, const QVariant &b) { return a.toString().trimmed() == b.toString().trimmed(); }

QString displayText(const FieldLook &look, const QVariant &v)
{
    switch (look.format) {
    case FieldFormat::Whole: {
        // A negative number is shown plain even when grouped, which keeps its sign out of the
        // padding and the separators.
        if (look.groupWidth <= 0 || look.groupSize <= 0 || v.toLongLong() < 0)
            return QString::number(v.toLongLong());
        // The width is a minimum: a number with more digits is shown whole, never cut.
        const QString digits = QStringLiteral("%1").arg(v.toLongLong(), look.groupWidth, 10, QLatin1Char('0'));
        QString out;
        for (int i = 0; i < digits.size(); ++i) {
            // Groups are counted from the right: 12 in width 6 and groups of 3 is "000012", and
            // the separator goes in at i = 3, where 3 digits remain, giving "000 012".
            if (i > 0 && (digits.size() - i) % look.groupSize == 0)
                out += look.groupSeparator;
            out += digits[i];
        }
        return out;
    }
    case FieldFormat::Amount:
        return v.value<Decimal>().toDisplay(look.places);
    case FieldFormat::Percent:
        return v.value<Decimal>().toDisplay(look.places) + QLatin1Char('%');
    case FieldFormat::Factor:
        return v.value<Decimal>().toDisplay(look.places);
    case FieldFormat::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    case FieldFormat::DayNumber:
        return dateDisplay(dateFromDayNumber(v.toInt()));
    case FieldFormat::Choice:
    case FieldFormat::Radio:
        // The first matching choice wins; a stored value that matches none is shown as it is, so
        // it stays visible.
        for (const ChoiceItem &c : look.choices)
            if (sameChoice(c.value, v))
                return c.label;
        return v.toString();
    case FieldFormat::Check: // its box shows it; as text it is the stored value
    // Auto is not resolved here but treated as plain text; a look gets its real format from
    // autoFormat beforehand.
    case FieldFormat::Auto:
    case FieldFormat::Text:
        break;
    }
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString wholeDigits(const FieldLook &look, const QString &typed)
{
    QString text = typed.trimmed();
    // The look's own separator goes first, so that "000 012" reaches the check of the points as
    // "000012".
    if (look.groupWidth > 0 && !look.groupSeparator.isNull())
        text.remove(look.groupSeparator);
    // A point is left in the text here, and readNumber's digits-only pattern then refuses it.
    if (look.digitsOnly)
        return text;
    QString digits;
    return ungroupWhole(text, &digits) ? digits : text;
}

std::pair<qlonglong, qlonglong> typeRange(const FieldDef &fd)
{
    switch (fd.type) {
    case FieldType::Byte:
        return {0, 255};
    case FieldType::Short:
        return {-32768, 32767};
    case FieldType::UShort:
        return {0, 65535};
    default:
        // Long and every type not listed get the signed 32-bit range.
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    }
}

namespace {

// DayNumber is not among them, although it stores a whole number: it is typed as a date, so its
// refusal is the general message.
bool isNumberFormat(FieldFormat f)
{
    return f == FieldFormat::Whole || f == FieldFormat::Amount || f == FieldFormat::Percent || f == FieldFormat::Factor;
}

// A per cent and a factor keep a single '.' before one or two digits as their point.
bool isRate(FieldFormat f) { return f == FieldFormat::Percent || f == FieldFormat::Factor; }

// What the text typed into a number field reads as. A per cent or factor typed with a
// point before three digits ("12.345") is Unclear: the point may group thousands as in an amount or be
// the decimal point, and neither reading is taken for the clerk.
struct TypedNumber {
    // NoNumber is the starting value, so a reader that returns early without setting a kind
    // refuses the text.
    enum Kind { Blank, Number, TooLong, NoNumber, Unclear } kind = NoNumber;
    Decimal value;
};

bool pointBeforeThreeDigits(const QString &t)
{
    // Matches "12.345" and ".500", but not "1.23", "1.2345" or "1.234,5", where the count of
    // digits or the comma rules out one of the two readings.
    static const QRegularExpression unclear(QStringLiteral("^-?[0-9]*\\.[0-9]{3}$"));
    return unclear.match(t).hasMatch();
}

TypedNumber readNumber(const FieldLook &look, const QString &typed)
{
    TypedNumber r;
    if (look.format == FieldFormat::Whole) {
        const QString digits = wholeDigits(look, typed);
        if (digits.isEmpty()) {
            r.kind = TypedNumber::Blank;
            return r;
        }
        static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
        if (!whole.match(digits).hasMatch())
            return r;
        // A number past 64 bits makes toLongLong return 0, so the value alone would look like a
        // typed 0; the kind tells them apart.
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        // more digits than any number holds: outside every field's range
        r.kind = ok ? TypedNumber::Number : TypedNumber::TooLong;
        r.value = Decimal(n);
        return r;
    }
    QString t = typed;
    // The sign goes before the trimming, so "12,5 %" leaves no blank behind, and a lone "%" counts
    // as blank.
    if (look.format == FieldFormat::Percent)
        t.remove(QLatin1Char('%'));
    t = t.trimmed();
    if (t.isEmpty()) {
        r.kind = TypedNumber::Blank;
        return r;
    }
    // This has to come before the parsing below, which would settle on one of the two readings.
    if (isRate(look.format) && pointBeforeThreeDigits(t)) {
        r.kind = TypedNumber::Unclear;
        return r;
    }
    // Amounts are read as a Slovenian clerk types them ("1.500" is fifteen
    // hundred); rates keep a single '.' before one or two digits as their point ("6.36").
    const bool read = look.format == FieldFormat::Amount ? Decimal::tryParseTyped(t, &r.value)
                                                         : Decimal::tryParseDisplay(t, &r.value);
    r.kind = read ? TypedNumber::Number : TypedNumber::NoNumber;
    return r;
}

// Whether `typed` is made as a number is, with points that group no thousands before
// its decimal comma ("31.02.2012", "1.23" where a point is no decimal point).
bool pointsGroupNoThousands(const FieldLook &look, const QString &typed)
{
    QString t = typed;
    if (look.format == FieldFormat::Percent)
        t.remove(QLatin1Char('%'));
    if (look.groupWidth > 0 && !look.groupSeparator.isNull())
        t.remove(look.groupSeparator);
    t = t.trimmed();
    // Takes only digits and points, at least one point, and at most one comma after them; other
    // text is no misgrouped number and gets the general message.
    static const QRegularExpression number(QStringLiteral("^-?[0-9.]*\\.[0-9.]*(,[0-9]*)?$"));
    if (!number.match(t).hasMatch())
        return false;
    QString digits;
    // Only the part before the comma is tested: "1.234,56" leaves "1.234", which groups properly,
    // while "31.02.2012" does not.
    return !ungroupWhole(t.section(QLatin1Char(','), 0, 0), &digits);
}

// The decimal places a per cent or factor of field `fd` keeps; -1 for any (a field that is
// no decimal).
int keptPlaces(const FieldLook &look, const FieldDef &fd)
{
    // An amount gives -1 as well, so its extra decimals are not a ground for refusal in
    // morePlacesThanKept.
    return isRate(look.format) && fd.type == FieldType::Decimal ? fd.places : -1;
}

// Whether a per cent or factor has more decimals than its field keeps: it is refused, never rounded.
bool morePlacesThanKept(const FieldLook &look, const FieldDef &fd, const Decimal &v)
{
    const int places = keptPlaces(look, fd);
    // Compares values, not typed digits: with 2 places 6,365 changes when rounded and is refused,
    // while 6,300 equals 6,30 and passes.
    return places >= 0 && v.roundPlaces(places) != v;
}

// "2 decimalki", "5 decimalk"
QString placesText(int n)
{
    // Slovenian picks the noun's form by the last two digits: 1 and 101 take "decimalko", 2
    // "decimalki", 3 and 4 "decimalke", while 11 takes "decimalk".
    const int tail = n % 100;
    const QString word = tail == 1                ? QStringLiteral("decimalko")
                         : tail == 2              ? QStringLiteral("decimalki")
                         : tail == 3 || tail == 4 ? QStringLiteral("decimalke")
                                                  : QStringLiteral("decimalk");
    return QStringLiteral("%1 %2").arg(n).arg(word);
}

QString boundText(const Decimal &d, const FieldDef &fd)
{
    if (fd.type != FieldType::Decimal)
        return QString::number(d.toUnits(0));
    // A whole bound of a decimal field drops its zeros (100, not 100,00); a bound such as 9999,99
    // keeps the field's places.
    return d == d.roundPlaces(0) ? d.toDisplay(0) : d.toDisplay(fd.places);
}

} // namespace

std::pair<Decimal, Decimal> numberRange(const FieldLook &look, const FieldDef &fd)
{
    Decimal lo, hi;
    if (fd.type == FieldType::Decimal) {
        // the digits before the point; a field wider than an exact decimal holds is not narrowed
        const int whole = std::min(fd.size - fd.places, 18);
        Decimal limit = 1;
        for (int i = 0; i < whole; ++i)
            limit *= 10;
        // One smallest step below the limit: size 6 with 2 places gives 10000 - 0,01 = 9999,99,
        // and the lowest is its negative.
        hi = limit - Decimal::fromUnits(1, std::clamp(int(fd.places), 0, Decimal::kPlaces));
        lo = -hi;
    } else {
        const auto [l, h] = typeRange(fd);
        lo = Decimal(l);
        hi = Decimal(h);
    }
    // A declared range can only narrow: 0 to 1000 on a Byte still ends at 255.
    if (look.ranged) {
        lo = std::max(lo, Decimal(look.lowest));
        hi = std::min(hi, Decimal(look.highest));
    }
    return {lo, hi};
}

bool parseTyped(const FieldLook &look, const FieldDef &fd, const QString &typed, QVariant *out)
{
    const QString text = typed.trimmed();
    switch (look.format) {
    case FieldFormat::Whole:
    case FieldFormat::Amount:
    case FieldFormat::Percent:
    case FieldFormat::Factor: {
        const TypedNumber n = readNumber(look, text);
        // The value is written before the verdict, so a caller must look at the result: refused
        // text such as "abc" also leaves 0 here.
        if (look.format == FieldFormat::Whole)
            *out = n.kind == TypedNumber::Number ? QVariant(qlonglong(n.value.toUnits(0))) : QVariant(qlonglong(0));
        else
            *out = QVariant::fromValue(n.value);
        // A blank is taken as 0 without further checks, unless blankChecked sends that 0 on to the
        // range: with a lowest of 1 a blank is then refused.
        if (n.kind == TypedNumber::Blank && !(look.ranged && look.blankChecked))
            return true;
        if (n.kind != TypedNumber::Number && n.kind != TypedNumber::Blank)
            return false;
        if (morePlacesThanKept(look, fd, n.value))
            return false;
        if (fd.type == FieldType::Decimal || look.format != FieldFormat::Whole) {
            // Only whether a refusal comes back matters here, so no label is needed.
            if (!widthRefusal(fd, n.value, QString()).isEmpty())
                return false;
            if (!look.ranged)
                return true;
        }
        // Both ends belong to the range. The comparison is made on the full number, so 256 in a
        // Byte is refused instead of becoming 0.
        const auto [lo, hi] = numberRange(look, fd);
        return n.value >= lo && n.value <= hi;
    }
    case FieldFormat::DayNumber: {
        if (text.isEmpty()) {
            *out = 0;
            return true;
        }
        const QDate d = parseTypedDate(text);
        *out = dayNumber(d);
        // 0 stands for a blank date, so a real date whose day number is not above 0 cannot be
        // accepted.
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
    // Uses the untrimmed text, so leading blanks are kept and count towards the length. Choice,
    // Radio, Check and Auto come here too and are never refused.
    default:
        *out = look.maxLength > 0 ? typed.left(look.maxLength) : typed;
        return true;
    }
}

QString typedRefusal(const FieldLook &look, const FieldDef &fd, const QString &typed, const QString &label)
{
    QVariant v;
    if (parseTyped(look, fd, typed, &v))
        return {};
    if (isNumberFormat(look.format)) {
        const TypedNumber n = readNumber(look, typed);
        if (n.kind == TypedNumber::Unclear) {
            QString comma = typed;
            comma.remove(QLatin1Char('%'));
            comma = comma.trimmed().replace(QLatin1Char('.'), QLatin1Char(','));
            // All the texts go in with one arg call, so a per cent sign followed by a digit in the
            // typed text is not taken for a place marker.
            return QStringLiteral("Vrednost »%1« v polju »%2« je dvoumna: pika pred tremi števkami loči "
                                  "tisočice, decimalke %3loči vejica (%4).")
                .arg(typed.trimmed(), label,
                     look.format == FieldFormat::Percent ? QStringLiteral("odstotka ") : QString(), comma);
        }
        // A blank that gets this far was refused as 0, so it is told the range like a number.
        const bool inRange = n.kind == TypedNumber::Number || n.kind == TypedNumber::Blank;
        const auto [lowest, highest] = numberRange(look, fd);
        // Too many decimals is the reason given only when the number is otherwise within the
        // range; a number too large as well hears about its size first.
        if (inRange && morePlacesThanKept(look, fd, n.value) && n.value >= lowest && n.value <= highest)
            return QStringLiteral("Vrednost »%1« v polju »%2« ima preveč decimalk: polje hrani le %3.")
                .arg(typed.trimmed(), label, placesText(keptPlaces(look, fd)));
        // With no declared range a decimal is limited by its digits before the point, so the
        // message speaks of digits instead of two bounds.
        if (inRange && fd.type == FieldType::Decimal && !look.ranged)
            return widthRefusal(fd, n.value, label, typed.trimmed());
        if (inRange || n.kind == TypedNumber::TooLong)
            return QStringLiteral("Vrednost v polju »%1« mora biti med %2 in %3.")
                .arg(label, boundText(lowest, fd), boundText(highest, fd));
        // Asked before the grouping of thousands, because that message would advise points, which
        // a code never takes.
        if (look.digitsOnly && typed.contains(QLatin1Char('.')))
            return QStringLiteral("Vrednost »%1« v polju »%2« ni šifra: šifro vpišite s samimi števkami, brez pik.")
                .arg(typed.trimmed(), label);
        if (pointsGroupNoThousands(look, typed))
            return QStringLiteral("Vrednost »%1« v polju »%2« ni število: pika v številu loči le tisočice, "
                                  "po tri števke (1.234.567), decimalke loči vejica (1.234,56).")
                .arg(typed.trimmed(), label);
    }
    // What remains is a date that cannot be read or a number text with other characters in it.
    return QStringLiteral("Vrednost v polju »%1« ni pravilna.").arg(label);
}

QString widthRefusal(const FieldDef &fd, const Decimal &v, const QString &label, const QString &typed)
{
    // A decimal of 19 or more digits is not checked for width.
    if (fd.type != FieldType::Decimal || fd.size >= 19)
        return {};
    Decimal limit = 1;
    for (int i = 0; i < fd.size - fd.places; ++i)
        limit *= 10;
    // Rounded before comparing: with size 5 and 2 places the limit is 1000, and 999,996 is refused
    // because it becomes 1000,00.
    if (v.roundPlaces(fd.places).abs() < limit)
        return {};
    // The blank is added only with a value, so the sentence has no double space without one.
    const QString value = typed.isEmpty() ? QString() : typed + QLatin1Char(' ');
    return QStringLiteral("Vrednost %1v polju »%2« je prevelika: pred decimalno vejico ima lahko največ %3 mest.")
        .arg(value, label)
        .arg(fd.size - fd.places);
}

QString printedPart(const QString &text, int length)
{
    // Cut first, then stripped: a cut just after a word leaves no blank at the end, so the result
    // may be shorter than `length`.
    QString part = text.left(length);
    while (!part.isEmpty() && part.back().isSpace())
        part.chop(1);
    return part;
}

QString printedPartNote(const QString &text, int length, const QString &form)
{
    // Trailing blanks count neither for the comparison nor in the number reported: 33 characters
    // and five blanks fit a form that takes 33.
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
