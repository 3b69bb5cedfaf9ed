#pragma once
// Every file the program writes is written under a temporary name in the same folder,
// checked to have reached the disk (every byte written, flushed and synced) and only
// then put in place of the old one. A full disk, a quota or a lost share leaves the old
// file as it was and gives a message naming the file.
//
// A path that names a file of a database the process has open (the database, its -wal,
// -shm or -journal, also through a link) is refused: writing it would destroy the data
// or drop SQLite's locks. So is any database file (by its header) and any file in a data
// folder another copy of the program works on: replacing one under the copy that has it
// open would leave that copy writing to a file no longer there. (A new file that never
// takes another's place, written by writeNewFileSafely, goes there too.)
//
// A file replaced keeps its own mode. A new one gets what the user's umask gives, or,
// for a file of a data folder's own (the database, its settings files, an archive), the
// rights of the folder's database (platform/core/folderrights.h), which a file replaced
// is given too where it lacks them.
//
// While a file is written its temporary file is locked (a lock of its open file, gone
// with the process), so that the hidden files a writer cut off (a kill, a power cut) left
// are told from those another writer works on (removeLeftovers).

#include "platform/core/folderrights.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace mz {

enum class FileAccess {
    Umask,     // reports, exports, settings of the user's own
    Private,   // a data folder's own: 0600, or 0660 in a group-writable folder
};

// Private for a file written into a folder whose database this process has open: the
// folder's own, which every clerk's copy working there reads and replaces (its settings
// files, the files it exports there for the authorities); Umask elsewhere.
FileAccess accessInFolderOf(const QString &path);

// Makes what changed among the folder's entries (a file renamed or removed there) reach
// the disk.
void syncFolder(const QString &folder);

// A file written in pieces and put in place whole. open() makes the temporary file
// beside the target; write() appends to it, every call's result checked (a failure is
// kept and reported by commit()); commit() syncs it and moves it over the target. A
// writer discarded or destroyed before commit leaves the target as it was and no
// temporary file.
class SafeFile {
public:
    // Replace: the file takes the place of one of its name. NewOnly: the file is new and
    // is never put over one (see writeNewFileSafely).
    enum Placing { Replace, NewOnly };
    // Unnamed: where the file system allows, the temporary file has no name until
    // commit(). Named: it has a hidden name beside the target from open() on, for a
    // library that writes the file by name and will not follow a /proc/self/fd link
    // (SQLite); a kill on the way may leave it there.
    enum Naming { Unnamed, Named };
    explicit SafeFile(const QString &path, FileAccess access = FileAccess::Umask, Placing placing = Replace,
                      Naming naming = Unnamed);
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // False with `error` (Slovenian, naming the file) when no temporary file can be made.
    bool open(QString *error);
    // False once anything failed; the rest is then not written.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the file in place; false with `error` when it could not be written whole.
    bool commit(QString *error);
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    QString path() const { return path_; }
    // Where the file being written can be read (empty when not open). Where the file
    // system allows, the temporary file has no name until commit() - a kill on the way
    // leaves nothing behind - and this is its /proc/self/fd path.
    QString temporaryPath() const;

private:
    QString path_;
    FileAccess access_;
    Placing placing_ = Replace;
    Naming naming_ = Unnamed;
    QByteArray temp_;
    int fd_ = -1;
    bool unnamed_ = false;
    QString failure_;
};

// Writes `bytes` to `path`; false with `error` (Slovenian, naming the file) when the
// file could not be written whole, the old file untouched.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error,
                     FileAccess access = FileAccess::Umask);

// Writes `bytes` to `path`, a file not there yet, never over one (false with `error` when
// one is there, or comes there meanwhile). It takes the place of nothing another copy of
// the program has open, so it is written into another copy's data folder too (an
// archive of the data, named by its moment).
bool writeNewFileSafely(const QString &path, const QByteArray &bytes, QString *error,
                        FileAccess access = FileAccess::Umask);

// For files a library writes by name: `write(tempPath, error)` writes the new content to
// a temporary file beside `path`; it is then synced and moved over `path`. The
// temporary file is removed when anything fails.
bool replaceFileSafely(const QString &path, const std::function<bool(const QString &tempPath, QString *error)> &write,
                       QString *error, FileAccess access = FileAccess::Umask);

// Removes from `folder` what writers of files whose names `ours` accepts left there when
// cut off (a kill, a power cut): their hidden temporary files (".<name>.XXXXXX"), each
// unless a writer still works on it, in this process or in another (which holds its
// lock; a file whose lock cannot be looked at counts as worked on). Answers the names
// removed.
QStringList removeLeftovers(const QString &folder, const std::function<bool(const QString &fileName)> &ours);

// The message refusing a path that names a file of the program's open data, a database
// file or a file in another copy's data folder; empty when the path may be written.
QString writeRefusal(const QString &path);

// The message for a file that could not be written.
QString fileWriteError(const QString &path, const QString &why);

// The last system call's failure in Slovenian (the system's own text for a rare one), said
// of a file being written or of one being read.
enum class FileUse { Write, Read };
QString systemErrorText(FileUse use = FileUse::Write);

} // namespace mz
