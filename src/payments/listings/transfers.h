#pragma once
// The transfer lists a clerk sends with a collective transfer: the loan instalments
// withheld for a creditor over a period, and what a bank receives in a month for the
// workers' accounts. Each list carries a letterhead (the company, the heading with the
// month, the print date and page, the company's account, the recipient's account with
// the payment's reference, the recipient's name and address), numbered lines and the
// total after "Skupaj:".
//
// A one-recipient list prints its letterhead at the top of every page and the running
// total at every page's foot; an all-recipient list prints one section per recipient
// (letterhead, lines, its own total) and starts a new page after each.
//
// The bank lists take the bank stored on the slip, the one that got the money.

#include "data/listing/printing.h"
#include "data/listing/selection.h"
#include "platform/store/rows.h"

#include <QDate>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace payments::listings {

enum class TransferKind { Loans, Banks };

// The company's part of the letterhead: the company record `company` (PODJETJE's key),
// read once when a list starts.
struct CompanyHead {
    QString name;
    QString street;
    QString postCode;    // CFG:SIFRAPOSTA
    QString place;       // the post office's name
    QString account;     // CFG:RACUN1
};
CompanyHead readCompanyHead(mz::Store &store, qint16 company);

// The recipient's block of a letterhead; blank when its row is missing.
struct TransferRecipient {
    qint64 code = 0;
    QString name;
    QString street;
    QString place;
    QString account;
    QString model;
    QString reference;
};

struct TransferRow {
    int year = 0;
    int month = 0;
    qint32 worker = 0;
    QString workerName;   // blank when the slip or the worker is missing
    QString account;      // loans: the loan account; banks: the worker's account
    mz::Decimal amount;   // loans: the instalment; banks: the payout
    TransferRecipient recipient;
};

// The rows of a list in its order: the instalments (code "199") of the period by year,
// month and worker — of one creditor, or of all by year, month and creditor; the slips
// of the from-month by worker — of one bank, or of all by bank. `oneRecipient`: only
// the selection's recipient. Throws mz::StoreError.
class TransferReader {
public:
    TransferReader(mz::Store &store, TransferKind kind, const data::listing::Selection &selection, bool oneRecipient);
    std::optional<TransferRow> next();
    qint64 count();

    static mz::Where filter(TransferKind kind, const data::listing::Selection &selection, bool oneRecipient);

private:
    const TransferRecipient &recipient(qint64 code);
    QString workerName(qint32 id, QString *account);

    mz::Store &store_;
    TransferKind kind_;
    bool one_;
    mz::Where where_;
    std::optional<mz::Cursor> cursor_;   // the loan instalments
    std::optional<mz::Rows> slips_;      // or the slips' fields a bank list prints
    QHash<qint64, TransferRecipient> recipients_;
    // The name and account of every worker the listing's rows name, read in one
    // statement at the first row.
    struct Worker {
        QString name, account;
    };
    std::optional<QHash<qint32, Worker>> workers_;
};

std::vector<TransferRow> readTransfers(mz::Store &store, TransferKind kind, const data::listing::Selection &selection,
                                       bool oneRecipient);

// What every letterhead of a list shows besides the recipient.
struct TransferHead {
    CompanyHead company;
    data::listing::Selection selection;
    QDate printed;
    QDate valueDate;      // banks: the payout date of the from-month's run; none without a run
    bool wholePeriod = false;   // the heading names the whole period, not the from-month alone
};

// The postal code in five places, its first digit blank when it is 0.
QString postCodeText(const QString &code);

// Draws the 84 mm letterhead into a band.
void drawLetterhead(mz::report::Band &b, TransferKind kind, const TransferHead &head, const TransferRecipient &r,
                    bool allRecipients);

// The numbered lines of a list, and its total band.
void addTransferLines(mz::report::Layout<TransferRow> &layout, TransferKind kind);
void drawTransferTotal(mz::report::Band &b, TransferKind kind, const mz::Decimal &sum, bool allRecipients);

// R_Krediti_Za_Kreditorja, R_NakazilaZaBanko: one recipient. The letterhead names the
// company record `company`.
std::unique_ptr<data::listing::ListingReport> transferReport(TransferKind kind, const QString &databasePath,
                                                             const data::listing::Selection &selection, qint16 company,
                                                             QDate today = QDate::currentDate());

// R_Krediti_Za_Kreditorja_Vsi, R_NakazilaZaBankoVse: every recipient, one section each.
std::unique_ptr<data::listing::ListingReport> allTransfersReport(TransferKind kind, const QString &databasePath,
                                                                 const data::listing::Selection &selection, qint16 company,
                                                                 QDate today = QDate::currentDate());

} // namespace payments::listings
