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
#include <QScopeGuard>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
// The archive's database is taken out into the staging folder, under a name of its own,
// before the archive is checked (it is checked there, the memory taken not growing with
// it) and takes its staged name once the current data are archived: a staging folder
// holding no more than that was cut off before the restore had begun.
const QString kRestoreFolder = QStringLiteral(".mezdovar-obnova");
const QString kTakenOut = QStringLiteral("iz-arhiva.db");
const QString kRestoreJournal = QStringLiteral("dnevnik");
const QString kSettingsJournal = QStringLiteral("nastavitve");
const QString kRestoreDone = QStringLiteral("koncano");

std::function<void(RestoreStep)> &restoreHook()
{
    static std::function<void(RestoreStep)> hook;
    return hook;
}

std::function<void()> &copiedHook()
{
    static std::function<void()> hook;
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

// `work` ("Obnova iz arhiva") refused: other copies work in the folder, or this one may
// never have it alone, for the marker's or the folder's rights.
void refuseWhileOthersWork(const QString &folder, const QString &work)
{
    if (const QString why = mz::presence::whyNeverAlone(folder); !why.isEmpty())
        fail(QStringLiteral("%1 v mapi %2 ni mogoča: %3").arg(work, native(folder), why));
    fail(QStringLiteral("Podatke v mapi %1 ta trenutek uporablja še drug uporabnik ali druga kopija programa. "
                        "%2 je mogoča, ko vsi drugi zaprejo program (Datoteka, »Odjavi uporabnike«).")
             .arg(native(folder), work));
}

// A connection of SQLite's own to a file; closed when it goes.
class Connection {
public:
    // `immutable`: the file is read as it stands, through SQLite's paging, and never
    // written; SQLite takes no lock and neither reads nor makes a log or shared memory
    // beside it, so a read-only medium or folder does not matter.
    Connection(const QString &path, int flags, bool immutable = false) : path_(path)
    {
        QByteArray name = QFile::encodeName(path);
        if (immutable) {
            name = "file://" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/")
                + "?mode=ro&immutable=1";
            flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        }
        const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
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
    const QString &path() const { return path_; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

    // Rows of a statement, each as texts (blobs as bytes in a QString would be wrong:
    // blobs are read with blob()). A statement that fails gives the rows up to the
    // failure; rowsFailed() tells it.
    QList<QStringList> rows(const QString &sql) const
    {
        QList<QStringList> out;
        sqlite3_stmt *st = nullptr;
        rowsFailed_ = 0;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            rowsFailed_ = sqlite3_extended_errcode(db_);
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            out << row;
        }
        if (rc != SQLITE_DONE)
            rowsFailed_ = sqlite3_extended_errcode(db_);
        sqlite3_finalize(st);
        return out;
    }
    // SQLite's extended result code of the last rows() that failed; 0 when it ran through.
    int rowsFailed() const { return rowsFailed_; }
    bool exec(const QString &sql) const
    {
        return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    QString path_;
    sqlite3 *db_ = nullptr;
    mutable int rowsFailed_ = 0;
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

// Whether the database holds this program's tables (the company, the workers, the pay
// runs) with the columns their keys are built on: a sound database of another program,
// an empty file, or one whose tables of these names are of another kind is not its
// data. The keys' columns, not every column: a database of an earlier version lacks
// the columns added since, which the program adds when it opens it.
bool holdsProgramTables(const Connection &c)
{
    for (const mz::TableDef *t : {&PODJETJE::table(), &DELAVCI::table(), &PLACA::table()}) {
        QSet<QString> columns;
        for (const QStringList &row : c.rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t->name)))
            columns.insert(row.value(0).toUpper());
        if (columns.isEmpty())
            return false;
        for (const mz::KeyDef &key : t->keys)
            for (const mz::KeyComponent &part : key.components)
                if (!columns.contains(t->fields.at(part.field).name.toUpper()))
                    return false;
    }
    return true;
}

// A check that cannot read the file with the user's rights (the file or its log).
class NotPermitted : public MaintenanceError {
public:
    using MaintenanceError::MaintenanceError;
};
// A check that could not be made: nothing is known then of the data checked.
class CheckNotMade : public MaintenanceError {
public:
    using MaintenanceError::MaintenanceError;
};
// A check whose own temporary folder fails it: the folder cannot be made, or does not
// take what the check writes there (the copies of the file, SQLite's own files beside
// them).
class ScratchFault : public CheckNotMade {
public:
    using CheckNotMade::CheckNotMade;
};

// Thrown when `path` could not be opened: NotPermitted when the user's rights do not
// let him read it, else MaintenanceError; both with the system's reason.
[[noreturn]] void cannotOpen(const QString &path)
{
    const bool denied = errno == EACCES || errno == EPERM;
    const QString why = mz::systemErrorText(mz::FileUse::Read);
    if (denied)
        throw NotPermitted(QStringLiteral("Datoteke %1 ne morete brati: %2. Pregled naj zažene uporabnik, ki jo sme "
                                          "brati, ali pa naj ji skrbnik doda pravico do branja.")
                               .arg(native(path), why)
                               .toStdString());
    fail(QStringLiteral("Datoteke %1 ni mogoče prebrati: %2.").arg(native(path), why));
}

// The first bytes of every SQLite database file.
const QByteArray kDatabaseHead("SQLite format 3", 16);

// Where a database's header says how it keeps its changes under way: 2 in a
// write-ahead log, 1 in a rollback journal.
constexpr int kJournalFormAt = 18;

// The first bytes of the file at `path` (SQLite's mark and its journal form), read with
// the user's rights (throws NotPermitted when they do not let him, MaintenanceError when
// it cannot be read).
QByteArray headOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        cannotOpen(path);
    QByteArray head(kJournalFormAt + 1, '\0');
    const ssize_t n = ::pread(fd, head.data(), size_t(head.size()), 0);
    const QString why = n < 0 ? mz::systemErrorText(mz::FileUse::Read) : QString();
    ::close(fd);
    if (n < 0)
        fail(QStringLiteral("Datoteke %1 ni mogoče prebrati: %2.").arg(native(path), why));
    head.truncate(n);
    return head;
}

// The temporary folder a check makes in TMPDIR (or /tmp).
QString scratchParent()
{
    // TMPDIR read here, not through QDir::tempPath(): for a folder that is not there that
    // answers an empty path, and the folder would be made in "/"
    const QString temp = qEnvironmentVariable("TMPDIR");
    return temp.isEmpty() ? QStringLiteral("/tmp") : temp;
}

// What a check whose temporary folder failed it tells: `what` went wrong there, the data
// are not judged, and what to do.
[[noreturn]] void scratchFailed(const QString &what)
{
    throw ScratchFault(QStringLiteral("%1 Pregled zato ni narejen: o podatkih to ne pove ničesar. V začasni mapi "
                                      "(spremenljivka okolja TMPDIR) naj bo dovolj prostora za kopijo, ki jo pregled "
                                      "potrebuje, in pravica do pisanja; nato pregled ponovite.")
                           .arg(what)
                           .toStdString());
}

// The temporary folder of one check, made when it is first needed (an archive's
// database taken out, a copy with its log) and removed with all it holds when the
// check ends.
class Scratch {
public:
    explicit Scratch(const QString &checked) : checked_(checked) {}
    QString filePath(const QString &name)
    {
        if (!dir_) {
            const QString temp = scratchParent();
            const QFileInfo folder(temp);
            QString why;
            if (!folder.isDir())
                why = folder.exists() ? QStringLiteral("to ni mapa") : QStringLiteral("te mape ni");
            else if (!dir_.emplace(QDir(temp).filePath(QStringLiteral("mezdovar-pregled-XXXXXX"))).isValid())
                why = dir_->errorString();
            if (!why.isEmpty())
                scratchFailed(QStringLiteral("Za pregled datoteke %1 ni mogoče narediti začasne mape v %2: %3.")
                                  .arg(native(checked_), QDir::toNativeSeparators(temp), why));
        }
        return dir_->filePath(name);
    }
    // Whether `path` is a file of this folder (a copy the check made).
    bool holds(const QString &path) const
    {
        return dir_ && QFileInfo(path).absolutePath() == QFileInfo(dir_->path()).absoluteFilePath();
    }
    const QString &checked() const { return checked_; }

private:
    QString checked_;
    std::optional<QTemporaryDir> dir_;
};

// Writes `to`, a new file (the user's alone) in a check's temporary folder, from `next`,
// which fills a buffer and answers the bytes it filled (0 at the end, -1 on failure): a
// piece at a time, so that memory does not grow with the file. A folder that does not
// take it fails the check, not the data.
void writePieces(const QString &to, const QString &what, const std::function<qint64(char *, qint64)> &next)
{
    const auto cannotWrite = [&](const QString &why) {
        scratchFailed(QStringLiteral("Za pregled %1 ni mogoče pisati v začasno mapo %2: %3.")
                          .arg(what, QDir::toNativeSeparators(scratchParent()), why));
    };
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        cannotWrite(mz::systemErrorText());
    std::vector<char> buffer(1 << 20);
    QString why;
    for (;;) {
        const qint64 n = next(buffer.data(), qint64(buffer.size()));
        if (n <= 0)
            break;
        for (qint64 at = 0; at < n;) {
            const ssize_t w = ::write(out, buffer.data() + at, size_t(n - at));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                why = mz::systemErrorText();
                break;
            }
            at += w;
        }
        if (!why.isEmpty())
            break;
    }
    ::close(out);
    if (!why.isEmpty())
        cannotWrite(why);
}

