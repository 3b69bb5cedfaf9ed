#include "platform/store/store.h"

#include "platform/core/datafolders.h"
#include "platform/core/folderrights.h"
#include "platform/core/safefile.h"
#include "platform/store/boundtexts.h"
#include "platform/store/collation.h"
#include "platform/store/rowfailure.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace mz {

namespace {

const QString kRowId = QStringLiteral("ROW_ID");

QString quoted(const QString &name) { return u'"' + name + u'"'; }

QString columnType(const FieldDef &f)
{
    return f.isText() ? QStringLiteral("TEXT COLLATE SL NOT NULL DEFAULT ''")
                      : QStringLiteral("INTEGER NOT NULL DEFAULT 0");
}

QString indexName(const TableDef &t, const KeyDef &k) { return t.name + QStringLiteral("__") + k.name; }

QString indexSql(const TableDef &t, const KeyDef &k)
{
    QStringList cols;
    for (const KeyComponent &c : k.components)
        cols << quoted(t.fields[c.field].name) + (c.descending ? QStringLiteral(" DESC") : QString());
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(k.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(indexName(t, k)), quoted(t.name),
             cols.join(QStringLiteral(", ")));
}

bool isBusy(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           e.databaseText().contains(QLatin1String("database is locked"));
}

// Why this account may not open the database at `path` where rights stop it, with what
// it needs: the data folder it may not enter (a clerk outside the folder's group), or
// the database it may not read; "" when no right stops it.
QString rightsProblem(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    const QString nativeFolder = QDir::toNativeSeparators(folder);
    const auto denied = [](const QString &p, int mode) {
        return ::access(QFile::encodeName(p).constData(), mode) != 0 && (errno == EACCES || errno == EPERM);
    };
    if (denied(folder, X_OK)) {
        const QString who = accountName(::geteuid());
        const QString group = folderGroupName(folder);
        QString text = QStringLiteral("Datoteke s podatki %1 ni mogoče odpreti: uporabnik %2 ne sme odpreti mape s "
                                      "podatki %3 (ni dovoljenja za vstop v mapo). Program naj zažene uporabnik, ki "
                                      "sme delati v tej mapi, ")
                           .arg(file, who, nativeFolder);
        if (group.isEmpty())
            return text + QStringLiteral("ali pa naj mu skrbnik da pravice branja, pisanja in vstopa v mapo.");
        return text +
               QStringLiteral("ali pa naj skrbnik uporabnika %1 doda v skupino mape »%2« (»usermod -a -G %2 %1«; "
                              "velja od njegove naslednje prijave). Mapa potrebuje pravice branja, pisanja in "
                              "vstopa za to skupino (»chgrp %2 %3« in »chmod 2770 %3«).")
                   .arg(who, group, nativeFolder);
    }
    if (info.exists() && denied(info.absoluteFilePath(), R_OK))
        return QStringLiteral("Datoteke s podatki %1 uporabnik %2 ne sme brati. Program naj zažene uporabnik, ki jo "
                              "sme brati in pisati, ali pa: %3.")
            .arg(file, accountName(::geteuid()), folderFileRights(path));
    return {};
}

// The clerk's words for SQLite's failures of the file itself: which file, what it means
// and what to do. "" for the other failures.
QString fileProblem(int code, const QString &path)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Datoteka s podatki %1 je poškodovana ali ni datoteka s podatki tega programa. "
                              "Zaprite program in datoteke ne spreminjajte; podatke preverite in popravite v oknu "
                              "»Obnova baze« ali jih obnovite iz arhiva (»Arhiviranje«). Če napaka ostane, se "
                              "obrnite na skrbnika.")
            .arg(file);
    case SQLITE_CANTOPEN:
        if (const QString rights = rightsProblem(path); !rights.isEmpty())
            return rights;
        return QStringLiteral("Datoteke s podatki %1 ni mogoče odpreti: mapa ne obstaja, ni dostopna ali je ime "
                              "zasedla mapa. Preverite izbrano mapo s podatki.")
            .arg(file);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("V datoteko s podatki %1 ni mogoče pisati: datoteka ali njena mapa je zaščitena "
                              "pred pisanjem. Preverite pravice do mape s podatki.")
            .arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Na disku z datoteko s podatki %1 ni več prostora. Sprostite prostor in delo "
                              "ponovite; podatki so ostali, kot so bili pred tem delom.")
            .arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("Pri branju ali pisanju datoteke s podatki %1 je prišlo do napake diska ali omrežja. "
                              "Delo ponovite; če napaka ostane, preverite disk ali povezavo.")
            .arg(file);
    default:
        return {};
    }
}

bool isUnique(const QSqlError &e) { return e.databaseText().contains(QLatin1String("UNIQUE constraint failed")); }

