#include "platform/core/safefile.h"

#include "platform/core/datafolders.h"
#include "platform/core/presence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mz {

namespace {

// A rename is on the disk only once its folder is.
void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The process's umask, read without changing it where the system tells it.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The mode the file at `target` is to have: an existing file's own (a data folder's own
// file with the rights of the folder's database added), else a new one's.
mode_t modeFor(const QString &target, FileAccess access)
{
    const mode_t folders =
        access == FileAccess::Private ? mode_t(privateFileMode(QFileInfo(target).absolutePath())) : mode_t(0);
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return (st.st_mode & 07777) | folders;
    if (access == FileAccess::Private)
        return folders;
    return 0666 & ~currentUmask();
}

// The lock a writer holds on its temporary file while it writes it: on its first byte
// alone, which SQLite never locks (it writes some of these files by name, locking bytes
// of its own far beyond), and on the open file, not the process, so that neither another
// descriptor's close in this process nor SQLite's own locks touch it.
struct flock firstByte(short type)
{
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    return l;
}

enum class Hold { Held, Refused, NoLocks };

Hold hold(int fd, short type)
{
    struct flock l = firstByte(type);
    int rc;
    do rc = ::fcntl(fd, F_OFD_SETLK, &l);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return Hold::Held;
    return errno == EAGAIN || errno == EACCES ? Hold::Refused : Hold::NoLocks;
}

// The hidden names this process's writers have open. A removal of leftovers never opens
// one of them to look at its lock: closing any descriptor of a file drops the record
// locks this process's SQLite holds on it.
QMutex writtenMutex;
QSet<QString> &writtenHere()
{
    static QSet<QString> names;
    return names;
}

void markWritten(const QByteArray &name, bool written)
{
    const QString path = QFileInfo(QFile::decodeName(name)).absoluteFilePath();
    QMutexLocker guard(&writtenMutex);
    if (written)
        writtenHere().insert(path);
    else
        writtenHere().remove(path);
}

const QString kAlreadyThere = QStringLiteral("datoteka s tem imenom že obstaja");

// Moves the finished temporary file over the target, with the target's mode; a new
// file only is given the target's name, never over a file there by then.
bool putInPlace(const QString &tempName, const QString &path, FileAccess access, QString *why,
                SafeFile::Placing placing = SafeFile::Replace)
{
    const QFileInfo target(path);
    const QByteArray temp = QFile::encodeName(tempName);
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (::chmod(temp.constData(), modeFor(path, access)) != 0) {
        *why = systemErrorText();
        return false;
    }
    if (placing == SafeFile::NewOnly) {
        if (::link(temp.constData(), to.constData()) != 0) {
            *why = errno == EEXIST ? kAlreadyThere : systemErrorText();
            return false;
        }
        ::unlink(temp.constData());
    } else if (std::rename(temp.constData(), to.constData()) != 0) {
        *why = systemErrorText();
        return false;
    }
    syncFolder(target.absolutePath());
    return true;
}

// Whether the file at `path` is an SQLite database (by its header).
bool isDatabaseFile(const QString &path)
{
    static const QByteArray kHeader("SQLite format 3", 16);   // with its closing zero byte
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    return f.read(kHeader.size()) == kHeader;
}

} // namespace

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString systemErrorText(FileUse use)
{
    const bool reading = use == FileUse::Read;
    switch (errno) {
    case ENOSPC: return QStringLiteral("na disku ni več prostora");
    case EDQUOT: return QStringLiteral("dovoljeni prostor na disku je porabljen");
    case EFBIG: return QStringLiteral("datoteka je prevelika");
    case ENOENT: return QStringLiteral("mape ni");
    case ENOTDIR: return QStringLiteral("del poti ni mapa");
    case EISDIR: return QStringLiteral("to je mapa");
    case EACCES:
    case EPERM: return reading ? QStringLiteral("ni dovoljenja za branje") : QStringLiteral("ni dovoljenja za pisanje");
    case EROFS: return QStringLiteral("disk je le za branje");
    case EIO: return reading ? QStringLiteral("napaka pri branju z diska") : QStringLiteral("napaka pri pisanju na disk");
    case ENAMETOOLONG: return QStringLiteral("ime je predolgo");
    case EXDEV: return QStringLiteral("datoteke ni mogoče premakniti na drug disk");
    default: return QString::fromLocal8Bit(std::strerror(errno));
    }
}

FileAccess accessInFolderOf(const QString &path)
{
    return datafolders::holdsOpenDatabase(QFileInfo(path).absolutePath()) ? FileAccess::Private : FileAccess::Umask;
}

QString writeRefusal(const QString &path)
{
    // the process's own databases first: those files are never opened here
    if (const QString db = datafolders::databaseBehind(path); !db.isEmpty())
        return fileWriteError(path, datafolders::databaseFileReason(db));
    const QString folder = QFileInfo(path).absolutePath();
    if (presence::otherCopyWorksIn(folder))
        return fileWriteError(path, QStringLiteral("v mapi %1 so podatki, s katerimi dela druga kopija programa")
                                        .arg(QDir::toNativeSeparators(folder)));
    if (isDatabaseFile(path))
        return fileWriteError(path, QStringLiteral("datoteka je zbirka podatkov, ki je ni dovoljeno nadomestiti"));
    return {};
}

namespace {

// A new file is refused only where it would name a file of the program's open data or
// take the place of a file there: beside another copy's files it replaces nothing.
QString newFileRefusal(const QString &path)
{
    if (const QString db = datafolders::databaseBehind(path); !db.isEmpty())
        return fileWriteError(path, datafolders::databaseFileReason(db));
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return fileWriteError(path, kAlreadyThere);
    return {};
}

} // namespace

QStringList removeLeftovers(const QString &folder, const std::function<bool(const QString &fileName)> &ours)
{
    // ".<name>.XXXXXX": mkstemp's six letters and digits, or the hex number commit() names
    // an unnamed file with
    static const QRegularExpression hidden(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{1,6}$"));
    QStringList removed;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = hidden.match(name);
        if (!m.hasMatch() || !ours(m.captured(1)))
            continue;
        const QString path = QFileInfo(dir.filePath(name)).absoluteFilePath();
        {
            QMutexLocker guard(&writtenMutex);
            if (writtenHere().contains(path))
                continue;
        }
        const QByteArray p = QFile::encodeName(path);
        const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;   // not ours to look at: it may be written
        // held while it goes, so that a writer that has just made it takes another
        struct stat held {}, named {};
        if (hold(fd, F_RDLCK) == Hold::Held && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
            && ::lstat(p.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino
            && ::unlink(p.constData()) == 0)
            removed << name;
        ::close(fd);
    }
    if (!removed.isEmpty())
        syncFolder(folder);
    return removed;
}

QString fileWriteError(const QString &path, const QString &why)
{
    return QStringLiteral("Datoteke %1 ni mogoče zapisati: %2. Prejšnja vsebina datoteke je ostala nespremenjena.")
        .arg(QDir::toNativeSeparators(path), why);
}

SafeFile::SafeFile(const QString &path, FileAccess access, Placing placing, Naming naming)
    : path_(path), access_(access), placing_(placing), naming_(naming)
{
}

SafeFile::~SafeFile() { discard(); }

QString SafeFile::temporaryPath() const { return isOpen() ? QFile::decodeName(temp_) : QString(); }

bool SafeFile::open(QString *error)
{
    discard();
    failure_.clear();
    if (const QString refused = placing_ == NewOnly ? newFileRefusal(path_) : writeRefusal(path_); !refused.isEmpty()) {
        set(error, refused);
        return false;
    }
    const QFileInfo target(path_);
#ifdef O_TMPFILE
    // A file without a name: a kill before commit leaves nothing in the folder.
    if (naming_ == Unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(QFile::encodeName(target.absolutePath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            unnamed_ = true;
            temp_ = "/proc/self/fd/" + QByteArray::number(fd_);
            hold(fd_, F_WRLCK);   // for the moment it has a name, in commit()
            return true;
        }
    }
#endif
    unnamed_ = false;
    const QByteArray pattern = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName())
        + ".XXXXXX";
    // A name is taken once its file is held: one that a removal of leftovers held first
    // (it had just been made, not yet held) is that removal's, and another is made.
    QString why = QStringLiteral("začasne datoteke ni mogoče narediti");
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = pattern;
        fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            why = systemErrorText();
            break;
        }
        struct stat st {};
        if (hold(fd_, F_WRLCK) == Hold::Refused || ::fstat(fd_, &st) != 0 || st.st_nlink == 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (fd_ < 0) {
        set(error, fileWriteError(path_, why));
        temp_.clear();
        return false;
    }
    // the rights the file will have, from the start: another clerk's copy that looks at
    // it (removing leftovers) may open it to see that it is written
    ::fchmod(fd_, modeFor(path_, access_));
    markWritten(temp_, true);
    return true;
}

bool SafeFile::write(const char *data, qint64 size)
{
    if (fd_ < 0 || !failure_.isEmpty()) {
        if (failure_.isEmpty())
            failure_ = QStringLiteral("datoteka ni odprta");
        return false;
    }
    // Written by hand, every call's result checked: a buffered or library writer may
    // report a write cut short by a full disk as whole and put the torn file in place.
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure_ = n < 0 ? systemErrorText() : QStringLiteral("zapis ni uspel");
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool SafeFile::commit(QString *error)
{
    if (fd_ < 0) {
        set(error, fileWriteError(path_, failure_.isEmpty() ? QStringLiteral("datoteka ni odprta") : failure_));
        return false;
    }
    QString why = failure_;
    if (why.isEmpty() && ::fsync(fd_) != 0)
        why = systemErrorText();
    if (unnamed_) {
        // The whole file gets a hidden name beside the target, only to be renamed over it.
        const QByteArray from = temp_;
        temp_.clear();
        const QFileInfo target(path_);
        for (int attempt = 0; why.isEmpty() && temp_.isEmpty() && attempt < 100; ++attempt) {
            const QByteArray name = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName())
                + '.' + QByteArray::number(QRandomGenerator::global()->generate() % 0xFFFFFF, 16);
            if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                temp_ = name;
                markWritten(temp_, true);
            } else if (errno != EEXIST) {
                why = systemErrorText();
            }
        }
        if (why.isEmpty() && temp_.isEmpty())
            why = QStringLiteral("začasne datoteke ni mogoče poimenovati");
    }
    // Put in place while it is still open, its lock held: no removal of leftovers takes
    // it meanwhile. (Every byte is on the disk by now: a failure of the close that
    // follows, after fsync's success, loses nothing.)
    if (why.isEmpty())
        putInPlace(QFile::decodeName(temp_), path_, access_, &why, placing_);
    if (!why.isEmpty() && !temp_.isEmpty())
        ::unlink(temp_.constData());
    if (!temp_.isEmpty())
        markWritten(temp_, false);
    ::close(fd_);
    fd_ = -1;
    temp_.clear();
    if (!why.isEmpty()) {
        set(error, fileWriteError(path_, why));
        return false;
    }
    return true;
}

void SafeFile::discard()
{
    if (fd_ >= 0) {
        // gone before its lock is: never taken for a leftover meanwhile
        if (!unnamed_) {
            ::unlink(temp_.constData());
            markWritten(temp_, false);
        }
        ::close(fd_);
        fd_ = -1;
    }
    temp_.clear();
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error, FileAccess access)
{
    SafeFile f(path, access);
    if (!f.open(error))
        return false;
    f.write(bytes);
    return f.commit(error);
}

bool writeNewFileSafely(const QString &path, const QByteArray &bytes, QString *error, FileAccess access)
{
    SafeFile f(path, access, SafeFile::NewOnly);
    if (!f.open(error))
        return false;
    f.write(bytes);
    return f.commit(error);
}

bool replaceFileSafely(const QString &path, const std::function<bool(const QString &tempPath, QString *error)> &write,
                       QString *error, FileAccess access)
{
    if (const QString refused = writeRefusal(path); !refused.isEmpty()) {
        set(error, refused);
        return false;
    }
    const QFileInfo target(path);
    QByteArray name = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()) + ".XXXXXX";
    const int made = ::mkostemp(name.data(), O_CLOEXEC);
    if (made < 0) {
        set(error, fileWriteError(path, systemErrorText()));
        return false;
    }
    ::close(made);
    const QString tempName = QFile::decodeName(name);
    auto fail = [&](const QString &why) {
        QFile::remove(tempName);
        set(error, fileWriteError(path, why));
        return false;
    };
    QString why;
    if (!write(tempName, &why))
        return fail(why.isEmpty() ? QStringLiteral("zapis ni uspel") : why);
    {
        const int fd = ::open(QFile::encodeName(tempName).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return fail(systemErrorText());
        const bool synced = ::fsync(fd) == 0;
        const QString syncWhy = synced ? QString() : systemErrorText();
        ::close(fd);
        if (!synced)
            return fail(syncWhy);
    }
    if (!putInPlace(tempName, path, access, &why))
        return fail(why);
    return true;
}

} // namespace mz