// A copy of the file `from` at `to`, as `writePieces` writes one. With `mayBeGone`, false
// and nothing written when `from` is not there.
bool copyFile(const QString &from, const QString &to, bool mayBeGone = false)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0 && mayBeGone && errno == ENOENT)
        return false;
    if (in < 0)
        cannotOpen(from);
    QString why;
    try {
        writePieces(to, QStringLiteral("datoteke %1").arg(native(from)), [&](char *buffer, qint64 size) -> qint64 {
            for (;;) {
                const ssize_t n = ::read(in, buffer, size_t(size));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    why = mz::systemErrorText(mz::FileUse::Read);
                return n;
            }
        });
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
    if (!why.isEmpty())
        fail(QStringLiteral("Datoteke %1 ni mogoče prebrati: %2.").arg(native(from), why));
    return true;
}

// Where an archive's database is taken out to.
enum class TakeOutTo {
    Scratch,   // a check's temporary folder: a new file, the user's alone
    Staging,   // a restore's staging folder: the file has reached the disk (synced) before
               // it takes its name, with the rights of the folder's database
};

// The archive's database taken out into the file `to`, a piece at a time through
// SQLite's incremental blob I/O (the memory taken does not grow with the database), with
// its checksum worked out on the way; empty when the archive holds none.
struct TakenOut {
    QByteArray sha256;   // hex
    qint64 bytes = 0;
};
std::optional<TakenOut> takeOutDatabase(const Connection &archive, const QString &to, TakeOutTo where)
{
    sqlite3_int64 row = 0;
    sqlite3_stmt *st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(archive.handle(), "SELECT rowid FROM DATOTEKE WHERE IME = ?", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray name = kDatabaseEntry.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            found = true;
            row = sqlite3_column_int64(st, 0);
        }
    }
    sqlite3_finalize(st);
    if (!found)
        return std::nullopt;
    sqlite3_blob *blob = nullptr;
    if (sqlite3_blob_open(archive.handle(), "main", "DATOTEKE", "VSEBINA", row, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        fail(QStringLiteral("Arhiv je POŠKODOVAN: baze podatkov v njem ni mogoče prebrati (%1).").arg(archive.error()));
    }
    TakenOut out;
    QCryptographicHash sum(QCryptographicHash::Sha256);
    const qint64 size = sqlite3_blob_bytes(blob);
    bool readable = true;
    const auto next = [&](char *buffer, qint64 room) -> qint64 {
        const qint64 n = std::min(room, size - out.bytes);
        if (n <= 0)
            return 0;
        if (sqlite3_blob_read(blob, buffer, int(n), int(out.bytes)) != SQLITE_OK) {
            readable = false;
            return -1;
        }
        sum.addData(QByteArrayView(buffer, n));
        out.bytes += n;
        return n;
    };
    try {
        if (where == TakeOutTo::Scratch) {
            writePieces(to, QStringLiteral("baze podatkov v arhivu"), next);
        } else {
            // unnamed until it is whole and synced: a kill on the way leaves no part of it
            mz::SafeFile file(to, mz::FileAccess::Private, mz::SafeFile::NewOnly);
            QString error;
            if (!file.open(&error))
                fail(error);
            std::vector<char> buffer(1 << 20);
            for (qint64 n; (n = next(buffer.data(), qint64(buffer.size()))) > 0;)
                if (!file.write(buffer.data(), n))
                    break;
            if (readable && !file.commit(&error))
                fail(error);
        }
    } catch (...) {
        sqlite3_blob_close(blob);
        throw;
    }
    sqlite3_blob_close(blob);
    if (!readable)
        fail(QStringLiteral("Arhiv je POŠKODOVAN: baze podatkov v njem ni mogoče prebrati (%1).").arg(archive.error()));
    out.sha256 = sum.result().toHex();
    return out;
}