// Checks every DECIMAL field fits its digits before the row goes to the store.
void checkFits(const RecordBuffer &buf, const QVariantList &values)
{
    const TableDef &t = buf.def();
    for (int i = 0; i < t.fields.size(); ++i) {
        const FieldDef &f = t.fields[i];
        if (f.type != FieldType::Decimal || f.size >= 19)
            continue;
        qint64 limit = 1;
        for (int d = 0; d < f.size; ++d)
            limit *= 10;
        const qint64 units = values[i].toLongLong();
        if (units >= limit || units <= -limit)
            throw StoreError(QStringLiteral("Znesek %1 je prevelik za polje %2:%3 (%4).")
                                 .arg(buf.value(i).value<Decimal>().toDisplay(f.places), t.prefix, f.name, f.typeName())
                                 .toStdString());
    }
}

// The row's values for SQLite; an amount beyond what the program computes with is a
// store error naming the field, like any amount too wide for its field.
QVariantList valuesOf(const RecordBuffer &buf)
{
    try {
        return buf.sqlValues();
    } catch (const DecimalOverflow &) {
        const TableDef &t = buf.def();
        for (int i = 0; i < t.fields.size(); ++i) {
            try {
                buf.sqlValue(i);
            } catch (const DecimalOverflow &) {
                const FieldDef &f = t.fields[i];
                throw StoreError(
                    QStringLiteral("Znesek %1 je prevelik za polje %2:%3 (%4).")
                        .arg(buf.value(i).value<Decimal>().toDisplay(f.places), t.prefix, f.name, f.typeName())
                        .toStdString());
            }
        }
        throw;
    }
}

} // namespace

struct Store::Cache {
    sqlite3 *handle = nullptr;
    QHash<QString, QSqlQuery> queries;
    // Rows are added and written back through SQLite's own statements: bound straight
    // from the record's values, a row costs a third of what the generic binding does.
    QHash<QString, sqlite3_stmt *> rowStatements;
    // The statements readers and adders borrow (lend()), given back and kept for the
    // next of the same SQL.
    QMultiHash<QByteArray, sqlite3_stmt *> idle;
    ~Cache()
    {
        for (sqlite3_stmt *st : std::as_const(rowStatements))
            sqlite3_finalize(st);
        for (sqlite3_stmt *st : std::as_const(idle))
            sqlite3_finalize(st);
    }
    // Statements of each table, built once from its definition.
    struct TableSql {
        QString insert, update, select, byRowId, remove;
        // The add and write-back statements once prepared (owned by rowStatements):
        // a run of rows need not hash their long texts for every row.
        sqlite3_stmt *adding = nullptr, *writing = nullptr;
    };
    QHash<const TableDef *, TableSql> tables;
    struct ByKey {
        QString sql;                // SELECT ... WHERE every key field = ?
        sqlite3_stmt *st = nullptr; // once prepared (owned by rowStatements)
    };
    QHash<const KeyDef *, ByKey> fetchByKey;
    TableSql &of(const TableDef &t)
    {
        auto it = tables.find(&t);
        if (it != tables.end())
            return *it;
        QStringList cols, marks, sets;
        for (const FieldDef &f : t.fields) {
            cols << quoted(f.name);
            marks << QStringLiteral("?");
            sets << quoted(f.name) + QStringLiteral(" = ?");
        }
        const QString select =
            QStringLiteral("SELECT %1,%2 FROM %3").arg(quoted(kRowId), cols.join(u','), quoted(t.name));
        TableSql sql{
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(t.name), cols.join(u','), marks.join(u',')),
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(quoted(t.name), sets.join(u','), quoted(kRowId)),
            select, select + QStringLiteral(" WHERE %1 = ?").arg(quoted(kRowId)),
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(t.name), quoted(kRowId))};
        return *tables.insert(&t, sql);
    }
};

// ---------------------------------------------------------------------------------------
// Opening

namespace {
// A new database holds the whole payroll: it is made before SQLite opens it, the
// owner's alone (or a shared folder's group's too); SQLite gives its -wal and -shm the
// same mode.
void createPrivately(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || path.startsWith(u':') || file.exists() || !file.absoluteDir().exists())
        return;
    const int mode = privateFileMode(file.absolutePath());
    const int fd =
        ::open(QFile::encodeName(file.absoluteFilePath()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return; // SQLite says what is wrong
    ::fchmod(fd, mode_t(mode));
    ::close(fd);
}
} // namespace

Store::Store(const QString &path, int busyTimeoutMs)
    : path_(path),
      connectionName_(QStringLiteral("mz-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      cache_(std::make_unique<Cache>())
{
    datafolders::enter(path);
    createPrivately(path);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(path);
    if (!db_.open()) {
        const QString problem = fileProblem(db_.lastError().nativeErrorCode().toInt(), path);
        throw StoreError((problem.isEmpty() ? QStringLiteral("Podatkov ni mogoče odpreti (%1): %2")
                                                  .arg(QDir::toNativeSeparators(path), db_.lastError().text())
                                            : problem)
                             .toStdString());
    }
    const QVariant handle = db_.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data())) {
            registerSlovenianCollation(h);
            cache_->handle = h;
        }
    }
    if (!cache_->handle)
        throw StoreError(
            QStringLiteral("Podatkov ni mogoče odpreti (%1): gonilnik ne da povezave SQLite.").arg(path).toStdString());
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs));
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

