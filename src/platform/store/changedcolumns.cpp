#include "platform/store/changedcolumns.h"

#include "platform/store/rowfailure.h"

#include <QSqlDriver>
#include <sqlite3.h>

#include <algorithm>

namespace mz {

ChangedColumnsWriter::ChangedColumnsWriter(Store &store) : store_(store) {}

ChangedColumnsWriter::~ChangedColumnsWriter() { sqlite3_finalize(statement_); }

bool ChangedColumnsWriter::addChangedFields(const std::vector<changed::FieldSlot> &layout, const char *row,
                                            const char *before)
{
    if (!started_) {
        started_ = true;
        unchanged_.resize(layout.size());
        for (size_t j = 0; j < layout.size(); ++j)
            unchanged_[j] = int(j);
    }
    bool added = false;
    auto kept = unchanged_.begin();
    for (const int j : unchanged_) {
        const changed::FieldSlot &s = layout[size_t(j)];
        if (s.same(row + s.offset, before + s.offset)) {
            *kept++ = j;
        } else {
            fields_.insert(std::lower_bound(fields_.begin(), fields_.end(), j), j);
            added = true;
        }
    }
    unchanged_.erase(kept, unchanged_.end());
    return added;
}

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
    QStringList sets;
    for (int f : fields_)
        sets << u'"' + table.fields[f].name + QStringLiteral("\" = ?");
    const QByteArray sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"ROW_ID\" = ?")
                               .arg(table.name, sets.join(u','))
                               .toUtf8();
    if (!db
        || sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_, nullptr)
               != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        throw StoreError(QStringLiteral("Napaka pri delu s podatki (priprava poizvedbe, %1): %2")
                             .arg(table.name, why)
                             .toStdString());
    }
    stale_ = false;
    return statement_;
}

void ChangedColumnsWriter::step(sqlite3_stmt *st, qint64 rowId, const TableDef &table)
{
    sqlite3_bind_int64(st, int(fields_.size()) + 1, rowId);
    {
        // Reset when leaving, after the error (if any) has been read from the connection.
        struct Resetting {
            sqlite3_stmt *st;
            ~Resetting() { sqlite3_reset(st); }
        } reset{st};
        if (const int rc = sqlite3_step(st); rc != SQLITE_DONE)
            throwRowFailure(sqlite3_db_handle(st), rc, QStringLiteral("popravljanje"), table, store_.path());
    }
    if (sqlite3_changes(sqlite3_db_handle(st)) != 1)
        throw StoreError(QStringLiteral("Zapisa tabele %1 ni več: medtem ga je izbrisal drug uporabnik.")
                             .arg(table.name)
                             .toStdString());
}

} // namespace mz
