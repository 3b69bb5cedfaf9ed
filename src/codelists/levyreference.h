#pragma once
// How a levy kept in "Nastavitve virmanov" is paid, and how a return files it (the REK-1's
// income-tax advance on line 406R, a REK-2's tax and contributions on 205R, 221R and
// 222R): one rule for the order and the return, so that one levy is paid and filed with
// one reference.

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
    QString fields;   // "Model sklica in Sklic (ločen nalog)"
};
UpnReference upnReference(const VIRMANINASTAVITEV &virn, bool ownOrder);

// A levy as a return files it: the account, model and reference its order pays it with
// (`ownOrder` as the order is made), cut to 50 characters; or, when the settings row lacks
// any of them, no text and why, naming the fields to fill.
struct FiledTaxPayment {
    QString text;
    QString missing;
};
// Where the refusal sends the clerk: the return's line ("205R"), what the order pays as
// the sentence takes it ("akontacijo dohodnine") and the settings row as the window of
// "Nastavitve virmanov" shows it ("vrstica 2 (akontacija dohodnine)").
struct FiledLine {
    QString line, pays, row;
};
FiledTaxPayment filedPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber,
                             const FiledLine &where);

// The income-tax advance as the REK-1 files it on 406R (settings row 2).
FiledTaxPayment incomeTaxPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber);

} // namespace codelists
