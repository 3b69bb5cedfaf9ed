#include "platform/core/folderrights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mz {

namespace {

// What a file of the folder is to have.
struct Wanted {
    mode_t mode = 0600;
    bool folderGroup = false; // new files take the folder's group
    gid_t group = 0;
};

bool wantedIn(const QString &folder, Wanted *w)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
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
    if ((st.st_mode & w.mode) != w.mode)
        chmod((st.st_mode & 07777) | w.mode);
}

} // namespace

int privateFileMode(const QString &folder)
{
    Wanted w;
    wantedIn(folder, &w);
    return int(w.mode);
}

void giveFolderRights(int fd, const QString &folder)
{
    Wanted w;
    struct stat st {};
    if (!wantedIn(folder, &w) || ::fstat(fd, &st) != 0)
        return;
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
    if (!group.isEmpty())
        rights += QStringLiteral(" (»chgrp %1 %2« in »chmod 660 %2«)").arg(group, file);
    return rights;
}

} // namespace mz
