#include "platform/store/rowadder.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace mz {

AddStatement::~AddStatement() { sqlite3_finalize(statement_); }

sqlite3_stmt *AddStatement::statement(const TableDef &table)
{
    if (statement_ || tried_)
        return statement_;
    tried_ = true;
    const QVariant handle = store_.database().driver()->handle();
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.data())
                      : nullptr;
    if (!db)
        return nullptr;
    QStringList columns, marks;
    for (const FieldDef &f : table.fields) {
        columns << u'"' + f.name + u'"';
        marks << QStringLiteral("?");
    }
    const QByteArray sql =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table.name, columns.join(u','), marks.join(u',')).toUtf8();
    if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
    return statement_;
}

qint64 AddStatement::step()
{
    const int rc = sqlite3_step(statement_);
    sqlite3_reset(statement_);
    return rc == SQLITE_DONE ? sqlite3_last_insert_rowid(sqlite3_db_handle(statement_)) : 0;
}

} // namespace mz
