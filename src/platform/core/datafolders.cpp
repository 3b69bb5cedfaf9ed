/*
 * Keeps a process-wide record of opened databases and answers whether a folder or path touches one
 * of them. enter() adds to both sets, and nothing here takes an entry out again. Paths are
 * resolved the same way on entry and on lookup, so different spellings of one place compare equal.
 */
#include "platform/core/datafolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <sys/stat.h>

namespace mz::datafolders {

namespace {
// Guards both sets; every access to them below holds it.
QMutex mutex;
QSet<QString> &folders()
{
    static QSet<QString> s;
    return s;
}
QSet<QString> &databases()
{
    static QSet<QString> s;
    return s;
}
QString canonical(const QString &folder)
{
    const QFileInfo info(folder);
    const QString c = info.canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist, so the absolute path stands
    // in.
    return QDir::cleanPath(c.isEmpty() ? info.absoluteFilePath() : c);
}
// A file's place with its folder's links resolved; the file itself need not be there.
QString place(const QString &path)
{
    const QFileInfo info(path);
    return QDir(canonical(info.absolutePath())).filePath(info.fileName());
}
// The empty suffix stands for the database file itself.
const char *const kCompanions[] = {"", "-wal", "-shm", "-journal"};
} // namespace

void enter(const QString &databasePath)
{
    const QString folder = canonical(QFileInfo(databasePath).absolutePath());
    const QString database = place(databasePath);
    QMutexLocker lock(&mutex);
    folders().insert(folder);
    databases().insert(database);
}

bool holdsOpenDatabase(const QString &folder)
{
    const QString c = canonical(folder);
    QMutexLocker lock(&mutex);
    return folders().contains(c);
}

QString databaseBehind(const QString &path)
{
    if (path.trimmed().isEmpty())
        return {};
    QSet<QString> open;
    {
        QMutexLocker lock(&mutex);
        // Works on a copy, so that the lock is not held during the file system calls below.
        open = databases();
    }
    struct stat target {};
    const bool there = ::stat(QFile::encodeName(path).constData(), &target) == 0;
    const QString at = place(path);
    for (const QString &db : std::as_const(open)) {
        for (const char *suffix : kCompanions) {
            const QString file = db + QLatin1String(suffix);
            // Comparing places also catches a companion that does not exist yet, for which stat()
            // has nothing to compare.
            if (at == file)
                return db;
            struct stat st {};
            // Device and inode together identify a file, so a hard link under another name is
            // recognised too.
            if (there && ::stat(QFile::encodeName(file).constData(), &st) == 0 && st.st_dev == target.st_dev
                && st.st_ino == target.st_ino)
                return db;
        }
    }
    return {};
}

QString databaseFileReason(const QString &database)
{
    return QStringLiteral("je del podatkov programa (%1), ki so v uporabi").arg(QDir::toNativeSeparators(database));
}

} // namespace mz::datafolders
