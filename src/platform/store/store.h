#pragma once
// The record store: one SQLite database per data folder, reached through one
// connection per thread. Tables come from their definitions (tabledef.h, record.h);
// on open, tables, columns and indexes that the definitions add are created and the
// stored rows are kept.
//
// Operations follow what the payroll does with its tables: fetch by a full key,
// position on a key and read forward or back, add, write back, delete, delete a range,
// count; a batch job is one transaction.

#include "platform/store/record.h"
#include "platform/store/where.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <stdexcept>

class QSqlQuery;
struct sqlite3_stmt;

namespace mz {

// Every failure of the store; what() is a message for the user, in Slovenian.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Adding or writing back a row whose unique key another row already has.
class DuplicateKeyError : public StoreError {
public:
    using StoreError::StoreError;
};
// Another user held the database longer than the busy time-out.
class StoreBusyError : public StoreError {
public:
    using StoreError::StoreError;
};

enum class Direction { Forward, Backward };

class Store;

// A table read beside each row in the same statement, as fetch() reads it by `key`: the
// key's fields hold the row's values of the fields paired with them in `on`, a key field
// no pair names is blank; of several rows holding them the first added; a row no row
// joins gets the joined buffer cleared (blank texts, zero numbers, row id 0). Only for
// pairs whose values pass unchanged from the row's field to the joined one (joinable()).
struct JoinedTable {
    const RecordBuffer *prototype = nullptr; // a buffer of the joined table
    const KeyDef *key = nullptr;
    QList<std::pair<int, int>> on; // (joined table's field, row's field)
};

// Reads rows in the order of a key (or in file order), in pages, so that a table of any
// size is read without holding it in memory. Rows written while reading are seen or not
// depending on where they fall relative to the cursor, as with any keyed read.
class Cursor {
public:
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    ~Cursor();
    // Reads the next row into `into`; false (buffer unchanged) at the end.
    bool next(RecordBuffer &into);
    // The next page read from the database holds up to `rows` rows (the pages after it
    // grow from there): for a reader that knows how many rows it wants first, read in
    // one statement. The rows already read ahead are handed out first.
    void setNextPageRows(int rows);
    // Hands over the next row (a buffer made like `like`) and, when the cursor reads
    // joined tables, each one's row for it into `joined[0..]`: rows of one page that
    // join the same row share its buffer. False at the end.
    bool take(const RecordBuffer &like, std::unique_ptr<RecordBuffer> &row,
              std::shared_ptr<const RecordBuffer> *joined = nullptr);

private:
    friend class Store;
    struct State;
    explicit Cursor(std::unique_ptr<State> s);
    std::unique_ptr<State> s_;
};

class Store {
public:
    // Opens (creating when missing) the database file. Throws StoreError.
    explicit Store(const QString &path, int busyTimeoutMs = 10000);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    QString path() const { return path_; }
    QSqlDatabase &database() { return db_; }

    // Creates what the definitions add: tables, columns (rows kept), indexes.
    void ensureSchema(const QList<const TableDef *> &tables);

    // Fetch by the full key from the buffer's key fields. A missing row leaves the
    // buffer cleared (blank texts, zero numbers) and returns false.
    bool fetch(const KeyRef &key, RecordBuffer &buf) { return fetch(key.def(), buf); }
    bool fetch(const KeyDef &key, RecordBuffer &buf);
    // The first row passing `where` in `key` order (or file order without a key).
    bool fetchFirst(RecordBuffer &buf, const Where &where, const KeyDef *key = nullptr,
                    Direction dir = Direction::Forward);
    bool fetchRow(RecordBuffer &buf, qint64 rowId);

    // Reading in key order. `from`: start at the buffer's key values (inclusive); rows
    // after them going forward, or at or before them going backward.
    Cursor read(const KeyRef &key, const Where &where = {}, Direction dir = Direction::Forward);
    Cursor readFrom(const KeyRef &key, const RecordBuffer &from, const Where &where = {},
                    Direction dir = Direction::Forward);
    Cursor read(const TableDef &table, const KeyDef &key, const Where &where, Direction dir,
                const RecordBuffer *from = nullptr, const QList<JoinedTable> &joins = {});
    Cursor readFileOrder(const TableDef &table, const Where &where = {});
    // Reading in key order with tables joined to each row (see JoinedTable); the rows
    // are handed over with Cursor::take().
    Cursor read(const KeyRef &key, const Where &where, const QList<JoinedTable> &joins);
    // Whether the statement can join `joined` to rows of `rows` as fetch() would find it:
    // each key field is paired once at most, and the row's value passes into it unchanged
    // (texts no longer than the key field holds, whole numbers its range holds, amounts
    // of the same places, dates to dates); pairs on other fields play no role.
    static bool joinable(const TableDef &rows, const TableDef &joined, const KeyDef &key,
                         const QList<std::pair<int, int>> &on);

    // Adds a row; the buffer's rowId names it afterwards. DuplicateKeyError on a unique key.
    void add(RecordBuffer &buf);
    // Writes back the row the buffer was read from. DuplicateKeyError on a unique key.
    void put(RecordBuffer &buf);
    // Deletes the row the buffer was read from.
    void remove(RecordBuffer &buf);
    // Deletes every row passing `where`; returns how many.
    qint64 removeWhere(const TableDef &table, const Where &where);
    qint64 count(const TableDef &table, const Where &where = {});

    // Transactions nest (inner ones are savepoints); prefer the Transaction guard.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    // Runs a statement the program wrote itself with bound values (for sums and the
    // like); throws StoreError.
    QSqlQuery exec(const QString &sql, const QVariantList &binds = {});
    // What the row `row` was read from holds in `field`, as text ("abc", "1.0e+20"): for
    // the message that names a value the field could not take (RecordBuffer::readable).
    // The text its reader kept when it marked the field, else the row read again by its id.
    QString storedText(const RecordBuffer &row, int field);

    // A statement of `sql` for a reader or adder of its own (GroupStatement, AddStatement,
    // Rows) to use until it gives it back: one given back before, else one prepared now.
    // A job's readers so find their statements prepared by the job before on the same
    // store, for the store's life; two readers of one SQL at once get two statements.
    // Throws StoreError when it cannot be prepared.
    sqlite3_stmt *lend(const QByteArray &sql);
    // Takes back a statement lent for `sql` (reset, its values cleared); null is nothing.
    void giveBack(const QByteArray &sql, sqlite3_stmt *st);

private:
    friend class Cursor;
    friend struct Cursor::State;
    QSqlQuery &prepared(const QString &sql);
    bool readOne(sqlite3_stmt *st, RecordBuffer &buf, const TableDef &t);
    sqlite3_stmt *rowStatement(const QString &sql);
    [[noreturn]] void failRow(int rc, const QString &what, const TableDef &t) const;
    [[noreturn]] void fail(const QSqlQuery &q, const QString &what, const TableDef *table = nullptr) const;
    QString columnList(const TableDef &t) const;

    QString path_;
    QString connectionName_;
    QSqlDatabase db_;
    int depth_ = 0;
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

// One transaction (or savepoint, when nested) that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Store &s) : s_(s) { s_.begin(); }
    ~Transaction()
    {
        if (!done_)
            try {
                s_.rollback();
            } catch (...) {
            }
    }
    void commit()
    {
        s_.commit();
        done_ = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Store &s_;
    bool done_ = false;
};

} // namespace mz
