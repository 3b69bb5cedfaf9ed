#include "codelists/account.h"

#include <algorithm>

namespace codelists {

namespace {

constexpr int kSlovenianLength = 19;
constexpr int kMinIbanLength = 15; // the shortest IBAN of any country
constexpr int kMaxIbanLength = 34;

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return !s.isEmpty();
}

// The remainder of a number written in decimal digits, divided by 97.
int mod97(const QString &digits)
{
    int r = 0;
    for (QChar c : digits)
        r = (r * 10 + (c.unicode() - '0')) % 97;
    return r;
}

// The IBAN moved and its letters turned to numbers (A = 10 ... Z = 35); false for a
// character that is neither a digit nor a capital A to Z.
bool ibanDigits(const QString &iban, QString *out)
{
    const QString moved = iban.mid(4) + iban.left(4);
    out->clear();
    for (QChar c : moved) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            out->append(c);
        else if (u >= 'A' && u <= 'Z')
            out->append(QString::number(u - 'A' + 10));
        else
            return false;
    }
    return true;
}

AccountCheck bad(const QString &given, const QString &message) { return AccountCheck{false, given, message}; }

bool digitsOnly(const char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return n > 0;
}

// The national check of fifteen digits: the last two are 98 less the remainder of the
// first thirteen and "00". Thirteen digits and two noughts fit a 64-bit number: one
// division, where a digit at a time takes fifteen.
bool slovenianDigitsPass(const char *fifteen)
{
    qint64 thirteen = 0;
    for (int i = 0; i < 13; ++i)
        thirteen = thirteen * 10 + (fifteen[i] - '0');
    const int check = 98 - int(thirteen * 100 % 97);
    return check == (fifteen[13] - '0') * 10 + (fifteen[14] - '0');
}

// An account in plain letters, digits and blanks that passes every check, as
// checkAccount gives it back; false for anything else (checkAccount then says why).
// Orders check one or two accounts each, tens of thousands in a run: this path makes
// no string but the one it returns.
bool validPlainAccount(const QString &text, QString *account)
{
    char c[kMaxIbanLength + 1];
    int n = 0;
    for (QChar ch : text) {
        ushort u = ch.unicode();
        if (u == ' ')
            continue;
        if (u >= 'a' && u <= 'z')
            u = ushort(u - 'a' + 'A');
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == '-') || n == kMaxIbanLength)
            return false;
        c[n++] = char(u);
    }
    // The domestic form with its dash; a dash anywhere else is never valid.
    if (n == 16 && c[5] == '-') {
        if (!digitsOnly(c, 5) || !digitsOnly(c + 6, 10))
            return false;
        std::copy(c + 6, c + 16, c + 5);
        n = 15;
    }
    if (std::find(c, c + n, '-') != c + n)
        return false;
    if (digitsOnly(c, n)) {
        if (n != 15 || !slovenianDigitsPass(c))
            return false;
        *account = QLatin1String("SI56") + QLatin1String(c, n);
        return true;
    }
    if (n < 4 || c[0] < 'A' || c[1] < 'A' || c[2] > '9' || c[3] > '9')
        return false;
    if (c[0] == 'S' && c[1] == 'I') {
        // Fifteen digits passing the national check leave 1 by 97 (their last two are 98
        // less the remainder of the rest and "00"); moved behind "SI" (28 18) and two
        // check digits d, the IBAN leaves 42 + d by 97, which is 1 for d = 56 alone. The
        // IBAN's own test is then that its check digits are 56.
        if (n != kSlovenianLength || !digitsOnly(c + 4, 15) || c[2] != '5' || c[3] != '6' ||
            !slovenianDigitsPass(c + 4))
            return false;
        *account = QLatin1String(c, n);
        return true;
    }
    // The IBAN moved: its letters as two digits each (A = 10 ... Z = 35).
    int r = 0;
    for (int i = 0; i < n; ++i) {
        const char x = c[(i + 4) % n];
        r = x <= '9' ? (r * 10 + (x - '0')) % 97 : (r * 100 + (x - 'A' + 10)) % 97;
    }
    if (n < kMinIbanLength || r != 1)
        return false;
    *account = QLatin1String(c, n);
    return true;
}

// Why an account that validPlainAccount does not pass fails, or the account given back
// when it passes all the same: out of checkAccount, whose path for the valid accounts of
// a run of orders stays a few lines.
[[gnu::noinline, gnu::cold]] AccountCheck checkAccountWhole(const QString &text);

} // namespace

