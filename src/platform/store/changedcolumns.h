#pragma once
// Writing back the rows of one table that a batch job changes, each with only the
// columns the job has changed so far. Rewriting every column of a wide row costs a
// bound value per column and makes SQLite update every index on it; the columns a job
// touches are usually a few. The columns only add up, so the statement is prepared
// again only when a row changes a column no row before it did (a few times per run);
// a row whose values stand is still written with them, which changes nothing.
//
// Nothing but those columns is ever written, whatever fails: a row read with some of its
// fields only (GroupReader's `only`) keeps the others, as long as every field the job
// changes in any row is among those it reads (each row writes its value of each).
//
//   ChangedColumnsWriter writer(store);
//   for (Cursor c = store.read(KEY); c.next(row);) { before = row; ...; writer.put(row, before); }

#include "platform/store/record.h"
#include "platform/store/store.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace mz {

namespace changed {
// One field of a record as the writer reaches it: where it lies in the record, how two
// values of it are compared and how one is bound (false: an amount too wide for it).
// A number, a date or an amount is the same value exactly when its bytes are: `bytes`
// says how many it lies in, 0 for a text.
struct FieldSlot {
    std::ptrdiff_t offset = 0;
    std::size_t bytes = 0;
    bool (*same)(const char *a, const char *b) = nullptr;
    bool (*bind)(const char *m, sqlite3_stmt *st, int col) = nullptr;
};

template <class T>
constexpr std::size_t plainBytes()
{
    // an integer, a day number or an amount's count of 10^-18, none with a spare bit
    if constexpr (std::is_integral_v<T> || std::is_same_v<T, QDate> || FieldTraits<T>::type == FieldType::Decimal)
        return sizeof(T);
    else
        return 0;
}

template <class T>
bool same(const char *a, const char *b)
{
    return *reinterpret_cast<const T *>(a) == *reinterpret_cast<const T *>(b);
}
template <class T>
bool bind(const char *m, sqlite3_stmt *st, int col)
{
    return field::toColumn(*reinterpret_cast<const T *>(m), st, col);
}

// R's fields in order, worked out once: a row is compared and bound field by field
// through this table instead of a visit of every member.
template <class R>
const std::vector<FieldSlot> &layoutOf()
{
    static const std::vector<FieldSlot> layout = [] {
        std::vector<FieldSlot> out;
        const R r;
        const char *base = reinterpret_cast<const char *>(&r);
        r.forEachField([&](int, const auto &m) {
            using T = std::decay_t<decltype(m)>;
            out.push_back({reinterpret_cast<const char *>(&m) - base, plainBytes<T>(), &same<T>, &bind<T>});
        });
        return out;
    }();
    return layout;
}

// Binds the fields `fields` of the record at `base`, laid out as `layout`, to the
// parameters of `st` from the first on; false when an amount is too wide for its field.
inline bool bindFields(const std::vector<FieldSlot> &layout, const char *base, const std::vector<int> &fields,
                       sqlite3_stmt *st)
{
    bool fits = true;
    try {
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldSlot &s = layout[size_t(fields[i])];
            fits = s.bind(base + s.offset, st, int(i) + 1) && fits;
        }
    } catch (const DecimalOverflow &) {
        fits = false;
    }
    return fits;
}

// The UPDATE of `fields` of `table` by its row: one parameter a field, in their order,
// and the row id last.
QByteArray updateSql(const TableDef &table, const std::vector<int> &fields);
// Runs such an UPDATE, bound but for its row id (parameter `rowIdColumn`), on the row
// `rowId` of the store's file at `path`, and resets it. Throws StoreError, naming the
// table, when it fails or the row is gone.
void stepUpdate(sqlite3_stmt *st, int rowIdColumn, qint64 rowId, const TableDef &table, const QString &path);
} // namespace changed

class ChangedColumnsWriter {
public:
    // The store must outlive the writer.
    explicit ChangedColumnsWriter(Store &store);
    ~ChangedColumnsWriter();
    ChangedColumnsWriter(const ChangedColumnsWriter &) = delete;
    ChangedColumnsWriter &operator=(const ChangedColumnsWriter &) = delete;

    // Writes `row` back as far as the job has changed it from `before`, the same row as
    // it was read (one table for every call). Fails as Store::put does.
    template <class R>
    void put(R &row, const R &before);

    // The columns written, as field indexes in ascending order.
    const std::vector<int> &fields() const { return fields_; }

private:
    // Adds the fields `row` changed from `before` that no row changed before; true when any.
    bool addChangedFields(const std::vector<changed::FieldSlot> &layout, const char *row, const char *before);
    // The statement for the fields as they stand, prepared when they changed. Throws
    // StoreError when it cannot be prepared.
    sqlite3_stmt *statement(const TableDef &table);

    Store &store_;
    std::vector<int> fields_;
    std::vector<int> unchanged_;   // the other fields, ascending; all of them before the first row
    // unchanged_ in stretches compared at once: fields lying next to each other whose
    // bytes are their values (the amounts of a row), or one text alone.
    struct Stretch {
        std::ptrdiff_t offset = 0;
        std::size_t bytes = 0;     // 0: compared field by field
        std::size_t first = 0, end = 0;   // in unchanged_
    };
    std::vector<Stretch> stretches_;
    bool started_ = false;
    sqlite3_stmt *statement_ = nullptr;
    bool stale_ = false;
};

template <class R>
void ChangedColumnsWriter::put(R &row, const R &before)
{
    // Both are the same struct: a field of one lies at the same offset in the other.
    const std::vector<changed::FieldSlot> &layout = changed::layoutOf<R>();
    const char *base = reinterpret_cast<const char *>(&row);
    if (addChangedFields(layout, base, reinterpret_cast<const char *>(&before)))
        stale_ = true;
    if (fields_.empty())
        return; // nothing changed yet
    if (row.rowId == 0) {
        store_.put(row);   // says that the row was never read, writing nothing
        return;
    }
    sqlite3_stmt *st = statement(row.def());
    // An amount too wide: the store's own write-back names the field, in the clerk's
    // words, before it writes anything.
    if (!changed::bindFields(layout, base, fields_, st)) {
        store_.put(row);
        return;
    }
    changed::stepUpdate(st, int(fields_.size()) + 1, row.rowId, row.def(), store_.path());
}

} // namespace mz
