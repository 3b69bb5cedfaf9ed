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

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace mz {

// The statement of a GroupReader, whatever the table.
class GroupStatement {
public:
    // The store must outlive the statement. Throws StoreError when it cannot be prepared.
    // `only` names the fields read; none: every field. `onward`: the rows from the
    // group's values on, as far as the group's fields but the last keep their values,
    // not the group's alone. Without `rowIds` every row's rowId() is 0: for a reader that
    // writes nothing back (a refusal still names what a field stores: markUnreadable).
    GroupStatement(Store &store, const KeyRef &key, int fields, const Where &also = {}, const QStringList &only = {},
                   bool onward = false, bool rowIds = true);
    ~GroupStatement();
    GroupStatement(const GroupStatement &) = delete;
    GroupStatement &operator=(const GroupStatement &) = delete;

    // The statement reset, for the group's values to be bound from 1 on.
    sqlite3_stmt *start();
    sqlite3_stmt *statement() const { return statement_; }
    // The next row (true), or the end of the group (false). Throws StoreError.
    bool step();
    // The statement reset (a reading left part-way).
    void stop();
    qint64 rowId() const;
    const QList<KeyComponent> &components() const { return components_; }
    // Whether only some fields are read, and the column of field `field` (0: not read).
    bool narrow() const { return !columnOf_.empty(); }
    int columnOf(int field) const { return columnOf_[size_t(field)]; }
    // The column of every field (0: not read), when only some are read.
    const std::vector<int> &columns() const { return columnOf_; }
    // The column of the group's `i`th field (an onward statement reads each; another
    // those it reads, else 0).
    int keyColumn(int i) const { return keyColumns_[size_t(i)]; }

private:
    Store &store_;
    QByteArray sql_;
    sqlite3_stmt *statement_ = nullptr; // lent by the store
    QString table_;
    QList<KeyComponent> components_; // the fields of the group
    std::vector<int> columnOf_;      // by field, when only some are read
    std::vector<int> keyColumns_;    // by group field
};

template <class R> class GroupReader {
public:
    // The groups of the first `fields` fields of `key`, a key of R's table (no fields:
    // one group); of each group only the rows that also pass `also` (a bound on the
    // key's next field lets SQLite pick them out of the key's index before reading a
    // row); of each row only the fields named in `only` (none: every field).
    GroupReader(Store &store, const KeyRef &key, int fields, const Where &also = {}, const QStringList &only = {})
        : statement_(store, key, fields, also, only),
          reads_(statement_.narrow() ? field::columnReads<R>(statement_.columns()) : std::vector<field::ColumnRead>()),
          store_(store),
          key_(key),
          also_(also),
          only_(only)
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

    // The same rows as read(), for groups asked mostly in the key's order, as a job going
    // through the slips of a run asks for their items: the reading goes on from the row
    // after the last group when that row begins the group asked (or the group is
    // empty and that row is the first after it) and the group's fields but the last
    // keep the last group's values (a run's slips are read on within the run), and
    // seeks only otherwise (always for a group of a text, a descending field or more
    // than four fields). Its statement stays open from one read to the next, until its
    // rows end or the reader goes: the caller writes nothing to R's table meanwhile but
    // rows already handed over, and none of the key's fields (SQLite reads on in the
    // key's index, which such a write leaves as it was). Throws StoreError.
    std::span<const R> readNext(const R &key)
    {
        if (!onward_) {
            onward_ =
                std::make_unique<GroupStatement>(store_, key_, int(statement_.components().size()), also_, only_, true);
            findOnwardFields();
            onwardRows_[0].resize(1);
            onwardRows_[1].resize(1);
        }
        std::array<qint64, kMostOnwardFields> asked;
        if (!onwardKey(key, asked))
            return read(key);
        sqlite3_stmt *st = onward_->statement();
        if (!ahead_ || aheadKey_ != asked) {
            st = onward_->start();
            bindGroup(key, st, onward_->components());
            stepAhead(st);
            if (!ahead_ || aheadKey_ != asked)
                return {};
        }
        // The group begins with the row read ahead, where it lies; each row after it is
        // read ahead into the other buffer and moved into the group only when it belongs
        // to it. A group of one row (a worker's row by his code) moves no row.
        std::vector<R> &group = onwardRows_[aheadBuffer_];
        aheadBuffer_ = 1 - aheadBuffer_;
        size_t count = 1;
        for (;;) {
            stepAhead(st);
            if (!ahead_ || aheadKey_ != asked)
                break;
            if (count == group.size())
                group.emplace_back();
            std::swap(group[count++], onwardRows_[aheadBuffer_].front());
        }
        return std::span<const R>(group.data(), count);
    }

    // Every row of the group handed to `f` (const R &) as it is read, none kept: for a
    // group too large to hold. `f` may write other tables, never this one (SQLite's
    // statement is open meanwhile). Returns the rows read. Throws StoreError and what
    // `f` throws.
    template <class F> qint64 each(const R &key, F &&f)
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
    static constexpr int kMostOnwardFields = 4;

    static void bindGroup(const R &key, sqlite3_stmt *st, const QList<KeyComponent> &fields)
    {
        key.forEachField([&](int j, const auto &m) {
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].field == j)
                    field::toColumn(m, st, i + 1);
        });
    }

    // The statement reset with the group's values of `key` bound.
    sqlite3_stmt *start(const R &key)
    {
        sqlite3_stmt *st = statement_.start();
        bindGroup(key, st, statement_.components());
        return st;
    }

    // Where the group's fields lie in a row, found once for every group asked: a wide
    // row's fields are not gone through for the few of its key.
    void findOnwardFields()
    {
        const QList<KeyComponent> &fields = onward_->components();
        onwardWhole_ = fields.size() <= kMostOnwardFields;
        onwardFields_.assign(size_t(std::min<qsizetype>(fields.size(), kMostOnwardFields)), OnwardField{});
        const R sample;
        const char *base = reinterpret_cast<const char *>(&sample);
        sample.forEachField([&](int j, const auto &m) {
            using T = std::decay_t<decltype(m)>;
            for (int i = 0; i < fields.size() && i < kMostOnwardFields; ++i)
                if (fields[i].field == j) {
                    if constexpr (std::is_integral_v<T>)
                        onwardFields_[size_t(i)] = {reinterpret_cast<const char *>(&m) - base,
                                                    [](const void *p) { return qint64(*static_cast<const T *>(p)); }};
                    else
                        onwardWhole_ = false;
                    onwardWhole_ = onwardWhole_ && !fields[i].descending;
                }
        });
    }

    // The group's values of `row` (whole numbers, ascending, a few): false when the key
    // is of another kind, read only by seeking.
    bool onwardKey(const R &row, std::array<qint64, kMostOnwardFields> &out) const
    {
        out.fill(0);
        if (!onwardWhole_)
            return false;
        const char *base = reinterpret_cast<const char *>(&row);
        for (size_t i = 0; i < onwardFields_.size(); ++i)
            if (onwardFields_[i].value)
                out[i] = onwardFields_[i].value(base + onwardFields_[i].offset);
        return true;
    }

    // The onward statement's next row read ahead (its group's values straight from the
    // statement), or none at its end.
    void stepAhead(sqlite3_stmt *st)
    {
        ahead_ = onward_->step();
        if (ahead_) {
            readRow(onwardRows_[aheadBuffer_].front(), st, *onward_);
            const QList<KeyComponent> &fields = onward_->components();
            for (int i = 0; i < fields.size(); ++i)
                aheadKey_[size_t(i)] = field::columnInt(st, onward_->keyColumn(i));
        }
    }

    void readRow(R &row, sqlite3_stmt *st) { readRow(row, st, statement_); }
    // An onward statement reads the fields in the same columns as the other.
    void readRow(R &row, sqlite3_stmt *st, const GroupStatement &from) const
    {
        row.rowId = from.rowId();
        if (!from.narrow())
            row.readColumns(st, 1);
        else
            readSomeColumns(row, reads_, st);
    }

    GroupStatement statement_;
    std::vector<field::ColumnRead> reads_; // of a narrow statement
    std::vector<R> rows_;                  // the buffers of the largest group so far
    size_t count_ = 0;

    // readNext(): the rows from a group on, made when first asked, and the row read
    // ahead of the last group and the group's own rows.
    Store &store_;
    KeyRef key_;
    Where also_;
    QStringList only_;
    std::unique_ptr<GroupStatement> onward_;
    struct OnwardField {
        std::ptrdiff_t offset = 0; // of the field's member in its row
        qint64 (*value)(const void *member) = nullptr;
    };
    std::vector<OnwardField> onwardFields_; // the group's fields, in the key's order
    bool onwardWhole_ = false;              // whole numbers, ascending, a few
    bool ahead_ = false;
    // Two buffers of rows, taking turns: the row read ahead lies first in one
    // (aheadBuffer_), the group handed over last in the other.
    std::vector<R> onwardRows_[2];
    int aheadBuffer_ = 0;
    std::array<qint64, kMostOnwardFields> aheadKey_{};
};

} // namespace mz
