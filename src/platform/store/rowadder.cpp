#include "platform/store/rowadder.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace mz {

AddStatement::~AddStatement() { store_.giveBack(sql_, statement_); }

sqlite3_stmt *AddStatement::statement(const TableDef &table)
{
    if (statement_ || tried_)
        return statement_;
    tried_ = true;
    QStringList columns, marks;
    for (const FieldDef &f : table.fields) {
        columns << u'"' + f.name + u'"';
        marks << QStringLiteral("?");
    }
    sql_ = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
               .arg(table.name, columns.join(u','), marks.join(u','))
               .toUtf8();
    // Kept by the store for the next adder of the table's rows.
    try {
        statement_ = store_.lend(sql_);
    } catch (const StoreError &) {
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
