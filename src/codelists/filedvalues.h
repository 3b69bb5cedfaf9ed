#pragma once
// What a value may be where a file for the authorities files it (the REK-1 and REK-2, the
// M-4 packet, VIR.DAT and VIRVDC.DAT). The forms refuse what does not fit as it is typed,
// but an older version's folder, an import or a hand edit may hold anything: every writer
// checks each value it files here, and a value that fails refuses the file, with the
// clerk's words naming whose value it is (`whose`: "delavca Novak Janez (12)") and the
// field as the form shows it ("Bruto"). Each check answers that message, or nothing when
// the value may be filed.
//
//   - A person's tax number: 8 digits with its check digit (identifiers.h).
//   - A number read from the store: what its field holds (mz::RecordBuffer::readable),
//     never a text, a fraction or an amount beyond its column read as 0 or as the
//     largest number that fits.
//   - An amount: within the digits its place in the file holds.

#include "codelists/identifiers.h"
#include "platform/core/decimal.h"
#include "platform/store/keepstored.h"

#include <QString>
#include <QStringView>
#include <span>
#include <stdexcept>

namespace mz {
class RecordBuffer;
class Store;
} // namespace mz

namespace codelists {

// A value a file refuses; what() is the clerk's message. The file is not written and the
// old one stays.
class FiledValueRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether `digits` are eight digits whose last is their check digit (identifiers.h).
bool isTaxNumber(QStringView digits);

// The tax number of a person as a file takes it: its check (value and message), the
// message naming it "Davčna številka <whose> »…«". A blank one passes where `blankPasses`
// (not known yet: the file leaves it blank), else it is refused as not entered. A payer's
// may have "SI" in front (`vatPrefix`).
IdentifierCheck filedTaxNumber(const QString &stored, const QString &whose, bool blankPasses, bool vatPrefix = false);
// The same, `whose` asked only for a refusal.
template <class Whose>
IdentifierCheck filedTaxNumber(const QString &stored, const Whose &whose, bool blankPasses, bool vatPrefix = false)
{
    // Nearly every one is stored as its eight digits alone: checked without a copy.
    if (stored.size() == 8 && isTaxNumber(stored)) [[likely]]
        return {true, stored, {}};
    IdentifierCheck c = checkTaxNumber(stored, vatPrefix);
    if (c.valid && (blankPasses || !c.value.isEmpty())) [[likely]]
        return c;
    return filedTaxNumber(stored, QString(whose()), blankPasses, vatPrefix);
}

// What the store holds in `field` of the row `row` was read from, as the clerk reads it:
// an amount of more digits than its column holds as the amount it is ("123.456.789,00"),
// anything else as it is stored ("abc").
using mz::storedValueText;

// A number of the store that cannot be read: "»Bruto« delavca Novak Janez (12) ni
// število, ki ga polje lahko hrani: shranjeno je »abc«."
QString unreadableText(const QString &field, const QString &whose, const QString &stored);

// A field a file reads from a row, with its label as the form shows it.
struct FiledField {
    const char *column; // "BRUTO"
    const char *label;  // UTF-8: "Bruto"
};
// The first of `fields` the row was read without (mz::RecordBuffer::readable), named
// with what the store holds there; empty when all were read whole. `whose` is asked only
// for a refusal.
template <class Whose>
QString unreadableField(mz::Store &store, const mz::RecordBuffer &row, std::span<const FiledField> fields,
                        const Whose &whose);
QString unreadableField(mz::Store &store, const mz::RecordBuffer &row, std::span<const FiledField> fields,
                        const QString &whose);

// The same, the file refused (FiledValueRefused) with the message and `mend`, where the
// value is mended, after it.
template <class Whose>
void requireReadable(mz::Store &store, const mz::RecordBuffer &row, std::span<const FiledField> fields,
                     const Whose &whose, const char *mend);
// Of every number of the row whose column begins with `prefix` (a header's form lines,
// "REK1_"), the first read without, labelled "Vrstica 501" ("REK1_801_STEVILO": "Vrstica
// 801 število"); empty when all were read whole.
QString unreadableLines(mz::Store &store, const mz::RecordBuffer &row, const QString &prefix, const QString &whose);

// An amount the forms never take below 0 (a pay run's, a loan's instalment) stored below
// 0: "»Neto« postavke 199 delavca Novak Janez (12) ne sme biti negativen: shranjeno je
// »-0,05«."
QString negativeAmountText(const QString &field, const QString &whose, const mz::Decimal &stored);
// The same, the file or run refused (FiledValueRefused) with the message and `mend` after
// it; `whose` is asked only for a refusal.
template <class Whose>
void requireNotNegative(const mz::Decimal &amount, const FiledField &field, const Whose &whose, const char *mend)
{
    if (amount < mz::Decimal(0)) [[unlikely]]
        throw FiledValueRefused(QStringLiteral("%1 %2")
                                    .arg(negativeAmountText(QString::fromUtf8(field.label), QString(whose()), amount),
                                         QString::fromUtf8(mend))
                                    .toStdString());
}

// The largest amount `wholeDigits` digits before the point and two after hold
// (9.999.999.999,99 for ten), and whether `amount` is within it either way.
mz::Decimal largestAmount(int wholeDigits);
bool amountFits(const mz::Decimal &amount, int wholeDigits);
// "»Bruto« delavca Novak Janez (12) je 123.456.789.012,00, datoteka pa sprejme znesek
// največ 9.999.999.999,99."
QString amountTooLargeText(const mz::Decimal &amount, const QString &field, const QString &whose, int wholeDigits);

} // namespace codelists

#include "platform/store/record.h"

namespace codelists {

template <class Whose>
QString unreadableField(mz::Store &store, const mz::RecordBuffer &row, std::span<const FiledField> fields,
                        const Whose &whose)
{
    if (row.allReadable()) [[likely]]
        return {};
    return unreadableField(store, row, fields, QString(whose()));
}

template <class Whose>
void requireReadable(mz::Store &store, const mz::RecordBuffer &row, std::span<const FiledField> fields,
                     const Whose &whose, const char *mend)
{
    if (row.allReadable()) [[likely]]
        return;
    const QString refused = unreadableField(store, row, fields, whose);
    if (!refused.isEmpty())
        throw FiledValueRefused(QStringLiteral("%1 %2").arg(refused, QString::fromUtf8(mend)).toStdString());
}

} // namespace codelists
