/*
 * Finds which columns a run of rows has changed and writes them back through one reused UPDATE.
 * Every field starts in unchanged_ and moves for good to fields_ at its first difference, so
 * comparing gets cheaper as the statement grows. A row is compared, the statement is prepared
 * again if fields_ grew, and the values are bound in the order of fields_ before stepUpdate runs
 * it.
 */
#include "platform/store/changedcolumns.h"

#include "platform/store/rowfailure.h"

#include <QSqlDriver>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <iterator>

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
        stretches_.clear();
    }
    // Neighbouring fields are joined only when one ends exactly where the next begins: 8-byte
    // fields at offsets 16, 24 and 32 make one stretch of 24 bytes. A gap starts a new stretch, so
    // padding, whose bytes mean nothing, is never compared.
    if (stretches_.empty() && !unchanged_.empty()) {
        // Worked out again only when fields have changed, a few times per run.
        for (size_t k = 0; k < unchanged_.size(); ++k) {
            const changed::FieldSlot &s = layout[size_t(unchanged_[k])];
            if (!stretches_.empty()) {
                Stretch &last = stretches_.back();
                if (s.bytes != 0 && last.bytes != 0 && last.offset + std::ptrdiff_t(last.bytes) == s.offset) {
                    last.bytes += s.bytes;
                    last.end = k + 1;
                    continue;
                }
            }
            stretches_.push_back({s.offset, s.bytes, k, k + 1});
        }
    }
    bool added = false;
    for (const Stretch &t : stretches_) {
        // One comparison clears a whole stretch; a text has 0 bytes here and goes straight to its
        // own comparison below.
        if (t.bytes != 0 && std::memcmp(row + t.offset, before + t.offset, t.bytes) == 0)
            continue;
        for (size_t k = t.first; k < t.end; ++k) {
            const int j = unchanged_[k];
            const changed::FieldSlot &s = layout[size_t(j)];
            if (s.same(row + s.offset, before + s.offset))
                continue;
            // Kept ascending, as set_difference below needs. unchanged_ must not shrink inside
            // this loop, because the stretches hold positions in it.
            fields_.insert(std::lower_bound(fields_.begin(), fields_.end(), j), j);
            added = true;
        }
    }
    if (added) {
        // fields_ holds what left unchanged_ (both ascending).
        std::vector<int> left;
        // With 0 to 4 unchanged and 1 and 3 now in fields_, 0, 2 and 4 are left. Clearing the
        // stretches makes the next row work them out again.
        std::set_difference(unchanged_.begin(), unchanged_.end(), fields_.begin(), fields_.end(),
                            std::back_inserter(left));
        unchanged_ = std::move(left);
        stretches_.clear();
    }
    return added;
}

sqlite3_stmt *ChangedColumnsWriter::statement(const TableDef &table)
{
    if (statement_ && !stale_)
        return statement_;
    sqlite3_finalize(statement_);
    // Cleared at once, so that a throw below does not leave the destructor a finalized statement.
    statement_ = nullptr;
    const QVariant handle = store_.database().driver()->handle();
    // The driver hands over a QVariant holding the connection pointer; its type name is checked
    // before the data is read as one.
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.data())
                      : nullptr;
    const QByteArray sql = changed::updateSql(table, fields_);
    if (!db
        || sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_, nullptr)
               != SQLITE_OK) {
        // Copied before the finalize call, since the connection's message lasts only until a later
        // call changes it.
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

namespace changed {

QByteArray updateSql(const TableDef &table, const std::vector<int> &fields)
{
    QStringList sets;
    for (int f : fields)
        sets << u'"' + table.fields[f].name + QStringLiteral("\" = ?");
    // For two fields the parameters are 1 and 2 and the row id is 3, matching the number of fields
    // plus one that put passes.
    return QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"ROW_ID\" = ?").arg(table.name, sets.join(u',')).toUtf8();
}

void stepUpdate(sqlite3_stmt *st, int rowIdColumn, qint64 rowId, const TableDef &table, const QString &path)
{
    sqlite3_bind_int64(st, rowIdColumn, rowId);
    {
        // Reset when leaving, after the error (if any) has been read from the connection.
        struct Resetting {
            sqlite3_stmt *st;
            ~Resetting() { sqlite3_reset(st); }
        } reset{st};
        // An UPDATE returns no rows, so anything but SQLITE_DONE is a failure.
        if (const int rc = sqlite3_step(st); rc != SQLITE_DONE)
            throwRowFailure(sqlite3_db_handle(st), rc, QStringLiteral("popravljanje"), table, path);
    }
    // SQLite counts a matched row even when its values stay the same, so 0 means that the row is
    // gone, not that nothing differed.
    if (sqlite3_changes(sqlite3_db_handle(st)) != 1)
        throw StoreError(QStringLiteral("Zapisa tabele %1 ni več: medtem ga je izbrisal drug uporabnik.")
                             .arg(table.name)
                             .toStdString());
}

} // namespace changed

} // namespace mz
