// Two clerks' accounts of one group, each under the private umask 077, on a data folder
// set up as an administrator sets one up for them (the group's, 2770, set-group-id):
// every file either clerk's copy makes there (settings files written, replaced or put
// back by a restore; archives) is the group's, so each clerk writes a setting and reads
// it back, archives, and restores an archive the other made, and a restore one began and
// the other's start finished leaves every file the group's. A settings file an older
// version left its owner's alone is named with the rights to give it by whatever needed
// it, and gets them at its owner's next start. Each clerk's copy is a process of its own
// (restore_copy) under the clerk's account: the tests run as root, whom no right stops.

#include "common/maintenance.h"
#include "fixtures/company_folder.h"
#include "fixtures/otheraccount.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using fixtures::kClerks;

struct Ran {
    int exitCode = -1;
    QString out;
};

Ran run(const fixtures::Clerk &clerk, const QStringList &args)
{
    QProcess p;
    if (clerk.uid == fixtures::kOutsider.uid)
        fixtures::startAsOutsider(p);
    else
        fixtures::startAsClerk(p, clerk);
    p.setWorkingDirectory(QDir::rootPath());
    p.start(QStringLiteral(RESTORE_COPY), args);
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed()};
}

// Every file under `folder` is the clerks' group's to read and write.
void expectTheGroups(const QString &folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_gid, fixtures::kOtherGroup) << path.toStdString();
        EXPECT_EQ(st.st_mode & 0660, 0660u) << path.toStdString() << " 0" << std::oct << (st.st_mode & 07777);
        ++files;
    }
    EXPECT_GT(files, 0);
}

QStringList hiddenIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

// The data folder and a folder for archives, both set up for the clerks; no copy of the
// program works there.
struct SharedFolders {
    fixtures::CompanyFolder co;
    QTemporaryDir archives;
    QString database = co.path(QStringLiteral("data.db"));

    SharedFolders()
    {
        co.ctx.reset();
        co.store.reset();
        EXPECT_TRUE(fixtures::shareFolderWithOtherAccount(co.dir.path()));
        EXPECT_TRUE(fixtures::shareFolderWithOtherAccount(archives.path()));
    }
};

TEST(TwoClerks, UnderAPrivateUmaskShareEverySettingArchiveAndRestore)
{
    SharedFolders f;
    const QString folder = f.co.dir.path();
    const QStringList who = {QStringLiteral("prvi"), QStringLiteral("drugi")};

    // each writes a setting into every settings file (the first makes them, the second
    // replaces them) and reads it back
    for (int round = 0; round < 2; ++round)
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(who[c].toStdString());
            const Ran r = run(kClerks[c], {QStringLiteral("setting"), f.database, QStringLiteral("Kdo"), who[c]});
            EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
            EXPECT_EQ(r.out, QStringLiteral("setting %1 %1 %1").arg(who[c]));
        }
    expectTheGroups(folder);

    // each archives; one archive cut off leaves its hidden copies, which the other
    // clerk's next archive removes
    QProcess cut;
    fixtures::startAsClerk(cut, kClerks[0]);
    cut.setWorkingDirectory(QDir::rootPath());
    cut.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("archive-held"), f.database, f.archives.path()});
    ASSERT_TRUE(cut.waitForReadyRead(30000)) << cut.readAllStandardError().toStdString();
    ASSERT_EQ(cut.readAllStandardOutput().trimmed(), "held");
    cut.kill();
    ASSERT_TRUE(cut.waitForFinished(10000));
    EXPECT_FALSE(hiddenIn(f.archives.path()).isEmpty());
    QString archive[2];
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(who[c].toStdString());
        const Ran r = run(kClerks[c], {QStringLiteral("archive"), f.database, f.archives.path()});
        ASSERT_TRUE(r.out.startsWith(QStringLiteral("archived "))) << r.out.toStdString();
        archive[c] = r.out.mid(9);
    }
    EXPECT_EQ(hiddenIn(f.archives.path()), QStringList());

    // each restores the other's archive
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(who[c].toStdString());
        const Ran r = run(kClerks[c], {QStringLiteral("restore"), archive[1 - c], f.database, QStringLiteral("99")});
        EXPECT_EQ(r.out, QStringLiteral("restored"));
    }
    expectTheGroups(folder);
    expectTheGroups(f.archives.path());

    // a restore the first began, cut off once staged, is finished by the second's start,
    // which puts back a settings file the folder no longer has (made new there)
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("Moznost.ini"))));
    QProcess restoring;
    fixtures::startAsClerk(restoring, kClerks[0]);
    restoring.setWorkingDirectory(QDir::rootPath());
    restoring.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("restore"), archive[1], f.database,
                                                   QString::number(int(common::RestoreStep::Staged))});
    ASSERT_TRUE(restoring.waitForReadyRead(30000)) << restoring.readAllStandardError().toStdString();
    ASSERT_EQ(restoring.readAllStandardOutput().trimmed(), "held");
    restoring.kill();
    ASSERT_TRUE(restoring.waitForFinished(10000));
    const Ran finished = run(kClerks[1], {QStringLiteral("start"), f.database, QStringLiteral("0")});
    EXPECT_EQ(finished.exitCode, 0) << finished.out.toStdString();
    EXPECT_TRUE(finished.out.contains(QStringLiteral("zdaj je dokončana"))) << finished.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral(".mezdovar-obnova"))));
    expectTheGroups(folder);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(who[c].toStdString());
        EXPECT_EQ(run(kClerks[c], {QStringLiteral("setting"), f.database, QStringLiteral("Kdo"), who[c]}).out,
                  QStringLiteral("setting %1 %1 %1").arg(who[c]));
    }
}

