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

#include "platform/store/record.h"
#include "platform/store/store.h"

#include <span>
#include <vector>

namespace mz {

// The statement of a GroupReader, whatever the table.
class GroupStatement {
public:
    // The store must outlive the statement. Throws StoreError when it cannot be prepared.
    GroupStatement(Store &store, const KeyRef &key, int fields, const Where &also = {});
    ~GroupStatement();
    GroupStatement(const GroupStatement &) = delete;
    GroupStatement &operator=(const GroupStatement &) = delete;

    // The statement reset, for the group's values to be bound from 1 on.
    sqlite3_stmt *start();
    // The next row (true), or the end of the group (false). Throws StoreError.
    bool step();
    qint64 rowId() const;
    const QList<KeyComponent> &components() const { return components_; }

private:
    sqlite3_stmt *statement_ = nullptr;
    QString table_;
    QList<KeyComponent> components_;   // the fields of the group
};

template <class R>
class GroupReader {
public:
    // The groups of the first `fields` fields of `key`, a key of R's table; of each group
    // only the rows that also pass `also` (a bound on the key's next field lets SQLite
    // pick them out of the key's index before reading a row).
    GroupReader(Store &store, const KeyRef &key, int fields, const Where &also = {})
        : statement_(store, key, fields, also)
    {
    }

    // Every row whose group fields equal those of `key`, in the key's order; valid
    // until the next read. Throws StoreError.
    std::span<const R> read(const R &key)
    {
        sqlite3_stmt *st = statement_.start();
        const QList<KeyComponent> &fields = statement_.components();
        key.forEachField([&](int j, const auto &m) {
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].field == j)
                    field::toColumn(m, st, i + 1);
        });
        count_ = 0;
        while (statement_.step()) {
            if (count_ == rows_.size())
                rows_.emplace_back();
            R &row = rows_[count_++];
            row.rowId = statement_.rowId();
            row.readColumns(st, 1);
        }
        return std::span<const R>(rows_.data(), count_);
    }

private:
    GroupStatement statement_;
    std::vector<R> rows_;   // the buffers of the largest group so far
    size_t count_ = 0;
};

} // namespace mz
