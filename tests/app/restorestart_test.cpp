// A copy started while another restores the folder: it waits, and when the restore is
// cut off after it was staged (the restoring copy killed while its journal stands), the
// copy never opens the database under that journal; it finishes the restore when alone
// there, else it is refused. No later start puts the archive over the work a copy did
// once it had opened. Each copy is a process of its own (restore_copy), as the folder's
// lock is the processes'. The same holds for a copy of another clerk's account sharing
// the folder.

#include "common/maintenance.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "fixtures/company_folder.h"
#include "fixtures/memorylimit.h"
#include "fixtures/otheraccount.h"
#include "platform/store/store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

using common::RestoreStep;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString nameOf(const QString &database, qint32 worker)
{
    mz::Store store(database);
    QSqlQuery q = store.exec(QStringLiteral("SELECT IME FROM DELAVCI WHERE ID = ?"), {worker});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

struct Case {
    RestoreStep heldAt;
    int copies;   // started while the restore is held
};

class RestoreStart : public ::testing::TestWithParam<Case> {};

TEST_P(RestoreStart, ACopyStartedDuringARestoreNeverOpensUnderItsJournalNorLosesItsWork)
{
    const Case c = GetParam();
    QString database, archive;
    QTemporaryDir beside;
    QString archivedName;
    fixtures::CompanyFolder co;
    database = co.path(QStringLiteral("data.db"));   // the fixture's database, as a folder's
    writeFile(co.path(QStringLiteral("Mezdovar.INI")), "[Splosno]\nUr na dan=7\n");
    archivedName = nameOf(database, 3);
    archive = common::archiveDataFolder(database, beside.path());
    co.store->exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Pred obnovo' WHERE ID = 3"));
    writeFile(co.path(QStringLiteral("Mezdovar.INI")), "[Splosno]\nUr na dan=8\n");
    co.ctx.reset();
    co.store.reset();   // this process is no copy on the folder

    QProcess restoring;
    restoring.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("restore"), archive, database,
                                                   QString::number(int(c.heldAt))});
    ASSERT_TRUE(restoring.waitForReadyRead(30000)) << restoring.readAllStandardError().toStdString();
    ASSERT_EQ(restoring.readAllStandardOutput().trimmed(), "held");

    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < c.copies; ++i) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(QStringLiteral(RESTORE_COPY), {QStringLiteral("start"), database, QString::number(i + 1)});
        ASSERT_TRUE(copies.back()->waitForStarted());
    }
    // the copies wait for the restoring one: none has opened the database
    QThread::msleep(400);
    for (auto &p : copies) {
        EXPECT_EQ(p->state(), QProcess::Running);
        EXPECT_TRUE(p->readAllStandardOutput().isEmpty());
    }

    restoring.kill();   // cut off with its journal in the folder
    ASSERT_TRUE(restoring.waitForFinished(10000));

    QList<int> worked;
    for (int i = 0; i < c.copies; ++i) {
        QProcess &p = *copies[size_t(i)];
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        SCOPED_TRACE(out.toStdString());
        if (p.exitCode() == 0) {
            EXPECT_TRUE(out.startsWith(QStringLiteral("opened journal=0")));   // never under the journal
            EXPECT_TRUE(out.contains(QStringLiteral("worked")));
            worked << i + 1;
        } else {
            EXPECT_EQ(p.exitCode(), 2) << p.readAllStandardError().toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("druga kopija programa")));
        }
    }
    if (c.copies == 1) {
        EXPECT_EQ(worked, QList<int>{1});   // alone there: it finished the restore and worked on
    }

    // two later starts, each alone
    for (int start = 0; start < 2; ++start) {
        QProcess later;
        later.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("start"), database, QStringLiteral("0")});
        ASSERT_TRUE(later.waitForFinished(30000));
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardOutput().toStdString();
    }
    for (int w : worked)
        EXPECT_EQ(nameOf(database, w), QStringLiteral("Delo kopije %1").arg(w));
    EXPECT_EQ(nameOf(database, 3), archivedName);   // the restore itself came whole
    EXPECT_EQ(readFile(co.path(QStringLiteral("Mezdovar.INI"))), QByteArray("[Splosno]\nUr na dan=7\n"));
    EXPECT_FALSE(QFileInfo::exists(co.path(QStringLiteral(".mezdovar-obnova"))));
}

