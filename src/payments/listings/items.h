#pragma once
// The item listings: the single pay-slip items of one deduction over a period — the
// union dues for one union, the self-contributions for one local community or one
// municipality, and every loan instalment with its creditor. An item's recipient is the
// one the worker's record names now, so a worker who changed union is listed under the
// new one for every month; an item whose slip or worker is missing has no recipient
// (code 0) and no worker name.

#include "data/listing/printing.h"
#include "data/listing/selection.h"
#include "data/tables.h"
#include "platform/store/rows.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

namespace payments::listings {

// Where an item listing finds its recipient: the table, its code and name fields and
// the worker's field that names it.
struct RecipientTable {
    QString table;       // "SINDIKAT"
    QString codeField;   // "SIFRA"
    QString nameField;   // "NAZIV"
    QString workerField; // DELAVCI's field: "SIFRASINDIKATA"
};

struct ItemListing {
    QString browse;                          // the window's procedure name
    QString report;                          // the report's procedure name
    QString payCode;                         // "190", "192", "191", "199"
    std::optional<RecipientTable> recipient; // none: the loans, every creditor
    QString caption;                         // the window's caption
    QString title;                           // the title line of the printed page
    QString job;                             // the print job's name and the previewer's title
    QString progressText;                    // the text of the progress window
    QString prompt;                          // the recipient code's prompt
    QString lookup;                          // the recipient's code list
};

// Union dues, local community, municipality, loans.
const QList<ItemListing> &itemListings();
const ItemListing *findItemListing(const QString &browse);

// The items a listing selects: its pay code, the period and, in a recipient listing,
// the recipient. Every value is bound.
mz::Where itemFilter(const ItemListing &listing, const data::listing::Selection &selection);
// The same without the recipient, which a reader that joins the rows itself tests.
mz::Where itemPeriodFilter(const ItemListing &listing, const data::listing::Selection &selection);

struct ItemRow {
    int year = 0;
    int month = 0;
    qint32 worker = 0;
    QString workerName; // blank when the slip or the worker is missing
    QString loanAccount;
    mz::Decimal amount;
    QString creditor;      // loans: the creditor's name
    QString recipientName; // recipient listings: the recipient's whole name
};

// Reads the selected items in the order of year, month and worker, with the rows
// joined to them. Throws mz::StoreError.
class ItemReader {
public:
    ItemReader(mz::Store &store, const ItemListing &listing, const data::listing::Selection &selection);
    std::optional<ItemRow> next();

private:
    // The recipient's name; nothing when the code names no row.
    std::optional<QString> recipientName(qint64 code);
    QString creditorName(qint16 id);

    mz::Store &store_;
    const ItemListing listing_;
    QString sql_;        // the items with their workers, in the period's order
    QVariantList binds_; // its values
    std::optional<mz::Rows> rows_;
    QHash<qint64, std::optional<QString>> recipients_;
    qint32 recipient_ = 0;
    QHash<qint16, QString> creditors_;
};

std::vector<ItemRow> readItems(mz::Store &store, const ItemListing &listing, const data::listing::Selection &selection);

// R_P020_ZaSindikat, R_P020_ZaKS, R_P020_ZaObcino, R_Krediti_Za_Placo over the
// database at `databasePath`, for a copy of the selection.
std::unique_ptr<data::listing::ListingReport> itemReport(const ItemListing &listing, const QString &databasePath,
                                                         const data::listing::Selection &selection);

} // namespace payments::listings
