#pragma once
// Where a payment goes: the recipient's name, address, account and reference as the
// row it is kept in holds them. A payment order and a transfer list's letterhead both
// read a recipient through these, one reader for each table that keeps recipients.

#include "data/tables.h"

#include <QString>

namespace payments {

struct RecipientAddress {
    QString name, street, place;
    QString account;
    int accountWidth = 35;     // what the row's account field holds: an account is cut to it
    QString model, reference;
    // The labels of the fields a clerk mends the model and reference in, as the row's
    // form names them.
    QString referenceFields;
};

// A contribution's recipient; its reference is that of an order of its own or of the
// order it shares with its group, as the contribution is paid (PRI:LOCENNALOG).
RecipientAddress recipientOf(const PRISPEVKI &pri);
// A settings row's recipient on the UPN form, with the reference of an order of its
// own or of one shared with the contributions.
RecipientAddress recipientOf(const VIRMANINASTAVITEV &virn, bool ownOrder);
// A settings row's recipient in its short address, with the row's model and reference
// (the disability quota's).
RecipientAddress shortAddressOf(const VIRMANINASTAVITEV &virn);
RecipientAddress recipientOf(const KRAJEVNESKUPNOSTI &krs);
RecipientAddress recipientOf(const OBCINA &obc);
RecipientAddress recipientOf(const BANKA &ban);
RecipientAddress recipientOf(const KREDITORJI &kre);
// A worker paid directly: the name and street without trailing blanks, the place as
// the postal code in its eight characters, a blank and the post office's name (`pos`,
// the worker's post), and the worker's model with no reference.
RecipientAddress recipientOf(const DELAVCI &del, const POSTA &pos);

} // namespace payments