struct Extracted {
    ArchiveInfo info;
    QList<QPair<QString, QByteArray>> settings; // name, bytes
};

QStringList integrityCheck(const Connection &c, int *failed = nullptr);

// Reads and checks an archive: its own format and checksum, a sound database that
// holds this program's tables. Its database is taken out into the file `database()`
// answers (asked once the archive is found), as takeOutDatabase takes it, and checked
// there, read through SQLite's paging: the memory taken does not grow with it. The file
// stays there, checked, when the archive is sound.
Extracted extract(const QString &archivePath, const std::function<QString()> &database, TakeOutTo where)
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
    out.info.dataChanged = QDateTime::fromString(meta.value(QStringLiteral("podatki-spremenjeni")), Qt::ISODateWithMs);

    // the settings files, each small: never the database's row, which is taken out below
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(a.handle(), "SELECT IME, VSEBINA FROM DATOTEKE WHERE IME <> ?", -1, &st, nullptr)
        != SQLITE_OK)
        fail(notArchive);
    const QByteArray databaseEntry = kDatabaseEntry.toUtf8();
    sqlite3_bind_text(st, 1, databaseEntry.constData(), int(databaseEntry.size()), SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        if (archivedSettingsFiles().contains(name)) { // nothing but known names is ever written back
            out.settings.append(
                {name, QByteArray(static_cast<const char *>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1))});
            out.info.files << name;
        }
    }
    sqlite3_finalize(st);
    const QString path = database();
    const std::optional<TakenOut> taken = takeOutDatabase(a, path, where);
    if (!taken || taken->sha256 != meta.value(QStringLiteral("podatki-sha256")).toLatin1())
        fail(notArchive);
    out.info.databaseBytes = taken->bytes;
    const Connection check(path, SQLITE_OPEN_READONLY, true);
    if (!integrityCheck(check).isEmpty())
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

// A new staging folder for a restore, what an earlier one left removed: the folder's
// private files' rights, with the right to enter it, and, in a folder whose new files
// take its group (set-group-id, shared by several clerks' accounts), that too: every
// clerk's start may then finish a restore cut off.
QDir beginStage(const QString &folder)
{
    QDir stage = restoreStage(folder);
    stage.removeRecursively();
    if (!QDir(folder).mkdir(kRestoreFolder))
        fail(QStringLiteral("V mapo %1 ni mogoče pisati.").arg(native(folder)));
    const int files = mz::privateFileMode(folder);   // the folder: the same, with the right to enter it
    struct stat st {};
    const mode_t group = ::stat(QFile::encodeName(folder).constData(), &st) == 0 ? (st.st_mode & S_ISGID) : 0;
    ::chmod(QFile::encodeName(stage.path()).constData(), mode_t(files | ((files & 0444) >> 2)) | group);
    return stage;
}

// Stages the archive's database taken out (and checked) into the staging folder under
// its staged name, writes the settings files beside it, then the journal: until it is
// there, nothing of the folder has changed.
void stageRestore(const QDir &stage, const Extracted &archive)
{
    const QByteArray taken = QFile::encodeName(stage.filePath(kTakenOut));
    const QByteArray staged = QFile::encodeName(stage.filePath(kDatabaseEntry));
    if (std::rename(taken.constData(), staged.constData()) != 0)
        fail(QStringLiteral("V mapo %1 ni mogoče pisati: %2.").arg(native(stage.path()), mz::systemErrorText()));
    mz::syncFolder(stage.path());
    QString error;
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
        else if (!mz::writeFileSafely(QDir(folder).filePath(name), readAll(stage.filePath(name)), &error,
                                      mz::FileAccess::Private))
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

// The archive's names: "Mezdovar-arhiv-<date>-<time>[-n].mzarhiv", and the hidden copy of
// the database made beside one while it is written.
bool isArchiveName(const QString &name)
{
    static const QRegularExpression archive(QStringLiteral("^Mezdovar-arhiv-[0-9-]+\\.mzarhiv$"));
    return archive.match(name).hasMatch();
}
QString databaseCopyName(const QString &archiveName) { return QStringLiteral(".%1.baza").arg(archiveName); }

// The folder's settings files for an archive, read before anything of it is written: one
// this account may not read stops it, named with the rights to give it.
QList<QPair<QString, QByteArray>> settingsToArchive(const QString &dataFolder)
{
    QList<QPair<QString, QByteArray>> files;
    for (const QString &name : archivedSettingsFiles()) {
        const QString path = QDir(dataFolder).filePath(name);
        if (!QFileInfo(path).isFile())
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            const bool denied = ::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES;
            throw DataNotArchivable(
                (denied ? QStringLiteral("Arhiva ni mogoče narediti: datoteke z nastavitvami %1 ta uporabnik ne sme "
                                         "brati.|%2.|Arhiv ni narejen.")
                              .arg(native(path), mz::folderFileRights(path))
                        : QStringLiteral("Arhiva ni mogoče narediti: datoteke z nastavitvami %1 ni mogoče prebrati "
                                         "(%2). Arhiv ni narejen.")
                              .arg(native(path), f.errorString()))
                    .toStdString());
        }
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw DataNotArchivable(QStringLiteral("Arhiva ni mogoče narediti: datoteke z nastavitvami %1 ni mogoče "
                                                   "prebrati (%2). Arhiv ni narejen.")
                                        .arg(native(path), f.errorString())
                                        .toStdString());
        files.append({name, bytes});
    }
    return files;
}