// A settings file an older version made its owner's alone: the other clerk's setting,
// archive and restore are each refused naming it and the rights to give it (a restore
// without the advice to move the archive, which would not help), with nothing changed;
// the owner's next start gives it the group's rights, and then the other clerk works.
TEST(TwoClerks, ASettingsFileAnOlderVersionLeftTheOwnersIsNamedThenMendedAtTheOwnersStart)
{
    SharedFolders f;
    const QString archive = common::archiveDataFolder(f.database, f.archives.path());
    const QString ini = f.co.path(QStringLiteral("Mezdovar.INI"));
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Splosno]\nUr na dan=7\n");
    }
    ASSERT_EQ(::chown(QFile::encodeName(ini).constData(), kClerks[0].uid, fixtures::kOtherGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0600), 0);

    const struct {
        const char *what;
        QStringList args;
        QString says;
    } refused[] = {
        {"setting",
         {QStringLiteral("setting"), f.database, QStringLiteral("Kdo"), QStringLiteral("drugi")},
         QStringLiteral("Nastavitev ni mogoče zapisati")},
        {"archive",
         {QStringLiteral("archive"), f.database, f.archives.path()},
         QStringLiteral("Arhiva ni mogoče narediti")},
        {"restore",
         {QStringLiteral("restore"), archive, f.database, QStringLiteral("99")},
         QStringLiteral("Obnova iz arhiva ni začeta")},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        const Ran ran = run(kClerks[1], r.args);
        EXPECT_EQ(ran.exitCode, 2) << ran.out.toStdString();
        EXPECT_TRUE(ran.out.contains(r.says) && ran.out.contains(ini) &&
                    ran.out.contains(QStringLiteral("chmod 660")) && !ran.out.contains(QStringLiteral("prenesite")))
            << ran.out.toStdString();
    }
    EXPECT_EQ(QDir(f.archives.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(archive).fileName()});
    EXPECT_FALSE(QFileInfo::exists(f.co.path(QStringLiteral(".mezdovar-obnova"))));

    EXPECT_EQ(run(kClerks[0], {QStringLiteral("start"), f.database, QStringLiteral("0")}).exitCode, 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    const Ran mended =
        run(kClerks[1], {QStringLiteral("setting"), f.database, QStringLiteral("Kdo"), QStringLiteral("drugi")});
    EXPECT_EQ(mended.out, QStringLiteral("setting drugi drugi drugi"));
}

} // namespace

// A clerk outside the folder's group may not enter the folder: his start is refused
// saying that he may not open it, naming his account and the folder's group with what
// the administrator does, and the rights the folder needs; never that the folder may
// not be there. A clerk of the group who may not read the database (left its owner's
// alone) is told that file and the rights to give it.
TEST(AClerkWhoseRightsStopHim, IsToldWhatHeMayNotOpenAndTheRightsItNeeds)
{
    SharedFolders f;
    const QString folder = QDir::toNativeSeparators(QFileInfo(f.database).absolutePath());
    const QString group = QString::fromLocal8Bit(::getgrgid(fixtures::kOtherGroup)->gr_name);

    const Ran outside = run(fixtures::kOutsider, {QStringLiteral("start"), f.database, QStringLiteral("0")});
    EXPECT_EQ(outside.exitCode, 2) << outside.out.toStdString();
    for (const QString &said : {QStringLiteral("uporabnik 65533 ne sme odpreti mape s podatki %1").arg(folder),
                                QStringLiteral("»usermod -a -G %1 65533«").arg(group),
                                QStringLiteral("»chgrp %1 %2« in »chmod 2770 %2«").arg(group, folder)})
        EXPECT_TRUE(outside.out.contains(said)) << outside.out.toStdString() << "\nwithout: " << said.toStdString();
    EXPECT_FALSE(outside.out.contains(QStringLiteral("ne obstaja"))) << outside.out.toStdString();

    ASSERT_EQ(::chmod(QFile::encodeName(f.database).constData(), 0600), 0);
    const Ran unreadable = run(kClerks[0], {QStringLiteral("start"), f.database, QStringLiteral("0")});
    EXPECT_EQ(unreadable.exitCode, 2) << unreadable.out.toStdString();
    const QString file = QDir::toNativeSeparators(f.database);
    for (const QString &said : {QStringLiteral("Datoteke s podatki %1 uporabnik 65531 ne sme brati").arg(file),
                                QStringLiteral("»chgrp %1 %2« in »chmod 660 %2«").arg(group, file)})
        EXPECT_TRUE(unreadable.out.contains(said))
            << unreadable.out.toStdString() << "\nwithout: " << said.toStdString();
}
