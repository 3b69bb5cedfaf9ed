#pragma once
// Adding many rows of one table, each binding only the values that differ from the row
// added before it. SQLite keeps a statement's values from one row to the next, and the
// rows a job adds one after another mostly share their blank columns and key fields, so
// binding every column of a wide row again (an amount's conversion and a call each) is
// most of the writing. A text is bound from the adder's own UTF-8 of it, which SQLite
// neither copies nor frees, and each column keeps its last two texts so: rows of two
// kinds that take turns (a worker's net pay, then his supplements) bind their texts
// again without converting them. Anything amiss (an amount too wide for its field, a key
// taken) is handed to the store's own add, which says what in the clerk's words.
//
//   RowAdder<KARTONDELAVCA> adder(store);
//   for (...) { row.KODA = ...; adder.add(row); }

#include "platform/store/record.h"
#include "platform/store/store.h"

#include <array>
#include <string>
#include <type_traits>
#include <vector>

namespace mz {

namespace field {
// The text as bindText() binds it (its trailing blanks and tabs left off) in UTF-8, into
// `out`, whose room is kept from one text to the next.
void utf8Into(std::string &out, const QString &s);
// `utf8` bound where it lies: it must stay as it is while the statement may be stepped
// with it.
void bindUtf8(sqlite3_stmt *st, int col, const std::string &utf8);
} // namespace field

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

    // Adds `row`; its rowId names it afterwards. Fails as Store::add does. Compiled with
    // what it calls in one piece: a job adds a row for each of thousands, and the calls
    // that compare and keep each field's text were much of the adding.
    [[gnu::flatten]] void add(R &row)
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
                if constexpr (FieldTraits<T>::type == FieldType::String || FieldTraits<T>::type == FieldType::CString) {
                    if (anyBound_ && sameText(m, was))
                        return;
                    bindKept(st, j, m);
                } else {
                    if (anyBound_ && m == was)
                        return;
                    fits = field::toColumn(m, st, j + 1) && fits;
                }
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
    // Most of a row's texts are the very texts of the row before (the company's name, the
    // month's texts), shared rather than copied: those are known equal without reading
    // them.
    [[gnu::always_inline]] static bool sameText(const QString &a, const QString &b)
    {
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    }

    // A text column's last two texts and their UTF-8, one of them bound.
    struct KeptTexts {
        std::array<QString, 2> text;
        std::array<std::string, 2> utf8;
        std::array<bool, 2> kept{};
        int bound = -1;
    };

    // Binds `text` to column `field` from its UTF-8 kept here: converted only when it is
    // neither of the column's last two, into the one not bound.
    void bindKept(sqlite3_stmt *st, int field, const QString &text)
    {
        if (kept_.empty())
            kept_.resize(size_t(R::table().fields.size()));
        KeptTexts &k = kept_[size_t(field)];
        int slot = k.kept[0] && sameText(k.text[0], text) ? 0 : k.kept[1] && sameText(k.text[1], text) ? 1 : -1;
        if (slot < 0) {
            slot = k.bound == 0 ? 1 : 0;
            k.text[size_t(slot)] = text;
            field::utf8Into(k.utf8[size_t(slot)], text);
            k.kept[size_t(slot)] = true;
        }
        field::bindUtf8(st, field + 1, k.utf8[size_t(slot)]);
        k.bound = slot;
    }

    Store &store_;
    AddStatement statement_;
    R bound_;               // the values bound to the statement now
    bool anyBound_ = false; // whether bound_ holds them
    // By field; a text column's bound UTF-8 lives here until the column is bound again.
    std::vector<KeptTexts> kept_;
};

} // namespace mz