Store::~Store()
{
    cache_.reset();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlQuery &Store::prepared(const QString &sql)
{
    auto it = cache_->queries.find(sql);
    if (it != cache_->queries.end())
        return *it;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q, QStringLiteral("priprava poizvedbe"));
    return *cache_->queries.insert(sql, q);
}

void Store::fail(const QSqlQuery &q, const QString &what, const TableDef *table) const
{
    const QSqlError e = q.lastError();
    const QString where = table ? table->name : QString();
    if (isBusy(e))
        throw StoreBusyError(QStringLiteral("Podatki so zasedeni: drug uporabnik predolgo zapisuje v tabelo %1. "
                                            "Poskusite znova čez nekaj trenutkov.")
                                 .arg(where.isEmpty() ? QStringLiteral("podatkov") : where)
                                 .toStdString());
    if (const QString problem = fileProblem(e.nativeErrorCode().toInt(), path_); !problem.isEmpty())
        throw StoreError(problem.toStdString());
    if (isUnique(e))
        throw DuplicateKeyError(QStringLiteral("Zapis s tem ključem v tabeli %1 že obstaja (%2).")
                                    .arg(where, e.databaseText().section(u':', 1).trimmed())
                                    .toStdString());
    throw StoreError(QStringLiteral("Napaka pri delu s podatki (%1%2): %3")
                         .arg(what, where.isEmpty() ? QString() : QStringLiteral(", ") + where, e.text())
                         .toStdString());
}

QString Store::storedText(const RecordBuffer &row, int field)
{
    if (const QString kept = row.unreadableStored(field); !kept.isNull())
        return kept;
    const TableDef &t = row.def();
    QSqlQuery q = exec(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2 WHERE %3 = ?")
                           .arg(quoted(t.fields[field].name), quoted(t.name), quoted(kRowId)),
                       {row.rowId});
    return q.next() ? q.value(0).toString() : QString();
}

QSqlQuery Store::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q, sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        fail(q, sql);
    return q;
}

QString Store::columnList(const TableDef &t) const
{
    QStringList cols{quoted(kRowId)};
    for (const FieldDef &f : t.fields)
        cols << quoted(f.name);
    return cols.join(u',');
}

// ---------------------------------------------------------------------------------------
// Schema

void Store::ensureSchema(const QList<const TableDef *> &tables)
{
    Transaction tx(*this);
    for (const TableDef *t : tables) {
        QSqlQuery info = exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(t->name)));
        QStringList existing;
        while (info.next())
            existing << info.value(1).toString().toUpper();
        info.finish();
        if (existing.isEmpty()) {
            QStringList cols{quoted(kRowId) + QStringLiteral(" INTEGER PRIMARY KEY")};
            for (const FieldDef &f : t->fields)
                cols << quoted(f.name) + u' ' + columnType(f);
            exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t->name), cols.join(QStringLiteral(", "))));
        } else {
            for (const FieldDef &f : t->fields)
                if (!existing.contains(f.name.toUpper()))
                    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                             .arg(quoted(t->name), quoted(f.name), columnType(f)));
        }

        // Indexes: one per key, rebuilt when its definition changed; keys that the
        // definitions no longer have lose their index.
        QHash<QString, QString> indexes;
        QSqlQuery idx = exec(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"), {t->name});
        while (idx.next())
            indexes.insert(idx.value(0).toString(), idx.value(1).toString());
        idx.finish();
        QStringList wanted;
        for (const KeyDef &k : t->keys) {
            const QString name = indexName(*t, k);
            const QString sql = indexSql(*t, k);
            wanted << name;
            if (indexes.value(name) == sql)
                continue;
            if (indexes.contains(name))
                exec(QStringLiteral("DROP INDEX %1").arg(quoted(name)));
            QSqlQuery q(db_);
            if (!q.exec(sql)) {
                if (isUnique(q.lastError()))
                    throw StoreError(QStringLiteral("Ključa %1 tabele %2 ni mogoče zgraditi: več vrstic ima "
                                                    "enake vrednosti ključa.")
                                         .arg(k.name, t->name)
                                         .toStdString());
                fail(q, QStringLiteral("gradnja ključa %1").arg(k.name), t);
            }
        }
        for (auto it = indexes.cbegin(); it != indexes.cend(); ++it)
            if (it.key().startsWith(t->name + QStringLiteral("__")) && !wanted.contains(it.key()))
                exec(QStringLiteral("DROP INDEX %1").arg(quoted(it.key())));
    }
    tx.commit();
}

// ---------------------------------------------------------------------------------------
// Single rows

namespace {

// Resets a statement when leaving the scope, after any error has been read from it.
struct Resetting {
    sqlite3_stmt *st;
    ~Resetting() { sqlite3_reset(st); }
};

// Binds a value the way the program stores it: integers, texts, and what else a
// condition may carry.
void bindValue(sqlite3_stmt *st, int i, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(st, i);
        break;
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

} // namespace

// Steps a bound statement for one row: the row into the buffer, or a cleared buffer.
bool Store::readOne(sqlite3_stmt *st, RecordBuffer &buf, const TableDef &t)
{
    Resetting reset{st};
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        buf.rowId = sqlite3_column_int64(st, 0);
        buf.readColumns(st, 1);
        return true;
    }
    if (rc != SQLITE_DONE)
        failRow(rc, QStringLiteral("branje"), t);
    buf.clear();
    return false;
}