// When the data were last changed: their database's, or its write-ahead log's, where a
// change is written first (one holding no change yet counts not: a copy opening the
// database makes it). Null when the database cannot be looked at.
QDateTime lastChange(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    if (!database.isFile())
        return {};
    QDateTime last = database.lastModified().toUTC();
    const QFileInfo wal(databasePath + QStringLiteral("-wal"));
    if (wal.isFile() && wal.size() > 0)
        last = std::max(last, wal.lastModified().toUTC());
    return last;
}

// The time the data are archived as of. The log's changes are copied into the database
// first (where other copies let them all be), so that a later copy of them there (at a
// copy's close) is no change after the archive.
QDateTime archivedAsOf(const QString &databasePath)
{
    try {
        const Connection c(databasePath, SQLITE_OPEN_READWRITE);
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    } catch (const MaintenanceError &) {
        // a database this account may only read: its time as it stands
    }
    return lastChange(databasePath);
}

} // namespace

QStringList archivedSettingsFiles()
{
    return {QStringLiteral("Mezdovar.INI"), QStringLiteral("UPN.ini"), QStringLiteral("Moznost.ini")};
}

RepairReport repairDatabase(const QString &databasePath, const QList<const mz::TableDef *> &tables)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    const auto alone = mz::presence::tryAlone(folder, QStringLiteral("preverja in popravlja bazo podatkov"));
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

    // what archives cut off here left, never what another archive under way writes
    mz::removeLeftovers(targetFolder, [](const QString &name) {
        return isArchiveName(name) || (name.startsWith(u'.') && name.endsWith(QStringLiteral(".baza"))
                                       && isArchiveName(name.mid(1).chopped(5)));
    });
    const QDateTime now = QDateTime::currentDateTime();
    const QString dataFolder = QFileInfo(databasePath).absolutePath();
    const QList<QPair<QString, QByteArray>> settings = settingsToArchive(dataFolder);
    const QDateTime asOf = archivedAsOf(databasePath);
    QString path = QDir(targetFolder).filePath(
        QStringLiteral("Mezdovar-arhiv-%1.mzarhiv").arg(now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(targetFolder).filePath(QStringLiteral("Mezdovar-arhiv-%1-%2.mzarhiv")
                                               .arg(now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")))
                                               .arg(n));

    // The archive holds the database as one value of SQLite's, which has a greatest size
    // (its record, the database and the archive's few bytes of its own, included).
    const auto refuseTooLarge = [&](qint64 bytes, qint64 limit) {
        if (bytes + 64 <= limit)
            return;
        throw DatabaseTooLargeToArchive(
            QStringLiteral("Arhiva ni mogoče narediti: datoteka s podatki %1 ima %2 MB, arhiv pa sprejme največ %3 MB. "
                           "Datoteko lahko skrčite z ukazom »Obnova baze« (stisne jo) in arhiviranje ponovite; sicer "
                           "mapo s podatki shranite tako, da jo prekopirate, ko so vse kopije programa zaprte. Arhiv "
                           "ni narejen.")
                .arg(native(databasePath))
                .arg((bytes + (1 << 20) - 1) >> 20)
                .arg((limit - 64) >> 20)
                .toStdString());
    };
    const auto sizeOf = [](const Connection &c) {
        return c.rows(QStringLiteral("PRAGMA page_count")).value(0).value(0).toLongLong()
            * c.rows(QStringLiteral("PRAGMA page_size")).value(0).value(0).toLongLong();
    };

    // The database as of one moment (SQLite's online backup, while other copies may go
    // on writing), copied into a hidden file beside the archive, removed once the
    // archive is made: memory does not grow with the database. The archive is written
    // by SQLite under a hidden name of the safe writer's, synced, and only then given
    // its own: no part of an archive ever has an archive's name.
    QString error;
    mz::SafeFile copy(QDir(targetFolder).filePath(databaseCopyName(QFileInfo(path).fileName())),
                      mz::FileAccess::Private, mz::SafeFile::NewOnly, mz::SafeFile::Named);
    if (!copy.open(&error))
        fail(error);
    qint64 size = 0;
    qint64 limit = 0;
    {
        Connection live(databasePath, SQLITE_OPEN_READONLY);
        limit = sqlite3_limit(live.handle(), SQLITE_LIMIT_LENGTH, -1);
        refuseTooLarge(sizeOf(live), limit);
        Connection to(copy.temporaryPath(), SQLITE_OPEN_READWRITE);
        // the copy is only read back, never opened again: it needs no journal
        to.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        to.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        backup(live.handle(), to.handle(), QStringLiteral("Kopiranje podatkov"));
        size = sizeOf(to);
    }
    refuseTooLarge(size, limit);
    const int in = ::open(QFile::encodeName(copy.temporaryPath()).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(QStringLiteral("Kopiranje podatkov ni uspelo: %1.").arg(mz::systemErrorText()));
    const auto closeCopy = qScopeGuard([in] { ::close(in); });

    mz::SafeFile file(path, mz::FileAccess::Private, mz::SafeFile::NewOnly, mz::SafeFile::Named);
    if (!file.open(&error))
        fail(error);
    if (copiedHook())
        copiedHook()();
    {
        Connection a(file.temporaryPath(), SQLITE_OPEN_READWRITE);
        const auto cannot = [&](const QString &why) {
            fail(QStringLiteral("Arhiva ni mogoče narediti: %1").arg(why));
        };
        // a failure anywhere discards the whole file: it needs no journal
        if (!a.exec(QStringLiteral("PRAGMA journal_mode = OFF")) || !a.exec(QStringLiteral("PRAGMA synchronous = OFF"))
            || !a.exec(QStringLiteral("BEGIN; CREATE TABLE ARHIV (KLJUC TEXT PRIMARY KEY, VREDNOST TEXT); "
                                      "CREATE TABLE DATOTEKE (IME TEXT PRIMARY KEY, VSEBINA BLOB)")))
            cannot(a.error());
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
        const char *entry = "INSERT INTO DATOTEKE VALUES (?, ?)";
        // the checksum's row in its place among the others, its value once it is worked out
        if (!put(meta, QStringLiteral("oblika"), kFormat.toUtf8(), false)
            || !put(meta, QStringLiteral("ustvarjen"), now.toString(QStringLiteral("dd.MM.yyyy HH:mm")).toUtf8(), false)
            || !put(meta, QStringLiteral("mapa"), QDir::toNativeSeparators(dataFolder).toUtf8(), false)
            || (asOf.isValid()
                && !put(meta, QStringLiteral("podatki-spremenjeni"),
                        asOf.toString(Qt::ISODateWithMs).toUtf8(), false))
            || !put(meta, QStringLiteral("podatki-sha256"), QByteArray(), false))
            cannot(a.error());

        // the database's row made whole of zeros, then written over a piece at a time
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(a.handle(), "INSERT INTO DATOTEKE VALUES (?, zeroblob(?))", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray name = kDatabaseEntry.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, size);
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc == SQLITE_TOOBIG)
            refuseTooLarge(limit, limit);
        if (rc != SQLITE_DONE)
            cannot(a.error());
        sqlite3_blob *blob = nullptr;
        if (sqlite3_blob_open(a.handle(), "main", "DATOTEKE", "VSEBINA", sqlite3_last_insert_rowid(a.handle()), 1, &blob)
            != SQLITE_OK) {
            sqlite3_blob_close(blob);
            cannot(a.error());
        }
        QCryptographicHash sum(QCryptographicHash::Sha256);
        std::vector<char> buffer(1 << 20);
        QString why;
        for (qint64 at = 0; at < size && why.isEmpty();) {
            const ssize_t n = ::pread(in, buffer.data(), size_t(std::min<qint64>(qint64(buffer.size()), size - at)), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                why = n < 0 ? QStringLiteral("kopije podatkov ni mogoče prebrati: %1").arg(mz::systemErrorText())
                            : QStringLiteral("kopija podatkov je krajša, kot bi morala biti");
                break;
            }
            // marked for a rollback journal, so that the bytes open as a plain file wherever they go
            if (at == 0 && n >= 100 && QByteArrayView(buffer.data(), kDatabaseHead.size()) == kDatabaseHead) {
                buffer[18] = 1;
                buffer[19] = 1;
            }
            sum.addData(QByteArrayView(buffer.data(), n));
            if (sqlite3_blob_write(blob, buffer.data(), int(n), int(at)) != SQLITE_OK)
                why = a.error();
            at += n;
        }
        sqlite3_blob_close(blob);
        if (!why.isEmpty())
            cannot(why);
        if (!put("UPDATE ARHIV SET VREDNOST = ?2 WHERE KLJUC = ?1", QStringLiteral("podatki-sha256"),
                 sum.result().toHex(), false))
            cannot(a.error());
        for (const auto &[name, bytes] : settings)
            if (!put(entry, name, bytes, true))
                cannot(a.error());
        if (!a.exec(QStringLiteral("COMMIT")))
            cannot(a.error());
    }
    // a new file, never over another: so also into a folder another copy works in
    if (!file.commit(&error))
        fail(error);
    return path;
}

ArchiveInfo checkArchive(const QString &archivePath)
{
    Scratch scratch(archivePath);
    return extract(archivePath, [&] { return scratch.filePath(kDatabaseEntry); }, TakeOutTo::Scratch).info;
}

QString restoreDataFolder(const QString &archivePath, const QString &databasePath)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    const auto alone = mz::presence::tryAlone(folder, QStringLiteral("obnavlja podatke iz arhiva"));
    if (!alone)
        refuseWhileOthersWork(folder, QStringLiteral("Obnova iz arhiva"));
    // the archive's database is checked where it is staged: taken out once, a piece at a time
    const QDir stage = beginStage(folder);
    Extracted archive;
    try {
        archive = extract(archivePath, [&] { return stage.filePath(kTakenOut); }, TakeOutTo::Staging);
    } catch (const MaintenanceError &) {
        removeStage(stage);
        throw;
    }
    reached(RestoreStep::Checked);

    // the current data first, as an archive of its own beside the one restored
    QString kept;
    try {
        kept = archiveDataFolder(databasePath, QFileInfo(archivePath).absolutePath());
    } catch (const DataNotArchivable &e) {
        // another folder for the archives would not help: say only what would
        removeStage(stage);
        fail(QStringLiteral("Obnova iz arhiva ni začeta: trenutni podatki se pred obnovo shranijo v arhiv, tega pa ni "
                            "mogoče narediti.|%1|Podatki in nastavitve so ostali nespremenjeni.")
                 .arg(QString::fromUtf8(e.what())));
    } catch (const MaintenanceError &e) {
        removeStage(stage);
        fail(QStringLiteral("Obnova iz arhiva ni začeta: trenutni podatki se pred obnovo shranijo v arhiv v mapi %1, "
                            "kjer je arhiv, iz katerega obnavljate, tega pa ni bilo mogoče narediti.|%2|Podatki in "
                            "nastavitve so ostali nespremenjeni. Arhiv za obnovo prenesite v mapo, v katero lahko "
                            "pišete, in obnovo ponovite.")
                 .arg(native(QFileInfo(archivePath).absolutePath()), QString::fromUtf8(e.what())));
    }
    reached(RestoreStep::CurrentArchived);

    stageRestore(stage, archive);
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
    if (const QString why = mz::presence::whyNeverAlone(folder); !why.isEmpty())
        return QStringLiteral("Obnova iz arhiva v mapi %1 je bila prekinjena in še ni dokončana, ta kopija programa pa "
                              "je ne more dokončati: %2|Program podatkov te mape ne odpre, dokler obnova ni dokončana: "
                              "dokončana obnova bi s podatki iz arhiva prekrila vse, kar bi v njih naredili zdaj.")
            .arg(native(folder), why);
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
    mz::presence::join(folder, databasePath);
    // as the marker is: a file an older version left the owner's alone becomes the group's
    for (const QString &name : archivedSettingsFiles())
        mz::giveFolderRights(QDir(folder).filePath(name));
    if (!stage.exists())
        return {};
    const auto alone = mz::presence::tryAlone(folder, QStringLiteral("dokončuje prekinjeno obnovo iz arhiva"));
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
            // an empty folder is all a restore leaves when cut off just before the folder
            // went; the archive's database taken out, all one cut off before anything was
            // staged
            const QStringList left =
                stage.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            removeStage(stage);
            if (left.isEmpty() || left == QStringList{kTakenOut})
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
// database, or so damaged that nothing reads, or SQLite cannot work where the file is)
// gives SQLite's reason as its last line, and its result code in `failed` (0 for a check
// that ran to its end).
QStringList integrityCheck(const Connection &c, int *failed)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(c.handle(), "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            if (line != QLatin1String("ok"))
                out << line;
        }
    }
    if (rc != SQLITE_DONE) {
        out << c.error();
        rc = sqlite3_extended_errcode(c.handle());
    }
    sqlite3_finalize(st);
    if (failed)
        *failed = rc == SQLITE_DONE ? 0 : rc;
    return out;
}

