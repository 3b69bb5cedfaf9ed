#pragma once
// Reading many small groups of rows one group after another (each pay slip's items, a
// slip at a time): the rows whose leading key fields hold the values of a key buffer,
// in the key's order, through one statement prepared once. A Cursor builds and
// prepares its statements per group, which for groups of a few rows is most of the
// work. A group is read whole before the caller sees it, so the caller may write
// between groups (and while going through one) as it likes.
//
//   mz::GroupReader<POSTAVKELISTA> items(store, POSTAVKELISTA::KEY_LETOMESEC, 3);
//   POSTAVKELISTA key;
//   key.LETO = 2012; key.MESEC = 6; key.ID = worker;
//   for (const POSTAVKELISTA &item : items.read(key)) ...
//
// A job that needs a few fields of a wide table names them: only those are read (the
// others keep their blank values), which for a worker's row is a tenth of the work.
//
//   mz::GroupReader<DELAVCI> workers(store, DELAVCI::KEY_SIFRA, 1, {}, {"IME", "DAVCNA"});

#include "platform/store/record.h"
#include "platform/store/store.h"

#include <QStringList>

#include <span>
#include <utility>
#include <vector>

namespace mz {

// The statement of a GroupReader, whatever the table.
class GroupStatement {
public:
    // The store must outlive the statement. Throws StoreError when it cannot be prepared.
    // `only` names the fields read; none: every field.
    GroupStatement(Store &store, const KeyRef &key, int fields, const Where &also = {},
                   const QStringList &only = {});
    ~GroupStatement();
    GroupStatement(const GroupStatement &) = delete;
    GroupStatement &operator=(const GroupStatement &) = delete;

    // The statement reset, for the group's values to be bound from 1 on.
    sqlite3_stmt *start();
    // The next row (true), or the end of the group (false). Throws StoreError.
    bool step();
    // The statement reset (a reading left part-way).
    void stop();
    qint64 rowId() const;
    const QList<KeyComponent> &components() const { return components_; }
    // Whether only some fields are read, and the column of field `field` (0: not read).
    bool narrow() const { return !columnOf_.empty(); }
    int columnOf(int field) const { return columnOf_[size_t(field)]; }

private:
    sqlite3_stmt *statement_ = nullptr;
    QString table_;
    QList<KeyComponent> components_;   // the fields of the group
    std::vector<int> columnOf_;          // by field, when only some are read
};

template <class R>
class GroupReader {
public:
    // The groups of the first `fields` fields of `key`, a key of R's table (no fields:
    // one group); of each group only the rows that also pass `also` (a bound on the
    // key's next field lets SQLite pick them out of the key's index before reading a
    // row); of each row only the fields named in `only` (none: every field).
    GroupReader(Store &store, const KeyRef &key, int fields, const Where &also = {}, const QStringList &only = {})
        : statement_(store, key, fields, also, only)
    {
    }

    // Every row whose group fields equal those of `key`, in the key's order; valid
    // until the next read. Throws StoreError.
    std::span<const R> read(const R &key)
    {
        sqlite3_stmt *st = start(key);
        count_ = 0;
        while (statement_.step()) {
            if (count_ == rows_.size())
                rows_.emplace_back();
            readRow(rows_[count_++], st);
        }
        return std::span<const R>(rows_.data(), count_);
    }

    // Every row of the group handed to `f` (const R &) as it is read, none kept: for a
    // group too large to hold. `f` may write other tables, never this one (SQLite's
    // statement is open meanwhile). Returns the rows read. Throws StoreError and what
    // `f` throws.
    template <class F>
    qint64 each(const R &key, F &&f)
    {
        struct Stop {
            GroupStatement &s;
            ~Stop() { s.stop(); }
        } stop{statement_};
        sqlite3_stmt *st = start(key);
        R row;
        qint64 n = 0;
        while (statement_.step()) {
            readRow(row, st);
            f(std::as_const(row));
            ++n;
        }
        return n;
    }

private:
    // The statement reset with the group's values of `key` bound.
    sqlite3_stmt *start(const R &key)
    {
        sqlite3_stmt *st = statement_.start();
        const QList<KeyComponent> &fields = statement_.components();
        key.forEachField([&](int j, const auto &m) {
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].field == j)
                    field::toColumn(m, st, i + 1);
        });
        return st;
    }

    void readRow(R &row, sqlite3_stmt *st)
    {
        row.rowId = statement_.rowId();
        if (!statement_.narrow()) {
            row.readColumns(st, 1);
            return;
        }
        row.forEachField([&](int j, auto &m) {
            if (const int column = statement_.columnOf(j))
                field::fromColumn(m, st, column);
        });
    }

    GroupStatement statement_;
    std::vector<R> rows_;   // the buffers of the largest group so far
    size_t count_ = 0;
};

} // namespace mz