bool Store::fetch(const KeyDef &key, RecordBuffer &buf)
{
    const TableDef &t = buf.def();
    Cache::ByKey &byKey = cache_->fetchByKey[&key];
    QString &sql = byKey.sql;
    if (sql.isEmpty()) {
        QStringList conds;
        for (const KeyComponent &c : key.components)
            conds << quoted(t.fields[c.field].name) + QStringLiteral(" = ?");
        sql = cache_->of(t).select +
              QStringLiteral(" WHERE %1 ORDER BY %2 LIMIT 1").arg(conds.join(QStringLiteral(" AND ")), quoted(kRowId));
    }
    if (!byKey.st)
        byKey.st = rowStatement(sql);
    sqlite3_stmt *st = byKey.st;
    for (int i = 0; i < key.components.size(); ++i)
        bindValue(st, i + 1, buf.sqlValue(key.components[i].field));
    return readOne(st, buf, t);
}

bool Store::fetchRow(RecordBuffer &buf, qint64 rowId)
{
    const TableDef &t = buf.def();
    sqlite3_stmt *st = rowStatement(cache_->of(t).byRowId);
    sqlite3_bind_int64(st, 1, rowId);
    return readOne(st, buf, t);
}

namespace {
// Binds the row's values straight from its fields (and, for a write-back, its row id)
// and runs the statement. Returns SQLite's result code. An amount that does not fit
// its field is a store error naming the field, and nothing is written.
int writeRow(sqlite3_stmt *st, const RecordBuffer &buf, qint64 rowId)
{
    sqlite3_reset(st);
    field::BoundTexts texts; // every column is bound below and the row written at once
    int tooWide;
    try {
        tooWide = buf.bindColumns(st, 1);
    } catch (const DecimalOverflow &) {
        tooWide = 0;
    }
    if (tooWide >= 0)
        checkFits(buf, valuesOf(buf)); // throws the error that names the field
    if (rowId != 0)
        sqlite3_bind_int64(st, int(buf.def().fields.size()) + 1, rowId);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc;
}
} // namespace

sqlite3_stmt *Store::rowStatement(const QString &sql)
{
    sqlite3_stmt *&st = cache_->rowStatements[sql];
    if (!st) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v3(cache_->handle, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st,
                               nullptr) != SQLITE_OK) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(cache_->handle));
            cache_->rowStatements.remove(sql);
            throw StoreError(
                QStringLiteral("Napaka pri delu s podatki (priprava poizvedbe): %1").arg(why).toStdString());
        }
    }
    return st;
}

sqlite3_stmt *Store::lend(const QByteArray &sql)
{
    if (const auto kept = cache_->idle.find(sql); kept != cache_->idle.end()) {
        sqlite3_stmt *st = *kept;
        cache_->idle.erase(kept);
        return st;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v3(cache_->handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(cache_->handle));
        sqlite3_finalize(st);
        throw StoreError(QStringLiteral("Napaka pri delu s podatki (priprava poizvedbe): %1").arg(why).toStdString());
    }
    return st;
}

void Store::giveBack(const QByteArray &sql, sqlite3_stmt *st)
{
    if (!st)
        return;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    cache_->idle.insert(sql, st);
}

void Store::failRow(int rc, const QString &what, const TableDef &t) const
{
    throwRowFailure(cache_->handle, rc, what, t, path_);
}

void throwRowFailure(sqlite3 *db, int rc, const QString &what, const TableDef &t, const QString &path)
{
    const int extended = sqlite3_extended_errcode(db);
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw StoreBusyError(QStringLiteral("Podatki so zasedeni: drug uporabnik predolgo zapisuje v tabelo %1. "
                                            "Poskusite znova čez nekaj trenutkov.")
                                 .arg(t.name)
                                 .toStdString());
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DuplicateKeyError(QStringLiteral("Zapis s tem ključem v tabeli %1 že obstaja (%2).")
                                    .arg(t.name, text.section(u':', 1).trimmed())
                                    .toStdString());
    if (const QString problem = fileProblem(rc, path); !problem.isEmpty())
        throw StoreError(problem.toStdString());
    throw StoreError(QStringLiteral("Napaka pri delu s podatki (%1, %2): %3").arg(what, t.name, text).toStdString());
}

void Store::add(RecordBuffer &buf)
{
    const TableDef &t = buf.def();
    Cache::TableSql &sql = cache_->of(t);
    if (!sql.adding)
        sql.adding = rowStatement(sql.insert);
    const int rc = writeRow(sql.adding, buf, 0);
    if (rc != SQLITE_DONE)
        failRow(rc, QStringLiteral("dodajanje"), t);
    buf.rowId = sqlite3_last_insert_rowid(cache_->handle);
}