std::string caseName(const ::testing::TestParamInfo<Case> &i)
{
    const char *steps[] = {"Checked", "CurrentArchived", "DatabaseStaged", "Staged",
                           "DatabaseRestored", "SettingsRestored", "MarkedDone"};
    return std::string(steps[int(i.param.heldAt)]) + "_" + std::to_string(i.param.copies) + "copies";
}

INSTANTIATE_TEST_SUITE_P(HeldAfterItsJournal, RestoreStart,
                         ::testing::Values(Case{RestoreStep::Staged, 1}, Case{RestoreStep::DatabaseRestored, 1},
                                           Case{RestoreStep::SettingsRestored, 1}, Case{RestoreStep::Staged, 2},
                                           Case{RestoreStep::DatabaseRestored, 2},
                                           Case{RestoreStep::SettingsRestored, 2}),
                         caseName);

// Two clerks' accounts sharing a data folder: the second clerk's copy, started while the
// first clerk's works there, holds the folder too, so the first clerk's restore from an
// archive and repair of the database are refused while the second works, and its work
// stays; once it has gone the restore runs. (The tests run as root, whom no file's rights
// stop: the second copy runs under another account.)
TEST(SharedFolder, AnotherAccountsCopyIsNeverRestoredOver)
{
    fixtures::CompanyFolder co;
    const QString database = co.path(QStringLiteral("data.db"));
    QTemporaryDir beside;
    const QString archivedName = nameOf(database, 3);
    const QString archive = common::archiveDataFolder(database, beside.path());
    co.ctx.reset();
    co.store.reset();
    ASSERT_TRUE(fixtures::shareFolderWithOtherAccount(co.dir.path()));

    // the first clerk's copy (this process) starts in the folder as the program does
    EXPECT_EQ(common::finishCutOffRestore(database), QString());

    QProcess second;
    fixtures::startAsOtherAccount(second);
    second.setWorkingDirectory(co.dir.path());
    second.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("work"), database, QStringLiteral("3")});
    QString out;
    while (!out.contains(QStringLiteral("worked")) && !out.contains(QStringLiteral("refused"))
           && second.waitForReadyRead(30000))
        out += QString::fromUtf8(second.readAllStandardOutput());
    ASSERT_TRUE(out.contains(QStringLiteral("worked"))) << out.toStdString() << second.readAllStandardError().toStdString();
    EXPECT_EQ(nameOf(database, 3), QStringLiteral("Delo kopije 3"));

    const std::vector<std::pair<const char *, std::function<void()>>> alone = {
        {"restore", [&] { common::restoreDataFolder(archive, database); }},
        {"repair", [&] { common::repairDatabase(database, data::allTables()); }},
    };
    for (const auto &[name, work] : alone) {
        SCOPED_TRACE(name);
        QString refused;
        try {
            work();
        } catch (const common::MaintenanceError &e) {
            refused = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(refused.contains(QStringLiteral("drug uporabnik"))) << refused.toStdString();
        EXPECT_EQ(nameOf(database, 3), QStringLiteral("Delo kopije 3"));   // the second clerk's work stays
    }

    second.closeWriteChannel();
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    common::restoreDataFolder(archive, database);   // alone in the folder now
    EXPECT_EQ(nameOf(database, 3), archivedName);
}

// The program's rows and the padding's blobs of the database at `path`, in one digest.
QByteArray digestWithPadding(const QString &path)
{
    mz::Store store(path);
    QCryptographicHash sum(QCryptographicHash::Sha256);
    sum.addData(fixtures::contentDigest(store));
    QSqlQuery q = store.exec(QStringLiteral("SELECT X FROM POLNILO ORDER BY rowid"));
    while (q.next())
        sum.addData(q.value(0).toByteArray());
    return sum.result();
}

