/*
 * Runs a statement borrowed from the store and hands out its rows one step at a time, reading
 * column values directly from SQLite. Construction borrows and binds, next() must return true
 * before a column is read, restart() binds new values for another run, and destruction gives the
 * statement back. Failures to bind or step end in failed(), which throws.
 */
#include "platform/store/rows.h"

#include "platform/store/record.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace mz {

namespace {

[[noreturn]] void failed(sqlite3 *db, int rc, const char *what)
{
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw StoreBusyError("Podatki so zasedeni: drug uporabnik predolgo zapisuje. "
                             "Poskusite znova čez nekaj trenutkov.");
    throw StoreError(QStringLiteral("Napaka pri delu s podatki (%1): %2")
                         .arg(QString::fromUtf8(what), db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString())
                         .toStdString());
}

} // namespace

Rows::Rows(Store &store, const QString &sql, const QVariantList &binds) : store_(store), sql_(sql.toUtf8())
{
    // Kept by the store for the next rows of the same statement.
    statement_ = store.lend(sql_);
    bind(binds);
}

Rows::~Rows() { store_.giveBack(sql_, statement_); }

void Rows::bind(const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds[i];
        int rc;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(statement_, i + 1);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement_, i + 1, v.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray t = v.toString().toUtf8();
            // SQLite must take its own copy, because t is gone when this block ends.
            rc = sqlite3_bind_text(statement_, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            // What converts to a 64-bit integer is bound as one, the rest as text.
            bool whole = false;
            const qint64 n = v.toLongLong(&whole);
            if (whole) {
                rc = sqlite3_bind_int64(statement_, i + 1, n);
            } else {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(statement_, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK)
            failed(sqlite3_db_handle(statement_), rc, "vezava vrednosti");
    }
}

void Rows::restart(const QVariantList &binds)
{
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(statement_);
    // With a shorter list, the parameters left over become NULL instead of keeping their old
    // values.
    sqlite3_clear_bindings(statement_);
    bind(binds);
}

bool Rows::next()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    sqlite3_reset(statement_); // the read lock let go
    // After the reset, another call would run the statement from its start, so a reader must stop
    // at the first false.
    if (rc == SQLITE_DONE)
        return false;
    failed(sqlite3_db_handle(statement_), rc, "branje");
}

qint64 Rows::integer(int column) const { return sqlite3_column_int64(statement_, column); }

bool Rows::whole(int column, qint64 &value) const { return field::columnWhole(statement_, column, value); }

QString Rows::text(int column) const
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    // NULL gives a null QString, a stored empty text an empty one. The length is asked after the
    // text, so it counts UTF-8 bytes.
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(statement_, column)) : QString();
}

QByteArrayView Rows::utf8(int column) const
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    return t ? QByteArrayView(t, sqlite3_column_bytes(statement_, column)) : QByteArrayView();
}

} // namespace mz