void Store::put(RecordBuffer &buf)
{
    const TableDef &t = buf.def();
    if (buf.rowId == 0)
        throw StoreError(
            QStringLiteral("Zapisa tabele %1 ni mogoče popraviti: ni bil prebran.").arg(t.name).toStdString());
    Cache::TableSql &sql = cache_->of(t);
    if (!sql.writing)
        sql.writing = rowStatement(sql.update);
    const int rc = writeRow(sql.writing, buf, buf.rowId);
    if (rc != SQLITE_DONE)
        failRow(rc, QStringLiteral("popravljanje"), t);
    if (sqlite3_changes(cache_->handle) == 0)
        throw StoreError(
            QStringLiteral("Zapisa tabele %1 ni več: medtem ga je izbrisal drug uporabnik.").arg(t.name).toStdString());
}

void Store::remove(RecordBuffer &buf)
{
    const TableDef &t = buf.def();
    if (buf.rowId == 0)
        throw StoreError(
            QStringLiteral("Zapisa tabele %1 ni mogoče izbrisati: ni bil prebran.").arg(t.name).toStdString());
    sqlite3_stmt *st = rowStatement(cache_->of(t).remove);
    Resetting reset{st};
    sqlite3_bind_int64(st, 1, buf.rowId);
    if (const int rc = sqlite3_step(st); rc != SQLITE_DONE)
        failRow(rc, QStringLiteral("brisanje"), t);
    buf.rowId = 0;
}

qint64 Store::removeWhere(const TableDef &t, const Where &where)
{
    QVariantList binds;
    const QString cond = where.sql(t, binds);
    sqlite3_stmt *st = rowStatement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(t.name), cond));
    Resetting reset{st};
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st, i + 1, binds[i]);
    if (const int rc = sqlite3_step(st); rc != SQLITE_DONE)
        failRow(rc, QStringLiteral("brisanje"), t);
    return sqlite3_changes(cache_->handle);
}

qint64 Store::count(const TableDef &t, const Where &where)
{
    QVariantList binds;
    const QString cond = where.sql(t, binds);
    sqlite3_stmt *st = rowStatement(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quoted(t.name), cond));
    Resetting reset{st};
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st, i + 1, binds[i]);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW)
        failRow(rc, QStringLiteral("branje"), t);
    return sqlite3_column_int64(st, 0);
}

// ---------------------------------------------------------------------------------------
// Transactions

void Store::begin()
{
    if (depth_ == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    ++depth_;
}

void Store::commit()
{
    if (depth_ == 0)
        throw StoreError("Ni odprte transakcije.");
    if (depth_ == 1)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE sp%1").arg(depth_ - 1));
    --depth_;
}

void Store::rollback()
{
    if (depth_ == 0)
        return;
    --depth_;
    if (depth_ == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(depth_));
        exec(QStringLiteral("RELEASE sp%1").arg(depth_));
    }
}

// ---------------------------------------------------------------------------------------
// Cursors

// A cursor reads a page of rows at a time, each page through one of two statements
// prepared when the cursor is made: the first page from the start, every later page
// after the last row read. The key columns that the filter holds to one value are left
// out of "after the last row", so that SQLite seeks in the key's index to where the
// previous page ended instead of reading the filtered range again from its start.
// A page is read whole before the caller sees it, so writes between pages and other
// cursors on the same statements never meet an open statement.
struct Cursor::State {
    Store *store = nullptr;
    const TableDef *table = nullptr;
    sqlite3_stmt *first = nullptr; // the first page
    sqlite3_stmt *more = nullptr;  // every page after the last row read
    QVariantList whereBinds;
    QVariantList start;                              // the first page's start condition values
    QList<int> startOrder;                           // which start value each of its marks takes
    QList<int> seekFields;                           // fields compared after the last row (row id: -1)
    QList<int> seekOrder;                            // which of them each mark takes
    std::vector<std::unique_ptr<RecordBuffer>> page; // a row handed over leaves its place empty
    QVariantList lastSeek;                           // the last row read: its value of each seek field
    int count = 0, pos = 0;
    bool started = false;
    bool exhausted = false;
    int pageSize = 16;
    // The joined rows met on a page: joined row id -> the page's first row joining it, in
    // open addressing, emptied for every page.
    class Met {
    public:
        // Room for the ids of a page of `rows` rows, none noted.
        void start(int rows)
        {
            clear();
            int bits = 4;
            while ((size_t(1) << bits) < size_t(rows) * 2)
                ++bits;
            if (size_t(1) << bits > slots_.size()) {
                slots_.assign(size_t(1) << bits, Slot());
                shift_ = 64 - bits;
            }
        }
        // The row that met `id` first, or -1 after noting `row` as the first.
        int firstOrNote(qint64 id, int row)
        {
            const size_t mask = slots_.size() - 1;
            for (size_t i = size_t(quint64(id) * 0x9E3779B97F4A7C15ull >> shift_);; i = (i + 1) & mask) {
                Slot &s = slots_[i];
                if (s.row < 0) {
                    s = {id, row};
                    used_.push_back(i);
                    return -1;
                }
                if (s.id == id)
                    return s.row;
            }
        }
        void clear()
        {
            for (size_t i : used_)
                slots_[i].row = -1;
            used_.clear();
        }

