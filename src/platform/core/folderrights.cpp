/*
 * Derives the rights of a folder's files from the folder's own permission bits, raises existing
 * files to them, and words the Slovenian message for a file that may not be read. The folder is
 * looked at afresh on each call, so a change to its rights counts from the next call. What is read
 * there either becomes the mode of a new file or goes to give() with the file's present state; the
 * two giveFolderRights() differ in reaching the file by descriptor or by path. Neither reports a
 * failure to its caller.
 */
#include "platform/core/folderrights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mz {

namespace {

// What a file of the folder is to have.
struct Wanted {
    // The owner-only default stands when the folder cannot be looked at; privateFileMode() relies
    // on it.
    mode_t mode = 0600;
    bool folderGroup = false; // new files take the folder's group
    gid_t group = 0;
};

bool wantedIn(const QString &folder, Wanted *w)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    // The group's write bit alone decides: a folder of 0770 gives 0660, one of 0750 gives 0600.
    w->mode = (st.st_mode & S_IWGRP) ? 0660 : 0600;
    w->folderGroup = (st.st_mode & S_ISGID) != 0;
    w->group = st.st_gid;
    return true;
}

// The file as it stands (`st`) given what it lacks through `chown` and `chmod`, each
// refused to anyone but its owner (and left so).
template <class Chown, class Chmod> void give(struct stat st, const Wanted &w, Chown chown, Chmod chmod)
{
    if (!S_ISREG(st.st_mode))
        return;
    // the group first: a change of group may take the set-id bits, never the rights given
    if (w.folderGroup && st.st_gid != w.group && chown(w.group) == 0)
        st.st_gid = w.group;
    // Rights are only added: 0640 where 0660 is wanted becomes 0660, while 0644 where 0600 is
    // wanted stays. The mask drops the file type bits, which are no part of a mode to set.
    if ((st.st_mode & w.mode) != w.mode)
        chmod((st.st_mode & 07777) | w.mode);
}

QString groupName(gid_t gid)
{
    char buffer[4096];
    struct group g {}, *found = nullptr;
    // A group without an entry also returns 0, with `found` left null, so both are tested. The
    // name lies in `buffer` and is copied out before that goes.
    if (::getgrgid_r(gid, &g, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

bool inGroup(gid_t gid)
{
    // Asked separately because POSIX does not promise that getgroups() lists the effective group.
    if (::getegid() == gid)
        return true;
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] == gid)
            return true;
    return false;
}

// The rights as "ls -l" shows them ("rw-r-----").
QString rightsText(mode_t mode)
{
    QString out;
    // Shifts 6, 3 and 0 take the owner's, group's and others' bits in turn: 0640 gives "rw-",
    // "r--", "---".
    for (int shift = 6; shift >= 0; shift -= 3) {
        out += (mode >> shift) & 4 ? u'r' : u'-';
        out += (mode >> shift) & 2 ? u'w' : u'-';
        out += (mode >> shift) & 1 ? u'x' : u'-';
    }
    return out;
}

} // namespace

QString accountName(uid_t uid)
{
    char buffer[4096];
    struct passwd account {}, *found = nullptr;
    if (::getpwuid_r(uid, &account, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

int privateFileMode(const QString &folder)
{
    Wanted w;
    // The result may be ignored: on failure `w` keeps its owner-only mode.
    wantedIn(folder, &w);
    return int(w.mode);
}

void giveFolderRights(int fd, const QString &folder)
{
    Wanted w;
    struct stat st {};
    if (!wantedIn(folder, &w) || ::fstat(fd, &st) != 0)
        return;
    // An owner of -1 leaves the file's owner unchanged.
    give(
        st, w, [fd](gid_t g) { return ::fchown(fd, uid_t(-1), g); }, [fd](mode_t m) { return ::fchmod(fd, m); });
}

void giveFolderRights(const QString &path)
{
    Wanted w;
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (!wantedIn(QFileInfo(path).absolutePath(), &w) || ::lstat(p.constData(), &st) != 0)
        return; // a link is no regular file: give() leaves it
    give(
        st, w, [&p](gid_t g) { return ::lchown(p.constData(), uid_t(-1), g); },
        [&p](mode_t m) { return ::chmod(p.constData(), m); });
}

QString folderGroupName(const QString &folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return {};
    char buffer[4096];
    struct group g {
    }, *found = nullptr;
    if (::getgrgid_r(st.st_gid, &g, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(st.st_gid);
}

QString folderFileRights(const QString &path)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString group = folderGroupName(QFileInfo(path).absolutePath());
    QString rights = QStringLiteral("Skrbnik naj datoteki da pravice, kot jih ima baza podatkov te mape: branje in "
                                    "pisanje za lastnika in skupino uporabnikov, ki delajo s temi podatki");
    // Both arguments go in at one pass, so a "%1" within a file name is not replaced in turn.
    if (!group.isEmpty())
        rights += QStringLiteral(" (»chgrp %1 %2« in »chmod 660 %2«)").arg(group, file);
    return rights;
}

QString readRightsProblem(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    // The order matters: errno is looked at only after access() has failed, so it is that call's.
    if (::stat(p.constData(), &st) != 0 || ::access(p.constData(), R_OK) == 0 || (errno != EACCES && errno != EPERM))
        return {};
    const QString me = accountName(::geteuid()), owner = accountName(st.st_uid), group = groupName(st.st_gid);
    QString lacks;
    // Same order as the system's own check, where the first class that fits decides alone: an
    // owner is refused a file of mode 0040 even when in its group.
    if (st.st_uid == ::geteuid())
        lacks = QStringLiteral("njen lastnik pa nima pravice branja");
    else if (inGroup(st.st_gid))
        lacks = QStringLiteral("uporabnik %1 je v njeni skupini »%2«, ki nima pravice branja").arg(me, group);
    else
        lacks = QStringLiteral("uporabnik %1 ni ne njen lastnik ne v njeni skupini »%2«, drugi pa nimajo pravice "
                               "branja")
                    .arg(me, group);
    return QStringLiteral("datoteka je uporabnika %1 (skupina »%2«, pravice %3), %4.|%5")
        .arg(owner, group, rightsText(st.st_mode), lacks, folderFileRights(path));
}

} // namespace mz
