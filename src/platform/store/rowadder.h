#pragma once
// Adding many rows of one table, each binding only the values that differ from the row
// added before it. SQLite keeps a statement's values from one row to the next, and the
// rows a job adds one after another mostly share their blank columns and key fields, so
// binding every column of a wide row again (an amount's conversion and a call each) is
// most of the writing. Anything amiss (an amount too wide for its field, a key taken) is
// handed to the store's own add, which says what in the clerk's words.
//
//   RowAdder<KARTONDELAVCA> adder(store);
//   for (...) { row.KODA = ...; adder.add(row); }

#include "platform/store/record.h"
#include "platform/store/store.h"

#include <type_traits>

namespace mz {

// The statement of a RowAdder, whatever the table.
class AddStatement {
public:
    // The store must outlive the statement.
    explicit AddStatement(Store &store) : store_(store) {}
    ~AddStatement();
    AddStatement(const AddStatement &) = delete;
    AddStatement &operator=(const AddStatement &) = delete;

    // The INSERT of every field of `table`, prepared when first asked; null when it cannot
    // be (the store's own add then writes every row).
    sqlite3_stmt *statement(const TableDef &table);
    // Runs the bound statement: the new row's id, or 0 when it wrote nothing.
    qint64 step();

private:
    Store &store_;
    QByteArray sql_;
    sqlite3_stmt *statement_ = nullptr; // lent by the store
    bool tried_ = false;
};

template <class R> class RowAdder {
public:
    explicit RowAdder(Store &store) : store_(store), statement_(store) {}

    // Adds `row`; its rowId names it afterwards. Fails as Store::add does.
    void add(R &row)
    {
        sqlite3_stmt *st = statement_.statement(row.def());
        if (!st) {
            store_.add(row);
            return;
        }
        bool fits = true;
        try {
            // Both are the same struct: a member of one lies at the same offset in the other.
            const char *base = reinterpret_cast<const char *>(&row);
            char *boundBase = reinterpret_cast<char *>(&bound_);
            row.forEachField([&](int j, const auto &m) {
                using T = std::decay_t<decltype(m)>;
                T &was = *reinterpret_cast<T *>(boundBase + (reinterpret_cast<const char *>(&m) - base));
                if (anyBound_ && m == was)
                    return;
                fits = field::toColumn(m, st, j + 1) && fits;
                was = m;
            });
        } catch (const DecimalOverflow &) {
            fits = false;
        }
        const qint64 rowId = fits ? statement_.step() : 0;
        if (rowId == 0) {
            // The values bound are no longer known to be bound_'s: all of them next time.
            anyBound_ = false;
            store_.add(row);
            return;
        }
        anyBound_ = true;
        row.rowId = rowId;
    }

private:
    Store &store_;
    AddStatement statement_;
    R bound_;               // the values bound to the statement now
    bool anyBound_ = false; // whether bound_ holds them
};

} // namespace mz
