#pragma once
// Writing back the rows of one table that a batch job changes, each with only the
// columns the job has changed so far. Rewriting every column of a wide row costs a
// bound value per column and makes SQLite update every index on it; the columns a job
// touches are usually a few. The columns only add up, so the statement is prepared
// again only when a row changes a column no row before it did (a few times per run);
// a row whose values stand is still written with them, which changes nothing.
//
//   ChangedColumnsWriter writer(store);
//   for (Cursor c = store.read(KEY); c.next(row);) { before = row; ...; writer.put(row, before); }

#include "platform/store/record.h"
#include "platform/store/store.h"

#include <vector>

namespace mz {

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
    template <class R>
    bool addChangedFields(const R &row, const R &before);
    // The statement for the fields as they stand, prepared when they changed.
    sqlite3_stmt *statement(const TableDef &table);
    // Runs the bound statement for the row; false when it did not write exactly it.
    bool step(sqlite3_stmt *st, qint64 rowId);

    Store &store_;
    std::vector<int> fields_;
    sqlite3_stmt *statement_ = nullptr;
    bool stale_ = false;
};

template <class R>
bool ChangedColumnsWriter::addChangedFields(const R &row, const R &before)
{
    // Both are the same struct: a member of one lies at the same offset in the other.
    const char *base = reinterpret_cast<const char *>(&row);
    const char *beforeBase = reinterpret_cast<const char *>(&before);
    bool added = false;
    auto at = fields_.begin();
    row.forEachField([&](int j, const auto &m) {
        using T = std::decay_t<decltype(m)>;
        while (at != fields_.end() && *at < j)
            ++at;
        if (at != fields_.end() && *at == j)
            return;
        if (m == *reinterpret_cast<const T *>(beforeBase + (reinterpret_cast<const char *>(&m) - base)))
            return;
        at = fields_.insert(at, j) + 1;
        added = true;
    });
    return added;
}

template <class R>
void ChangedColumnsWriter::put(R &row, const R &before)
{
    if (addChangedFields(row, before))
        stale_ = true;
    if (fields_.empty())
        return; // nothing changed yet
    sqlite3_stmt *st = row.rowId != 0 ? statement(row.def()) : nullptr;
    bool written = false;
    if (st) {
        bool fits = true;
        try {
            auto next = fields_.cbegin();
            row.forEachField([&](int j, const auto &m) {
                if (next == fields_.cend() || *next != j)
                    return;
                fits = field::toColumn(m, st, int(next - fields_.cbegin()) + 1) && fits;
                ++next;
            });
        } catch (const DecimalOverflow &) {
            fits = false;
        }
        written = fits && step(st, row.rowId);
    }
    // Anything amiss (a row never read, an amount too wide, a key taken, a row gone):
    // the store's own write-back says what, in the clerk's words.
    if (!written)
        store_.put(row);
}

} // namespace mz
