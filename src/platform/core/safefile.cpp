#include "platform/core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace mz {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A rename is on the disk only once its folder is.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

bool syncFile(int fd)
{
#ifdef Q_OS_UNIX
    return fd < 0 || ::fsync(fd) == 0;
#else
    Q_UNUSED(fd);
    return true;
#endif
}

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString fileWriteError(const QString &path, const QString &why)
{
    return QStringLiteral("Datoteke %1 ni mogoče zapisati: %2. Prejšnja vsebina datoteke je ostala nespremenjena.")
        .arg(QDir::toNativeSeparators(path), why);
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
#ifdef Q_OS_UNIX
    // Written by hand, every call's result checked: a buffered or library writer may
    // report a write cut short by a full disk as whole and put the torn file in place.
    const QFileInfo target(path);
    QByteArray name = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()) + ".XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        set(error, fileWriteError(path, systemError()));
        return false;
    }
    const QString tempName = QFile::decodeName(name);
    auto fail = [&](const QString &why) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(name.constData());
        set(error, fileWriteError(path, why));
        return false;
    };
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? systemError() : QStringLiteral("zapis ni uspel"));
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        return fail(systemError());
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(systemError());
    const QFileDevice::Permissions perms = target.exists()
        ? QFile::permissions(path)
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(tempName, perms);
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return fail(systemError());
    syncFolder(target.absolutePath());
    return true;
#else
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(bytes) != bytes.size() || !f.commit()) {
        set(error, fileWriteError(path, f.errorString()));
        f.cancelWriting();
        return false;
    }
    return true;
#endif
}

bool replaceFileSafely(const QString &path, const std::function<bool(const QString &tempPath, QString *error)> &write,
                       QString *error)
{
    const QFileInfo target(path);
    QString tempName;
    {
        QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        tmp.setAutoRemove(false);
        if (!tmp.open()) {
            set(error, fileWriteError(path, tmp.errorString()));
            return false;
        }
        tempName = tmp.fileName();
    }
    auto fail = [&](const QString &why) {
        QFile::remove(tempName);
        set(error, fileWriteError(path, why));
        return false;
    };
    QString why;
    if (!write(tempName, &why))
        return fail(why.isEmpty() ? QStringLiteral("zapis ni uspel") : why);
    {
        QFile check(tempName);
        if (!check.open(QIODevice::ReadWrite))
            return fail(check.errorString());
        if (!syncFile(check.handle()))
            return fail(systemError());
    }
    // the new file gets the old one's permissions, else the usual ones
    const QFileDevice::Permissions perms = target.exists()
        ? QFile::permissions(path)
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(tempName, perms);
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return fail(systemError());
    syncFolder(target.absolutePath());
    return true;
}

} // namespace mz
