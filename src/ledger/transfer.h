#pragma once
// The transfer of the prepared posting amounts as one journal voucher into the general
// ledger's tables TEMELNICA (the header) and TEMELNICAPOSTAVKA (its lines), which the
// ledger program takes as entries not yet posted. Header, lines, numbers and the
// record of the transfer (PLACAKNJIZENJEPRENOS) in one transaction.

#include "data/period.h"

#include "platform/core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace mz {
class JobControl;
class Store;
} // namespace mz

namespace ledger {

struct TransferInput {
    data::Period period; // the period the clerk means: the one last prepared
    QDate postingDate;   // "Datum knjiženja"
    QDate receiptDate;   // "Datum prejema dokumenta"
    QDate documentDate;  // "Datum dokumenta"
    QString symbol;      // "Šifra simbola", 5 characters
    QString description; // "Opis temelnice", 20 characters
    QString mark;        // "Oznaka dokumenta", 25 characters
    QString user;
    QDateTime when;                        // today and now
    qint32 repeating = 0;                  // the voucher already written from this preparation that the
                                           // clerk agreed to write again; 0 for the first transfer
    std::optional<mz::Decimal> difference; // debit less credit as the clerk saw and accepted
                                           // them; a voucher that differs otherwise now is
                                           // not written (unset: not compared)
};

// Why the transfer of `period` cannot go ahead ("" when it can): nothing prepared yet,
// or another period prepared last (named). Throws mz::StoreError.
QString transferRefusal(mz::Store &store, data::Period period);

// The voucher's sums as the transfer would write its lines (every posting line of every
// type, a split line by its rows by cost place) and, when they differ, the codes of the
// last preparation that no posting line took.
struct VoucherBalance {
    mz::Decimal debit, credit;
    QStringList untaken;
    QStringList splitApart; // split lines whose rows do not add up to the line's amount

    mz::Decimal difference() const { return debit - credit; }
    bool balanced() const { return difference().isZero(); }
};
VoucherBalance voucherBalance(mz::Store &store);
// The question before a voucher whose debit and credit differ is written ("|" a line
// break).
QString unbalancedQuestion(const VoucherBalance &balance);

// The voucher already written from the last preparation; 0 when none.
qint32 voucherOfLastPreparation(mz::Store &store);
// The question before the same preparation is transferred again.
QString repeatQuestion(qint32 voucher);

struct TransferResult {
    enum Outcome {
        Written,
        Refused, // nothing written: `refusal` says why
    } outcome = Written;
    qint32 voucher = 0; // TEM:TEMELNICA
    int lines = 0;      // voucher lines written
    QString refusal;
};

// Writes the voucher: a line per posting line (per split row of a split line) whose
// amounts are not both 0, the header with the sums of those lines, and the record. The
// window's checks are made again inside the transaction, so a preparation or a transfer
// by another user since then refuses it with nothing written. Run it with mz::runJob
// (one transaction). Throws mz::StoreError.
TransferResult writeVoucher(mz::Store &store, mz::JobControl &control, const TransferInput &in);

QString transferDoneText();

} // namespace ledger
