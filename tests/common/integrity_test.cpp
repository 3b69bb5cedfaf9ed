// The integrity check a clerk runs: "Preveri bazo" on the live database and "Preveri
// arhiv" on an archive before it is restored, each reporting sound or damaged data in
// words; the same check from a shell ("mezdovar /preveri <file>") on a copy taken out of
// the folder. The database keeps its indexes in the Slovenian order "SL", which a plain
// SQLite shell does not know: the check is the program's own.

#include "common/maintenance.h"
#include "common/ui/maintenancewindows.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "fixtures/fulldisk.h"
#include "fixtures/memorylimit.h"
#include "platform/store/collation.h"
#include "platform/store/database.h"
#include "platform/ui/message.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace common;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A whole copy of the database at `to`, as SQLite writes one.
void copyDatabase(mz::Store &store, const QString &to) { store.exec(QStringLiteral("VACUUM INTO ?"), {to}); }

// Spoils the keys of the worker table's first index in the copy at `path`: the file still
// opens and reads, its index no longer matches its rows.
void spoilAnIndex(const QString &path)
{
    qint64 page = 0, pageSize = 0;
    {
        mz::Store copy(path);
        QSqlQuery q = copy.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND "
                                               "tbl_name = 'DELAVCI' AND sql IS NOT NULL ORDER BY name LIMIT 1"));
        QVERIFY(q.next());
        page = q.value(0).toLongLong();
        QSqlQuery s = copy.exec(QStringLiteral("PRAGMA page_size"));
        QVERIFY(s.next());
        pageSize = s.value(0).toLongLong();
    }
    QByteArray bytes = fileBytes(path);
    QVERIFY(page > 1 && bytes.size() >= page * pageSize);
    // the cells' content fills a page from its end: the last keys written
    for (qint64 at = page * pageSize - 40; at < page * pageSize - 8; ++at)
        bytes[at] = char(bytes[at] ^ 0x21);
    QVERIFY(putFile(path, bytes));
}

// A sound copy of the program's data as small as they can be (the tables of the company,
// the workers and the pay runs alone, in pages of 512 bytes), in write-ahead-log form,
// taken with its log still holding a change: the copy at `path`, its log beside it.
void smallCopyWithItsLog(mz::Store &from, const QString &path)
{
    QStringList schema;   // the tables first, then their indexes
    QSqlQuery q = from.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name IN ('PODJETJE', "
                                           "'DELAVCI', 'PLACA') AND sql IS NOT NULL ORDER BY type DESC"));
    while (q.next())
        schema << q.value(0).toString();
    QVERIFY(schema.size() > 3);
    const QString source = path + QStringLiteral(".vir");
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(source).constData(), &db), SQLITE_OK);
    const auto run = [db](const QString &sql) {
        return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    mz::registerSlovenianCollation(db);
    bool made = run(QStringLiteral("PRAGMA page_size = 512")) && run(QStringLiteral("PRAGMA journal_mode = WAL"));
    for (const QString &sql : schema)
        made = made && run(sql);
    made = made && run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))
        && run(QStringLiteral("PRAGMA wal_autocheckpoint = 0"))
        && run(QStringLiteral("CREATE TABLE OPOMBE (BESEDILO TEXT)"))
        && QFile::copy(source, path) && QFile::copy(source + QStringLiteral("-wal"), path + QStringLiteral("-wal"));
    sqlite3_close(db);
    QVERIFY(made);
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
}

} // namespace

class IntegrityTest : public QObject {
    Q_OBJECT

    QTemporaryDir dataDir, outside;
    std::unique_ptr<mz::Database> db;
    QString dbPath() const { return dataDir.filePath(QStringLiteral("mezdovar.db")); }

private slots:
    void initTestCase()
    {
        db = std::make_unique<mz::Database>(dbPath(), data::allTables());
        mz::Database::setInstance(db.get());
        fixtures::buildCompany(db->store());
    }