    private:
        struct Slot {
            qint64 id = 0;
            int row = -1;
        };
        std::vector<Slot> slots_;
        std::vector<size_t> used_;
        int shift_ = 64;
    };
    // The tables joined to each row: each one's row id in `column`, its fields after it.
    struct Joined {
        std::unique_ptr<RecordBuffer> prototype;
        int column = 0;
        std::shared_ptr<const RecordBuffer> blank; // the cleared row of the rows no row joins
        Met met;
    };
    std::vector<Joined> joins;
    std::vector<std::shared_ptr<const RecordBuffer>> joinedPage; // the page's rows' joined rows, row after row

    std::shared_ptr<const RecordBuffer> joinedRow(sqlite3_stmt *st, size_t j)
    {
        Joined &jt = joins[j];
        if (sqlite3_column_type(st, jt.column) == SQLITE_NULL) {
            if (!jt.blank) {
                std::shared_ptr<RecordBuffer> b = jt.prototype->sharedClone();
                b->clear();
                jt.blank = std::move(b);
            }
            return jt.blank;
        }
        const qint64 id = sqlite3_column_int64(st, jt.column);
        if (const int first = jt.met.firstOrNote(id, count); first >= 0)
            return joinedPage[size_t(first) * joins.size() + j];
        std::shared_ptr<RecordBuffer> b = jt.prototype->sharedClone();
        b->rowId = id;
        b->readColumns(st, jt.column + 1);
        return b;
    }

    // Whether a row of the page is left to hand out, the next page read when this one
    // is used up.
    bool rowReady(const RecordBuffer &proto)
    {
        if (pos < count)
            return true;
        if (exhausted)
            return false;
        fetchPage(proto);
        return count > 0;
    }

    void fetchPage(const RecordBuffer &proto)
    {
        sqlite3_stmt *st = started ? more : first;
        Resetting reset{st};
        int mark = 1;
        for (const QVariant &v : std::as_const(whereBinds))
            bindValue(st, mark++, v);
        if (started) {
            for (int i : std::as_const(seekOrder))
                bindValue(st, mark++, lastSeek[i]);
        } else {
            for (int i : std::as_const(startOrder))
                bindValue(st, mark++, start[i]);
        }
        sqlite3_bind_int64(st, mark, pageSize);
        count = pos = 0;
        joinedPage.clear();
        for (Joined &jt : joins)
            jt.met.start(pageSize);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (count == int(page.size()))
                page.emplace_back();
            if (!page[size_t(count)])
                page[size_t(count)] = proto.clone();
            RecordBuffer &row = *page[size_t(count)];
            row.rowId = sqlite3_column_int64(st, 0);
            row.readColumns(st, 1);
            for (size_t j = 0; j < joins.size(); ++j)
                joinedPage.push_back(joinedRow(st, j));
            ++count;
        }
        if (rc != SQLITE_DONE) {
            count = 0; // the page is read again from its start next time
            joinedPage.clear();
            store->failRow(rc, QStringLiteral("branje"), *table);
        }
        if (count > 0) {
            // the next page starts after this row, whoever takes it meanwhile
            const RecordBuffer &last = *page[size_t(count - 1)];
            lastSeek.clear();
            for (int f : std::as_const(seekFields))
                lastSeek << (f < 0 ? QVariant(last.rowId) : last.sqlValue(f));
        }
        exhausted = count < pageSize;
        started = started || count > 0;
        pageSize = std::min(pageSize * 4, 512);
    }
};

namespace {

// (c0, c1, ...) after (or at, when !strict) a row in the reading order; `d` says which
// columns run descending. Appends to `order` the value each '?' takes.
QString afterCondition(const QStringList &names, const QList<bool> &d, bool strict, QList<int> &order)
{
    const int n = int(names.size());
    bool uniform = true;
    for (int i = 1; i < n; ++i)
        uniform = uniform && d[i] == d[0];
    if (uniform) {
        const QString op = d[0] ? (strict ? QStringLiteral("<") : QStringLiteral("<="))
                                : (strict ? QStringLiteral(">") : QStringLiteral(">="));
        QStringList marks;
        for (int i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            order << i;
        }
        if (n == 1)
            return names[0] + u' ' + op + QStringLiteral(" ?");
        return u'(' + names.join(u',') + QStringLiteral(") ") + op + QStringLiteral(" (") + marks.join(u',') + u')';
    }
    QStringList ors;
    for (int i = 0; i < n; ++i) {
        QStringList ands;
        for (int j = 0; j < i; ++j) {
            ands << names[j] + QStringLiteral(" = ?");
            order << j;
        }
        ands << names[i] + (d[i] ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
        order << i;
        ors << u'(' + ands.join(QStringLiteral(" AND ")) + u')';
    }
    if (!strict) {
        QStringList ands;
        for (int j = 0; j < n; ++j) {
            ands << names[j] + QStringLiteral(" = ?");
            order << j;
        }
        ors << u'(' + ands.join(QStringLiteral(" AND ")) + u')';
    }
    return u'(' + ors.join(QStringLiteral(" OR ")) + u')';
}

// The filter's SQL (Where::sql: its terms joined by " AND ", a program's own condition
// in parentheses) with each bound on `column` in the direction of reading written
// `+column`. SQLite seeks on the row value "after the last row" only when no plain
// bound on its leading column competes with it: given `MESEC >= 1` beside
// `(MESEC, ID, ROW_ID) > (6, 900, 7)` it seeks to the first month and reads every row
// from there again for each page, which made a year read page by page quadratic.
// `+column` compares the same values with the column's collation but is no seek, so
// the row value is; the bound against the direction of reading still ends the range.
QString boundsLeftToSeek(const QString &whereSql, const QString &column, bool descending)
{
    const QString gt = column + QStringLiteral(" >"), lt = column + QStringLiteral(" <");
    const QString &ahead = descending ? lt : gt;
    QString out;
    out.reserve(whereSql.size() + 8);
    int depth = 0;
    bool inText = false;
    for (qsizetype i = 0; i < whereSql.size(); ++i) {
        const QChar c = whereSql[i];
        if (c == u'\'')
            inText = !inText;
        else if (!inText && c == u'(')
            ++depth;
        else if (!inText && c == u')')
            --depth;
        const bool termStart = i == 0 || (i >= 5 && QStringView(whereSql).sliced(i - 5, 5) == QLatin1String(" AND "));
        if (!inText && depth == 0 && termStart && QStringView(whereSql).sliced(i).startsWith(ahead) &&
            whereSql.mid(i + ahead.size(), 1) != QLatin1String(">")) // not "<>"
            out += u'+';
        out += c;
    }
    return out;
}

} // namespace

Cursor::Cursor(std::unique_ptr<State> s) : s_(std::move(s)) {}
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&) noexcept = default;
Cursor::~Cursor() = default;

