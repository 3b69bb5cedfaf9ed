#pragma once
// Writing some fields of rows of one table over their stored rows, by row id, and nothing
// else of them: every other column stays exactly as stored, whatever it holds (a text in
// a number's column, a fraction, a number wider than its field). Each row names its own
// fields; a statement for each set of fields is prepared when first asked and kept while
// the writer lives, so a job that writes thousands of rows prepares a few.
//
//   FieldsWriter writer(store);
//   for (...) { ...; writer.put(row, {f1, f2}); }

#include "platform/store/changedcolumns.h"
#include "platform/store/record.h"
#include "platform/store/store.h"

#include <vector>

namespace mz {

class FieldsWriter {
public:
    // The store must outlive the writer.
    explicit FieldsWriter(Store &store) : store_(store) {}
    ~FieldsWriter();
    FieldsWriter(const FieldsWriter &) = delete;
    FieldsWriter &operator=(const FieldsWriter &) = delete;

    // Writes the fields `fields` (field indexes) of `row` over the row it was
    // read from (one table for every call); none, nothing. Fails as Store::put does.
    template <class R>
    void put(R &row, const std::vector<int> &fields);

private:
    // The statement for `fields` of `table`. Throws StoreError when it cannot be prepared.
    sqlite3_stmt *statement(const TableDef &table, const std::vector<int> &fields);

    Store &store_;
    struct Kept {
        std::vector<int> fields;
        QByteArray sql;
        sqlite3_stmt *st = nullptr; // lent by the store
    };
    std::vector<Kept> kept_;
};

template <class R>
void FieldsWriter::put(R &row, const std::vector<int> &fields)
{
    if (fields.empty())
        return;
    if (row.rowId == 0) {
        store_.put(row);   // says that the row was never read, writing nothing
        return;
    }
    sqlite3_stmt *st = statement(row.def(), fields);
    // An amount too wide: the store's own write-back names the field, in the clerk's
    // words, before it writes anything.
    if (!changed::bindFields(changed::layoutOf<R>(), reinterpret_cast<const char *>(&row), fields, st)) {
        store_.put(row);
        return;
    }
    changed::stepUpdate(st, int(fields.size()) + 1, row.rowId, row.def(), store_.path());
}

} // namespace mz
