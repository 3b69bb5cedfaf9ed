/*
 * Keeps each statement lent by the store until the writer is destroyed, then returns them all.
 */
#include "platform/store/fieldswriter.h"

#include <utility>

namespace mz {

FieldsWriter::~FieldsWriter()
{
    for (Kept &k : kept_)
        store_.giveBack(k.sql, k.st);
}

sqlite3_stmt *FieldsWriter::statement(const TableDef &table, const std::vector<int> &fields)
{
    // Order counts: {1, 2} and {2, 1} get separate statements.
    for (const Kept &k : kept_)
        if (k.fields == fields)
            return k.st;
    Kept k{fields, changed::updateSql(table, fields), nullptr};
    k.st = store_.lend(k.sql);
    kept_.push_back(std::move(k));
    return kept_.back().st;
}

} // namespace mz