// A restore from an archive whose database is large takes it out a piece at a time,
// into the staging folder and checked there, and puts it in place through SQLite's
// paging: a copy whose address space is limited to well below twice the database (the
// archive's database held in memory whole, and again as the bytes written, would not fit)
// restores it, and the folder's database is the archived one.
TEST(LargeArchive, IsRestoredInLessMemoryThanTwiceItsDatabase)
{
    constexpr int kMegabytes = 160;
    fixtures::CompanyFolder co;
    const QString database = co.path(QStringLiteral("data.db"));
    co.store->exec(QStringLiteral("CREATE TABLE POLNILO (X BLOB)"));
    co.store->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO POLNILO SELECT randomblob(1048576) FROM n")
                       .arg(kMegabytes));
    co.store->exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Arhivirano' WHERE ID = 3"));
    QTemporaryDir beside;
    const QString archive = common::archiveDataFolder(database, beside.path());
    ASSERT_GT(QFileInfo(archive).size(), qint64(kMegabytes) << 20);
    co.ctx.reset();
    co.store.reset();
    const QByteArray archived = digestWithPadding(database);
    {
        // the current data small: what the restore archives first takes little
        mz::Store current(database);
        current.exec(QStringLiteral("DELETE FROM POLNILO"));
        current.exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Pred obnovo' WHERE ID = 3"));
        current.exec(QStringLiteral("VACUUM"));
    }
    ASSERT_NE(digestWithPadding(database), archived);

    QProcess restoring;
    restoring.setChildProcessModifier([] {
        if (!fixtures::limitAddressSpace(rlim_t(kMegabytes * 3 / 2) << 20))
            ::_exit(125);
    });
    restoring.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("restore"), archive, database, QStringLiteral("99")});
    ASSERT_TRUE(restoring.waitForFinished(300000));
    const QString out = QString::fromUtf8(restoring.readAllStandardOutput() + restoring.readAllStandardError());
    ASSERT_EQ(restoring.exitStatus(), QProcess::NormalExit) << out.toStdString();
    ASSERT_EQ(restoring.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("restored"))) << out.toStdString();
    EXPECT_EQ(digestWithPadding(database), archived);
    EXPECT_EQ(nameOf(database, 3), QStringLiteral("Arhivirano"));
    EXPECT_FALSE(QFileInfo::exists(co.path(QStringLiteral(".mezdovar-obnova"))));
}

// Fills the database with `megabytes` rows of a megabyte each (random, or zeros).
void pad(mz::Store &store, int megabytes, const char *blob = "randomblob")
{
    store.exec(QStringLiteral("CREATE TABLE POLNILO (X BLOB)"));
    store.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO POLNILO SELECT %2(1048576) FROM n")
                   .arg(megabytes)
                   .arg(QLatin1String(blob)));
}

// Entries of a folder, hidden ones too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Making an archive of a large database copies it beside the archive and writes it into
// the archive a piece at a time: a copy whose address space is limited to well below
// twice the database (the database held in memory, and again as the archive's bytes,
// would not fit) makes the archive, leaves nothing else in the folder, and the archive
// restores to the database archived.
TEST(LargeArchive, IsMadeInLessMemoryThanTwiceItsDatabase)
{
    constexpr int kMegabytes = 160;
    fixtures::CompanyFolder co;
    const QString database = co.path(QStringLiteral("data.db"));
    pad(*co.store, kMegabytes);
    co.store->exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Arhivirano' WHERE ID = 3"));
    co.ctx.reset();
    co.store.reset();
    const QByteArray archived = digestWithPadding(database);

    QTemporaryDir beside;
    QProcess archiving;
    archiving.setChildProcessModifier([] {
        if (!fixtures::limitAddressSpace(rlim_t(kMegabytes * 3 / 2) << 20))
            ::_exit(125);
    });
    archiving.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("archive"), database, beside.path()});
    ASSERT_TRUE(archiving.waitForFinished(300000));
    const QString out = QString::fromUtf8(archiving.readAllStandardOutput() + archiving.readAllStandardError());
    ASSERT_EQ(archiving.exitStatus(), QProcess::NormalExit) << out.toStdString();
    ASSERT_EQ(archiving.exitCode(), 0) << out.toStdString();
    ASSERT_TRUE(out.startsWith(QStringLiteral("archived "))) << out.toStdString();
    const QString archive = out.mid(9).trimmed();
    EXPECT_EQ(entries(beside.path()), QStringList{QFileInfo(archive).fileName()});
    ASSERT_GT(QFileInfo(archive).size(), qint64(kMegabytes) << 20);

    {
        mz::Store current(database);
        current.exec(QStringLiteral("DELETE FROM POLNILO"));
        current.exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Pred obnovo' WHERE ID = 3"));
    }
    ASSERT_NE(digestWithPadding(database), archived);
    common::restoreDataFolder(archive, database);
    EXPECT_EQ(digestWithPadding(database), archived);
    EXPECT_EQ(nameOf(database, 3), QStringLiteral("Arhivirano"));
}