// Whether SQLite's result code `rc` tells a fault of the place it works in (the disk
// under its files, their rights, memory, locks), which says nothing of what a file holds.
bool placeFault(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS: return true;
    default: return false;
    }
}

// Whether SQLite's extended result code `rc` tells that the file's own pages could not
// be read from the disk: the data are unreadable, as damaged ones are.
bool pagesUnreadable(int rc)
{
    return rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ || rc == SQLITE_IOERR_CORRUPTFS;
}

// What a check of the file at `path` in place tells when SQLite could not read it through
// (`rc`, SQLite's words `why`): a lock kept past the check's wait, memory, a fault of the
// disk or of the files beside it that is none of its pages. The data are not judged.
[[noreturn]] void checkNotMade(const QString &path, int rc, const QString &why)
{
    const int kind = rc & 0xff;
    const QString cause =
        kind == SQLITE_BUSY || kind == SQLITE_LOCKED
            ? QStringLiteral("baza podatkov je zaklenjena, ker jo drug program ali druga kopija programa drži "
                             "zaklenjeno dlje, kot pregled čaka")
        : kind == SQLITE_NOMEM || rc == SQLITE_IOERR_NOMEM
            ? QStringLiteral("računalniku je zmanjkalo pomnilnika")
            : QStringLiteral("SQLite ne more delati z datoteko ali z njenimi pomožnimi datotekami ob njej");
    const QString then = kind == SQLITE_BUSY || kind == SQLITE_LOCKED
        ? QStringLiteral("Pregled ponovite, ko drugi z bazo ne delajo več.")
        : kind == SQLITE_NOMEM || rc == SQLITE_IOERR_NOMEM
            ? QStringLiteral("Zaprite druge programe in pregled ponovite.")
            : QStringLiteral("Preverite disk in pravice do mape s podatki, nato pregled ponovite.");
    throw CheckNotMade(QStringLiteral("Pregleda datoteke %1 ni mogoče narediti: %2 (%3). Pregled zato ni narejen: o "
                                      "podatkih to ne pove ničesar. %4")
                           .arg(native(path), cause, why, then)
                           .toStdString());
}

