/*
 * Checks values read from the store before a file takes them, and words the refusal for the clerk.
 * The functions return a result or a message and throw nothing of their own, so stopping the file
 * is left to the caller. Row checks first ask whether the whole row was readable and look for the
 * field at fault only when it was not. Amounts are compared as whole hundredths against a table of
 * powers of ten.
 */
#include "codelists/filedvalues.h"

#include "platform/core/controlcharacters.h"
#include "platform/core/unreadable.h"
#include "platform/store/store.h"

namespace codelists {

bool isTaxNumber(QStringView digits)
{
    if (digits.size() != 8 || digits[0] == u'0')
        return false;
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        if (i < 7)
            sum += (c - u'0') * (8 - i);
    }
    // The first seven digits are weighted 8 down to 2. For 12345679 the sum is 112, the remainder
    // by 11 is 2 and the check digit 9, which matches. Remainder 1 gives 10, written as 0;
    // remainder 0 gives 11, which no digit stands for, so such a number is refused whatever its
    // last digit.
    const int check = 11 - sum % 11;
    return check != 11 && (check == 10 ? 0 : check) == digits[7].unicode() - u'0';
}

IdentifierCheck filedTaxNumber(const QString &stored, const QString &whose, bool blankPasses, bool vatPrefix)
{
    if (stored.size() == 8 && isTaxNumber(stored))
        return {true, stored, {}};
    IdentifierCheck c = checkTaxNumber(stored, vatPrefix);
    if (!c.valid) // named only when refused
        c = checkTaxNumber(stored, vatPrefix, QStringLiteral("Davčna številka %1").arg(whose));
    else if (c.value.isEmpty() && !blankPasses)
        c = {false, c.value, QStringLiteral("Davčna številka %1 ni vpisana.").arg(whose)};
    // Done once at the end, so that both refusals above are covered, the name in them included.
    c.message = mz::withoutControlCharacters(c.message);
    return c;
}

QString unreadableText(const QString &field, const QString &whose, const QString &stored)
{
    return mz::unreadableNumberText(field, whose, stored);
}

QString negativeAmountText(const QString &field, const QString &whose, const mz::Decimal &stored)
{
    const QString who = mz::withoutControlCharacters(whose);
    // One arg call fills all three places together, so a "%1" inside a name is not taken for a
    // place. The blank belongs to the name and goes with it when there is none.
    return QStringLiteral("»%1«%2 ne sme biti negativen: shranjeno je »%3«.")
        .arg(field, who.isEmpty() ? QString() : QLatin1Char(' ') + who, stored.toDisplay(2));
}

QString unreadableField(mz::Store &store, const mz::RecordBuffer &row, std::span<const FiledField> fields,
                        const QString &whose)
{
    if (row.allReadable())
        return {};
    for (const FiledField &f : fields) {
        const int field = row.def().fieldIndex(QLatin1String(f.column));
        // A column the table does not have is passed over; the order of `fields` decides which
        // fault is named first.
        if (field >= 0 && !row.readable(field))
            return unreadableText(QString::fromUtf8(f.label), whose, storedValueText(store, row, field));
    }
    // What could not be read is in a column outside `fields`, which is no reason to refuse.
    return {};
}

QString unreadableLines(mz::Store &store, const mz::RecordBuffer &row, const QString &prefix, const QString &whose)
{
    if (row.allReadable())
        return {};
    const mz::TableDef &t = row.def();
    for (int i = 0; i < int(t.fields.size()); ++i) {
        const mz::FieldDef &f = t.fields[i];
        if (f.isText() || !f.name.startsWith(prefix) || row.readable(i))
            continue;
        QString line = f.name.mid(prefix.size());
        // "_STEVILO" must be replaced before the single underscores, or it would no longer be
        // found: "801_STEVILO" becomes "801 število".
        line.replace(QLatin1String("_STEVILO"), QLatin1String(" število")).replace(QLatin1Char('_'), QLatin1Char(' '));
        return unreadableText(QStringLiteral("Vrstica %1").arg(line), whose, storedValueText(store, row, i));
    }
    return {};
}

namespace {

// 10^n for the hundredths of up to sixteen whole digits.
constexpr qint64 kTens[] = {1LL,
                            10LL,
                            100LL,
                            1000LL,
                            10000LL,
                            100000LL,
                            1000000LL,
                            10000000LL,
                            100000000LL,
                            1000000000LL,
                            10000000000LL,
                            100000000000LL,
                            1000000000000LL,
                            10000000000000LL,
                            100000000000000LL,
                            1000000000000000LL,
                            10000000000000000LL,
                            100000000000000000LL,
                            1000000000000000000LL};

} // namespace

// `wholeDigits` must be 0 to 16, as the table ends at 10^18. For ten digits the entry is 10^12,
// and one less is 999999999999 hundredths.
mz::Decimal largestAmount(int wholeDigits) { return mz::Decimal::fromUnits(kTens[wholeDigits + 2] - 1, 2); }

bool amountFits(const mz::Decimal &amount, int wholeDigits)
{
    // In hundredths, as every file writes an amount: one more place is rounded as it is
    // written. Beyond 64 bits of them is beyond every field.
    qint64 units;
    try {
        units = amount.toUnits(2);
    } catch (const mz::DecimalOverflow &) {
        return false;
    }
    const qint64 limit = kTens[wholeDigits + 2];
    return units < limit && units > -limit;
}

QString amountTooLargeText(const mz::Decimal &amount, const QString &field, const QString &whose, int wholeDigits)
{
    // The limit shown agrees with amountFits only when both are given the same `wholeDigits`.
    return QStringLiteral("»%1« %2 je %3, datoteka pa sprejme znesek največ %4.")
        .arg(field, mz::withoutControlCharacters(whose), amount.toDisplay(), largestAmount(wholeDigits).toDisplay());
}

} // namespace codelists
