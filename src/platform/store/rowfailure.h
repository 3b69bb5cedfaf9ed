#pragma once
// A failed step of a statement writing or reading a table's rows, in the clerk's words:
// another user holding the data (StoreBusyError), a key taken (DuplicateKeyError), the
// file's own trouble (which file, what to do), else SQLite's message with what was done.

#include "platform/store/tabledef.h"

#include <QString>

struct sqlite3;

namespace mz {

// Throws the store's error for result code `rc` of a step on `db` (the store's file at
// `path`), while the connection still holds the failure's message.
[[noreturn]] void throwRowFailure(sqlite3 *db, int rc, const QString &what, const TableDef &table, const QString &path);

} // namespace mz
