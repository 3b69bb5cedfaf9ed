#pragma once
// The rows of a statement the program wrote itself (a few columns of many rows, a
// sum), read straight from SQLite. Store::exec's QSqlQuery makes a QVariant of every
// value of every row, which for a narrow read of many rows is most of the work.
//
//   mz::Rows rows(store, "SELECT \"ID\", \"BOD\" FROM \"LISTA\" WHERE \"LETO\" = ?", {2012});
//   while (rows.next()) sum += rows.amount(1);

#include "platform/core/decimal.h"
#include "platform/store/store.h"

#include <QByteArrayView>
#include <QString>
#include <QVariantList>

struct sqlite3_stmt;

namespace mz {

class Rows {
public:
    // Takes the statement (prepared, or as the store keeps it from rows before) and binds
    // the values from 1 on. The store must outlive the rows. Throws StoreError.
    Rows(Store &store, const QString &sql, const QVariantList &binds = {});
    ~Rows();
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;

    // The next row (true) or the end (false). Throws StoreError (StoreBusyError).
    bool next();
    // The statement from its start again, with these values.
    void restart(const QVariantList &binds);

    // A column of the current row: a whole number (0 for NULL), an amount stored as
    // whole units of `places` decimals, a text.
    qint64 integer(int column) const;
    // The same, false when the column holds no whole number (field::columnWhole): a text,
    // a fraction or a number beyond 64 bits, which integer() gives as 0 or saturated.
    bool whole(int column, qint64 &value) const;
    Decimal amount(int column, int places = 2) const { return Decimal::fromUnits(integer(column), places); }
    QString text(int column) const;
    // A text column's UTF-8 bytes as stored, valid until the rows move on (a short code
    // of many rows read without making a QString of each).
    QByteArrayView utf8(int column) const;

private:
    void bind(const QVariantList &binds);

    Store &store_;
    QByteArray sql_;
    sqlite3_stmt *statement_ = nullptr; // lent by the store
};

} // namespace mz
