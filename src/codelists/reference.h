#pragma once
// The check of a Slovenian payment reference ("SI19 50223054-40002"): the model, two
// digits, and the reference, up to three parts of digits (P1-P2-P3) joined by hyphens,
// at most 12 digits a part and 22 characters in all. The model says which parts end
// in a check digit:
//
//   00   P1-P2-P3             no check digit
//   12   (P1)K                one part, its last digit the check digit of the others
//   19   (P1)K-(P2)K-P3       P1 and P2 each end in their check digit, P3 (optional) free
//   99                        no reference at all
//
// A check digit is mod 11 of the part's other digits weighted 2, 3, 4 … from the right:
// 11 less the remainder, where 10 and 11 give 0. Other models are held to the general
// form only.

#include <QString>
#include <QStringView>

#include <functional>

namespace codelists {

struct ReferenceCheck {
    bool valid = true;
    QString reference;  // the reference as kept: blanks removed
    QString message;    // why it is not valid, naming the field by its label; empty when valid
};

struct ModelCheck {
    bool valid = true;
    QString model;      // the model as kept: its two digits
    QString message;    // why it is not valid, naming the field by its label; empty when valid
};

// A reference's model as the clerk types it: two digits, with the country's "SI" in
// front or not ("SI19" and "19" are both kept as "19"). A blank model passes blank.
ModelCheck checkModel(const QString &typed, const QString &label = QStringLiteral("Model sklica"));
// The longest model a clerk types: "SI 19".
constexpr int kTypedModelLength = 5;
// The check of a model field where it is typed: puts the value in its kept form and
// answers why it cannot be right ("" when it can).
std::function<QString(QString &)> modelCheck(const QString &label);

// The check digit of `digits` (digits only; an empty text gives 0).
int referenceCheckDigit(QStringView digits);
// `digits` with their check digit after them: "4000" gives "40002".
QString withReferenceCheckDigit(const QString &digits);

// The whole reference as a payment order carries it after the model. A blank reference
// passes with model 99 only.
ReferenceCheck checkReference(const QString &model, const QString &reference,
                              const QString &label = QStringLiteral("Sklic"));

// The reference's end as the settings rows and contributions keep it: the parts that
// follow the company's tax number (P2, or P2-P3, of "50223054-40002"). The tax number's
// place is counted in the lengths; its own check is the tax number's. A blank end passes:
// the field is simply not filled.
ReferenceCheck checkReferenceAfterTaxNumber(const QString &model, const QString &end,
                                            const QString &label = QStringLiteral("Sklic"));

// The reference of a levy: the company's tax number as digits, a hyphen and the end a
// settings row or contribution keeps ("SI50223054" and "40002" give "50223054-40002").
QString taxReference(const QString &taxNumber, const QString &end);

// The payment text the returns print and file: account, model and reference, each
// without its trailing blanks, cut to 50 characters.
QString paymentText(const QString &account, const QString &model, const QString &reference);

} // namespace codelists
