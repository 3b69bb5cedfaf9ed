// The safe writer: a file written in pieces appears whole or not at all, a full disk
// keeps the old file and says so, and every writer refuses a path that names a file of
// a database the process has open, any database file, and any file in a data folder
// another copy of the program works on. What a writer cut off left is told from what a
// writer still works on.

#include "fixtures/files.h"
#include "fixtures/fulldisk.h"
#include "fixtures/othercopy.h"
#include "platform/core/datafolders.h"
#include "platform/core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using fixtures::entries;
using fixtures::readAll;

void writeFile(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(fixtures::writeFile(path, bytes)); }

} // namespace

TEST(SafeFile, PiecesAppearWholeOnCommitAndNotAtAllOtherwise)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("REK1.XML");
    writeFile(path, "old");
    {
        mz::SafeFile f(path);
        QString error;
        ASSERT_TRUE(f.open(&error)) << error.toStdString();
        EXPECT_TRUE(f.write("<a>", 3));
        EXPECT_TRUE(f.write(QByteArray("</a>")));
        EXPECT_EQ(readAll(f.temporaryPath()), QByteArray("<a></a>"));   // what is written so far can be read back
        EXPECT_EQ(readAll(path), QByteArray("old"));
        // destroyed without commit: nothing happened
    }
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), QStringList{"REK1.XML"});

    mz::SafeFile f(path);
    QString error;
    ASSERT_TRUE(f.open(&error));
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(f.write(QByteArray::number(i) + '\n'));
    ASSERT_TRUE(f.commit(&error)) << error.toStdString();
    EXPECT_TRUE(readAll(path).startsWith("0\n1\n2\n"));
    EXPECT_TRUE(readAll(path).endsWith("998\n999\n"));
    EXPECT_EQ(entries(dir.path()), QStringList{"REK1.XML"});
}

TEST(SafeFile, AFullDiskKeepsTheOldFileAndSaysSoInSlovenian)
{
    const QByteArray old = "the return sent last month";
    const QByteArray document(40 * 1024, 'x');
    struct Case {
        const char *what;
        rlim_t limit;
        bool streamed;
    } cases[] = {{"nothing free, whole", 0, false},
                 {"half free, whole", 20 * 1024, false},
                 {"nothing free, in pieces", 0, true},
                 {"a page free, in pieces", 4096, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("REK1.XML");
        writeFile(path, old);
        QString error;
        const bool written = fixtures::onAFullDisk(c.limit, [&] {
            if (!c.streamed)
                return mz::writeFileSafely(path, document, &error);
            mz::SafeFile f(path);
            if (!f.open(&error))
                return false;
            for (qsizetype at = 0; at < document.size(); at += 1000)
                f.write(document.mid(at, 1000));
            return f.commit(&error);
        });
        EXPECT_FALSE(written);
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(entries(dir.path()), QStringList{"REK1.XML"});
        EXPECT_EQ(error, mz::fileWriteError(path, QStringLiteral("datoteka je prevelika"))) << error.toStdString();
    }
}

TEST(SafeFile, EveryWriterRefusesTheFilesOfAnOpenDatabase)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("mezdovar.db");
    for (const char *suffix : {"", "-wal", "-shm"})
        writeFile(db + suffix, QByteArray("live ") + suffix);
    mz::datafolders::enter(db);
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(dir.filePath("hard.xml")).constData()), 0);
    ASSERT_TRUE(QFile::link(db, dir.filePath("soft.xml")));
    QDir(dir.path()).mkdir("sub");

    const QString refused[] = {db, db + "-wal", db + "-shm", db + "-journal", dir.filePath("hard.xml"),
                               dir.filePath("soft.xml"), dir.filePath("sub/../mezdovar.db")};
    for (const QString &path : refused) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(mz::writeFileSafely(path, "<xml/>", &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Datoteke %1 ni mogoče zapisati: je del podatkov programa (%2)")
                                         .arg(path, QFileInfo(db).canonicalFilePath())))
            << error.toStdString();
        EXPECT_EQ(mz::writeRefusal(path), error);
        bool called = false;
        EXPECT_FALSE(mz::replaceFileSafely(path, [&](const QString &, QString *) { return called = true; }, &error));
        EXPECT_FALSE(called);
        mz::SafeFile f(path);
        EXPECT_FALSE(f.open(&error));
        EXPECT_FALSE(f.isOpen());
    }
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(readAll(db + suffix), QByteArray("live ") + suffix);
    EXPECT_FALSE(QFile::exists(db + "-journal"));

    // Beside them, in the same folder, files are written as ever.
    QString error;
    EXPECT_TRUE(mz::writeRefusal(dir.filePath("REK1.XML")).isEmpty());
    EXPECT_TRUE(mz::writeFileSafely(dir.filePath("REK1.XML"), "<xml/>", &error)) << error.toStdString();
    EXPECT_TRUE(mz::writeFileSafely(dir.filePath("mezdovar.db.xml"), "<xml/>", &error)) << error.toStdString();
}

