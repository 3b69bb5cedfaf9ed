// The data folder's care: archive and restore of the fixture company give identical
// rows and settings (and keep the data restored over as an archive), a damaged archive
// is refused before anything changes, repair rebuilds a lost index, and both are
// refused while another copy works on the folder. Both windows are opened offscreen,
// and only for an administrator.

#include "common/maintenance.h"
#include "common/ui/maintenancewindows.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "fixtures/othercopy.h"
#include "fixtures/signed_in_users.h"
#include "platform/core/presence.h"
#include "platform/core/safefile.h"
#include "platform/store/database.h"
#include "platform/ui/message.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace common;

namespace {

QByteArray digest(mz::Store &s) { return fixtures::contentDigest(s); }

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList archives(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.mzarhiv")}, QDir::Files, QDir::Name);
}

void grab(QWidget &w, const QString &name)
{
    w.resize(640, 380);
    w.show();
    QTest::qWait(50);
    w.grab().save(QDir(QStringLiteral(PNG_DIR)).filePath(name));
}

} // namespace

class MaintenanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir dataDir, archiveDir;
    std::unique_ptr<mz::Database> db;
    QString dbPath() const { return dataDir.filePath(QStringLiteral("mezdovar.db")); }
    QString ini() const { return dataDir.filePath(QStringLiteral("Mezdovar.INI")); }