// A database larger than an archive may hold (one value of SQLite's, 10^9 bytes at
// most) is refused with a message saying so and what to do, and no archive, nor part of
// one, is left; the restore that would archive it first does not begin.
TEST(LargeArchive, ADatabaseOverWhatAnArchiveHoldsIsRefusedLeavingNoArchive)
{
    fixtures::CompanyFolder co;
    const QString database = co.path(QStringLiteral("data.db"));
    QTemporaryDir earlier;
    const QString small = common::archiveDataFolder(database, earlier.path());
    pad(*co.store, 960, "zeroblob");
    co.ctx.reset();
    co.store.reset();
    QTemporaryDir beside;
    QString refused;
    try {
        common::archiveDataFolder(database, beside.path());
    } catch (const common::MaintenanceError &e) {
        refused = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(refused.contains(QStringLiteral("arhiv pa sprejme največ 953 MB"))
                && refused.contains(QStringLiteral("Arhiv ni narejen")))
        << refused.toStdString();
    EXPECT_TRUE(entries(beside.path()).isEmpty()) << entries(beside.path()).join(u' ').toStdString();

    // A restore over it archives the current data first: refused with the same reason, and
    // no advice to move the archive restored from, which would not help.
    const qint64 sizeBefore = QFileInfo(database).size();
    QString restoreRefused;
    try {
        common::restoreDataFolder(small, database);
    } catch (const common::MaintenanceError &e) {
        restoreRefused = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(restoreRefused.startsWith(QStringLiteral("Obnova iz arhiva ni začeta"))
                && restoreRefused.contains(QStringLiteral("arhiv pa sprejme največ 953 MB"))
                && restoreRefused.contains(QStringLiteral("ostali nespremenjeni"))
                && !restoreRefused.contains(QStringLiteral("prenesite")))
        << restoreRefused.toStdString();
    EXPECT_EQ(QFileInfo(database).size(), sizeBefore);
    EXPECT_FALSE(QFileInfo::exists(co.path(QStringLiteral(".mezdovar-obnova"))));
    EXPECT_EQ(entries(earlier.path()), QStringList{QFileInfo(small).fileName()});
}

// Another clerk's account whose copy may write the folder's database but not the folder
// (the administrator gave the file the rights and forgot the folder's) cannot make the
// folder's marker: its start is refused, naming the folder and the rights to give it, and
// it writes nothing; once the folder is shared as it should be, it starts and works.
TEST(SharedFolder, ACopyThatMayWriteTheDatabaseButNotTheFolderDoesNotStart)
{
    fixtures::CompanyFolder co;
    const QString database = co.path(QStringLiteral("data.db"));
    co.ctx.reset();
    co.store.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(co.dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0666), 0);
    const QString before = nameOf(database, 3);

    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "the folder read-only to it");
        if (shared) {
            ASSERT_TRUE(fixtures::shareFolderWithOtherAccount(co.dir.path()));
        }
        QProcess second;
        fixtures::startAsOtherAccount(second);
        second.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("start"), database, QStringLiteral("3")});
        ASSERT_TRUE(second.waitForFinished(30000));
        const QString out = QString::fromUtf8(second.readAllStandardOutput() + second.readAllStandardError());
        if (!shared) {
            EXPECT_EQ(second.exitCode(), 2) << out.toStdString();
            EXPECT_TRUE(out.startsWith(QStringLiteral("refused")) && out.contains(co.dir.path())
                        && out.contains(QStringLiteral("chmod 2770")))
                << out.toStdString();
            EXPECT_EQ(nameOf(database, 3), before);
            EXPECT_FALSE(QFileInfo::exists(co.path(QStringLiteral(".mezdovar-v-uporabi"))));
        } else {
            EXPECT_EQ(second.exitCode(), 0) << out.toStdString();
            EXPECT_EQ(nameOf(database, 3), QStringLiteral("Delo kopije 3"));
        }
    }
}