TEST(SafeFile, NoWriterReplacesADatabaseFileOrWritesIntoAnotherCopysDataFolder)
{
    QTemporaryDir dir;
    const QByteArray database = QByteArray("SQLite format 3", 16) + QByteArray(4080, '\0');
    QDir(dir.path()).mkdir("other");
    const QString other = dir.filePath("other");
    writeFile(other + "/mezdovar.db", database);
    writeFile(other + "/REK1.XML", "the other company's return");
    writeFile(dir.filePath("kopija.db"), database);
    ASSERT_TRUE(QFile::link(dir.filePath("kopija.db"), dir.filePath("povezava.xml")));
    writeFile(dir.filePath("besedilo.db"), "SQLite format 2 is not a database header");
    // the other copy's hold on its folder, as its own process takes it
    const int held = fixtures::holdFolderAsAnotherCopy(other);
    ASSERT_GE(held, 0);

    const struct { QString path, reason; } refused[] = {
        {other + "/mezdovar.db", "dela druga kopija programa"},
        {other + "/REK1.XML", "dela druga kopija programa"},
        {other + "/M4.XML", "dela druga kopija programa"},   // not there yet
        {dir.filePath("kopija.db"), "datoteka je zbirka podatkov"},
        {dir.filePath("povezava.xml"), "datoteka je zbirka podatkov"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray was = readAll(c.path);
        QString error;
        EXPECT_FALSE(mz::writeFileSafely(c.path, "<xml/>", &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        bool called = false;
        EXPECT_FALSE(mz::replaceFileSafely(c.path, [&](const QString &, QString *) { return called = true; }, &error));
        EXPECT_FALSE(called);
        EXPECT_EQ(readAll(c.path), was);
    }
    EXPECT_FALSE(QFile::exists(other + "/M4.XML"));
    QString error;
    EXPECT_TRUE(mz::writeFileSafely(dir.filePath("besedilo.db"), "<xml/>", &error)) << error.toStdString();

    // a new file never takes another's place: it goes there; a name already there, the
    // database among them, is refused
    EXPECT_TRUE(mz::writeNewFileSafely(other + "/Mezdovar-arhiv-1.mzarhiv", "archive", &error)) << error.toStdString();
    EXPECT_EQ(readAll(other + "/Mezdovar-arhiv-1.mzarhiv"), QByteArray("archive"));
    for (const QString &there : {other + "/REK1.XML", other + "/mezdovar.db", other + "/Mezdovar-arhiv-1.mzarhiv"}) {
        const QByteArray was = readAll(there);
        EXPECT_FALSE(mz::writeNewFileSafely(there, "<xml/>", &error)) << there.toStdString();
        EXPECT_TRUE(error.contains("že obstaja")) << error.toStdString();
        EXPECT_EQ(readAll(there), was);
    }

    // once the other copy has gone, its folder takes files again; its database never
    ::close(held);
    EXPECT_TRUE(mz::writeFileSafely(other + "/REK1.XML", "<xml/>", &error)) << error.toStdString();
    EXPECT_FALSE(mz::writeFileSafely(other + "/mezdovar.db", "<xml/>", &error));
    EXPECT_EQ(readAll(other + "/mezdovar.db"), database);
}

// The hidden files of writers cut off go, those a writer of this process works on (named
// as a library writes by name, or unnamed and being put in place) stay, and so do the
// files of names not asked for.
TEST(SafeFile, LeftoversAreRemovedButNeverAFileBeingWritten)
{
    QTemporaryDir dir;
    const QStringList left = {".arhiv.dat.Ab12Cd", ".arhiv.dat.baza.x9Y8z7"};
    const QStringList kept = {".zapiski.txt.Ab12Cd", "zapiski.txt", ".arhiv.dat"};
    for (const QString &name : left + kept)
        writeFile(dir.filePath(name), "x");
    mz::SafeFile named(dir.filePath("arhiv.dat"), mz::FileAccess::Private, mz::SafeFile::NewOnly, mz::SafeFile::Named);
    QString error;
    ASSERT_TRUE(named.open(&error)) << error.toStdString();
    const QString writing = QFileInfo(named.temporaryPath()).fileName();

    const auto ours = [](const QString &name) {
        return name.startsWith(QLatin1String("arhiv.dat")) || name.startsWith(QLatin1String(".arhiv.dat"));
    };
    QStringList removed = mz::removeLeftovers(dir.path(), ours);
    removed.sort();
    EXPECT_EQ(removed, left);
    QStringList expected = kept + QStringList{writing}, there = entries(dir.path());
    expected.sort();
    there.sort();
    EXPECT_EQ(there, expected);

    ASSERT_TRUE(named.write("archive"));
    ASSERT_TRUE(named.commit(&error)) << error.toStdString();
    EXPECT_EQ(readAll(dir.filePath("arhiv.dat")), QByteArray("archive"));
}
