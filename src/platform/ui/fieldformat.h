#pragma once
// A form field's format: the text a value of the row shows as in its editor, and the
// value of what the clerk typed there. Knows no window: the form hands it the
// editor's text.

#include "platform/core/decimal.h"
#include "platform/store/tabledef.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace mz {

enum class FieldFormat {
    Auto, // from the field's type: whole number, amount, date or text
    Text, // cut to the field's length
    Whole,
    Amount,    // "1.234,56", the field's places
    Percent,   // "12,50 %"
    Factor,    // a rate or factor that is no per cent ("1,54727"), read as a per cent is
    Date,      // "dd.MM.yyyy", blank for no date
    DayNumber, // a whole-number field holding a day number, shown and typed as a date
    Choice,    // a combo box of (value, label)
    Radio,     // radio buttons of (value, label)
    Check,     // a check box: 1 ticked, 0 not; its label is the box's text
};

struct ChoiceItem {
    QVariant value;
    QString label;
};

// How one field shows and reads its value.
struct FieldLook {
    FieldFormat format = FieldFormat::Auto;
    int places = 2; // of amounts and per cents
    // A whole number in `groupWidth` digits with leading zeros, in groups of
    // `groupSize` joined by `groupSeparator` ("000 012"); none when 0.
    int groupWidth = 0;
    int groupSize = 0;
    QChar groupSeparator;
    int maxLength = 0; // the characters a text takes; 0 for any
    // A code typed as its digits alone: a point is never taken as grouping thousands
    // ("12.345" is no code, never 12345).
    bool digitsOnly = false;
    QList<ChoiceItem> choices;
    // The numbers a number field declares it takes (a count, rate or length is never
    // negative), within what its type or digits hold; none declared when !ranged. A
    // blank field holds 0: with blankChecked that 0 must be in the range too.
    bool ranged = false;
    qint64 lowest = 0;
    qint64 highest = 0;
    bool blankChecked = false;
};

// The format of a field of type `fd` that is given none.
FieldFormat autoFormat(const FieldDef &fd);

// Whether a stored value is a choice's value (a code's blanks do not count).
bool sameChoice(const QVariant &a, const QVariant &b);

// The text `v` shows as.
QString displayText(const FieldLook &look, const QVariant &v);

// The digits of a whole number as typed (trimmed), its group separators and the points
// grouping its thousands taken out ("1.234" is 1234); a text whose points group no
// thousands ("31.02.2012", "1.23") comes back as typed, which is no number, and so does
// any text with a point in a code (look.digitsOnly).
QString wholeDigits(const FieldLook &look, const QString &typed);

// The whole numbers a field of type `fd` holds.
std::pair<qlonglong, qlonglong> typeRange(const FieldDef &fd);

// The lowest and highest number a field of type `fd` shown as `look` takes: what its type
// holds (a decimal: its digits before the point), narrowed to the range it declares.
std::pair<Decimal, Decimal> numberRange(const FieldLook &look, const FieldDef &fd);

// The value of the editor's text `typed` in a field of type `fd` shown as `look`: a
// blank number is 0, a blank date none, a text is cut to its length. False when the text
// is no value of the field (a number the field cannot hold or outside its declared range
// included: never wrapped into another); `out` then holds what could be read. A per cent
// or a factor is never rounded: one with more decimals than its field keeps is refused,
// and so is one whose point stands before three digits ("12.345"), which reads as 12345
// where a point groups thousands and as 12,345 where it is the decimal point.
bool parseTyped(const FieldLook &look, const FieldDef &fd, const QString &typed, QVariant *out);

// Why the text `typed` is no value of that field, as the clerk is told it, naming the
// field by `label`: a number outside the field's range (with the range), one wider than
// its digits, a per cent or factor with more decimals than the field keeps or a point
// before three digits, a number whose points group no thousands, any other text that is no value;
// blank when it is one.
QString typedRefusal(const FieldLook &look, const FieldDef &fd, const QString &typed, const QString &label);

// Why the decimal `v` does not fit field `fd` (more digits before the point than it
// holds), naming the field by `label` and the value as `typed` when given; blank when it
// fits.
QString widthRefusal(const FieldDef &fd, const Decimal &v, const QString &label, const QString &typed = {});

// What a printed form that takes `length` characters of a text prints of `text`: its
// first `length` characters, trailing blanks gone.
QString printedPart(const QString &text, int length);
// The note for a text longer than a printed form `form` ("Nalog UPN") takes: how many
// characters of how many it prints, and on a line of its own what ("Nalog UPN izpiše le
// prvih 33 od 50 znakov:\n»Krajevna skupnost Črnuče Šiška Ža«"); blank when the form
// prints it whole.
QString printedPartNote(const QString &text, int length, const QString &form);

} // namespace mz