private slots:
    void initTestCase()
    {
        db = std::make_unique<mz::Database>(dbPath(), data::allTables());
        mz::Database::setInstance(db.get());
        fixtures::buildCompany(db->store());
        mz::presence::join(dataDir.path());
    }

    void archiveAndRestoreGiveIdenticalRows()
    {
        const QByteArray settings = QByteArray("[Splosno]\nUr na dan=7\n[Podjetje]\nNaziv=\xC4\x8C" "ebelica\n");
        putFile(ini(), settings);
        const QByteArray before = digest(db->store());

        ArhiviranjeWindow w;
        w.archiveTo(archiveDir.path());
        QCOMPARE(archives(archiveDir.path()).size(), 1);
        const QString archive = archiveDir.filePath(archives(archiveDir.path()).first());
        QVERIFY2(w.report().contains(QStringLiteral("arhivirani")), qPrintable(w.report()));
        const ArchiveInfo info = checkArchive(archive);
        QCOMPARE(info.files, QStringList{QStringLiteral("Mezdovar.INI")});

        // the clerk goes on working, then restores
        db->store().exec(QStringLiteral("DELETE FROM DELAVCI WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
        putFile(ini(), "[Splosno]\nUr na dan=8\n");
        const QByteArray changed = digest(db->store());
        QVERIFY(changed != before);

        mz::MessageRecorder messages([](const mz::Message &) { return mz::YesButton; });
        w.restoreFrom(archive);
        QCOMPARE(messages.messages().size(), 1); // the question only, which says what is lost
        QVERIFY2(messages.messages()[0].text.contains(QStringLiteral("po izdelavi arhiva še spremenjeni, nazadnje")),
                 qPrintable(messages.messages()[0].text));
        QCOMPARE(digest(db->store()), before);    // seen through the program's own connection
        QCOMPARE(fileBytes(ini()), settings);
        {
            mz::Store fresh(dbPath());
            QCOMPARE(digest(fresh), before);
            QCOMPARE(fresh.exec(QStringLiteral("PRAGMA integrity_check")).next(), true);
        }

        // the data restored over is an archive of its own
        QCOMPARE(archives(archiveDir.path()).size(), 2);
        QVERIFY2(w.report().contains(QStringLiteral("Prejšnji podatki")), qPrintable(w.report()));
        grab(w, QStringLiteral("arhiviranje.png"));
    }

    void damagedArchiveIsRefusedBeforeAnythingChanges_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("not an archive") << 0;
        QTest::newRow("database bytes changed") << 1;
        QTest::newRow("a sound archive of another program's database") << 2;
    }

    void damagedArchiveIsRefusedBeforeAnythingChanges()
    {
        QFETCH(int, damage);
        QTemporaryDir foreign;
        if (damage == 2) {
            mz::Store other(foreign.filePath(QStringLiteral("mezdovar.db")));
            other.exec(QStringLiteral("CREATE TABLE T (X INTEGER)"));
        }
        const QString archive =
            archiveDataFolder(damage == 2 ? foreign.filePath(QStringLiteral("mezdovar.db")) : dbPath(), archiveDir.path());
        QByteArray bytes = fileBytes(archive);
        if (damage == 0) {
            bytes = "PK\x03\x04 to ni arhiv";
        } else if (damage == 1) {
            // a byte deep inside the stored database's pages
            const qsizetype at = bytes.indexOf("SQLite format 3", 200) + 5000;
            QVERIFY(at > 5000);
            bytes[at] = char(bytes[at] ^ 0x5a);
        }
        putFile(archive, bytes);
        const QByteArray before = digest(db->store());
        const int archivesBefore = archives(archiveDir.path()).size();

        mz::MessageRecorder messages([](const mz::Message &) { return mz::YesButton; });
        ArhiviranjeWindow w;
        w.restoreFrom(archive);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.messages()[0].text.contains(QStringLiteral("ni arhiv podatkov")),
                 qPrintable(messages.messages()[0].text));
        QCOMPARE(digest(db->store()), before);
        QCOMPARE(archives(archiveDir.path()).size(), archivesBefore);
    }

    void repairRebuildsALostIndex()
    {
        QSqlQuery q = db->store().exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'DELAVCI' LIMIT 1"));
        QVERIFY(q.next());
        const QString index = q.value(0).toString();
        q = QSqlQuery();
        db->store().exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));

        ObnovaBazeWindow w;
        mz::MessageRecorder messages;
        w.repair();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(w.report()));
        QVERIFY2(w.report().contains(QStringLiteral("manjkajočih indeksov: 1")), qPrintable(w.report()));
        QVERIFY2(w.report().contains(QStringLiteral("Pregled po obnovi: napak ni.")), qPrintable(w.report()));
        QCOMPARE(db->store()
                     .exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {index})
                     .next(),
                 true);
        QSqlQuery n = db->store().exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {index});
        QVERIFY(n.next());
        QCOMPARE(n.value(0).toInt(), 1);
        grab(w, QStringLiteral("obnova_baze.png"));
    }

    void onlyAnAdministratorOpensEither()
    {
        QTemporaryDir config;
        fixtures::SignedInUsers users(config.filePath(QStringLiteral("uporabniki.db")));
        fixtures::expectAdministratorsOnly(db->store(), users,
                                           {[](mz::Context &) { return new ObnovaBazeWindow; },
                                            [](mz::Context &) { return new ArhiviranjeWindow; }});
    }

    // Cut off (a kill, a power cut) at any step, a restore leaves the data and settings
    // either as they were or as restored, together, once the next start has run; and no
    // copy of the payroll is left hidden in the data folder or beside the archive.
    void aRestoreCutOffAtAnyStepEndsWholeAtTheNextStart_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("restored");
        QTest::newRow("archive checked") << int(RestoreStep::Checked) << false;
        QTest::newRow("current data archived") << int(RestoreStep::CurrentArchived) << false;
        QTest::newRow("database staged") << int(RestoreStep::DatabaseStaged) << false;
        QTest::newRow("staged whole") << int(RestoreStep::Staged) << true;
        QTest::newRow("database restored") << int(RestoreStep::DatabaseRestored) << true;
        QTest::newRow("settings restored") << int(RestoreStep::SettingsRestored) << true;
        QTest::newRow("marked done") << int(RestoreStep::MarkedDone) << true;
    }

    void aRestoreCutOffAtAnyStepEndsWholeAtTheNextStart()
    {
        QFETCH(int, step);
        QFETCH(bool, restored);
        putFile(ini(), "[Splosno]\nUr na dan=7\n");
        const QByteArray archived = digest(db->store());
        QTemporaryDir beside;
        const QString archive = archiveDataFolder(dbPath(), beside.path());
        db->store().exec(QStringLiteral("DELETE FROM DELAVCI WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
        putFile(ini(), "[Splosno]\nUr na dan=8\n");
        const QByteArray current = digest(db->store());
        QVERIFY(current != archived);

        struct Killed {};
        setRestoreStepHook([step](RestoreStep s) {
            if (int(s) == step)
                throw Killed{};
        });
        bool cut = false;
        try {
            restoreDataFolder(archive, dbPath());
        } catch (const Killed &) {
            cut = true;
        }
        setRestoreStepHook({});
        QVERIFY(cut);

        // the next start
        const QString what = finishCutOffRestore(dbPath());
        QVERIFY2(what.isEmpty() == (step < int(RestoreStep::DatabaseStaged)), qPrintable(what));
        QCOMPARE(digest(db->store()), restored ? archived : current);
        QCOMPARE(fileBytes(ini()), QByteArray(restored ? "[Splosno]\nUr na dan=7\n" : "[Splosno]\nUr na dan=8\n"));
        QCOMPARE(QDir(dataDir.path()).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral(".mezdovar-v-uporabi")});
        for (const QString &name : QDir(beside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QVERIFY2(name.startsWith(QStringLiteral("Mezdovar-arhiv-")) && name.endsWith(QStringLiteral(".mzarhiv")),
                     qPrintable(name));
        QCOMPARE(finishCutOffRestore(dbPath()), QString());   // nothing left to do
        {
            mz::Store fresh(dbPath());
            QCOMPARE(fresh.exec(QStringLiteral("PRAGMA integrity_check")).next(), true);
        }
        // the folder as it was for the tests that follow
        restoreDataFolder(archive, dbPath());
    }

    // Cut off while its staging folder is removed, whichever file went last, a restore
    // was in place: the starts that follow keep what the clerk did since and clear what
    // is left. So do they when, cut off once the settings were written, a staged copy
    // was then removed by hand.
    void aRestoreCutOffWhileItsStagingGoesKeepsTheWorkDoneSince_data()
    {
        QTest::addColumn<QString>("cutAfter");       // the staging file removed just before the cut
        QTest::addColumn<QString>("removedByHand");  // a staged copy removed the way an earlier version did
        QTest::addColumn<bool>("told");              // the first start says the restore was finished
        QTest::newRow("marked done, nothing removed") << QString() << QString() << true;
        QTest::newRow("settings copy removed") << QStringLiteral("Mezdovar.INI") << QString() << true;
        QTest::newRow("second settings copy removed") << QStringLiteral("UPN.ini") << QString() << true;
        QTest::newRow("database copy removed") << QStringLiteral("mezdovar.db") << QString() << true;
        QTest::newRow("everything but the folder removed") << QStringLiteral("koncano") << QString() << false;
        QTest::newRow("settings written, their copy then gone") << QString() << QStringLiteral("Mezdovar.INI") << true;
        QTest::newRow("settings written, the database copy then gone") << QString() << QStringLiteral("mezdovar.db")
                                                                      << true;
    }

    void aRestoreCutOffWhileItsStagingGoesKeepsTheWorkDoneSince()
    {
        QFETCH(QString, cutAfter);
        QFETCH(QString, removedByHand);
        QFETCH(bool, told);
        const QString upn = dataDir.filePath(QStringLiteral("UPN.ini"));
        putFile(ini(), "[Splosno]\nUr na dan=7\n");
        putFile(upn, "[UPN]\nKoda=OTHR\n");
        const QByteArray archived = digest(db->store());
        QTemporaryDir beside;
        const QString archive = archiveDataFolder(dbPath(), beside.path());
        db->store().exec(QStringLiteral("DELETE FROM DELAVCI WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
        putFile(ini(), "[Splosno]\nUr na dan=8\n");
        QVERIFY(digest(db->store()) != archived);

        struct Killed {};
        const QString stage = dataDir.filePath(QStringLiteral(".mezdovar-obnova"));
        if (!removedByHand.isEmpty())
            setRestoreStepHook([](RestoreStep s) {
                if (s == RestoreStep::SettingsRestored)
                    throw Killed{};
            });
        else if (cutAfter.isEmpty())
            setRestoreStepHook([](RestoreStep s) {
                if (s == RestoreStep::MarkedDone)
                    throw Killed{};
            });
        else
            setStagingRemovalHook([cutAfter](const QString &removed) {
                if (removed == cutAfter)
                    throw Killed{};
            });
        bool cut = false;
        try {
            restoreDataFolder(archive, dbPath());
        } catch (const Killed &) {
            cut = true;
        }
        setRestoreStepHook({});
        setStagingRemovalHook({});
        QVERIFY(cut);
        QVERIFY(QFileInfo(stage).isDir());
        if (!removedByHand.isEmpty())
            QVERIFY(QFile::remove(QDir(stage).filePath(removedByHand)));
        QCOMPARE(digest(db->store()), archived);   // the restore was in place

        // the clerk works on, then starts the program twice
        db->store().exec(QStringLiteral("UPDATE DELAVCI SET IME = ? WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"),
                         {QStringLiteral("Delo po obnovi: %1").arg(QString::fromUtf8(QTest::currentDataTag()))});
        const QByteArray worked = digest(db->store());
        QVERIFY(worked != archived);
        const QString what = finishCutOffRestore(dbPath());
        QCOMPARE(what.contains(QStringLiteral("je bila končana")), told);
        QCOMPARE(finishCutOffRestore(dbPath()), QString());
        QCOMPARE(digest(db->store()), worked);
        {
            mz::Store fresh(dbPath());
            QCOMPARE(digest(fresh), worked);
        }
        QCOMPARE(fileBytes(ini()), QByteArray("[Splosno]\nUr na dan=7\n"));
        QCOMPARE(fileBytes(upn), QByteArray("[UPN]\nKoda=OTHR\n"));
        QVERIFY(!QFileInfo::exists(stage));
        QFile::remove(upn);
    }

    // A staged copy removed by hand while the journal stood: the start says what was
    // restored and what was not, puts nothing half in place, and leaves no staging.
    void aStagedFileRemovedByHandIsToldAsWhatWasAndWasNotRestored_data()
    {
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("databaseRestored");
        QTest::addColumn<bool>("settingsRestored");
        QTest::addColumn<QString>("told");
        QTest::newRow("staged, database copy gone") << int(RestoreStep::Staged) << QStringLiteral("mezdovar.db")
                                                    << false << false << QStringLiteral("preden je kar koli spremenila");
        QTest::newRow("staged, settings copy gone") << int(RestoreStep::Staged) << QStringLiteral("Mezdovar.INI")
                                                    << false << false << QStringLiteral("preden je kar koli spremenila");
        QTest::newRow("database in place, settings copy gone")
            << int(RestoreStep::DatabaseRestored) << QStringLiteral("Mezdovar.INI") << true << false
            << QStringLiteral("Nastavitve datoteke Mezdovar.INI niso obnovljene");
        QTest::newRow("database in place, its copy gone")
            << int(RestoreStep::DatabaseRestored) << QStringLiteral("mezdovar.db") << true << true
            << QStringLiteral("obnovljene so še nastavitve");
    }

    void aStagedFileRemovedByHandIsToldAsWhatWasAndWasNotRestored()
    {
        QFETCH(int, cutAt);
        QFETCH(QString, removed);
        QFETCH(bool, databaseRestored);
        QFETCH(bool, settingsRestored);
        QFETCH(QString, told);
        putFile(ini(), "[Splosno]\nUr na dan=7\n");
        const QByteArray archived = digest(db->store());
        QTemporaryDir beside;
        const QString archive = archiveDataFolder(dbPath(), beside.path());
        db->store().exec(QStringLiteral("DELETE FROM DELAVCI WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
        putFile(ini(), "[Splosno]\nUr na dan=8\n");
        const QByteArray current = digest(db->store());

        struct Killed {};
        setRestoreStepHook([cutAt](RestoreStep s) {
            if (int(s) == cutAt)
                throw Killed{};
        });
        try {
            restoreDataFolder(archive, dbPath());
        } catch (const Killed &) {
        }
        setRestoreStepHook({});
        const QString stage = dataDir.filePath(QStringLiteral(".mezdovar-obnova"));
        QVERIFY(QFile::remove(QDir(stage).filePath(removed)));

        const QString what = finishCutOffRestore(dbPath());
        QVERIFY2(what.contains(told), qPrintable(what));
        QVERIFY2(!what.contains(QStringLiteral("podatki in nastavitve so obnovljeni")), qPrintable(what));
        QCOMPARE(digest(db->store()), databaseRestored ? archived : current);
        QCOMPARE(fileBytes(ini()), QByteArray(settingsRestored ? "[Splosno]\nUr na dan=7\n" : "[Splosno]\nUr na dan=8\n"));
        QVERIFY(!QFileInfo::exists(stage));
        QCOMPARE(finishCutOffRestore(dbPath()), QString());
        restoreDataFolder(archive, dbPath());   // the folder as it was for the tests that follow
    }

    // Settings that cannot be written (here a folder stands where the file goes) leave
    // the archive's database in place and only the settings to the next start: the work
    // done meanwhile stays, the settings arrive once they can be written, and the
    // database is put in place once.
    void settingsThatCannotBeWrittenAreAllALaterStartFinishes()
    {
        putFile(ini(), "[Splosno]\nUr na dan=7\n");
        const QByteArray archived = digest(db->store());
        QTemporaryDir beside;
        const QString archive = archiveDataFolder(dbPath(), beside.path());
        db->store().exec(QStringLiteral("DELETE FROM DELAVCI WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
        QVERIFY(QFile::remove(ini()));
        QVERIFY(QDir(dataDir.path()).mkdir(QStringLiteral("Mezdovar.INI")));

        int databasePut = 0;
        setRestoreStepHook([&](RestoreStep s) { databasePut += s == RestoreStep::DatabaseRestored; });
        QString refused;
        try {
            restoreDataFolder(archive, dbPath());
        } catch (const MaintenanceError &e) {
            refused = QString::fromUtf8(e.what());
        }
        QVERIFY2(refused.contains(QStringLiteral("Podatki so obnovljeni, nastavitve še ne")), qPrintable(refused));
        QCOMPARE(digest(db->store()), archived);

        // the clerk works on; a start while the settings still cannot be written keeps the work
        db->store().exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Delo po obnovi' WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
        const QByteArray worked = digest(db->store());
        QVERIFY(worked != archived);
        QVERIFY2(finishCutOffRestore(dbPath()).contains(QStringLiteral("nastavitve še ne")), "told again");
        QCOMPARE(digest(db->store()), worked);

        QVERIFY(QDir(dataDir.path()).rmdir(QStringLiteral("Mezdovar.INI")));
        const QString what = finishCutOffRestore(dbPath());
        QVERIFY2(what.contains(QStringLiteral("obnovljene so še nastavitve")), qPrintable(what));
        QCOMPARE(finishCutOffRestore(dbPath()), QString());
        setRestoreStepHook({});
        QCOMPARE(digest(db->store()), worked);
        QCOMPARE(fileBytes(ini()), QByteArray("[Splosno]\nUr na dan=7\n"));
        QCOMPARE(databasePut, 1);
        QVERIFY(!QFileInfo::exists(dataDir.filePath(QStringLiteral(".mezdovar-obnova"))));
        restoreDataFolder(archive, dbPath());
    }

    // A database that cannot be put in place (here its staged copy damaged after it was
    // staged) leaves the folder as it was, with no staging a later start would finish.
    void aDatabaseThatCannotBePutInPlaceLeavesTheFolderAsItWas()
    {
        putFile(ini(), "[Splosno]\nUr na dan=7\n");
        QTemporaryDir beside;
        const QString archive = archiveDataFolder(dbPath(), beside.path());
        db->store().exec(QStringLiteral("DELETE FROM DELAVCI WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
        putFile(ini(), "[Splosno]\nUr na dan=8\n");
        const QByteArray current = digest(db->store());
        const QString stage = dataDir.filePath(QStringLiteral(".mezdovar-obnova"));
        setRestoreStepHook([&](RestoreStep s) {
            if (s == RestoreStep::Staged)
                putFile(QDir(stage).filePath(QStringLiteral("mezdovar.db")), QByteArray(8192, 'x'));
        });
        QString refused;
        try {
            restoreDataFolder(archive, dbPath());
        } catch (const MaintenanceError &e) {
            refused = QString::fromUtf8(e.what());
        }
        setRestoreStepHook({});
        QVERIFY2(refused.contains(QStringLiteral("Podatki in nastavitve so ostali nespremenjeni")), qPrintable(refused));
        QCOMPARE(digest(db->store()), current);
        QCOMPARE(fileBytes(ini()), QByteArray("[Splosno]\nUr na dan=8\n"));
        QVERIFY(!QFileInfo::exists(stage));
        QCOMPARE(finishCutOffRestore(dbPath()), QString());
        restoreDataFolder(archive, dbPath());
    }

    // While another copy works on the folder, a start finishes nothing: with the archive's
    // database still to come it is refused (the database is not to be opened), with only
    // the settings left it goes on; once the start is alone the restore is finished.
    void aStartBesideAnotherCopyNeverOpensUnderAPendingRestore()
    {
        putFile(ini(), "[Splosno]\nUr na dan=7\n");
        const QByteArray archived = digest(db->store());
        QTemporaryDir beside;
        const QString archive = archiveDataFolder(dbPath(), beside.path());
        db->store().exec(QStringLiteral("DELETE FROM DELAVCI WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
        putFile(ini(), "[Splosno]\nUr na dan=8\n");
        const QByteArray current = digest(db->store());

        for (RestoreStep cut : {RestoreStep::Staged, RestoreStep::DatabaseRestored}) {
            struct Killed {};
            setRestoreStepHook([cut](RestoreStep s) {
                if (s == cut)
                    throw Killed{};
            });
            try {
                restoreDataFolder(archive, dbPath());
            } catch (const Killed &) {
            }
            setRestoreStepHook({});
            const int other = fixtures::holdFolderAsAnotherCopy(dataDir.path());
            QVERIFY(other >= 0);
            QString refused;
            try {
                QCOMPARE(finishCutOffRestore(dbPath()), QString());
                checkNoRestorePending(dbPath());
            } catch (const MaintenanceError &e) {
                refused = QString::fromUtf8(e.what());
            }
            ::close(other);
            if (cut == RestoreStep::Staged) {
                QVERIFY2(refused.contains(QStringLiteral("druga kopija programa")) && refused.contains(QStringLiteral("ne odpre")),
                         qPrintable(refused));
                QCOMPARE(digest(db->store()), current);
            } else {
                QVERIFY2(refused.isEmpty(), qPrintable(refused));
                QCOMPARE(fileBytes(ini()), QByteArray("[Splosno]\nUr na dan=8\n"));   // the settings wait
            }
            QVERIFY(QFileInfo::exists(dataDir.filePath(QStringLiteral(".mezdovar-obnova"))));
            QVERIFY(!finishCutOffRestore(dbPath()).isEmpty());   // alone now
            checkNoRestorePending(dbPath());
            QCOMPARE(digest(db->store()), archived);
            QCOMPARE(fileBytes(ini()), QByteArray("[Splosno]\nUr na dan=7\n"));
            // the data as before the restore, for the next round
            db->store().exec(QStringLiteral("DELETE FROM DELAVCI WHERE ROW_ID = (SELECT MIN(ROW_ID) FROM DELAVCI)"));
            putFile(ini(), "[Splosno]\nUr na dan=8\n");
            QCOMPARE(digest(db->store()), current);
        }
        restoreDataFolder(archive, dbPath());
    }

    // An archive replaces nothing: it is made into a folder another copy works in, and a
    // restore from an archive lying there keeps the current data beside it there. A
    // folder that takes no file says why the restore did not start.
    void anArchiveGoesIntoAnotherCopysFolderAndARestoreFromThereRuns()
    {
        QTemporaryDir other;
        putFile(other.filePath(QStringLiteral("mezdovar.db")), "the other copy's data");
        const int held = fixtures::holdFolderAsAnotherCopy(other.path());
        QVERIFY(held >= 0);
        const QByteArray before = digest(db->store());

        mz::MessageRecorder messages([](const mz::Message &) { return mz::YesButton; });
        ArhiviranjeWindow w;
        w.archiveTo(other.path());
        QCOMPARE(archives(other.path()).size(), 1);
        const QString archive = other.filePath(archives(other.path()).first());
        w.restoreFrom(archive);
        QCOMPARE(messages.messages().size(), 1);   // the question only: nothing was saved since the archive
        QVERIFY2(!messages.messages()[0].text.contains(QStringLiteral("spremenjeni")),
                 qPrintable(messages.messages()[0].text));
        QVERIFY2(w.report().contains(QStringLiteral("Prejšnji podatki")), qPrintable(w.report()));
        QCOMPARE(archives(other.path()).size(), 2);
        QCOMPARE(digest(db->store()), before);
        QCOMPARE(fileBytes(other.filePath(QStringLiteral("mezdovar.db"))), QByteArray("the other copy's data"));
        // an archive is never put over a file of its name
        QString error;
        QVERIFY(!mz::writeNewFileSafely(archive, "x", &error));
        QVERIFY2(error.contains(QStringLiteral("že obstaja")), qPrintable(error));
        ::close(held);

        if (::geteuid() != 0) {
            QTemporaryDir readOnly;
            QVERIFY(QFile::copy(archive, readOnly.filePath(QStringLiteral("arhiv.mzarhiv"))));
            QVERIFY(::chmod(QFile::encodeName(readOnly.path()).constData(), 0500) == 0);
            messages.clear();
            w.restoreFrom(readOnly.filePath(QStringLiteral("arhiv.mzarhiv")));
            ::chmod(QFile::encodeName(readOnly.path()).constData(), 0700);
            QCOMPARE(messages.messages().size(), 2);   // the question, the refusal
            const QString refusal = messages.messages()[1].text;
            QVERIFY2(refusal.contains(QStringLiteral("Obnova iz arhiva ni začeta"))
                         && refusal.contains(QStringLiteral("ni dovoljenja za pisanje")),
                     qPrintable(refusal));
            QCOMPARE(digest(db->store()), before);
        }
    }

    void refusedWhileAnotherCopyWorksOnTheFolder()
    {
        // another copy: its own hold on the folder's marker
        const int other = fixtures::holdFolderAsAnotherCopy(dataDir.path());
        QVERIFY(other >= 0);
        const QByteArray before = digest(db->store());

        mz::MessageRecorder messages([](const mz::Message &) { return mz::YesButton; });
        ObnovaBazeWindow repair;
        repair.repair();
        ArhiviranjeWindow w;
        QTemporaryDir own;
        w.archiveTo(own.path()); // archiving goes on beside other copies
        QCOMPARE(archives(own.path()).size(), 1);
        const QString archive = own.filePath(archives(own.path()).first());
        w.restoreFrom(archive);
        ::close(other);

        QCOMPARE(messages.messages().size(), 3); // repair refused, the question, restore refused
        QVERIFY2(messages.messages()[0].text.contains(QStringLiteral("drug uporabnik")),
                 qPrintable(messages.messages()[0].text));
        QVERIFY2(messages.messages()[2].text.contains(QStringLiteral("drug uporabnik")),
                 qPrintable(messages.messages()[2].text));
        QCOMPARE(digest(db->store()), before);
        // once the other copy has gone, the repair runs
        messages.clear();
        repair.repair();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(repair.report()));
    }
};

QTEST_MAIN(MaintenanceTest)
#include "maintenance_test.moc"
