#include "common/maintenance.h"

#include "data/tables.h"
#include "platform/core/presence.h"
#include "platform/core/safefile.h"
#include "platform/store/collation.h"
#include "platform/store/store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace common {

namespace {

const QString kFormat = QStringLiteral("Mezdovar-arhiv 1");
const QString kDatabaseEntry = QStringLiteral("mezdovar.db");
// A restore is staged in the data folder before anything there changes: the archive's
// database and settings files, then the journal naming the settings, written last. A
// journal found at start with every file it names means the restore was cut off after
// it was staged whole: it is finished then. Once the archive's database is in place the
// journal takes the name of the settings' journal, which from then on names only the
// settings files still to be written: a start that finds it writes those and never the
// database again. Once the settings are in place too the journal is renamed to the mark
// of a finished restore before anything of the staging goes, so a start that finds the
// mark only clears what is left. A staging folder without any of them was never staged
// whole: it is only removed. While the journal stands no copy opens the database.
const QString kRestoreFolder = QStringLiteral(".mezdovar-obnova");
const QString kRestoreJournal = QStringLiteral("dnevnik");
const QString kSettingsJournal = QStringLiteral("nastavitve");
const QString kRestoreDone = QStringLiteral("koncano");

std::function<void(RestoreStep)> &restoreHook()
{
    static std::function<void(RestoreStep)> hook;
    return hook;
}

std::function<void(const QString &)> &removalHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void reached(RestoreStep step)
{
    if (restoreHook())
        restoreHook()(step);
}

[[noreturn]] void fail(const QString &text) { throw MaintenanceError(text.toStdString()); }

QString native(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

void refuseWhileOthersWork(const QString &folder, const QString &work)
{
    Q_UNUSED(folder);
    fail(QStringLiteral("Podatke v mapi %1 ta trenutek uporablja še drug uporabnik ali druga kopija programa. "
                        "%2 je mogoča, ko vsi drugi zaprejo program (Datoteka, »Odjavi uporabnike«).")
             .arg(native(folder), work));
}

// A connection of SQLite's own to a file; closed when it goes.
class Connection {
public:
    Connection(const QString &path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::number(rc);
            sqlite3_close(db_);
            db_ = nullptr;
            fail(QStringLiteral("Datoteke %1 ni mogoče odpreti (%2).").arg(native(path), why));
        }
        sqlite3_busy_timeout(db_, 10000);
        mz::registerSlovenianCollation(db_);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    sqlite3 *handle() const { return db_; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

    // Rows of a statement, each as texts (blobs as bytes in a QString would be wrong:
    // blobs are read with blob()).
    QList<QStringList> rows(const QString &sql) const
    {
        QList<QStringList> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }
    bool exec(const QString &sql) const
    {
        return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *db_ = nullptr;
};

// SQLite's online backup: a consistent copy of `from` (pages as of one moment, while
// other copies may go on writing) into `to`.
void backup(sqlite3 *from, sqlite3 *to, const QString &what)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        fail(QStringLiteral("%1 ni uspelo: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(to))));
    int rc;
    do {
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("%1 ni uspelo: %2").arg(what, QString::fromUtf8(sqlite3_errstr(rc))));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Datoteke %1 ni mogoče prebrati: %2").arg(native(path), f.errorString()));
    return f.readAll();
}

QStringList integrityProblems(const Connection &c)
{
    QStringList out;
    for (const QStringList &row : c.rows(QStringLiteral("PRAGMA integrity_check")))
        if (row.value(0) != QLatin1String("ok"))
            out << row.value(0);
    return out;
}

// The bytes of the database `db` holds, as a database file (marked for a rollback
// journal, so that the bytes open as a plain file wherever they go).
QByteArray serialized(sqlite3 *db, const QString &what)
{
    sqlite3_int64 size = 0;
    unsigned char *data = sqlite3_serialize(db, "main", &size, 0);
    if (!data)
        fail(QStringLiteral("%1 ni uspelo: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db))));
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    sqlite3_free(data);
    if (bytes.size() >= 100 && bytes.startsWith(QByteArray("SQLite format 3", 16))) {
        bytes[18] = 1;
        bytes[19] = 1;
    }
    return bytes;
}

// A database of `bytes` in memory, read through SQLite without a file; false when the
// bytes are no database.
bool load(const Connection &c, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    auto *data = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(bytes.size())));
    if (!data)
        return false;
    std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    return sqlite3_deserialize(c.handle(), "main", data, bytes.size(), bytes.size(),
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE)
        == SQLITE_OK;
}

// The database at `path` as of one moment (SQLite's online backup, while other copies
// may go on writing), as the bytes of a database file; no file is made on the way.
QByteArray snapshotOf(const QString &path)
{
    Connection live(path, SQLITE_OPEN_READONLY);
    Connection copy(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    backup(live.handle(), copy.handle(), QStringLiteral("Kopiranje podatkov"));
    return serialized(copy.handle(), QStringLiteral("Kopiranje podatkov"));
}

// Whether the database holds this program's tables (the company, the workers, the pay
// runs): a sound database of another program, or an empty file, is not its data.
bool holdsProgramTables(const Connection &c)
{
    QStringList tables;
    for (const QStringList &row : c.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        tables << row.value(0);
    for (const mz::TableDef *t : {&PODJETJE::table(), &DELAVCI::table(), &PLACA::table()})
        if (!tables.contains(t->name, Qt::CaseInsensitive))
            return false;
    return true;
}

struct Extracted {
    ArchiveInfo info;
    QByteArray database;                        // the archive's database file
    QList<QPair<QString, QByteArray>> settings; // name, bytes
};

// Reads and checks an archive: its own format and checksum, a sound database that
// holds this program's tables.
Extracted extract(const QString &archivePath)
{
    if (!QFileInfo(archivePath).isFile())
        fail(QStringLiteral("Arhiva %1 ni.").arg(native(archivePath)));
    const QString notArchive = QStringLiteral("Datoteka %1 ni arhiv podatkov tega programa ali je poškodovana.")
                                   .arg(native(archivePath));
    Extracted out;
    Connection a(archivePath, SQLITE_OPEN_READONLY);
    QHash<QString, QString> meta;
    for (const QStringList &row : a.rows(QStringLiteral("SELECT KLJUC, VREDNOST FROM ARHIV")))
        meta.insert(row.value(0), row.value(1));
    if (meta.value(QStringLiteral("oblika")) != kFormat)
        fail(notArchive);
    out.info.created = meta.value(QStringLiteral("ustvarjen"));
    out.info.folder = meta.value(QStringLiteral("mapa"));

    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(a.handle(), "SELECT IME, VSEBINA FROM DATOTEKE", -1, &st, nullptr) != SQLITE_OK)
        fail(notArchive);
    bool haveDatabase = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
        if (name == kDatabaseEntry) {
            out.database = bytes;
            haveDatabase = true;
        } else if (archivedSettingsFiles().contains(name)) { // nothing but known names is ever written back
            out.settings.append({name, bytes});
            out.info.files << name;
        }
    }
    sqlite3_finalize(st);
    if (!haveDatabase
        || QCryptographicHash::hash(out.database, QCryptographicHash::Sha256).toHex()
               != meta.value(QStringLiteral("podatki-sha256")).toLatin1())
        fail(notArchive);
    out.info.databaseBytes = out.database.size();
    Connection check(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!load(check, out.database) || !integrityProblems(check).isEmpty())
        fail(notArchive);
    // a sound database of another program is not this program's data
    if (!holdsProgramTables(check))
        fail(notArchive);
    return out;
}

QDir restoreStage(const QString &folder) { return QDir(QDir(folder).filePath(kRestoreFolder)); }

// The settings files a journal names (only names this program writes back).
QStringList journalNames(const QDir &stage, const QString &journal)
{
    QStringList names;
    for (const QString &name : QString::fromUtf8(readAll(stage.filePath(journal))).split(u'\n', Qt::SkipEmptyParts))
        if (archivedSettingsFiles().contains(name))
            names << name;
    return names;
}

// What the restore's journal names and the staging no longer holds (a file removed by
// hand): empty when the restore can be put in place from it.
QStringList missingStaged(const QDir &stage)
{
    QStringList missing;
    for (const QString &name : QStringList{kDatabaseEntry} + journalNames(stage, kRestoreJournal))
        if (!QFileInfo(stage.filePath(name)).isFile())
            missing << name;
    return missing;
}

// Removes the staging folder: every file but the mark of a finished restore (or the
// journal), then that, then the folder. A cut-off on the way leaves the mark as long
// as anything else is left.
void removeStage(const QDir &stage)
{
    const QStringList last = {kRestoreDone, kSettingsJournal, kRestoreJournal};
    QStringList names = stage.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    std::stable_partition(names.begin(), names.end(), [&](const QString &n) { return !last.contains(n); });
    for (const QString &name : names) {
        QFile::remove(stage.filePath(name));
        if (removalHook())
            removalHook()(name);
    }
    QDir(stage).removeRecursively();
    mz::syncFolder(QFileInfo(stage.path()).absolutePath());
}

// The restore is in place: the settings' journal becomes the mark of a finished one,
// then the staging goes.
void finishStage(const QDir &stage)
{
    const QByteArray journal = QFile::encodeName(stage.filePath(kSettingsJournal));
    const QByteArray done = QFile::encodeName(stage.filePath(kRestoreDone));
    // should the journal not take the mark's name, it goes: the restore is never done twice
    if (std::rename(journal.constData(), done.constData()) != 0 && std::remove(journal.constData()) != 0)
        fail(QStringLiteral("Obnova je končana, njene začasne mape %1 pa ni mogoče odstraniti: %2.")
                 .arg(native(stage.path()), mz::systemErrorText()));
    mz::syncFolder(stage.path());
    reached(RestoreStep::MarkedDone);
    removeStage(stage);
}

// Writes the archive's database and settings files into the staging folder, then the
// journal: until it is there, nothing of the folder has changed.
void stageRestore(const QString &folder, const Extracted &archive)
{
    QDir stage = restoreStage(folder);
    stage.removeRecursively();
    if (!QDir(folder).mkdir(kRestoreFolder))
        fail(QStringLiteral("V mapo %1 ni mogoče pisati.").arg(native(folder)));
    const int files = mz::privateFileMode(folder);   // the folder: the same, with the right to enter it
    ::chmod(QFile::encodeName(stage.path()).constData(), mode_t(files | ((files & 0444) >> 2)));
    QString error;
    if (!mz::writeFileSafely(stage.filePath(kDatabaseEntry), archive.database, &error, mz::FileAccess::Private))
        fail(error);
    QStringList names;
    for (const auto &[name, bytes] : archive.settings) {
        if (!mz::writeFileSafely(stage.filePath(name), bytes, &error, mz::FileAccess::Private))
            fail(error);
        names << name;
    }
    reached(RestoreStep::DatabaseStaged);
    if (!mz::writeFileSafely(stage.filePath(kRestoreJournal), names.join(u'\n').toUtf8(), &error,
                             mz::FileAccess::Private))
        fail(error);
    reached(RestoreStep::Staged);
}

// Puts the staged database in place through SQLite: all of it or, should that fail,
// nothing.
void putDatabaseInPlace(const QDir &stage, const QString &databasePath)
{
    Connection from(stage.filePath(kDatabaseEntry), SQLITE_OPEN_READONLY);
    Connection live(databasePath, SQLITE_OPEN_READWRITE);
    backup(from.handle(), live.handle(), QStringLiteral("Obnova podatkov iz arhiva"));
}

// The database is in place: the journal becomes the settings' journal, so the database
// is never put in place twice.
void markDatabaseDone(const QDir &stage)
{
    const QByteArray journal = QFile::encodeName(stage.filePath(kRestoreJournal));
    const QByteArray settings = QFile::encodeName(stage.filePath(kSettingsJournal));
    if (std::rename(journal.constData(), settings.constData()) != 0)
        fail(QStringLiteral("Podatki so obnovljeni iz arhiva, dnevnika obnove v mapi %1 pa ni mogoče zapisati: %2.|"
                            "Zaprite program in ga takoj zaženite znova: obnova se dokonča ob naslednjem zagonu.")
                 .arg(native(stage.path()), mz::systemErrorText()));
    mz::syncFolder(stage.path());
    reached(RestoreStep::DatabaseRestored);
}

// Writes the settings files the settings' journal names, each taken off the journal once
// it is in place. Answers those whose staged copy is gone (removed by hand): they are
// not written.
QStringList putSettingsInPlace(const QString &folder, const QDir &stage)
{
    QStringList left = journalNames(stage, kSettingsJournal);
    QStringList missing;
    while (!left.isEmpty()) {
        const QString name = left.takeFirst();
        QString error;
        if (!QFileInfo(stage.filePath(name)).isFile())
            missing << name;
        else if (!mz::writeFileSafely(QDir(folder).filePath(name), readAll(stage.filePath(name)), &error))
            fail(QStringLiteral("%1|Podatki so obnovljeni, nastavitve še ne: obnova nastavitev se dokonča ob naslednjem "
                                "zagonu programa.")
                     .arg(error));
        if (!mz::writeFileSafely(stage.filePath(kSettingsJournal), left.join(u'\n').toUtf8(), &error,
                                 mz::FileAccess::Private))
            fail(QStringLiteral("%1|Podatki so obnovljeni, nastavitve še ne: obnova nastavitev se dokonča ob naslednjem "
                                "zagonu programa.")
                     .arg(error));
    }
    reached(RestoreStep::SettingsRestored);
    return missing;
}

// "datoteke Mezdovar.INI", "datotek Mezdovar.INI, UPN.ini"
QString filesText(const QStringList &names)
{
    return (names.size() == 1 ? QStringLiteral("datoteke %1") : QStringLiteral("datotek %1")).arg(names.join(QStringLiteral(", ")));
}

// What a start tells of the settings a restore could not write.
QString missingSettingsText(const QStringList &missing)
{
    if (missing.isEmpty())
        return {};
    return QStringLiteral("|Nastavitve %1 niso obnovljene, ker njihove kopije v začasni mapi obnove ni več: ostale so, "
                          "kakršne so bile pred obnovo.")
        .arg(filesText(missing));
}

} // namespace

QStringList archivedSettingsFiles()
{
    return {QStringLiteral("Mezdovar.INI"), QStringLiteral("UPN.ini"), QStringLiteral("Moznost.ini")};
}

RepairReport repairDatabase(const QString &databasePath, const QList<const mz::TableDef *> &tables)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    const auto alone = mz::presence::tryAlone(folder);
    if (!alone)
        refuseWhileOthersWork(folder, QStringLiteral("Obnova baze"));
    if (!QFileInfo(databasePath).isFile())
        fail(QStringLiteral("Datoteke s podatki %1 ni.").arg(native(databasePath)));

    RepairReport r;
    r.lines << QStringLiteral("Datoteka s podatki: %1").arg(native(databasePath));
    Connection c(databasePath, SQLITE_OPEN_READWRITE);
    QStringList problems = integrityProblems(c);
    r.intactBefore = problems.isEmpty();
    r.lines << (problems.isEmpty() ? QStringLiteral("Pregled pred obnovo: napak ni.")
                                   : QStringLiteral("Pregled pred obnovo: %1 napak.").arg(problems.size()));
    for (const QString &p : problems.mid(0, 20))
        r.lines << QStringLiteral("  ") + p;

    auto indexes = [&] { return c.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")).size(); };
    const qsizetype before = indexes();
    // indexes the tables' definitions have and the file lost
    try {
        mz::Store store(databasePath);
        store.ensureSchema(tables);
    } catch (const mz::StoreError &e) {
        r.lines << QStringLiteral("Manjkajočih indeksov ni bilo mogoče narediti: %1").arg(QString::fromUtf8(e.what()));
    }
    const qsizetype created = indexes() - before;
    if (created > 0)
        r.lines << QStringLiteral("Na novo narejenih manjkajočih indeksov: %1.").arg(created);
    if (!c.exec(QStringLiteral("REINDEX")))
        r.lines << QStringLiteral("Indeksov ni bilo mogoče zgraditi na novo: %1").arg(c.error());
    else
        r.lines << QStringLiteral("Vsi indeksi so zgrajeni na novo.");

    auto size = [&] {
        const qint64 pages = c.rows(QStringLiteral("PRAGMA page_count")).value(0).value(0).toLongLong();
        const qint64 page = c.rows(QStringLiteral("PRAGMA page_size")).value(0).value(0).toLongLong();
        return pages * page / 1024;
    };
    const qint64 kbBefore = size();
    if (!c.exec(QStringLiteral("VACUUM")))
        r.lines << QStringLiteral("Datoteke ni bilo mogoče stisniti: %1").arg(c.error());
    else
        r.lines << QStringLiteral("Datoteka je stisnjena: prej %1 kB, zdaj %2 kB.").arg(kbBefore).arg(size());
    c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    problems = integrityProblems(c);
    r.intactAfter = problems.isEmpty();
    r.lines << (problems.isEmpty() ? QStringLiteral("Pregled po obnovi: napak ni.")
                                   : QStringLiteral("Pregled po obnovi: %1 napak ostaja. Podatke obnovite iz arhiva "
                                                    "(»Arhiviranje«) ali se obrnite na skrbnika.")
                                         .arg(problems.size()));
    return r;
}

QString archiveDataFolder(const QString &databasePath, const QString &targetFolder)
{
    if (!QFileInfo(databasePath).isFile())
        fail(QStringLiteral("Datoteke s podatki %1 ni.").arg(native(databasePath)));
    if (!QFileInfo(targetFolder).isDir())
        fail(QStringLiteral("Mape %1 ni.").arg(native(targetFolder)));

    // The archive is put together in memory and written whole through the safe writer:
    // a kill on the way leaves no copy of the payroll behind.
    const QByteArray database = snapshotOf(databasePath);
    const QDateTime now = QDateTime::currentDateTime();
    const QString dataFolder = QFileInfo(databasePath).absolutePath();
    Connection a(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!a.exec(QStringLiteral("CREATE TABLE ARHIV (KLJUC TEXT PRIMARY KEY, VREDNOST TEXT); "
                               "CREATE TABLE DATOTEKE (IME TEXT PRIMARY KEY, VSEBINA BLOB)")))
        fail(QStringLiteral("Arhiva ni mogoče narediti: %1").arg(a.error()));
    auto put = [&](const char *sql, const QString &k, const QByteArray &v, bool blob) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(a.handle(), sql, -1, &st, nullptr) != SQLITE_OK)
            return false;
        const QByteArray key = k.toUtf8();
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (blob)
            sqlite3_bind_blob64(st, 2, v.constData(), sqlite3_uint64(v.size()), SQLITE_STATIC);
        else
            sqlite3_bind_text(st, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        return done;
    };
    const char *meta = "INSERT INTO ARHIV VALUES (?, ?)";
    const char *file = "INSERT INTO DATOTEKE VALUES (?, ?)";
    bool ok = put(meta, QStringLiteral("oblika"), kFormat.toUtf8(), false)
        && put(meta, QStringLiteral("ustvarjen"), now.toString(QStringLiteral("dd.MM.yyyy HH:mm")).toUtf8(), false)
        && put(meta, QStringLiteral("mapa"), QDir::toNativeSeparators(dataFolder).toUtf8(), false)
        && put(meta, QStringLiteral("podatki-sha256"),
               QCryptographicHash::hash(database, QCryptographicHash::Sha256).toHex(), false)
        && put(file, kDatabaseEntry, database, true);
    for (const QString &name : archivedSettingsFiles()) {
        const QString p = QDir(dataFolder).filePath(name);
        if (ok && QFileInfo(p).isFile())
            ok = put(file, name, readAll(p), true);
    }
    if (!ok)
        fail(QStringLiteral("Arhiva ni mogoče narediti: %1").arg(a.error()));
    const QByteArray archive = serialized(a.handle(), QStringLiteral("Arhiva ni mogoče narediti"));

    QString path = QDir(targetFolder).filePath(
        QStringLiteral("Mezdovar-arhiv-%1.mzarhiv").arg(now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(targetFolder).filePath(QStringLiteral("Mezdovar-arhiv-%1-%2.mzarhiv")
                                               .arg(now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")))
                                               .arg(n));
    QString error;
    // a new file, never over another: so also into a folder another copy works in
    if (!mz::writeNewFileSafely(path, archive, &error, mz::FileAccess::Private))
        fail(error);
    return path;
}

ArchiveInfo checkArchive(const QString &archivePath) { return extract(archivePath).info; }

QString restoreDataFolder(const QString &archivePath, const QString &databasePath)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    const auto alone = mz::presence::tryAlone(folder);
    if (!alone)
        refuseWhileOthersWork(folder, QStringLiteral("Obnova iz arhiva"));
    const Extracted archive = extract(archivePath);
    reached(RestoreStep::Checked);

    // the current data first, as an archive of its own beside the one restored
    QString kept;
    try {
        kept = archiveDataFolder(databasePath, QFileInfo(archivePath).absolutePath());
    } catch (const MaintenanceError &e) {
        fail(QStringLiteral("Obnova iz arhiva ni začeta: trenutni podatki se pred obnovo shranijo v arhiv v mapi %1, "
                            "kjer je arhiv, iz katerega obnavljate, tega pa ni bilo mogoče narediti.|%2|Podatki in "
                            "nastavitve so ostali nespremenjeni. Arhiv za obnovo prenesite v mapo, v katero lahko "
                            "pišete, in obnovo ponovite.")
                 .arg(native(QFileInfo(archivePath).absolutePath()), QString::fromUtf8(e.what())));
    }
    reached(RestoreStep::CurrentArchived);

    stageRestore(folder, archive);
    const QDir stage = restoreStage(folder);
    try {
        putDatabaseInPlace(stage, databasePath);
    } catch (const MaintenanceError &e) {
        // the database is as it was (SQLite puts all of it in place or nothing): so is the folder
        removeStage(stage);
        fail(QStringLiteral("%1|Podatki in nastavitve so ostali nespremenjeni.|Trenutni podatki so shranjeni tudi v "
                            "arhivu %2.")
                 .arg(QString::fromUtf8(e.what()), native(kept)));
    }
    try {
        markDatabaseDone(stage);
        putSettingsInPlace(folder, stage);
        finishStage(stage);
    } catch (const MaintenanceError &e) {
        fail(QStringLiteral("%1|Trenutni podatki so shranjeni v arhivu %2.").arg(QString::fromUtf8(e.what()), native(kept)));
    }
    return kept;
}

namespace {

QString pendingRestoreText(const QString &folder)
{
    return QStringLiteral("Obnova iz arhiva v mapi %1 je bila prekinjena in še ni dokončana, v mapi pa dela še drug "
                          "uporabnik ali druga kopija programa.|Program podatkov te mape ne odpre: dokončana obnova bi "
                          "s podatki iz arhiva prekrila vse, kar bi v njih naredili zdaj. Obnova se dokonča ob prvem "
                          "zagonu programa, ko v mapi ne dela nihče drug: naj vsi drugi zaprejo program (Datoteka, "
                          "»Odjavi uporabnike«), nato ga zaženite znova.")
        .arg(native(folder));
}

} // namespace

void checkNoRestorePending(const QString &databasePath)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    if (QFileInfo::exists(restoreStage(folder).filePath(kRestoreJournal)))
        fail(pendingRestoreText(folder));
}

QString finishCutOffRestore(const QString &databasePath)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    const QDir stage = restoreStage(folder);
    // From here on no restore starts in the folder, and one under way has ended: what
    // the staging holds now is what this start finds.
    mz::presence::join(folder);
    if (!stage.exists())
        return {};
    const auto alone = mz::presence::tryAlone(folder);
    if (!alone) {
        // the database still to come from the archive: nobody works on it before it has
        checkNoRestorePending(databasePath);
        return {};   // only settings or leftovers: a start alone finishes them
    }
    const QString finished = QStringLiteral("Obnova iz arhiva v mapi %1 je bila končana: podatki in nastavitve so "
                                            "obnovljeni iz arhiva. Ostanki njene začasne mape so odstranjeni.")
                                 .arg(native(folder));
    try {
        if (QFileInfo::exists(stage.filePath(kRestoreDone))) {
            removeStage(stage);
            return finished;
        }
        if (QFileInfo::exists(stage.filePath(kSettingsJournal))) {
            const bool settingsLeft = !journalNames(stage, kSettingsJournal).isEmpty();
            const QStringList missing = putSettingsInPlace(folder, stage);
            finishStage(stage);
            if (!settingsLeft)   // cut off once everything was in place
                return finished;
            return QStringLiteral("Obnova iz arhiva v mapi %1 je bila prekinjena, ko so bili podatki že obnovljeni "
                                  "iz arhiva; zdaj je dokončana: obnovljene so še nastavitve.%2")
                .arg(native(folder), missingSettingsText(missing));
        }
        if (!QFileInfo::exists(stage.filePath(kRestoreJournal))) {
            // an empty folder is all a restore leaves when cut off just before the folder went
            const bool empty = stage.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            removeStage(stage);
            if (empty)
                return {};
            return QStringLiteral("Obnova iz arhiva v mapi %1 je bila prekinjena, preden je kar koli spremenila: "
                                  "podatki in nastavitve so ostali nespremenjeni.")
                .arg(native(folder));
        }
        // staged whole, nothing put in place yet; a staged file gone was removed by hand
        if (const QStringList missing = missingStaged(stage); !missing.isEmpty()) {
            removeStage(stage);
            return QStringLiteral("Obnova iz arhiva v mapi %1 je bila prekinjena, preden je kar koli spremenila, in je "
                                  "ni mogoče dokončati: v njeni začasni mapi ni več %2.|Podatki in nastavitve so ostali "
                                  "nespremenjeni. Če želite podatke iz arhiva, obnovo ponovite.")
                .arg(native(folder), filesText(missing));
        }
        putDatabaseInPlace(stage, databasePath);
        markDatabaseDone(stage);
        const QStringList missing = putSettingsInPlace(folder, stage);
        finishStage(stage);
        return QStringLiteral("Obnova iz arhiva v mapi %1 je bila prekinjena; zdaj je dokončana: podatki in "
                              "nastavitve so obnovljeni iz arhiva.%2")
            .arg(native(folder), missingSettingsText(missing));
    } catch (const MaintenanceError &e) {
        // the database still to come: the start goes no further
        if (QFileInfo::exists(stage.filePath(kRestoreJournal)))
            fail(QStringLiteral("%1|Obnova iz arhiva v mapi %2 ni dokončana; program podatkov te mape ne odpre, dokler "
                                "obnova ni dokončana, da je dokončana obnova ne prekrije. Odpravite vzrok in program "
                                "zaženite znova.")
                     .arg(QString::fromUtf8(e.what()), native(folder)));
        return QString::fromUtf8(e.what());
    }
}

namespace {

// The lines of SQLite's integrity check of `c`; a check that cannot run (the file is no
// database, or so damaged that nothing reads) gives SQLite's reason as its one line.
QStringList integrityCheck(const Connection &c)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(c.handle(), "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return {c.error()};
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        if (line != QLatin1String("ok"))
            out << line;
    }
    if (rc != SQLITE_DONE)
        out << c.error();
    sqlite3_finalize(st);
    return out;
}

// The integrity check of `c` and whether it holds this program's tables, told in `r`;
// false when SQLite's check found errors.
bool reportProblems(IntegrityReport &r, const QString &what, const Connection &c)
{
    const QStringList problems = integrityCheck(c);
    if (problems.isEmpty() && !holdsProgramTables(c)) {
        r.verdict = IntegrityReport::Verdict::Damaged;
        r.lines << QStringLiteral("%1: to niso podatki tega programa, v njej ni njegovih tabel (podjetje, delavci, "
                                  "plače). Je prazna ali pa je baza podatkov drugega programa.")
                       .arg(what);
        return true;
    }
    r.verdict = problems.isEmpty() ? IntegrityReport::Verdict::Sound : IntegrityReport::Verdict::Damaged;
    if (r.sound()) {
        r.lines << QStringLiteral("%1 je nepoškodovana: pregled ni našel napak.").arg(what);
        return true;
    }
    r.lines << QStringLiteral("%1 je POŠKODOVANA. Pregled je našel te napake:").arg(what);
    for (const QString &p : problems.mid(0, 20))
        r.lines << QStringLiteral("  ") + p;
    return false;
}

// Whether the database at `path` is in use: a copy of the program works in its folder, or
// SQLite's shared memory of its write-ahead log is there (kept by a connection, or left by
// one that ended abruptly). It is then read in place, read only, beside the others.
bool inUse(const QString &path)
{
    return QFileInfo::exists(path + QStringLiteral("-shm"))
        || mz::presence::otherCopyWorksIn(QFileInfo(path).absolutePath());
}

// A copy of the database file at `path` that this process alone reads: its bytes in
// memory, or, when a write-ahead log beside it still holds changes, the file and its log
// copied into `scratch`, where SQLite takes the log in. Nothing is written beside `path`.
std::unique_ptr<Connection> privateCopy(const QString &path, const QTemporaryDir &scratch)
{
    const QString wal = path + QStringLiteral("-wal");
    if (QFileInfo(wal).size() > 0) {
        if (!scratch.isValid())
            fail(QStringLiteral("Za pregled datoteke %1 ni mogoče narediti začasne mape.").arg(native(path)));
        const QString copy = scratch.filePath(QStringLiteral("pregled.db"));
        for (const auto &[from, to] : {std::pair{path, copy}, std::pair{wal, copy + QStringLiteral("-wal")}}) {
            QFile out(to);
            if (!out.open(QIODevice::WriteOnly) || out.write(readAll(from)) < 0 || !out.flush())
                fail(QStringLiteral("Za pregled datoteke %1 je ni mogoče kopirati v začasno mapo: %2")
                         .arg(native(path), out.errorString()));
        }
        return std::make_unique<Connection>(copy, SQLITE_OPEN_READWRITE);
    }
    QByteArray bytes = readAll(path);
    // a file in write-ahead-log form is read in memory in the plain form: the same pages
    if (bytes.size() >= 100 && bytes.startsWith(QByteArray("SQLite format 3", 16)) && bytes[18] == 2
        && bytes[19] == 2) {
        bytes[18] = 1;
        bytes[19] = 1;
    }
    auto c = std::make_unique<Connection>(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!bytes.isEmpty() && !load(*c, bytes))
        fail(QStringLiteral("Datoteke %1 ni mogoče prebrati kot baze podatkov.").arg(native(path)));
    return c;
}

} // namespace

IntegrityReport checkIntegrity(const QString &path)
{
    IntegrityReport r;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        r.verdict = IntegrityReport::Verdict::Missing;
        r.lines << QStringLiteral("Datoteke %1 ni.").arg(native(path));
        return r;
    }
    if (!info.isFile()) {
        r.verdict = IntegrityReport::Verdict::NotAFile;
        r.lines << (info.isDir() ? QStringLiteral("%1 je mapa, ne datoteka. Izberite datoteko s podatki "
                                                  "(mezdovar.db) ali arhiv.")
                                 : QStringLiteral("%1 ni datoteka. Izberite datoteko s podatki (mezdovar.db) "
                                                  "ali arhiv."))
                           .arg(native(path));
        return r;
    }
    try {
        const QTemporaryDir scratch;
        std::unique_ptr<Connection> opened;
        if (inUse(path))
            opened = std::make_unique<Connection>(path, SQLITE_OPEN_READONLY);
        else if (info.size() == 0) {
            r.lines << QStringLiteral("Datoteka s podatki: %1").arg(native(path));
            r.lines << QStringLiteral("Datoteka je prazna: to niso podatki tega programa.");
            return r;
        } else
            opened = privateCopy(path, scratch);
        const Connection &file = *opened;
        QHash<QString, QString> meta;
        for (const QStringList &row : file.rows(QStringLiteral("SELECT KLJUC, VREDNOST FROM ARHIV")))
            meta.insert(row.value(0), row.value(1));
        if (meta.value(QStringLiteral("oblika")) != kFormat) {
            r.lines << QStringLiteral("Datoteka s podatki: %1").arg(native(path));
            if (!reportProblems(r, QStringLiteral("Baza podatkov"), file))
                r.lines << QStringLiteral("Podatke obnovite iz arhiva (»Arhiviranje«) ali jih poskusite popraviti "
                                          "(»Obnova baze«, »Preveri in popravi«).");
            return r;
        }
        r.lines << QStringLiteral("Arhiv: %1 (narejen %2 iz mape %3)")
                       .arg(native(path), meta.value(QStringLiteral("ustvarjen")), meta.value(QStringLiteral("mapa")));
        QByteArray database;
        bool found = false;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(file.handle(), "SELECT VSEBINA FROM DATOTEKE WHERE IME = ?", -1, &st, nullptr)
            == SQLITE_OK) {
            const QByteArray name = kDatabaseEntry.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                found = true;
                database = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
            }
        }
        sqlite3_finalize(st);
        if (!found) {
            r.lines << QStringLiteral("Arhiv je POŠKODOVAN: baze podatkov v njem ni.");
            return r;
        }
        if (QCryptographicHash::hash(database, QCryptographicHash::Sha256).toHex()
            != meta.value(QStringLiteral("podatki-sha256")).toLatin1()) {
            r.lines << QStringLiteral("Arhiv je POŠKODOVAN: baza podatkov v njem ni taka, kot je bila arhivirana "
                                      "(kontrolna vsota se ne ujema).");
            return r;
        }
        Connection copy(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!load(copy, database)) {
            r.lines << QStringLiteral("Arhiv je POŠKODOVAN: baze podatkov v njem ni mogoče prebrati.");
            return r;
        }
        reportProblems(r, QStringLiteral("Baza podatkov v arhivu"), copy);
    } catch (const MaintenanceError &e) {
        r.verdict = IntegrityReport::Verdict::Damaged;
        r.lines << QString::fromUtf8(e.what());
    }
    return r;
}

void setRestoreStepHook(std::function<void(RestoreStep)> hook) { restoreHook() = std::move(hook); }
void setStagingRemovalHook(std::function<void(const QString &)> hook) { removalHook() = std::move(hook); }

} // namespace common
