// Archives cut off (their copies killed) leave hidden copies in the archive folder; the
// next archive made there removes them, but never those another archive under way still
// writes, nor a file that is not an archive's.

#include "common/maintenance.h"
#include "fixtures/company_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// An archive into `folder` by another copy, held once both of its hidden files are there.
void startHeld(QProcess &p, const QString &database, const QString &folder)
{
    p.start(QStringLiteral(RESTORE_COPY), {QStringLiteral("archive-held"), database, folder});
    ASSERT_TRUE(p.waitForReadyRead(30000)) << p.readAllStandardError().toStdString();
    ASSERT_EQ(p.readAllStandardOutput().trimmed(), "held");
}

TEST(ArchiveLeftovers, TheNextArchiveRemovesThoseOfKilledArchivesAndKeepsThoseBeingWritten)
{
    fixtures::CompanyFolder co;
    const QString database = co.path(QStringLiteral("data.db"));
    QTemporaryDir beside;
    const QStringList others = {QStringLiteral(".Mezdovar-arhiv-opombe.txt"), QStringLiteral(".zapiski.txt.Ab12Cd"),
                                QStringLiteral("zapiski.txt")};
    for (const QString &name : others) {
        QFile f(QDir(beside.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QProcess cut;
    startHeld(cut, database, beside.path());
    cut.kill();
    ASSERT_TRUE(cut.waitForFinished(10000));
    QStringList killed = entries(beside.path());
    for (const QString &name : others)
        killed.removeOne(name);
    ASSERT_EQ(killed.size(), 2) << killed.join(u' ').toStdString(); // the database's copy and the archive

    // the next archive, held while it writes its own
    QProcess live;
    startHeld(live, database, beside.path());
    QStringList writing = entries(beside.path());
    for (const QString &name : others)
        writing.removeOne(name);
    ASSERT_EQ(writing.size(), 2) << writing.join(u' ').toStdString();
    for (const QString &name : killed)
        EXPECT_FALSE(writing.contains(name)) << name.toStdString();

    const QString first = QFileInfo(common::archiveDataFolder(database, beside.path())).fileName();
    QStringList expected = others + writing + QStringList{first};
    expected.sort();
    EXPECT_EQ(entries(beside.path()), expected);

    live.kill();
    ASSERT_TRUE(live.waitForFinished(10000));
    const QString second = QFileInfo(common::archiveDataFolder(database, beside.path())).fileName();
    expected = others + QStringList{first, second};
    expected.sort();
    EXPECT_EQ(entries(beside.path()), expected);
}

} // namespace
