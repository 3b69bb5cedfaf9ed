#pragma once
// Where a payment goes: the recipient's name, address, account and reference as the
// row it is kept in holds them. A payment order and a transfer list's letterhead both
// read a recipient through these, one reader for each table that keeps recipients.

#include "codelists/recipient.h"
#include "data/tables.h"

#include <QString>

namespace payments {

// A levy's recipient (a contribution's, a settings row's) is read as the returns read it.
using codelists::RecipientAddress;
using codelists::recipientOf;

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
// The worker's name and street as his orders give them.
QString workerName(const DELAVCI &del);
QString workerStreet(const DELAVCI &del);

} // namespace payments