    // "Preveri bazo" on the live database, while it is open and in use: sound, nothing
    // asked or changed.
    void theLiveDatabaseIsReportedSound()
    {
        const QByteArray before = fixtures::contentDigest(db->store());
        ObnovaBazeWindow w;
        mz::MessageRecorder messages;
        w.check();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(w.report()));
        QVERIFY2(w.report().contains(QStringLiteral("Baza podatkov je nepoškodovana")), qPrintable(w.report()));
        QVERIFY(w.report().contains(QDir::toNativeSeparators(dbPath())));
        QCOMPARE(fixtures::contentDigest(db->store()), before);
        w.resize(640, 380);
        w.show();
        QTest::qWait(50);
        w.grab().save(QDir(QStringLiteral(PNG_DIR)).filePath(QStringLiteral("preveri_bazo.png")));
    }

    // Copies and archives, sound and damaged, each checked as the clerk would: a
    // database file or an archive, told apart by the check itself.
    void copiesAndArchivesAreReportedSoundOrDamaged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("says");
        QTest::newRow("a whole copy") << "copy" << true << "Baza podatkov je nepoškodovana";
        QTest::newRow("a copy with a spoilt index") << "spoilt copy" << false << "Baza podatkov je POŠKODOVANA";
        QTest::newRow("a file that is no database") << "text" << false << "Datoteka ni baza podatkov";
        QTest::newRow("an archive") << "archive" << true << "Baza podatkov v arhivu je nepoškodovana";
        QTest::newRow("an archive with a byte changed") << "changed archive" << false << "kontrolna vsota se ne ujema";
        QTest::newRow("an archive of a spoilt database")
            << "archive of spoilt" << false << "Baza podatkov v arhivu je POŠKODOVANA";
        QTest::newRow("no file") << "none" << false << "ni.";
        QTest::newRow("an empty file") << "empty" << false << "prazna";
        QTest::newRow("another program's database") << "foreign" << false << "Baza podatkov: to niso podatki tega programa";
        QTest::newRow("another program's tables of the same names")
            << "foreign names" << false << "Baza podatkov: to niso podatki tega programa";
        QTest::newRow("a folder") << "folder" << false << "je mapa, ne datoteka";
    }

    void copiesAndArchivesAreReportedSoundOrDamaged()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sound);
        QFETCH(QString, says);
        QTemporaryDir work;
        QString path = work.filePath(QStringLiteral("kopija.db"));
        if (kind == QLatin1String("copy") || kind == QLatin1String("spoilt copy")) {
            copyDatabase(db->store(), path);
            if (kind == QLatin1String("spoilt copy"))
                spoilAnIndex(path);
        } else if (kind == QLatin1String("text")) {
            QVERIFY(putFile(path, QByteArray("Šifra;Ime\r\n1;Novak Ana\r\n").repeated(200)));
        } else if (kind == QLatin1String("archive") || kind == QLatin1String("changed archive")) {
            path = archiveDataFolder(dbPath(), work.path());
            if (kind == QLatin1String("changed archive")) {
                QByteArray bytes = fileBytes(path);
                const qsizetype at = bytes.indexOf("SQLite format 3", 200) + 5000;
                QVERIFY(at > 5000);
                bytes[at] = char(bytes[at] ^ 0x5a);
                QVERIFY(putFile(path, bytes));
            }
        } else if (kind == QLatin1String("archive of spoilt")) {
            // a folder whose database was already damaged when it was archived
            QTemporaryDir spoiltFolder;
            const QString spoilt = spoiltFolder.filePath(QStringLiteral("mezdovar.db"));
            copyDatabase(db->store(), spoilt);
            spoilAnIndex(spoilt);
            path = archiveDataFolder(spoilt, work.path());
        } else if (kind == QLatin1String("empty")) {
            QVERIFY(putFile(path, {}));
        } else if (kind == QLatin1String("foreign")) {
            // a sound SQLite database of some other program, in write-ahead-log form
            mz::Store other(path);
            other.exec(QStringLiteral("CREATE TABLE recepti (ime TEXT, sestavine TEXT)"));
            other.exec(QStringLiteral("INSERT INTO recepti VALUES ('potica', 'orehi')"));
        } else if (kind == QLatin1String("foreign names")) {
            // the company, the workers and the pay runs by name, none of them with a column of the program's
            mz::Store other(path);
            for (const char *table : {"PODJETJE", "DELAVCI", "PLACA"})
                other.exec(QStringLiteral("CREATE TABLE %1 (opis TEXT, kolicina INTEGER)").arg(QLatin1String(table)));
        } else if (kind == QLatin1String("folder")) {
            path = work.filePath(QStringLiteral("mapa.db"));
            QVERIFY(QDir().mkpath(path));
        } else {
            path = work.filePath(QStringLiteral("ni-je.mzarhiv"));
        }
        const QStringList before = QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const IntegrityReport r = checkIntegrity(path);
        QCOMPARE(r.sound(), sound);
        QVERIFY2(r.lines.join(u'\n').contains(says), qPrintable(r.lines.join(u'\n')));
        QCOMPARE(r.verdict, kind == QLatin1String("none")     ? IntegrityReport::Verdict::Missing
                            : kind == QLatin1String("folder") ? IntegrityReport::Verdict::NotAFile
                            : sound                           ? IntegrityReport::Verdict::Sound
                                                              : IntegrityReport::Verdict::Damaged);
        // nothing is made beside what is checked
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        // the archive window's check says the same and asks nothing but to read a damaged one
        ArhiviranjeWindow w;
        mz::MessageRecorder messages;
        w.checkArchiveFile(path);
        QVERIFY2(w.report().contains(says), qPrintable(w.report()));
        QCOMPARE(messages.messages().size(), sound ? 0 : 1);
        if (kind == QLatin1String("changed archive")) {
            w.resize(640, 380);
            w.show();
            QTest::qWait(50);
            w.grab().save(QDir(QStringLiteral(PNG_DIR)).filePath(QStringLiteral("preveri_arhiv.png")));
        }
    }

    // A copy in write-ahead-log form, as a folder's database is, checked where nothing may
    // be written beside it: a read-only medium, a folder the clerk may only read. The check
    // reads it without SQLite's shared memory (the -shm it could not make there) and leaves
    // the folder as it was; a copy taken with its log still holding changes is checked
    // with them. (The tests run as root, whom a folder's rights do not stop: what shows
    // that a read-only place would do is that the check writes nothing there at all.)
    void aCopyInWriteAheadLogFormIsCheckedWithoutWritingBesideIt()
    {
        QTemporaryDir work, medium;
        // a whole copy, in write-ahead-log form, its log taken in and gone
        const QString whole = medium.filePath(QStringLiteral("mezdovar.db"));
        copyDatabase(db->store(), whole);
        { mz::Store walForm(whole); }
        QCOMPARE(fileBytes(whole).at(18), char(2));
        // a copy taken while the program had it open: a table only in its log
        const QString source = work.filePath(QStringLiteral("vir.db"));
        copyDatabase(db->store(), source);
        QString payRuns;
        {
            mz::Store s(source);
            QSqlQuery q = s.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'PLACA'"));
            QVERIFY(q.next());
            payRuns = q.value(0).toString();
            q.finish();
            s.exec(QStringLiteral("DROP TABLE PLACA"));
        }
        const QString withLog = medium.filePath(QStringLiteral("kopija.db"));
        {
            mz::Store s(source);
            s.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            s.exec(payRuns);
            QVERIFY(QFile::copy(source, withLog));
            QVERIFY(QFile::copy(source + QStringLiteral("-wal"), withLog + QStringLiteral("-wal")));
        }
        QVERIFY(QFileInfo(withLog + QStringLiteral("-wal")).size() > 0);
        const auto listing = [&] {
            return QDir(medium.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = listing();
        const QByteArray wholeBytes = fileBytes(whole), logBytes = fileBytes(withLog + QStringLiteral("-wal"));
        for (const QString &copy : {whole, withLog}) {
            const IntegrityReport r = checkIntegrity(copy);
            QVERIFY2(r.sound(), qPrintable(r.lines.join(u'\n')));
            QVERIFY2(r.lines.join(u'\n').contains(QStringLiteral("Baza podatkov je nepoškodovana")),
                     qPrintable(r.lines.join(u'\n')));
        }
        QCOMPARE(listing(), before);
        QCOMPARE(fileBytes(whole), wholeBytes);
        QCOMPARE(fileBytes(withLog + QStringLiteral("-wal")), logBytes);
    }

    // A check whose own temporary folder fails it says so and never calls the data
    // damaged: a copy taken with its log is checked from copies of both there, and an
    // archive's database is taken out there. A folder with room for those copies and
    // nothing more checks them (SQLite's shared memory for the log, 32 KB, would not fit
    // beside the small copy); one with room for less cannot check them and says why.
    void aTemporaryFolderWithoutRoomNeverCallsTheDataDamaged()
    {
        QTemporaryDir work;
        const QString small = work.filePath(QStringLiteral("majhna.db"));
        smallCopyWithItsLog(db->store(), small);
        const qint64 copies =
            std::max(QFileInfo(small).size(), QFileInfo(small + QStringLiteral("-wal")).size());
        QVERIFY2(copies < 32768, qPrintable(QString::number(copies)));
        const QString archive = archiveDataFolder(dbPath(), work.path());

        const struct {
            const char *name;
            QString path;
            qint64 room;   // the bytes a file may take in the temporary folder
            IntegrityReport::Verdict verdict;
            QString says;
        } cases[] = {
            {"room for the copies alone", small, copies, IntegrityReport::Verdict::Sound,
             QStringLiteral("Baza podatkov je nepoškodovana")},
            {"room for part of the copy", small, 2048, IntegrityReport::Verdict::CannotCheck,
             QStringLiteral("ni mogoče pisati v začasno mapo")},
            {"room for part of an archive's database", archive, 65536, IntegrityReport::Verdict::CannotCheck,
             QStringLiteral("ni mogoče pisati v začasno mapo")},
        };
        for (const auto &c : cases) {
            const IntegrityReport r =
                fixtures::onAFullDisk(rlim_t(c.room), [&] { return checkIntegrity(c.path); });
            const QString said = QStringLiteral("%1: %2").arg(QLatin1String(c.name), r.lines.join(u'\n'));
            QVERIFY2(r.verdict == c.verdict, qPrintable(said));
            QVERIFY2(r.lines.join(u'\n').contains(c.says), qPrintable(said));
            QVERIFY2(!r.lines.join(u'\n').contains(QStringLiteral("POŠKODOVAN")), qPrintable(said));
            if (c.verdict == IntegrityReport::Verdict::CannotCheck)
                QVERIFY2(r.lines.join(u'\n').contains(QStringLiteral("o podatkih to ne pove ničesar")), qPrintable(said));
        }
    }

    // The check from a shell, as the README tells for a copy outside the program: the
    // report on the standard output, 0 for sound data, 1 for damaged or not the program's,
    // 2 for no file named, 3 for a file that is not there, 4 for a folder, 5 for a file
    // the user may not read, 6 when the temporary folder the check needs fails it.
    // Every run under a memory limit far below the large files' size: a file of 2 GB
    // (sparse, so it costs no disk) is checked a page at a time, or not read at all when
    // it does not begin as a database. The account that may not read a file is another
    // uid than the test's (root reads everything).
    void theProgramChecksACopyFromAShell()
    {
        constexpr qint64 twoGigabytes = qint64(2) << 30;
        const QString copy = outside.filePath(QStringLiteral("kopija.db"));
        copyDatabase(db->store(), copy);
        const QString spoilt = outside.filePath(QStringLiteral("pokvarjena.db"));
        copyDatabase(db->store(), spoilt);
        spoilAnIndex(spoilt);
        const QString empty = outside.filePath(QStringLiteral("prazna.db"));
        QVERIFY(putFile(empty, {}));
        // a sound copy with 2 GB of nothing after its last page, as a careless copy tool leaves one
        const QString padded = outside.filePath(QStringLiteral("dopolnjena.db"));
        copyDatabase(db->store(), padded);
        QVERIFY(QFile(padded).resize(twoGigabytes));
        const QString zeros = outside.filePath(QStringLiteral("nicle.db"));
        QVERIFY(putFile(zeros, {}));
        QVERIFY(QFile(zeros).resize(twoGigabytes));
        const QString archive = archiveDataFolder(dbPath(), outside.path());
        const QString brokenLink = outside.filePath(QStringLiteral("povezava.db"));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("odstranjena.db")), brokenLink));
        // files another account sees in a folder it may enter: one it may read, one it may not;
        // the test's own folder it may not enter at all
        QTemporaryDir shared;
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::ExeOther));
        const QString readable = shared.filePath(QStringLiteral("skupna.db"));
        copyDatabase(db->store(), readable);
        QVERIFY(QFile::setPermissions(readable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const QString own = shared.filePath(QStringLiteral("zasebna.db"));
        copyDatabase(db->store(), own);
        QVERIFY(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QString nowhere = outside.filePath(QStringLiteral("ni-mape"));
        // two links leading to each other
        const QString loop = outside.filePath(QStringLiteral("zanka.db"));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("zanka2.db")), loop));
        QVERIFY(QFile::link(loop, outside.filePath(QStringLiteral("zanka2.db"))));
        const QString withLog = outside.filePath(QStringLiteral("z-dnevnikom.db"));
        smallCopyWithItsLog(db->store(), withLog);

        const struct {
            QStringList args;
            int code;
            QString says;
            bool asAnotherAccount = false;
            QString tmpdir = {};   // the run's TMPDIR; empty: the test's own
            rlim_t room = 0;       // the bytes a file may take in the temporary folder; 0: no bound
        } cases[] = {
            {{copy}, 0, QStringLiteral("nepoškodovana")},
            {{spoilt}, 1, QStringLiteral("POŠKODOVANA")},
            {{empty}, 1, QStringLiteral("prazna")},
            {{}, 2, QString()}, // no file named: how the switch is used, on the error output
            {{outside.filePath(QStringLiteral("ni-je.db"))}, 3, QStringLiteral("ni.")},
            {{outside.path()}, 4, QStringLiteral("je mapa")},
            {{padded}, 0, QStringLiteral("Baza podatkov je nepoškodovana")},
            {{zeros}, 1, QStringLiteral("Datoteka ni baza podatkov: to niso podatki tega programa")},
            {{brokenLink}, 3, QStringLiteral("je povezava na")},
            {{loop}, 4, QStringLiteral("zanka povezav")},
            {{readable}, 0, QStringLiteral("nepoškodovana"), true},
            {{own}, 5, QStringLiteral("ne morete brati: ni dovoljenja za branje"), true},
            {{copy}, 5, QStringLiteral("ne morete brati: ni dovoljenja za branje"), true},
            // an archive's database is taken out into the temporary folder; a plain copy needs none
            {{archive}, 0, QStringLiteral("Baza podatkov v arhivu je nepoškodovana")},
            {{archive}, 6, QStringLiteral("ni mogoče narediti začasne mape"), false, nowhere},
            {{copy}, 0, QStringLiteral("nepoškodovana"), false, nowhere},
            {{withLog}, 6, QStringLiteral("o podatkih to ne pove ničesar"), false, {}, 2048},
        };
        for (const auto &c : cases) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (!c.tmpdir.isEmpty())
                env.insert(QStringLiteral("TMPDIR"), c.tmpdir);
            p.setProcessEnvironment(env);
            const bool another = c.asAnotherAccount;
            const rlim_t room = c.room;
            p.setChildProcessModifier([another, room] {
                if (!fixtures::limitAddressSpace(rlim_t(300) << 20))
                    ::_exit(125);
                const rlimit files{room, room};
                if (room && (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &files) != 0))
                    ::_exit(124);
                if (another && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                    ::_exit(126);
            });
            p.start(QStringLiteral(MEZDOVAR), QStringList{QStringLiteral("/preveri")} + c.args);
            QVERIFY(p.waitForFinished(120000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            const QString what = c.args.join(u' ') + QStringLiteral(": ") + out
                + QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable(what));
            QVERIFY2(p.exitCode() == c.code, qPrintable(QStringLiteral("%1 instead of %2 for %3")
                                                             .arg(p.exitCode())
                                                             .arg(c.code)
                                                             .arg(what)));
            QVERIFY2(out.contains(c.says), qPrintable(what));
        }
        // nothing was made beside the files checked
        QCOMPARE(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("skupna.db"), QStringLiteral("zasebna.db")}));
    }

    // A folder's database that another connection keeps locked (an SQLite shell in its
    // exclusive locking mode, say) past the check's wait is read in place and cannot be
    // checked: the shell run ends with 6 and says why, and that this tells nothing of the
    // data; never that they are damaged. Once the lock is gone the same file is sound.
    void aLockKeptByAnotherConnectionIsNoDamage()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("mezdovar.db"));
        copyDatabase(db->store(), path);
        { mz::Store walForm(path); }
        const auto checkFromShell = [&] {
            QProcess p;
            p.start(QStringLiteral(MEZDOVAR), {QStringLiteral("/preveri"), path});
            p.waitForFinished(120000);
            return std::make_pair(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                                  QString::fromUtf8(p.readAllStandardOutput()));
        };

        sqlite3 *opened = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &opened), SQLITE_OK);
        std::unique_ptr<sqlite3, int (*)(sqlite3 *)> other(opened, sqlite3_close);
        const auto run = [&](const char *sql) {
            return sqlite3_exec(other.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        };
        // the log's shared memory is made (the database is in use), then the whole file locked
        QVERIFY(run("SELECT count(*) FROM sqlite_master") && run("PRAGMA locking_mode = EXCLUSIVE")
                && run("BEGIN EXCLUSIVE"));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-shm")));
        const auto [code, out] = checkFromShell();
        QVERIFY2(code == 6, qPrintable(QStringLiteral("%1: %2").arg(code).arg(out)));
        QVERIFY2(out.contains(QStringLiteral("baza podatkov je zaklenjena")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("o podatkih to ne pove ničesar")), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("POŠKODOVAN")), qPrintable(out));

        other.reset();
        const auto [after, said] = checkFromShell();
        QVERIFY2(after == 0 && said.contains(QStringLiteral("Baza podatkov je nepoškodovana")), qPrintable(said));
    }

    void cleanupTestCase()
    {
        mz::Database::setInstance(nullptr);
        db.reset();
    }
};

QTEST_MAIN(IntegrityTest)
#include "integrity_test.moc"
