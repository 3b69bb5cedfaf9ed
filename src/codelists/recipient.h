#pragma once
// Where a payment goes: the recipient's name, address, account and reference as the
// row it is kept in holds them, and the readers of the rows that keep a levy's
// recipient (a contribution, a settings row of the payment orders). The month's orders
// and the returns that file what those orders pay read a levy's recipient through these.

#include "data/tables.h"

#include <QString>

namespace codelists {

struct RecipientAddress {
    QString name, street, place;
    QString account;
    int accountWidth = 35; // what the row's account field holds: an account is cut to it
    QString model, reference;
    // The labels of the fields a clerk mends the model and reference in, as the row's
    // form names them.
    QString referenceFields;
    // The same of the name, street and place: "»Prejemnik«, »Ulica« in »Kraj« (zavihek
    // »Plačilo«)".
    QString addressFields;
};

// The labels of a row's name, street and place fields, with its form's tab when it has
// more than one.
QString addressFieldsText(const QString &name, const QString &street, const QString &place, const QString &tab = {});

// A contribution's recipient; its reference is that of an order of its own or of the
// order it shares with its group, as the contribution is paid (PRI:LOCENNALOG).
RecipientAddress recipientOf(const PRISPEVKI &pri);
// A settings row's recipient on the UPN form, with the reference of an order of its
// own or of one shared with the contributions.
RecipientAddress recipientOf(const VIRMANINASTAVITEV &virn, bool ownOrder);

} // namespace codelists
