#include "platform/store/changedcolumns.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace mz {

ChangedColumnsWriter::ChangedColumnsWriter(Store &store) : store_(store) {}

ChangedColumnsWriter::~ChangedColumnsWriter() { sqlite3_finalize(statement_); }

sqlite3_stmt *ChangedColumnsWriter::statement(const TableDef &table)
{
    if (statement_ && !stale_)
        return statement_;
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    const QVariant handle = store_.database().driver()->handle();
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.data())
                      : nullptr;
    if (!db)
        return nullptr;
    QStringList sets;
    for (int f : fields_)
        sets << u'"' + table.fields[f].name + QStringLiteral("\" = ?");
    const QByteArray sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"ROW_ID\" = ?")
                               .arg(table.name, sets.join(u','))
                               .toUtf8();
    if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
    stale_ = false;
    return statement_;
}

bool ChangedColumnsWriter::step(sqlite3_stmt *st, qint64 rowId)
{
    sqlite3_bind_int64(st, int(fields_.size()) + 1, rowId);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE && sqlite3_changes(sqlite3_db_handle(st)) == 1;
}

} // namespace mz
