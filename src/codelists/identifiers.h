#pragma once
// The checks of a person's and a company's identifiers, as they are typed into the
// worker and company forms. Each answers the value in its kept form and, when the value
// cannot be right, a message for the clerk naming the field by `label`.
//
//   EMŠO              13 digits: the birth date (DDMMYYY, 9xx for the 1900s, 0xx for
//                     the 2000s, not after today), the register, a serial number and a check digit
//                     (mod 11, weights 7 6 5 4 3 2 7 6 5 4 3 2).
//   tax number        8 digits, the last a check digit (mod 11, weights 8 7 6 5 4 3 2);
//                     the company may write "SI" in front (its VAT form), kept as typed.
//   registration nr.  7 digits, or 10 with the unit's three.
// A blank value passes: the field is simply not filled yet.

#include <QDate>
#include <QString>

namespace codelists {

struct IdentifierCheck {
    bool valid = true;
    QString value;      // the value as kept: blanks removed, "si" as "SI"
    QString message;    // why it is not valid; empty when valid
};

// `today` the day no birth date may follow (null: the system's date, asked each call; a
// check of many asks it once and hands it in).
IdentifierCheck checkEmso(const QString &text, const QString &label = QStringLiteral("EMŠO"),
                          const QDate &today = QDate());
// The birth date an EMŠO carries; invalid when it carries none.
QDate birthDateFromEmso(const QString &emso, const QDate &today = QDate());

IdentifierCheck checkTaxNumber(const QString &text, bool allowVatPrefix,
                               const QString &label = QStringLiteral("Davčna številka"));
// The digits of a tax number as stored ("SI50223054" gives "50223054"), in their order
// and at most 20: the form references and returns carry it in.
QString taxNumberDigits(const QString &stored);

IdentifierCheck checkRegistrationNumber(const QString &text,
                                        const QString &label = QStringLiteral("Matična številka"));

} // namespace codelists
