#include "platform/core/presence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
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

// An open-file-description lock on the whole marker (F_OFD_SETLK): it belongs to this
// copy's own descriptor, so it goes with the process, never mixes with the database's
// record locks, and a conversion between shared and exclusive either happens or leaves
// the lock as it was. (flock's conversion lets go of the shared lock first: two copies
// asking at one moment could both let go, one then having the folder alone while the
// other still works in it and waits for its shared lock back.)
bool lock(int fd, short type, bool wait)
{
#ifdef Q_OS_UNIX
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0; // the whole file
    int rc;
    do rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
#else
    Q_UNUSED(fd);
    Q_UNUSED(type);
    Q_UNUSED(wait);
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
    if (!lock(fd, F_RDLCK, true)) {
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
    // converting our own shared lock: refused at once while any other copy holds one,
    // and then our shared lock stays as it was
    if (!lock(fd, F_WRLCK, false))
        return nullptr;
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
    // asks whether an exclusive lock would be refused, taking none
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_OFD_GETLK, &l) == 0;
    ::close(fd);
    return asked && l.l_type != F_UNLCK;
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
        lock(fd, F_RDLCK, true); // a conversion down is never refused
#endif
}

} // namespace mz::presence
