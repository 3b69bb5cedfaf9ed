#pragma once
// How a levy kept in "Nastavitve virmanov" is paid, and how the REK-1 files the income-tax
// advance it pays (line 406R): one rule for the order and the return, so that one levy is
// paid and filed with one reference.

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

// The income-tax advance as the REK-1 files it on 406R: the account, model and reference
// its order pays it with (`ownOrder` as the order is made), cut to 50 characters; or, when
// the settings row lacks any of them, no text and why, naming the fields to fill.
struct FiledTaxPayment {
    QString text;
    QString missing;
};
FiledTaxPayment incomeTaxPayment(const VIRMANINASTAVITEV &virn, bool ownOrder, const QString &taxNumber);

} // namespace codelists
