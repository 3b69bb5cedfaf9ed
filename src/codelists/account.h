#pragma once
// The bank-account check of the payment orders and of the code-list forms.
//
// An account is valid in IBAN form: two letters of the country, two check digits and
// the account (ISO 13616), the whole passing the ISO 7064 mod 97-10 test. A Slovenian
// account has 19 characters, "SI56" and fifteen digits whose last two are the national
// check digits of the first thirteen (mod 97-10 as well). The account may be typed in
// groups of four, in lower case, or as the fifteen digits of the domestic form
// ("02010-0012345641"); a valid account is given back in the IBAN's electronic form,
// upper case and without blanks ("SI56020100012345641").

#include <QString>

namespace codelists {

struct AccountCheck {
    bool valid = false;
    QString account;    // the valid account in electronic form; else the text as given
    QString message;    // why it is not valid, for the user (Slovenian); empty when valid
};

AccountCheck checkAccount(const QString &text);

// The account as a payment order carries it, from a recipient's field `width`
// characters wide: the electronic form of a valid account, else the field's text as it
// stands (such an order is refused for its account). What an order pays to and what a
// return files as paid to are this one text.
QString orderAccount(const QString &account, int width = 35);
// The same from `checked`, the check of the field's text cut to `width`, for a caller
// that keeps the answers of its checks (a run of many orders to few accounts).
QString orderAccount(const AccountCheck &checked, int width);

// The two national check digits of the first thirteen digits of a Slovenian account.
QString slovenianCheckDigits(const QString &thirteenDigits);
// The account in the paper form, in groups of four ("SI56 0201 0001 2345 641").
QString paperForm(const QString &iban);

// Modes of PREVERIBANCNIRACUN.
enum AccountMode : quint8 { PayerAccount = 0, RecipientAccount = 2 };

// The check as the payment orders call it: `field` receives the account in the form
// the order is to carry (rewritten only when valid, cut to `fieldWidth` characters when
// given); in mode 2 `bic` receives the BIC of the account's bank, which this program
// does not keep, so it is left blank. Returns 1 for a valid account, else 0.
quint8 PREVERIBANCNIRACUN(const QString &value, QString &field, quint8 mode, QString *bic = nullptr,
                          const QString &form = QStringLiteral("IBAN"), quint8 flag = 0, int fieldWidth = 0);

} // namespace codelists
