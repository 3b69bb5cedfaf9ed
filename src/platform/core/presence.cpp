#include "platform/core/presence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace mz::presence {

namespace {

const char *kMarker = ".mezdovar-v-uporabi";

QMutex mutex;
QHash<QString, int> &held() // folder -> descriptor of the marker
{
    static QHash<QString, int> h;
    return h;
}

QString key(const QString &folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : c;
}

int openMarker(const QString &folder)
{
#ifdef Q_OS_UNIX
    return ::open(QFile::encodeName(QDir(folder).filePath(QLatin1String(kMarker))).constData(),
                  O_RDWR | O_CREAT | O_CLOEXEC, 0600);
#else
    Q_UNUSED(folder);
    return -1;
#endif
}

bool lock(int fd, int how)
{
#ifdef Q_OS_UNIX
    int rc;
    do rc = ::flock(fd, how);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
#else
    Q_UNUSED(fd);
    Q_UNUSED(how);
    return true;
#endif
}

} // namespace

void join(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QString k = key(folder);
    QMutexLocker guard(&mutex);
    if (held().contains(k))
        return;
    const int fd = openMarker(k);
    if (fd < 0)
        return; // a read-only folder: nobody can repair it from here either
    if (!lock(fd, LOCK_SH)) {
        ::close(fd);
        return;
    }
    held().insert(k, fd);
#else
    Q_UNUSED(folder);
#endif
}

std::unique_ptr<Exclusive> tryAlone(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QString k = key(folder);
    QMutexLocker guard(&mutex);
    int fd = held().value(k, -1);
    if (fd < 0) {
        fd = openMarker(k);
        if (fd < 0)
            return nullptr;
        held().insert(k, fd);
    }
    // converting our own shared lock: fails while any other copy holds one
    if (!lock(fd, LOCK_EX | LOCK_NB)) {
        lock(fd, LOCK_SH);
        return nullptr;
    }
    return std::unique_ptr<Exclusive>(new Exclusive(k));
#else
    return std::unique_ptr<Exclusive>(new Exclusive(folder));
#endif
}

bool otherCopyWorksIn(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QString k = key(folder);
    {
        QMutexLocker guard(&mutex);
        if (held().contains(k))
            return false;
    }
    const int fd = ::open(QFile::encodeName(QDir(k).filePath(QLatin1String(kMarker))).constData(),
                          O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;   // no copy has ever worked there
    // a lock of our own would be refused while any copy holds the marker; one given is
    // let go at once
    const bool free = lock(fd, LOCK_EX | LOCK_NB);
    ::close(fd);
    return !free;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

Exclusive::~Exclusive()
{
#ifdef Q_OS_UNIX
    QMutexLocker guard(&mutex);
    const int fd = held().value(folder_, -1);
    if (fd >= 0)
        lock(fd, LOCK_SH);
#endif
}

} // namespace mz::presence
