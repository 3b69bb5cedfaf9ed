/*
 * Decides whether a typed personal, tax or registration number can be right, from its text alone,
 * with no store and no state kept between calls. The checks run the same course: strip the blanks,
 * let an empty value pass, test length and digits, then test what the number's own structure
 * allows. That order matters, because the digit arithmetic reads fixed positions and relies on the
 * shape tests before it. A refusal carries the stripped value too, so the caller can show or keep
 * it either way.
 */
#include "codelists/identifiers.h"

#include <algorithm>

namespace codelists {

namespace {

QString withoutBlanks(const QString &text)
{
    QString t = text;
    t.remove(u' ');
    return t;
}

// Only ASCII 0 to 9 count, because digit() subtracts u'0' and would give nonsense for the digits
// of other scripts. The empty test is needed since std::all_of is true for an empty range.
bool allDigits(const QString &t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int digit(const QString &t, int i) { return t.at(i).unicode() - u'0'; }

IdentifierCheck refused(const QString &value, const QString &message) { return {false, value, message}; }

} // namespace

QDate birthDateFromEmso(const QString &emso, const QDate &today)
{
    const QString t = withoutBlanks(emso);
    if (t.size() != 13 || !allDigits(t))
        return QDate();
    // the year's last three digits: 975 for 1975, 005 for 2005; nobody is born later than today
    const int yyy = t.mid(4, 3).toInt();
    // A number below 900 lands in the 2000s, so 899 becomes 2899 and is turned away by the
    // comparison with today, not here.
    const int year = yyy >= 900 ? 1000 + yyy : 2000 + yyy;
    const QDate d(year, t.mid(2, 2).toInt(), t.left(2).toInt());
    return d.isValid() && d <= (today.isValid() ? today : QDate::currentDate()) ? d : QDate();
}

IdentifierCheck checkEmso(const QString &text, const QString &label, const QDate &today)
{
    const QString t = withoutBlanks(text);
    if (t.isEmpty())
        return {true, t, {}};
    if (t.size() != 13 || !allDigits(t))
        return refused(t, QStringLiteral("%1 »%2« ni pravilna: imeti mora 13 številk.").arg(label, t));
    // Comes before the check digit, so that a mistyped date gets the more precise message.
    if (!birthDateFromEmso(t, today).isValid())
        return refused(t, QStringLiteral("%1 »%2« ni pravilna: prvih sedem številk ni datum rojstva (DDMMLLL).")
                              .arg(label, t));
    static const int weights[12] = {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digit(t, i) * weights[i];
    const int rest = sum % 11;
    // A remainder of 1 would need the check digit 10, which no single digit can hold, so such a
    // number is refused.
    const int check = rest == 0 ? 0 : 11 - rest;
    if (check == 10 || check != digit(t, 12))
        return refused(t, QStringLiteral("%1 »%2« ni pravilna: kontrolna številka se ne ujema.|"
                                         "Preverite, ali so vse številke prav prepisane.")
                              .arg(label, t));
    return {true, t, {}};
}

IdentifierCheck checkTaxNumber(const QString &text, bool allowVatPrefix, const QString &label)
{
    QString t = withoutBlanks(text);
    if (t.isEmpty())
        return {true, t, {}};
    QString digits = t;
    if (allowVatPrefix && t.left(2).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0) {
        digits = t.mid(2);
        // "si50223054" is kept as "SI50223054", while the tests below work on the digits without
        // the prefix.
        t = QStringLiteral("SI") + digits;
    }
    if (digits.size() != 8 || !allDigits(digits))
        return refused(t, allowVatPrefix
                              ? QStringLiteral("%1 »%2« ni pravilna: imeti mora 8 številk (spredaj je lahko SI).")
                                    .arg(label, t)
                              : QStringLiteral("%1 »%2« ni pravilna: imeti mora 8 številk.").arg(label, t));
    if (digits.at(0) == u'0')
        return refused(t, QStringLiteral("%1 »%2« ni pravilna: ne more se začeti z 0.").arg(label, t));
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += digit(digits, i) * (8 - i);
    const int rest = sum % 11;
    // For 50223054 the sum is 40+0+12+10+12+0+10 = 84, the remainder 7 and the check digit 4, its
    // last digit. A remainder of 1 gives 10, which is written as 0 here, unlike in checkEmso; a
    // remainder of 0 gives 11 and is refused.
    int check = 11 - rest;
    if (check == 10)
        check = 0;
    if (check == 11 || check != digit(digits, 7))
        return refused(t, QStringLiteral("%1 »%2« ni pravilna: kontrolna številka se ne ujema.|"
                                         "Preverite, ali so vse številke prav prepisane.")
                              .arg(label, t));
    return {true, t, {}};
}

// Filters only: neither the length nor the check digit is tested, and a value without digits gives
// an empty text.
QString taxNumberDigits(const QString &stored)
{
    QString digits;
    for (QChar c : stored)
        if (c >= u'0' && c <= u'9' && digits.size() < 20)
            digits.append(c);
    return digits;
}

IdentifierCheck checkRegistrationNumber(const QString &text, const QString &label)
{
    const QString t = withoutBlanks(text);
    if (t.isEmpty())
        return {true, t, {}};
    if (!allDigits(t) || (t.size() != 7 && t.size() != 10))
        return refused(t, QStringLiteral("%1 »%2« ni pravilna: imeti mora 7 številk ali 10 z enoto (npr. 1234567000).")
                              .arg(label, t));
    return {true, t, {}};
}

} // namespace codelists
