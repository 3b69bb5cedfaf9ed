#include "platform/core/presence.h"

#include "platform/core/folderrights.h"
#include "platform/core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mz::presence {

namespace {

const char *kMarker = ".mezdovar-v-uporabi";

// Another copy's hold this short (a start clearing what copies left) is waited out
// without a word.
constexpr std::chrono::milliseconds kMoment(600);

QMutex mutex;
QHash<QString, int> &held() // folder -> descriptor of the marker
{
    static QHash<QString, int> h;
    return h;
}

Waiter &installedWaiter() // under `mutex`
{
    static Waiter w;
    return w;
}

QString key(const QString &folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : c;
}

QString markerPath(const QString &folder) { return QDir(folder).filePath(QLatin1String(kMarker)); }

// The marker, made when missing, with the rights a new database of the folder gets (set
// explicitly: the umask may take some from the mode open() is given). A marker without
// them (one made the owner's alone before the folder was shared) is given them where this
// account may; elsewhere it stays as it is and the other accounts are told what to set.
int openMarker(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(markerPath(folder)).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                          mode_t(privateFileMode(folder)));
    if (fd >= 0)
        giveFolderRights(fd, folder);
    return fd;
}

// An open-file-description lock on the whole marker (F_OFD_SETLK): it belongs to this
// copy's own descriptor, so it goes with the process, never mixes with the database's
// record locks, and a conversion between shared and exclusive either happens or leaves
// the lock as it was. (flock's conversion lets go of the shared lock first: two copies
// asking at one moment could both let go, one then having the folder alone while the
// other still works in it and waits for its shared lock back.) A shared lock needs the
// marker open for reading only.
bool lock(int fd, short type, bool wait)
{
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0; // the whole file
    int rc;
    do rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// A refused lock that another copy's hold explains; any other failure is the file
// system's (no locks there).
bool heldByAnother(int error) { return error == EAGAIN || error == EACCES; }

// Whether this account may make and change files in the folder.
bool writable(const QString &folder) { return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0; }

// What the copy alone in the folder said it does (empty when it said nothing).
QString workSaid(int fd)
{
    char text[512];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    return n > 0 ? QString::fromUtf8(text, int(n)).trimmed() : QString();
}

void say(int fd, const QByteArray &work)
{
    if (::ftruncate(fd, 0) != 0)
        return;
    if (!work.isEmpty() && ::pwrite(fd, work.constData(), size_t(work.size()), 0) != work.size())
        (void)::ftruncate(fd, 0);   // half a text is worse than none
}

// What the administrator gives the marker so that every clerk's account holds it.
QString markerRights(const QString &folder)
{
    return folderFileRights(markerPath(folder))
        + QStringLiteral(". Ko v mapi ne dela nihče, lahko datoteko tudi odstrani: program jo naredi znova");
}

// What the administrator gives a folder in which an account may write the database but
// not make the marker.
QString folderRights(const QString &folder)
{
    const QString path = QDir::toNativeSeparators(folder);
    const QString group = folderGroupName(folder);
    QString rights = QStringLiteral("Skrbnik naj mapi da pravico do pisanja za skupino uporabnikov, ki delajo s temi "
                                    "podatki, in ji nastavi, da nove datoteke v njej dobijo skupino mape");
    if (!group.isEmpty())
        rights += QStringLiteral(" (»chgrp %1 %2« in »chmod 2770 %2«)").arg(group, path);
    return rights + QStringLiteral("; če naj ta uporabnik podatke le pregleduje, pa naj mu odvzame pravico do pisanja "
                                   "v datoteko s podatki");
}

[[noreturn]] void refuse(const QString &folder, const QString &problem, const QString &rights)
{
    throw Refused(QStringLiteral("Program s podatki v mapi %1 ne dela: %2.|Datoteka %3 drugim kopijam programa pove, "
                                 "da s podatki dela še kdo; brez nje bi program delal neviden, obnova iz arhiva ali "
                                 "popravilo baze v drugi kopiji pa bi lahko podatke zamenjala pod vašim delom.|%4.")
                      .arg(QDir::toNativeSeparators(folder), problem, QDir::toNativeSeparators(markerPath(folder)),
                           rights)
                      .toStdString());
}

// Whether this account may write the file at `path` (empty: no file named).
bool mayWrite(const QString &path)
{
    return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString openProblem(const QString &folder, int error)
{
    const QString marker = QDir::toNativeSeparators(markerPath(folder));
    if (error == EACCES || error == EPERM)
        return QStringLiteral("datoteke %1 ta uporabnik ne sme odpreti za branje in pisanje").arg(marker);
    errno = error;
    return QStringLiteral("datoteke %1 ni mogoče odpreti (%2)").arg(marker, systemErrorText());
}

QString lockProblem(const QString &folder, int error)
{
    const QString marker = QDir::toNativeSeparators(markerPath(folder));
    if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP)
        return QStringLiteral("datoteke %1 ni mogoče zakleniti: disk ali mapa v omrežju ne podpira zaklepanja "
                              "datotek")
            .arg(marker);
    errno = error;
    return QStringLiteral("datoteke %1 ni mogoče zakleniti (%2)").arg(marker, systemErrorText());
}

// Takes the shared hold on the open marker, waiting while another copy has the folder
// alone; false when the clerk stopped waiting. Runs without `mutex`: a waiter shows a
// window and keeps the events going meanwhile.
bool waitForShared(int fd, const QString &folder, int *error)
{
    *error = 0;
    if (lock(fd, F_RDLCK, false))
        return true;
    if (!heldByAnother(errno)) {
        *error = errno;
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + kMoment;
    while (std::chrono::steady_clock::now() < until) {
        QThread::msleep(20);
        if (lock(fd, F_RDLCK, false))
            return true;
    }
    Waiter waiter;
    {
        QMutexLocker guard(&mutex);
        waiter = installedWaiter();
    }
    if (!waiter) {
        if (lock(fd, F_RDLCK, true))
            return true;
        *error = errno;
        return false;
    }
    bool taken = false;
    const Attempt attempt = [&](QString *work) {
        if (!taken)
            taken = lock(fd, F_RDLCK, false);
        if (!taken && work)
            *work = workSaid(fd);
        return taken;
    };
    if (!waiter(folder, attempt))
        return false;
    if (taken || lock(fd, F_RDLCK, true))
        return true;
    *error = errno;
    return false;
}

} // namespace

void setWaiter(Waiter waiter)
{
    QMutexLocker guard(&mutex);
    installedWaiter() = std::move(waiter);
}

void join(const QString &folder, const QString &database)
{
    const QString k = key(folder);
    {
        QMutexLocker guard(&mutex);
        if (held().contains(k))
            return;
    }
    // A copy that may write the database is seen by the others however the folder's
    // rights stand: one that cannot hold the marker does not work there.
    const bool writes = mayWrite(database);
    int fd = openMarker(k);
    if (fd < 0) {
        const int openError = errno;
        // a marker this account may only read: its shared hold is seen by every copy,
        // though this copy never has the folder alone
        fd = ::open(QFile::encodeName(markerPath(k)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const bool missing = errno == ENOENT;
            if (!writable(k) && !writes)
                return;   // a folder this copy only reads: nothing of it is changed from here
            if (missing && !writable(k))   // no marker, and none can be made
                refuse(k,
                       QStringLiteral("ta uporabnik v mapo ne sme pisati in v njej ne more narediti datoteke %1, "
                                      "v datoteko s podatki %2 pa sme pisati")
                           .arg(QDir::toNativeSeparators(markerPath(k)), QDir::toNativeSeparators(database)),
                       folderRights(k));
            refuse(k, openProblem(k, openError), markerRights(k));
        }
    }
    int error = 0;
    if (!waitForShared(fd, k, &error)) {
        ::close(fd);
        if (error == 0)
            throw WaitStopped(QStringLiteral("Program ni začel dela s podatki v mapi %1: čakanje na drugo kopijo "
                                             "programa, ki s podatki dela sama, je prekinjeno.")
                                  .arg(QDir::toNativeSeparators(k))
                                  .toStdString());
        if (!writable(k) && !writes)
            return;
        refuse(k, lockProblem(k, error), markerRights(k));
    }
    QMutexLocker guard(&mutex);
    if (held().contains(k))
        ::close(fd);   // joined meanwhile on another thread: one hold is enough
    else
        held().insert(k, fd);
}

std::unique_ptr<Exclusive> tryAlone(const QString &folder, const QString &work)
{
    const QString k = key(folder);
    QMutexLocker guard(&mutex);
    int fd = held().value(k, -1);
    if (fd < 0) {
        // not joined yet: alone, or not at all (a marker kept without its lock would
        // count as joined)
        fd = openMarker(k);
        if (fd < 0)
            return nullptr;
        if (!lock(fd, F_WRLCK, false)) {
            ::close(fd);
            return nullptr;
        }
        held().insert(k, fd);
    } else if (!lock(fd, F_WRLCK, false)) {
        // converting our own shared lock: refused at once while any other copy holds
        // one, and then our shared lock stays as it was (a marker open for reading only
        // is refused too)
        return nullptr;
    }
    say(fd, work.toUtf8());
    return std::unique_ptr<Exclusive>(new Exclusive(k, !work.isEmpty()));
}

QString whyNeverAlone(const QString &folder)
{
    const QString k = key(folder);
    int fd = -1;
    {
        QMutexLocker guard(&mutex);
        fd = held().value(k, -1);
    }
    const QString marker = QDir::toNativeSeparators(markerPath(k));
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY)
            return {};
    } else {
        // not joined: whether tryAlone could open the marker to write it, or make it
        const int probe = ::open(QFile::encodeName(markerPath(k)).constData(), O_RDWR | O_CLOEXEC);
        const int error = errno;
        if (probe >= 0) {
            ::close(probe);
            return {};
        }
        if (error == ENOENT && !writable(k))
            return QStringLiteral("ta uporabnik v mapo ne sme pisati, zato v njej ne more narediti datoteke %1, s "
                                  "katero kopije programa druga drugi povedo, da delajo s podatki.|%2.")
                .arg(marker, folderRights(k));
        if (error != EACCES && error != EPERM)
            return {};
        if (::access(QFile::encodeName(markerPath(k)).constData(), R_OK) != 0)
            return QStringLiteral("ta uporabnik datoteke %1, s katero kopije programa druga drugi povedo, da delajo s "
                                  "podatki, ne sme odpreti, zato ne more zagotoviti, da medtem v mapi ne dela nihče "
                                  "drug.|%2.")
                .arg(marker, markerRights(k));
    }
    return QStringLiteral("ta uporabnik sme datoteko %1, s katero kopije programa druga drugi povedo, da delajo s "
                          "podatki, samo brati, zato ne more zagotoviti, da medtem v mapi ne dela nihče drug.|%2.")
        .arg(marker, markerRights(k));
}

bool otherCopyWorksIn(const QString &folder)
{
    const QString k = key(folder);
    {
        QMutexLocker guard(&mutex);
        if (held().contains(k))
            return false;
    }
    const int fd = ::open(QFile::encodeName(markerPath(k)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT && errno != ENOTDIR;   // none: no copy has worked there; unreadable: one may
    // asks whether an exclusive lock would be refused, taking none
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_OFD_GETLK, &l) == 0;
    ::close(fd);
    return !asked || l.l_type != F_UNLCK;
}

Exclusive::~Exclusive()
{
    QMutexLocker guard(&mutex);
    const int fd = held().value(folder_, -1);
    if (fd < 0)
        return;
    lock(fd, F_RDLCK, true); // a conversion down is never refused
    // cleared once shared again: no other copy has the folder alone before this hold
    // goes, so the text cleared is this copy's own
    if (said_)
        say(fd, {});
}

} // namespace mz::presence
