#pragma once
// Care of a data folder's database: checking and repairing it, and archiving the folder
// (the database and its settings files) into one dated file and restoring from one.
//
// The database is only ever read and written through SQLite - an archive takes a
// consistent copy with SQLite's online backup while other copies may keep working, and
// a restore writes the archive's pages into the live database the same way - never by
// copying or replacing the file itself, which would break the locks of every copy that
// has it open. Archives are the owner's alone (see platform/core/safefile.h). Repair and restore need the folder alone: they are refused while another
// copy of the program works on it.

#include "platform/store/tabledef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace common {

// Thrown with a message for the clerk (Slovenian, naming the file).
class MaintenanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What stops the archive is in the data folder: no other folder for the archive helps.
class DataNotArchivable : public MaintenanceError {
public:
    using MaintenanceError::MaintenanceError;
};

// The database is larger than an archive holds.
class DatabaseTooLargeToArchive : public DataNotArchivable {
public:
    using DataNotArchivable::DataNotArchivable;
};

struct RepairReport {
    QStringList lines;          // what was done and found, for the window
    bool intactBefore = false;  // the check found nothing before the repair
    bool intactAfter = false;   // ... and after it
};

// Checks the database (integrity check), creates the indexes of `tables` that are
// missing, rebuilds every index and compacts the file.
RepairReport repairDatabase(const QString &databasePath, const QList<const mz::TableDef *> &tables);

// The settings files archived with the database (those of them that exist).
QStringList archivedSettingsFiles();

// Writes "<folder>/Mezdovar-arhiv-<date>-<time>.mzarhiv" and returns its path. What
// archives cut off there left (a kill, a power cut: their hidden copies) goes first,
// but for what another archive under way writes there. A settings file of the data
// folder this account may not read stops it before anything is written
// (DataNotArchivable, naming the file and the rights to give it).
QString archiveDataFolder(const QString &databasePath, const QString &targetFolder);

// What an archive holds; throws MaintenanceError when it is not a sound archive.
struct ArchiveInfo {
    QString created;        // "14.12.2026 21:55"
    QString folder;         // the data folder it was made from
    QStringList files;      // settings files in it
    qint64 databaseBytes = 0;
    QDateTime dataChanged;  // the data's last change before they were archived (none in an older archive)
};
ArchiveInfo checkArchive(const QString &archivePath);

// When the data of the folder of `databasePath` were last changed, if that was after the
// archive was made: what was saved there since (by any copy) a restore from it replaces.
// Null when they were not changed since, or it cannot be told.
QDateTime changedSinceArchive(const ArchiveInfo &archive, const QString &databasePath);

// Checks the archive, archives the current data beside it (returned path), then puts the
// archive's database and settings files in place of the folder's: both or, should the
// program be cut off on the way, neither until the next start finishes it. Settings that
// cannot be written leave the database restored and the settings to the next start.
QString restoreDataFolder(const QString &archivePath, const QString &databasePath);

// At start, before the folder's database is used: this copy joins the folder (waiting
// while another copy restores there, so no restore starts from then on), gives the
// folder's settings files it owns the rights of the folder's database where an older
// version left them without (platform/core/folderrights.h), then a restore
// cut off (a kill, a power cut) is finished when this copy is alone there: the database
// and settings when it was staged whole, the settings alone when its database was
// already in place; a staging never whole is removed. What was done, for the clerk (""
// when there was nothing to do). Throws MaintenanceError when the archive's database is
// still to be put in place and cannot be now (other copies work there, or it fails): the
// database must not be opened then, or finishing the restore later would put the
// archive over the work done on it.
QString finishCutOffRestore(const QString &databasePath);
// Throws MaintenanceError (the clerk's message) while a restore's database is still to be
// put in place in the folder: called once this copy holds the folder, before its
// database opens.
void checkNoRestorePending(const QString &databasePath);

// What the integrity check found, for the clerk (Slovenian): whether the data are sound
// and the lines saying so, naming the file, with what is wrong when they are not.
struct IntegrityReport {
    enum class Verdict {
        Sound,
        Damaged,   // damaged, unreadable, or not this program's data (an empty file, another program's)
        Missing,          // no file by that name (also a link to what is not there)
        NotAFile,         // a folder, a loop of links, anything else that is not a file
        NotPermitted,     // the user's rights do not let him read the file (or its log)
        CannotCheck,      // the check could not be made: its own temporary folder fails it (cannot be
                          // made, has no room for the copies the check needs), or SQLite cannot read
                          // the file through (a lock kept past the wait, memory, an I/O fault that is
                          // none of its pages); nothing is known of the data
    };
    Verdict verdict = Verdict::Damaged;
    QStringList lines;
    bool sound() const { return verdict == Verdict::Sound; }
};
// Checks a database file or, when `path` is an archive of this program, the database in
// it against the archive's checksum, for its integrity and for this program's tables,
// without restoring anything. A file that does not begin as an SQLite database is not
// this program's data, told without reading further. A database in use (a copy of the
// program works in its folder, or its shared-memory file is there) is read in place
// through a read-only connection, so others may go on working; any other file, a copy,
// is read in place as it stands, never written (or, with a write-ahead log that still
// holds changes, copied with it into a temporary folder), so nothing is ever written
// beside it and a read-only medium does not matter. An archive's database is taken out
// into a temporary folder. SQLite reads every file a page at a time: the memory the
// check takes does not grow with the file. The check knows the program's Slovenian
// order of texts, which the indexes are kept in. Never throws.
IntegrityReport checkIntegrity(const QString &path);

// Tests: called at each step of a restore.
enum class RestoreStep { Checked, CurrentArchived, DatabaseStaged, Staged, DatabaseRestored, SettingsRestored, MarkedDone };
void setRestoreStepHook(std::function<void(RestoreStep)> hook);
// Tests: called once an archive's database is copied beside it and the archive's own
// file is begun, both under hidden names.
void setArchiveCopiedHook(std::function<void()> hook);
// Tests: called after each file of the staging folder is removed, with its name.
void setStagingRemovalHook(std::function<void(const QString &removed)> hook);

} // namespace common