// A clerk's copy that holds the shared folder's marker only to read (the administrator
// gave the group no right to write it) works there, seen by the others, but may never
// have the folder alone: its restore is refused in words that say so and name the
// marker's rights, never that another user works there, and the data stay. So is its
// start under a restore cut off with its database still to come, which it may not
// finish; once the marker is the group's to write, its start finishes that restore (the
// staging, made in the set-group-id folder, is the group's too).
TEST(SharedFolder, ACopyHoldingTheMarkerOnlyToReadIsToldWhyItMayNotRestore)
{
    fixtures::CompanyFolder co;
    const QString database = co.path(QStringLiteral("data.db"));
    QTemporaryDir beside;
    const QString archivedName = nameOf(database, 3);
    const QString archive = common::archiveDataFolder(database, beside.path());
    co.store->exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Pred obnovo' WHERE ID = 3"));
    co.ctx.reset();
    co.store.reset();
    ASSERT_TRUE(fixtures::shareFolderWithOtherAccount(co.dir.path()));
    ASSERT_TRUE(fixtures::shareFolderWithOtherAccount(beside.path()));
    const QString marker = co.path(QStringLiteral(".mezdovar-v-uporabi"));
    {
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(fixtures::giveToGroup(marker, 0640));

    QProcess second;
    fixtures::startAsOtherAccount(second);
    second.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("started"), archive, database});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QString out = QString::fromUtf8(second.readAllStandardOutput() + second.readAllStandardError());
    EXPECT_EQ(second.exitCode(), 2) << out.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("refused Obnova iz arhiva v mapi")) && out.contains(marker)
                && out.contains(QStringLiteral("samo brati")) && out.contains(QStringLiteral("chmod 660")))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("drug uporabnik"))) << out.toStdString();
    EXPECT_EQ(nameOf(database, 3), QStringLiteral("Pred obnovo"));

    QProcess restoring;   // the owner's restore, cut off with its journal in the folder
    restoring.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("restore"), archive, database,
                                                   QString::number(int(RestoreStep::Staged))});
    ASSERT_TRUE(restoring.waitForReadyRead(30000)) << restoring.readAllStandardError().toStdString();
    ASSERT_EQ(restoring.readAllStandardOutput().trimmed(), "held");
    restoring.kill();
    ASSERT_TRUE(restoring.waitForFinished(10000));
    ASSERT_TRUE(fixtures::giveToGroup(marker, 0640));   // the owner's copy gave it the group's rights
    QProcess start;
    fixtures::startAsOtherAccount(start);
    start.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("start"), database, QStringLiteral("3")});
    ASSERT_TRUE(start.waitForFinished(30000));
    const QString told = QString::fromUtf8(start.readAllStandardOutput() + start.readAllStandardError());
    EXPECT_EQ(start.exitCode(), 2) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("ne more dokončati")) && told.contains(QStringLiteral("samo brati"))
                && told.contains(QStringLiteral("ne odpre")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("drug uporabnik"))) << told.toStdString();
    EXPECT_EQ(nameOf(database, 3), QStringLiteral("Pred obnovo"));

    ASSERT_TRUE(fixtures::giveToGroup(marker, 0660));
    QProcess mended;
    fixtures::startAsOtherAccount(mended);
    mended.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("start"), database, QStringLiteral("0")});
    ASSERT_TRUE(mended.waitForFinished(30000));
    const QString finished = QString::fromUtf8(mended.readAllStandardOutput() + mended.readAllStandardError());
    EXPECT_EQ(mended.exitCode(), 0) << finished.toStdString();
    EXPECT_TRUE(finished.contains(QStringLiteral("zdaj je dokončana"))) << finished.toStdString();
    EXPECT_EQ(nameOf(database, 3), archivedName);
    EXPECT_FALSE(QFileInfo::exists(co.path(QStringLiteral(".mezdovar-obnova"))));
}

} // namespace
