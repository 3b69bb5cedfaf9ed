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

// Another connection in the middle of a large change to a copy of the program's data at
// `path`, the copy in rollback-journal form (as another tool may switch one): a table of
// its own rewritten whole in one transaction, with a page cache so small that SQLite has
// spilt part of the changed pages into the file, their old contents in the journal beside
// it. The file alone, read as it stands, mixes the two: its rows out of order. (This
// process opens the file no other way while the writer holds it: closing any of its
// descriptors of the file would give up the writer's locks.)
class SpillingWriter {
public:
    SpillingWriter(mz::Store &from, const QString &path)
    {
        copyDatabase(from, path);
        sqlite3 *opened = nullptr;
        if (sqlite3_open(QFile::encodeName(path).constData(), &opened) != SQLITE_OK) {
            sqlite3_close(opened);
            return;
        }
        db_ = opened;
        mz::registerSlovenianCollation(db_);
        made_ = run("PRAGMA journal_mode = DELETE") &&
                run("CREATE TABLE OPOMBE (ID INTEGER PRIMARY KEY, BESEDILO TEXT)") &&
                run("CREATE INDEX OPOMBE_BESEDILO ON OPOMBE (BESEDILO)") &&
                run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO OPOMBE (BESEDILO) SELECT printf('%080d', i) FROM n") &&
                run("PRAGMA cache_size = 10") && run("BEGIN") &&
                run("UPDATE OPOMBE SET BESEDILO = BESEDILO || ' je spremenjeno v eni transakciji'") &&
                journalMode() == "delete" && QFileInfo(path + QStringLiteral("-journal")).size() > 0;
    }
    ~SpillingWriter() { end(); }
    SpillingWriter(const SpillingWriter &) = delete;
    SpillingWriter &operator=(const SpillingWriter &) = delete;
    bool made() const { return made_; }
    // The change given up: the journal put back and gone.
    void end()
    {
        if (db_)
            run("ROLLBACK");
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    bool run(const char *sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QByteArray journalMode()
    {
        sqlite3_stmt *st = nullptr;
        QByteArray mode;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            mode = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return mode;
    }
    sqlite3 *db_ = nullptr;
    bool made_ = false;
};

// A copy at `path` with the journal beside it that a writer cut off in the middle of its
// change (a kill, a power cut) leaves: a hot journal, which no connection holds.
void withHotJournal(mz::Store &from, const QString &path)
{
    const QString source = path + QStringLiteral(".vir");
    SpillingWriter writer(from, source);
    QVERIFY(writer.made());
    QVERIFY(QFile::copy(source, path) &&
            QFile::copy(source + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
}

// SQLite's integrity check of the file at `path` as it stands, without its journal.
QString checkedAsItStands(const QString &path)
{
    sqlite3 *opened = nullptr;
    const QByteArray uri = "file:" + QFile::encodeName(path) + "?immutable=1";
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(nullptr, sqlite3_close);
    if (sqlite3_open_v2(uri.constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(opened);
        return QStringLiteral("not read");
    }
    db.reset(opened);
    mz::registerSlovenianCollation(db.get());
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        return QStringLiteral("not read");
    const QString first = sqlite3_step(st) == SQLITE_ROW
                              ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                              : QStringLiteral("not read");
    sqlite3_finalize(st);
    return first;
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

    // A copy in rollback-journal form is read as SQLite reads it, never as the file stands
    // alone: with the hot journal a writer cut off in the middle of its change left beside
    // it, the check reads the data as they were before that change (the two copied into
    // the temporary folder and rolled back there, nothing written beside them); while
    // another connection writes it, its changed pages spilt into the file, the check waits
    // for the writer, as SQLite's readers do, and reads the data once it is done.
    void aCopyWithARollbackJournalIsReadAsSQLiteReadsIt()
    {
        QTemporaryDir medium, work;
        const QString hot = medium.filePath(QStringLiteral("kopija.db"));
        withHotJournal(db->store(), hot);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(checkedAsItStands(hot).contains(QStringLiteral("out of order")), qPrintable(checkedAsItStands(hot)));
        const auto listing = [&] {
            return QDir(medium.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = listing();
        const QByteArray file = fileBytes(hot), journal = fileBytes(hot + QStringLiteral("-journal"));
        const IntegrityReport r = checkIntegrity(hot);
        QVERIFY2(r.verdict == IntegrityReport::Verdict::Sound, qPrintable(r.lines.join(u'\n')));
        QVERIFY2(r.lines.join(u'\n').contains(QStringLiteral("Baza podatkov je nepoškodovana")),
                 qPrintable(r.lines.join(u'\n')));
        QCOMPARE(listing(), before);
        QVERIFY(fileBytes(hot) == file && fileBytes(hot + QStringLiteral("-journal")) == journal);

        const QString written = work.filePath(QStringLiteral("v-delu.db"));
        SpillingWriter writer(db->store(), written);
        QVERIFY(writer.made());
        QProcess p;
        p.start(QStringLiteral(MEZDOVAR), {QStringLiteral("/preveri"), written});
        // still waiting while the writer holds the file, however slowly the check starts
        QVERIFY2(!p.waitForFinished(3000), qPrintable(QString::fromUtf8(p.readAllStandardOutput())));
        writer.end();
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Baza podatkov je nepoškodovana")), qPrintable(out));
    }

    // A check whose own temporary folder fails it says so and never calls the data
    // damaged: a copy taken with its log is checked from copies of both there, a copy
    // with a hot journal is rolled back in copies of both there, and an archive's
    // database is taken out there. A folder with room for those copies and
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
        const QString hot = work.filePath(QStringLiteral("z-dnevnikom.db"));
        withHotJournal(db->store(), hot);
        if (QTest::currentTestFailed())
            return;
        const qint64 pair = std::max(QFileInfo(hot).size(), QFileInfo(hot + QStringLiteral("-journal")).size());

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
            {"room for a copy and its journal alone", hot, pair, IntegrityReport::Verdict::Sound,
             QStringLiteral("Baza podatkov je nepoškodovana")},
            {"room for part of a copy with its journal", hot, 65536, IntegrityReport::Verdict::CannotCheck,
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

    // A database that another connection keeps locked past the check's wait is read in
    // place and cannot be checked: a folder's database held by a connection in exclusive
    // locking mode (an SQLite shell's, say), and a copy in rollback-journal form that
    // another connection writes, its changed pages spilt into the file. The shell run ends
    // with 6 and says why, and that this tells nothing of the data; never that they are
    // damaged. Once the lock is gone the same file is sound. (Both wait at once.)
    void aLockKeptByAnotherConnectionIsNoDamage()
    {
        QTemporaryDir folder, work;
        const QString path = folder.filePath(QStringLiteral("mezdovar.db"));
        copyDatabase(db->store(), path);
        { mz::Store walForm(path); }
        const QString written = work.filePath(QStringLiteral("v-delu.db"));
        SpillingWriter writer(db->store(), written);
        QVERIFY(writer.made());
        const auto checkFromShell = [&](const QStringList &files) {
            std::vector<std::unique_ptr<QProcess>> runs;
            for (const QString &file : files) {
                runs.push_back(std::make_unique<QProcess>());
                runs.back()->start(QStringLiteral(MEZDOVAR), {QStringLiteral("/preveri"), file});
            }
            QList<std::pair<int, QString>> said;
            for (const auto &p : runs) {
                p->waitForFinished(120000);
                said.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                             QString::fromUtf8(p->readAllStandardOutput())});
            }
            return said;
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
        for (const auto &[code, out] : checkFromShell({path, written})) {
            QVERIFY2(code == 6, qPrintable(QStringLiteral("%1: %2").arg(code).arg(out)));
            QVERIFY2(out.contains(QStringLiteral("baza podatkov je zaklenjena")), qPrintable(out));
            QVERIFY2(out.contains(QStringLiteral("o podatkih to ne pove ničesar")), qPrintable(out));
            QVERIFY2(!out.contains(QStringLiteral("POŠKODOVAN")), qPrintable(out));
        }

        other.reset();
        writer.end();
        for (const auto &[after, said] : checkFromShell({path, written}))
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