void Cursor::setNextPageRows(int rows) { s_->pageSize = std::max(rows, 1); }

bool Cursor::next(RecordBuffer &into)
{
    State &s = *s_;
    if (!s.rowReady(into))
        return false;
    into.assign(*s.page[size_t(s.pos++)]);
    return true;
}

bool Cursor::take(const RecordBuffer &like, std::unique_ptr<RecordBuffer> &row,
                  std::shared_ptr<const RecordBuffer> *joined)
{
    State &s = *s_;
    if (!s.rowReady(like))
        return false;
    const size_t n = s.joins.size();
    if (joined)
        for (size_t j = 0; j < n; ++j)
            joined[j] = std::move(s.joinedPage[size_t(s.pos) * n + j]);
    row = std::move(s.page[size_t(s.pos++)]);
    return true;
}

namespace {

// Whether a value of field `from` passes unchanged into field `to` (as a row's value goes
// into a joined buffer's key field for a look-up).
bool passesUnchanged(const FieldDef &from, const FieldDef &to)
{
    const auto range = [](FieldType t) -> std::pair<qint64, qint64> {
        switch (t) {
        case FieldType::Byte:
            return {0, 255};
        case FieldType::Short:
            return {-32768, 32767};
        case FieldType::UShort:
            return {0, 65535};
        case FieldType::Long:
            return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
        default:
            return {1, 0};
        }
    };
    if (from.isText() || to.isText())
        return from.isText() && to.isText() && to.textLength() >= from.textLength();
    if (from.type == FieldType::Date || to.type == FieldType::Date)
        return from.type == to.type;
    if (from.type == FieldType::Decimal || to.type == FieldType::Decimal)
        return from.type == to.type && from.places == to.places;
    const auto [lo, hi] = range(from.type);
    const auto [toLo, toHi] = range(to.type);
    return lo <= hi && toLo <= lo && hi <= toHi;
}

// A blank field's stored value written into a statement: 0 or ''.
QString blankLiteral(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    return QString::number(v.toLongLong());
}

} // namespace

bool Store::joinable(const TableDef &rows, const TableDef &joined, const KeyDef &key,
                     const QList<std::pair<int, int>> &on)
{
    if (key.components.isEmpty())
        return false;
    QList<int> paired;
    for (const auto &[field, own] : on) {
        if (field < 0 || field >= joined.fields.size() || own < 0 || own >= rows.fields.size())
            return false;
        if (std::none_of(key.components.begin(), key.components.end(),
                         [field = field](const KeyComponent &c) { return c.field == field; }))
            continue; // not a key field: the look-up does not use it
        if (paired.contains(field) || !passesUnchanged(rows.fields[own], joined.fields[field]))
            return false;
        paired << field;
    }
    return true;
}

Cursor Store::read(const KeyRef &key, const Where &where, const QList<JoinedTable> &joins)
{
    return read(key.tableDef(), key.def(), where, Direction::Forward, nullptr, joins);
}

