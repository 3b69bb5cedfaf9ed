#pragma once
// The run totals by recipient over a period: union dues by union ("190"), loan
// instalments by creditor ("199"), net pay by bank ("900"), self-contributions by local
// community ("192") and by municipality ("191"). Each reads the per-code run totals and
// names the recipient from its own table; a total whose recipient has no row is listed
// with an empty name.

#include "data/listing/printing.h"
#include "data/listing/selection.h"
#include "payments/listings/transfers.h"

#include <QHash>

#include <memory>
#include <optional>

namespace payments::listings {

struct TotalsListing {
    QString browse;
    QString report;
    QString payCode;
    QString table;          // the recipient table
    QString codeField;      // its code field
    QString prefix;         // its buffer's prefix, for the list's join
    QString nameHeading;    // "Sindikat"
    int nameLength = 30;    // characters of the name
    QString caption;        // the window's caption
    QString job;            // the print job's name
    QString title;          // the report's title
    QString progressText;
    QString closeText;
    std::optional<TransferKind> transfers;   // F8: the transfer lists of every recipient
};

const QList<TotalsListing> &totalsListings();
const TotalsListing *findTotalsListing(const QString &browse);

mz::Where totalsFilter(const TotalsListing &listing, const data::listing::Selection &selection);

struct TotalRow {
    int year = 0;
    int month = 0;
    QString code;
    qint64 recipient = 0;
    QString name;           // blank when the recipient has no row
    mz::Decimal amount;
    QString account;        // creditors: account, model and reference
    QString model;
    QString reference;
};

// The selected totals by year, month, code and recipient code. Throws mz::StoreError.
class TotalsReader {
public:
    TotalsReader(mz::Store &store, const TotalsListing &listing, const data::listing::Selection &selection);
    std::optional<TotalRow> next();
    qint64 count();

private:
    mz::Store &store_;
    const TotalsListing listing_;
    mz::Where where_;
    std::optional<mz::Cursor> cursor_;
    QHash<qint64, QStringList> recipients_;
};

std::vector<TotalRow> readTotals(mz::Store &store, const TotalsListing &listing,
                                 const data::listing::Selection &selection);

std::unique_ptr<data::listing::ListingReport> totalsReport(const TotalsListing &listing, const QString &databasePath,
                                                           const data::listing::Selection &selection);

} // namespace payments::listings
