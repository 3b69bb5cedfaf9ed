#pragma once
// How a levy is paid, and how a return files it (the REK-1's income-tax advance on line
// 406R and contributions on 501R-606R, a REK-2's tax and contributions on 205R, 221R and
// 222R): one rule for the order and the return, so that one levy is paid and filed with
// one account and one reference.

#include "data/tables.h"

#include <QString>

namespace codelists {

// A reference kept after the company's tax number, as the order carries it: the tax
// number, "-" and the reference ("50223054-40002"); once only, when the reference
// already begins with it; blank when the reference is.
QString afterTaxNumber(const QString &taxNumber, const QString &reference);

// The model an order carries with its reference: the given one, else "99" when there is
// no reference and "00" (no check digit) when there is.
QString orderModel(const QString &model, const QString &reference);

// What a settings row's levy is paid with on its UPN order: the row's model and the end
// of an order of its own or of one shared with other levies, and how the row's form
// names the two fields.
struct UpnReference {
    QString model, end;
    QString fields; // "Model sklica in Sklic (ločen nalog)"
};
UpnReference upnReference(const VIRMANINASTAVITEV &virn, bool ownOrder);

// A levy's order as the row the clerk fills gives it: the recipient's name (no order is
// made without it), the account (as the row's field holds it), the model and the
// reference's end (what follows the company's tax number), and where the clerk fills
// them: the row, as a sentence places it ("v Šifranti › Plače › Nastavitve virmanov,
// vrstica 2 (akontacija dohodnine), zavihek »Nalog UPN«"), and the labels of its fields.
struct LevyOrder {
    QString name;
    QString nameField = QStringLiteral("»Prejemnik«");
    QString account;
    int accountWidth = 35;
    QString model, end;
    QString place;
    QString accountField = QStringLiteral("»Račun (IBAN)«");
    QString modelField = QStringLiteral("»Model sklica«");
    QString endField;
};
// The order of a settings row's levy, on an order of its own or on a shared one.
LevyOrder levyOrderOf(const VIRMANINASTAVITEV &virn, bool ownOrder);

// A levy as a return files it: the account, model and reference its order carries
// (codelists::orderAccount, the company's tax number before the reference), cut to 50
// characters; or, when no order can carry them (the recipient's name, an account or
// reference missing, or one not valid), no text and why, naming the fields to fill.
struct FiledTaxPayment {
    QString text;
    QString missing;
};
// Where the refusal sends the clerk: the return's line ("205R") and what the order pays
// as the sentence takes it ("akontacijo dohodnine").
struct FiledLine {
    QString line, pays;
};
FiledTaxPayment filedPayment(const LevyOrder &order, const QString &taxNumber, const FiledLine &where);
// A settings row's levy (`row` as the refusal names it: "vrstica 2 (akontacija dohodnine)").
FiledTaxPayment filedPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber,
                             const FiledLine &where, const QString &row);

// The income-tax advance as the REK-1 files it on 406R (settings row 2).
FiledTaxPayment incomeTaxPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber);

} // namespace codelists
