/*
 * Checks payment references and their models, works out the mod 11 check digit and puts reference
 * texts together. checkReference and checkReferenceAfterTaxNumber both take out the blanks and
 * hand over to checkParts, which tests the general form first and then the rules of models 12 and
 * 19. The order matters: partCheck and referenceCheckDigit do plain arithmetic on characters and
 * rely on the earlier test that the text holds digits and hyphens. The functions keep no state,
 * and a refusal comes back as a message that begins with the caller's label.
 */
#include "codelists/reference.h"

#include "codelists/identifiers.h"
#include "platform/core/text.h"

#include <QStringList>

#include <algorithm>

namespace codelists {

namespace {

constexpr int kMaxLength = 22;
constexpr int kMaxPartDigits = 12;
constexpr int kMaxParts = 3;

bool allDigits(QStringView t)
{
    // Compares with '0' to '9' because QChar::isDigit also accepts the digits of other scripts. An
    // empty text passes, so callers test for emptiness themselves.
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString withoutBlanks(const QString &text)
{
    QString t = text;
    t.remove(u' ');
    return t;
}

// Whether `parts[i]` ends in its check digit: empty when the digit is right, else the
// message naming the whole reference as it would be with the right digit.
QString partCheck(const QStringList &parts, int i, const QString &label)
{
    const QString &part = parts.at(i);
    if (part.size() < 2)
        return QStringLiteral("%1: del sklica »%2« mora imeti vsaj dve številki, zadnja je kontrolna.")
            .arg(label, part);
    // For part 40002 the digits 4000 give 4 * 5 = 20; 20 mod 11 is 9, and 11 less 9 is 2, the last
    // digit.
    const int want = referenceCheckDigit(QStringView(part).left(part.size() - 1));
    if (part.back().unicode() - u'0' == want)
        return {};
    // Only this part is mended in the copy, so the message shows the reference as it was typed but
    // for one digit. Tax number parts given in front are not in it.
    QStringList right = parts;
    right[i] = part.left(part.size() - 1) + QChar(u'0' + want);
    return QStringLiteral("%1: kontrolna številka dela sklica »%2« se ne ujema: pravilen sklic je %3.|"
                          "Preverite, ali so vse številke prav prepisane.")
        .arg(label, part, right.join(u'-'));
}

// The parts of a reference; `given` parts come before them and are not checked here
// (the tax number in front of a settings row's reference end).
ReferenceCheck checkParts(const QString &model, const QString &kept, const QString &label, int given,
                          int givenLength)
{
    const auto refused = [&](const QString &message) { return ReferenceCheck{false, kept, message}; };
    // "SI" is not taken off here: the model has to come in the form checkModel keeps.
    const QString m = model.trimmed();
    if (m.size() != 2 || !allDigits(m))
        return refused(QStringLiteral("%1: model sklica »%2« ni pravilen: imeti mora dve številki (npr. 00, 12, 19).")
                           .arg(label, m));
    if (m == u"99") {
        if (!kept.isEmpty() || given > 0)
            return refused(QStringLiteral("%1: pri modelu 99 sklica ni; izbrišite sklic ali izberite drug model.")
                               .arg(label));
        return {true, kept, {}};
    }
    if (kept.isEmpty() && given == 0)
        return refused(QStringLiteral("%1: sklic ni vpisan (model %2).").arg(label, m));
    if (!allDigits(QString(kept).remove(u'-')))
        return refused(QStringLiteral("%1: sklic »%2« ima lahko le številke in vezaje.").arg(label, kept));
    // split keeps empty parts, so "1--2" and a hyphen at either end are refused by the test for
    // empty parts.
    const QStringList parts = kept.split(u'-');
    if (given + parts.size() > kMaxParts || std::any_of(parts.begin(), parts.end(), [](const QString &p) {
            return p.isEmpty();
        }))
        return refused(given > 0
                           ? QStringLiteral("%1: sklic »%2« ima lahko za davčno številko le še en ali dva dela, "
                                            "ločena z vezajem.")
                                 .arg(label, kept)
                           : QStringLiteral("%1: sklic »%2« ima lahko največ tri dele, ločene z vezaji.")
                                 .arg(label, kept));
    for (const QString &p : parts)
        if (p.size() > kMaxPartDigits)
            return refused(QStringLiteral("%1: del sklica »%2« je daljši od %3 številk.").arg(label, p).arg(kMaxPartDigits));
    // A tax number in front adds its eight digits and a hyphen: end 40002 makes 8 + 1 + 5 = 14
    // characters, and an end may have 13 at most.
    const int length = givenLength + (given > 0 ? 1 : 0) + int(kept.size());
    if (length > kMaxLength)
        return refused(given > 0 ? QStringLiteral("%1: sklic »%2« je skupaj z davčno številko daljši od %3 znakov.")
                                       .arg(label, kept)
                                       .arg(kMaxLength)
                                 : QStringLiteral("%1: sklic »%2« je daljši od %3 znakov.").arg(label, kept).arg(kMaxLength));

    if (m == u"12") {
        if (given > 0)
            return refused(QStringLiteral("%1: model 12 ima en sam del in ne more slediti davčni številki; "
                                          "uporabite model 19.")
                               .arg(label));
        if (parts.size() != 1)
            return refused(
                QStringLiteral("%1: sklic modela 12 (»%2«) je en sam del brez vezajev, zadnja številka je kontrolna.")
                    .arg(label, kept));
        const QString message = partCheck(parts, 0, label);
        return message.isEmpty() ? ReferenceCheck{true, kept, {}} : refused(message);
    }
    if (m == u"19") {
        if (given + parts.size() < 2)
            return refused(QStringLiteral("%1: sklic modela 19 (»%2«) ima vsaj dva dela, ločena z vezajem "
                                          "(npr. 50223054-40002).")
                               .arg(label, kept));
        // P1 and P2 end in their check digits; P3 is free.
        for (int i = 0; i < parts.size() && given + i < 2; ++i) {
            // After a tax number, which stands as P1, the loop ends after one part, P2. Without it
            // the first two parts are checked.
            const QString message = partCheck(parts, i, label);
            if (!message.isEmpty())
                return refused(message);
        }
    }
    return {true, kept, {}};
}

} // namespace

int referenceCheckDigit(QStringView digits)
{
    int sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++weight)
        sum += (it->unicode() - u'0') * weight;
    // The result runs from 1 to 11: a remainder of 1 gives 10 and a remainder of 0 gives 11, and
    // neither is a single digit, so both become 0.
    const int check = 11 - sum % 11;
    return check >= 10 ? 0 : check;
}

QString withReferenceCheckDigit(const QString &digits)
{
    return digits + QChar(u'0' + referenceCheckDigit(digits));
}

ModelCheck checkModel(const QString &typed, const QString &label)
{
    QString m = typed.trimmed();
    m.remove(u' ');
    if (m.startsWith(QStringLiteral("SI"), Qt::CaseInsensitive))
        m = m.mid(2);
    // The typed text is tested, not what is left of it: a blank passes, while "SI" alone goes on
    // and is refused for its missing digits.
    if (typed.trimmed().isEmpty())
        return {true, QString(), QString()};
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (m.size() != 2 || !digit(m.at(0)) || !digit(m.at(1)))
        return {false, QString(),
                QStringLiteral("%1 »%2« ni pravilen: imeti mora dve številki, pred njima lahko SI (npr. 19 ali SI19).")
                    .arg(label, typed.trimmed())};
    return {true, m, QString()};
}

std::function<QString(QString &)> modelCheck(const QString &label)
{
    // The label is captured by value, as the returned function outlives this call. A refused value
    // is left as typed, so the clerk can mend it.
    return [label](QString &value) {
        const ModelCheck c = checkModel(value, label);
        if (c.valid)
            value = c.model;
        return c.message;
    };
}

ReferenceCheck checkReference(const QString &model, const QString &reference, const QString &label)
{
    return checkParts(model, withoutBlanks(reference), label, 0, 0);
}

ReferenceCheck checkReferenceAfterTaxNumber(const QString &model, const QString &end, const QString &label)
{
    const QString kept = withoutBlanks(end);
    // A blank has to leave here: checkParts would split it into one empty part and refuse it.
    if (kept.isEmpty())
        return {true, kept, {}};
    return checkParts(model, kept, label, 1, 8);
}

QString taxReference(const QString &taxNumber, const QString &end)
{
    // Nothing is checked here; an empty end leaves the tax number with a trailing hyphen.
    return taxNumberDigits(taxNumber) + u'-' + mz::rightTrimmed(end);
}

QString paymentText(const QString &account, const QString &model, const QString &reference)
{
    return mz::cutText(mz::rightTrimmed(account) + u' ' + mz::rightTrimmed(model) + u' ' + reference, 50);
}

} // namespace codelists