Cursor Store::read(const TableDef &table, const KeyDef &key, const Where &where, Direction dir,
                   const RecordBuffer *from, const QList<JoinedTable> &joins)
{
    auto s = std::make_unique<Cursor::State>();
    s->store = this;
    s->table = &table;
    // Each joined table comes in as a subquery whose columns are renamed (jN_r its row id,
    // jN_0, jN_1, ... its fields), so that the filter's and the order's plain column names
    // still name the row's own columns alone; SQLite reads it by the key's index.
    QString joinColumns, joinClauses;
    int column = 1 + int(table.fields.size());
    for (int j = 0; j < joins.size(); ++j) {
        const JoinedTable &jt = joins[j];
        const TableDef &jd = jt.prototype->def();
        const QString alias = QStringLiteral("j%1").arg(j);
        const auto name = [&](int field) {
            return quoted(alias + u'_' + (field < 0 ? QStringLiteral("r") : QString::number(field)));
        };
        QStringList inner{quoted(kRowId) + QStringLiteral(" AS ") + name(-1)};
        joinColumns += u',' + alias + u'.' + name(-1);
        for (int f = 0; f < jd.fields.size(); ++f) {
            inner << quoted(jd.fields[f].name) + QStringLiteral(" AS ") + name(f);
            joinColumns += u',' + alias + u'.' + name(f);
        }
        const std::unique_ptr<RecordBuffer> blank = jt.prototype->clone();
        blank->clear();
        QStringList conds;
        const QString lookUp = alias + QStringLiteral("_k");
        for (const KeyComponent &c : jt.key->components) {
            QString value = blankLiteral(blank->sqlValue(c.field));
            for (const auto &[field, own] : jt.on)
                if (field == c.field)
                    value = quoted(table.name) + u'.' + quoted(table.fields[own].name);
            conds << (jt.key->unique ? alias + u'.' + name(c.field) : lookUp + u'.' + quoted(jd.fields[c.field].name)) +
                         QStringLiteral(" = ") + value;
        }
        joinClauses +=
            QStringLiteral(" LEFT JOIN (SELECT %1 FROM %2) AS %3 ON ").arg(inner.join(u','), quoted(jd.name), alias);
        if (jt.key->unique)
            joinClauses += conds.join(QStringLiteral(" AND "));
        else // the first row added of those holding the key's values
            joinClauses += QStringLiteral("%1 = (SELECT %2 FROM %3 AS %4 WHERE %5 ORDER BY %2 LIMIT 1)")
                               .arg(alias + u'.' + name(-1), quoted(kRowId), quoted(jd.name), lookUp,
                                    conds.join(QStringLiteral(" AND ")));
        s->joins.push_back({jt.prototype->clone(), column, nullptr, {}});
        column += 1 + int(jd.fields.size());
    }
    const bool back = dir == Direction::Backward;
    QStringList names, order, seekNames;
    QList<bool> desc, seekDesc;
    bool seekTotal = key.unique;
    for (const KeyComponent &c : key.components) {
        const QString &name = table.fields[c.field].name;
        names << quoted(name);
        desc << (c.descending != back);
        order << names.last() + (desc.last() ? QStringLiteral(" DESC") : QString());
        // A column the filter holds to one value orders nothing among the rows read.
        if (where.fixes(name))
            continue;
        seekNames << names.last();
        seekDesc << desc.last();
        s->seekFields << c.field;
    }
    // The key's columns order the rows completely only when it is unique; otherwise
    // the row id (the order rows were added) breaks the ties.
    order << quoted(kRowId) + (back ? QStringLiteral(" DESC") : QString());
    if (!seekTotal || seekNames.isEmpty()) {
        seekNames << quoted(kRowId);
        seekDesc << back;
        s->seekFields << -1;
    }
    const QString whereSql = where.sql(table, s->whereBinds);
    const QString selectFrom = joins.isEmpty()
                                   ? cache_->of(table).select
                                   : QStringLiteral("SELECT %1%2 FROM %3%4")
                                         .arg(columnList(table), joinColumns, quoted(table.name), joinClauses);
    const QString select = selectFrom + QStringLiteral(" WHERE ") + whereSql;
    const QString selectMore =
        s->seekFields.first() < 0
            ? select
            : selectFrom + QStringLiteral(" WHERE ") + boundsLeftToSeek(whereSql, seekNames.first(), seekDesc.first());
    const QString tail = QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ?");
    QString firstCond;
    if (from) {
        for (const KeyComponent &c : key.components)
            s->start << from->sqlValue(c.field);
        firstCond = QStringLiteral(" AND ") + afterCondition(names, desc, false, s->startOrder);
    }
    s->first = rowStatement(select + firstCond + tail);
    s->more = rowStatement(selectMore + QStringLiteral(" AND ") +
                           afterCondition(seekNames, seekDesc, true, s->seekOrder) + tail);
    return Cursor(std::move(s));
}

bool Store::fetchFirst(RecordBuffer &buf, const Where &where, const KeyDef *key, Direction dir)
{
    Cursor c = key ? read(buf.def(), *key, where, dir) : readFileOrder(buf.def(), where);
    c.s_->pageSize = 1;
    if (c.next(buf))
        return true;
    buf.clear();
    return false;
}

Cursor Store::read(const KeyRef &key, const Where &where, Direction dir)
{
    return read(key.tableDef(), key.def(), where, dir);
}

Cursor Store::readFrom(const KeyRef &key, const RecordBuffer &from, const Where &where, Direction dir)
{
    return read(key.tableDef(), key.def(), where, dir, &from);
}

Cursor Store::readFileOrder(const TableDef &table, const Where &where)
{
    static const KeyDef rowOrder;
    return read(table, rowOrder, where, Direction::Forward);
}

} // namespace mz