QString slovenianCheckDigits(const QString &thirteenDigits)
{
    const int check = 98 - mod97(thirteenDigits + QStringLiteral("00"));
    return QStringLiteral("%1").arg(check, 2, 10, QLatin1Char('0'));
}

QString paperForm(const QString &iban)
{
    QString out;
    for (int i = 0; i < iban.size(); i += 4) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += iban.mid(i, 4);
    }
    return out;
}

AccountCheck checkAccount(const QString &text)
{
    if (QString account; validPlainAccount(text, &account))
        return AccountCheck{true, account, {}};
    return checkAccountWhole(text);
}

namespace {

AccountCheck checkAccountWhole(const QString &text)
{
    const QString given = text.trimmed();
    if (given.isEmpty())
        return bad(text, QStringLiteral("Številka računa ni vpisana."));

    QString compact;
    for (QChar c : given)
        if (c != QLatin1Char(' '))
            compact.append(c.toUpper());

    // The domestic form: five digits, a dash and ten digits, or the fifteen digits.
    QString domestic = compact;
    if (domestic.size() == 16 && domestic[5] == QLatin1Char('-'))
        domestic.remove(5, 1);
    if (allDigits(domestic)) {
        if (domestic.size() != 15)
            return bad(text, QStringLiteral("Račun %1 nima 15 števk slovenskega računa niti oblike IBAN "
                                            "(SI56 in 15 števk).")
                                 .arg(given));
        if (slovenianCheckDigits(domestic.left(13)) != domestic.right(2))
            return bad(text,
                       QStringLiteral("Kontrolni števki računa %1 (zadnji dve števki) nista pravilni.").arg(given));
        return AccountCheck{true, QStringLiteral("SI56") + domestic, {}};
    }

    if (compact.size() < 4 || !compact[0].isLetter() || !compact[1].isLetter() || !compact[2].isDigit() ||
        !compact[3].isDigit())
        return bad(text, QStringLiteral("Račun %1 ni v obliki IBAN (na primer SI56 0201 0001 2345 641).").arg(given));
    QString digits;
    if (!ibanDigits(compact, &digits))
        return bad(text, QStringLiteral("Račun %1 vsebuje nedovoljene znake.").arg(given));

    if (compact.startsWith(QLatin1String("SI"))) {
        if (compact.size() != kSlovenianLength)
            return bad(text,
                       QStringLiteral("Slovenski račun IBAN ima 19 znakov, vpisani jih ima %1.").arg(compact.size()));
        const QString bban = compact.mid(4);
        if (!allDigits(bban))
            return bad(text, QStringLiteral("Za oznako SI in kontrolnima številkama mora imeti račun %1 "
                                            "15 števk.")
                                 .arg(given));
        if (mod97(digits) != 1)
            return bad(text, QStringLiteral("Kontrolni števki IBAN računa %1 nista pravilni.").arg(given));
        if (slovenianCheckDigits(bban.left(13)) != bban.right(2))
            return bad(text,
                       QStringLiteral("Kontrolni števki računa %1 (zadnji dve števki) nista pravilni.").arg(given));
        return AccountCheck{true, compact, {}};
    }

    if (compact.size() < kMinIbanLength || compact.size() > kMaxIbanLength)
        return bad(text,
                   QStringLiteral("Račun IBAN %1 ima napačno dolžino (%2 znakov).").arg(given).arg(compact.size()));
    if (mod97(digits) != 1)
        return bad(text, QStringLiteral("Kontrolni števki IBAN računa %1 nista pravilni.").arg(given));
    return AccountCheck{true, compact, {}};
}

} // namespace

QString orderAccount(const QString &account, int width)
{
    return orderAccount(checkAccount(account.size() > width ? account.left(width) : account), width);
}

QString orderAccount(const AccountCheck &checked, int width)
{
    // An invalid account's check gives the text back as given.
    return checked.account.left(width);
}

quint8 PREVERIBANCNIRACUN(const QString &value, QString &field, quint8 mode, QString *bic, const QString &form,
                          quint8 flag, int fieldWidth)
{
    Q_UNUSED(form);
    Q_UNUSED(flag);
    if (mode == RecipientAccount && bic)
        bic->clear();
    const AccountCheck c = checkAccount(value);
    if (!c.valid)
        return 0;
    field = fieldWidth > 0 ? c.account.left(fieldWidth) : c.account;
    return 1;
}

} // namespace codelists