// Only what SQLite finds in the file's pages is damage: when SQLite failed on `c` with
// `failed` (its extended result code; `why` its words) for the place it works in, a
// copy in the check's temporary folder fails the check (ScratchFault), and so does a
// file read in place that SQLite cannot read through for a lock, memory or a fault that
// is none of its pages (CheckNotMade). Anything else is left to the check to judge.
void throwUnlessJudged(const Connection &c, const Scratch &scratch, int failed, const QString &why)
{
    if (!failed || !placeFault(failed))
        return;
    if (scratch.holds(c.path()))
        scratchFailed(QStringLiteral("Pregleda datoteke %1 ni mogoče narediti: SQLite v začasni mapi %2 ne more delati "
                                     "s kopijo, ki jo pregleduje (%3).")
                          .arg(native(scratch.checked()), QDir::toNativeSeparators(scratchParent()), why));
    if (!pagesUnreadable(failed))
        checkNotMade(c.path(), failed, why);
}

// The integrity check of `c` and whether it holds this program's tables, told in `r`;
// false when SQLite's check found errors (throwUnlessJudged: what is no damage).
bool reportProblems(IntegrityReport &r, const QString &what, const Connection &c, const Scratch &scratch)
{
    int failed = 0;
    const QStringList problems = integrityCheck(c, &failed);
    throwUnlessJudged(c, scratch, failed, problems.value(problems.size() - 1));
    if (problems.isEmpty() && !holdsProgramTables(c)) {
        r.verdict = IntegrityReport::Verdict::Damaged;
        r.lines << QStringLiteral("%1: to niso podatki tega programa, v njej ni njegovih tabel (podjetje, delavci, "
                                  "plače) z njihovimi polji. Je prazna ali pa je baza podatkov drugega programa.")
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

// Takes SQLite's read lock of `c`'s database and holds it until `c` closes: begins a read
// that stays open, as SQLite reads the file's header for it. SQLite's extended result
// code when it could not, else 0.
int holdReadLock(const Connection &c)
{
    sqlite3_stmt *st = nullptr;
    int rc = c.exec(QStringLiteral("BEGIN")) ? sqlite3_prepare_v2(c.handle(), "PRAGMA schema_version", -1, &st, nullptr)
                                             : SQLITE_ERROR;
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? 0 : sqlite3_extended_errcode(c.handle());
}

// The first bytes of a rollback journal: its mark, its count of pages, and the number
// its writer drew for it, which tells one transaction's journal from the next.
QByteArray journalHead(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

// The database at `path` and the rollback journal a writer that ended before it was done
// left beside it (a hot journal), copied into the scratch folder and opened there, where
// SQLite rolls the copy back before anything is read: the data as every connection reads
// them from now on. Nothing is written beside `path`. Null when the journal went meanwhile
// (another connection rolled it back) or another writer's journal took its place: the
// file is then to be read again.
std::unique_ptr<Connection> rolledBackCopy(const QString &path, Scratch &scratch)
{
    const QString journal = path + QStringLiteral("-journal");
    const QString copy = scratch.filePath(QStringLiteral("pregled.db"));
    QFile::remove(copy); // an earlier round's
    QFile::remove(copy + QStringLiteral("-journal"));
    // The journal first: a connection rolling the file back meanwhile puts back pages the
    // copied journal holds all of, and removes the journal only once it is done.
    if (!copyFile(journal, copy + QStringLiteral("-journal"), true))
        return nullptr;
    copyFile(path, copy);
    if (const QByteArray now = journalHead(journal);
        !now.isEmpty() && now != journalHead(copy + QStringLiteral("-journal")))
        return nullptr;
    std::unique_ptr<Connection> c;
    try {
        c = std::make_unique<Connection>(copy, SQLITE_OPEN_READWRITE);
    } catch (const MaintenanceError &e) {
        scratchFailed(QString::fromUtf8(e.what()));
    }
    throwUnlessJudged(*c, scratch, holdReadLock(*c), c->error());
    return c;
}

// The database at `path` read in place, read only, through SQLite's locks as every other
// connection reads it: its read lock is held for the whole check, so a writer of another
// connection waits for the check (or the check for a writer that holds the file, and
// when past the check's wait, it cannot be made: CheckNotMade). A hot journal beside it,
// which a connection that only reads may not roll back, is rolled back in a copy of both
// (rolledBackCopy).
std::unique_ptr<Connection> inPlace(const QString &path, Scratch &scratch)
{
    for (int round = 0;; ++round) {
        auto c = std::make_unique<Connection>(path, SQLITE_OPEN_READONLY);
        const int rc = holdReadLock(*c);
        if (rc != SQLITE_READONLY_ROLLBACK) {
            throwUnlessJudged(*c, scratch, rc, c->error());
            return c;
        }
        c.reset();
        if (std::unique_ptr<Connection> copy = rolledBackCopy(path, scratch))
            return copy;
        if (round == 2) // other writers keep rolling it back and writing anew
            checkNotMade(path, SQLITE_BUSY, QStringLiteral("database is locked"));
    }
}

// Whether the database at `path` is in use: a copy of the program works in its folder, or
// SQLite's shared memory of its write-ahead log is there (kept by a connection, or left by
// one that ended abruptly).
bool inUse(const QString &path)
{
    return QFileInfo::exists(path + QStringLiteral("-shm"))
        || mz::presence::otherCopyWorksIn(QFileInfo(path).absolutePath());
}

// The database at `path`, whose first bytes are `head`, read through SQLite's own paging
// and never written. One in use, or one that keeps its changes under way in a rollback
// journal (a copy another tool switched to one, which another connection may be writing
// or may have left a journal beside), is read in place as SQLite reads it (inPlace). A
// copy in write-ahead-log form, which no connection writes, is read as the file stands,
// or, when a log beside it still holds changes, from a copy of both in the scratch
// folder, where SQLite takes the log in. Nothing is written beside `path`.
std::unique_ptr<Connection> readOnly(const QString &path, const QByteArray &head, Scratch &scratch)
{
    if (inUse(path))
        return inPlace(path, scratch);
    const QString wal = path + QStringLiteral("-wal");
    if (QFileInfo(wal).size() > 0) {
        const QString copy = scratch.filePath(QStringLiteral("pregled.db"));
        copyFile(path, copy);
        copyFile(wal, copy + QStringLiteral("-wal"));
        // The two copies are all the check writes there: SQLite keeps the log's index in
        // its own memory (no shared-memory file, which a folder with room for the copies
        // alone would refuse) and leaves the log as it is when it closes.
        std::unique_ptr<Connection> c;
        try {
            c = std::make_unique<Connection>(copy, SQLITE_OPEN_READWRITE);
        } catch (const MaintenanceError &e) {
            scratchFailed(QString::fromUtf8(e.what()));
        }
        sqlite3_db_config(c->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        c->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        return c;
    }
    if (head.size() > kJournalFormAt && head.at(kJournalFormAt) == 2)
        return std::make_unique<Connection>(path, SQLITE_OPEN_READONLY, true);
    return inPlace(path, scratch);
}

} // namespace

IntegrityReport checkIntegrity(const QString &path)
{
    IntegrityReport r;
    const QFileInfo info(path);
    struct stat st {};
    const int found = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? 0 : errno;
    // a folder on the way the user may not enter hides the file: he may not read it
    const bool hidden = found == EACCES || found == EPERM;
    if (found == ELOOP) {   // the link is there: it leads round in a circle, to no file
        r.verdict = IntegrityReport::Verdict::NotAFile;
        r.lines << QStringLiteral("%1 ni datoteka: je povezava, ki prek povezav kaže nazaj sama nase (zanka "
                                  "povezav). Izberite datoteko s podatki (mezdovar.db) ali arhiv.")
                           .arg(native(path));
        return r;
    }
    if (!hidden && !info.exists()) {   // also a link to what is not there
        r.verdict = IntegrityReport::Verdict::Missing;
        r.lines << (info.isSymLink() ? QStringLiteral("Datoteke %1 ni: je povezava na %2, ki je ni.")
                                           .arg(native(path), QDir::toNativeSeparators(info.symLinkTarget()))
                                     : QStringLiteral("Datoteke %1 ni.").arg(native(path)));
        return r;
    }
    if (!hidden && !info.isFile()) {
        r.verdict = IntegrityReport::Verdict::NotAFile;
        r.lines << (info.isDir() ? QStringLiteral("%1 je mapa, ne datoteka. Izberite datoteko s podatki "
                                                  "(mezdovar.db) ali arhiv.")
                                 : QStringLiteral("%1 ni datoteka. Izberite datoteko s podatki (mezdovar.db) "
                                                  "ali arhiv."))
                       .arg(native(path));
        return r;
    }
    try {
        // What is no SQLite database is told at once, however large: nothing more is read.
        const QByteArray head = headOf(path);
        if (!head.startsWith(kDatabaseHead)) {
            r.lines << QStringLiteral("Datoteka s podatki: %1").arg(native(path));
            r.lines << (head.isEmpty() ? QStringLiteral("Datoteka je prazna: to niso podatki tega programa.")
                                       : QStringLiteral("Datoteka ni baza podatkov: to niso podatki tega programa "
                                                        "(je datoteka drugega programa, na primer besedilo, slika ali "
                                                        "video, ali pa je njen začetek uničen)."));
            return r;
        }
        Scratch scratch(path);
        const std::unique_ptr<Connection> opened = readOnly(path, head, scratch);
        const Connection &file = *opened;
        QHash<QString, QString> meta;
        for (const QStringList &row : file.rows(QStringLiteral("SELECT KLJUC, VREDNOST FROM ARHIV")))
            meta.insert(row.value(0), row.value(1));
        // A database has no archive's table; a file SQLite could not read for a lock or
        // the like is told at once, not after a second wait.
        throwUnlessJudged(file, scratch, file.rowsFailed(), file.error());
        if (meta.value(QStringLiteral("oblika")) != kFormat) {
            r.lines << QStringLiteral("Datoteka s podatki: %1").arg(native(path));
            if (!reportProblems(r, QStringLiteral("Baza podatkov"), file, scratch))
                r.lines << QStringLiteral("Podatke obnovite iz arhiva (»Arhiviranje«) ali jih poskusite popraviti "
                                          "(»Obnova baze«, »Preveri in popravi«).");
            return r;
        }
        r.lines << QStringLiteral("Arhiv: %1 (narejen %2 iz mape %3)")
                       .arg(native(path), meta.value(QStringLiteral("ustvarjen")), meta.value(QStringLiteral("mapa")));
        const QString takenOut = scratch.filePath(kDatabaseEntry);
        const std::optional<TakenOut> database = takeOutDatabase(file, takenOut, TakeOutTo::Scratch);
        if (!database) {
            r.lines << QStringLiteral("Arhiv je POŠKODOVAN: baze podatkov v njem ni.");
            return r;
        }
        if (database->sha256 != meta.value(QStringLiteral("podatki-sha256")).toLatin1()) {
            r.lines << QStringLiteral("Arhiv je POŠKODOVAN: baza podatkov v njem ni taka, kot je bila arhivirana "
                                      "(kontrolna vsota se ne ujema).");
            return r;
        }
        const Connection copy(takenOut, SQLITE_OPEN_READONLY, true);
        reportProblems(r, QStringLiteral("Baza podatkov v arhivu"), copy, scratch);
    } catch (const NotPermitted &e) {
        r.verdict = IntegrityReport::Verdict::NotPermitted;
        r.lines << QString::fromUtf8(e.what());
    } catch (const CheckNotMade &e) {
        r.verdict = IntegrityReport::Verdict::CannotCheck;
        r.lines << QString::fromUtf8(e.what());
    } catch (const MaintenanceError &e) {
        r.verdict = IntegrityReport::Verdict::Damaged;
        r.lines << QString::fromUtf8(e.what());
    }
    return r;
}

void setRestoreStepHook(std::function<void(RestoreStep)> hook) { restoreHook() = std::move(hook); }
void setStagingRemovalHook(std::function<void(const QString &)> hook) { removalHook() = std::move(hook); }
void setArchiveCopiedHook(std::function<void()> hook) { copiedHook() = std::move(hook); }

QDateTime changedSinceArchive(const ArchiveInfo &archive, const QString &databasePath)
{
    const QDateTime last = lastChange(databasePath);
    if (!last.isValid())
        return {};
    // An archive of this folder says when its data were last changed before it was made,
    // by the same clock as the folder's now. Of another folder, or an older archive, only
    // the minute it was made is known: changed after it when after that minute.
    const bool sameFolder = archive.folder == QDir::toNativeSeparators(QFileInfo(databasePath).absolutePath());
    bool after = false;
    if (sameFolder && archive.dataChanged.isValid()) {
        after = last > archive.dataChanged;
    } else {
        const QDateTime made = QDateTime::fromString(archive.created, QStringLiteral("dd.MM.yyyy HH:mm"));
        after = made.isValid() && last >= made.addSecs(60);
    }
    return after ? last.toLocalTime() : QDateTime();
}

} // namespace common
