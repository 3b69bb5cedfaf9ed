// The integrity check a clerk runs: "Preveri bazo" on the live database and "Preveri
// arhiv" on an archive before it is restored, each reporting sound or damaged data in
// words; the same check from a shell ("mezdovar /preveri <file>") on a copy taken out of
// the folder. The database keeps its indexes in the Slovenian order "SL", which a plain
// SQLite shell does not know: the check is the program's own.

#include "common/maintenance.h"
#include "common/ui/maintenancewindows.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "platform/store/database.h"
#include "platform/ui/message.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::newRow("a file that is no database") << "text" << false << "Baza podatkov je POŠKODOVANA";
        QTest::newRow("an archive") << "archive" << true << "Baza podatkov v arhivu je nepoškodovana";
        QTest::newRow("an archive with a byte changed") << "changed archive" << false << "kontrolna vsota se ne ujema";
        QTest::newRow("an archive of a spoilt database")
            << "archive of spoilt" << false << "Baza podatkov v arhivu je POŠKODOVANA";
        QTest::newRow("no file") << "none" << false << "ni.";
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
        } else {
            path = work.filePath(QStringLiteral("ni-je.mzarhiv"));
        }

        const IntegrityReport r = checkIntegrity(path);
        QCOMPARE(r.sound, sound);
        QVERIFY2(r.lines.join(u'\n').contains(says), qPrintable(r.lines.join(u'\n')));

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

    // The check from a shell, as the README tells for a copy outside the program: the
    // report on the standard output, 0 for sound data, 1 for damaged.
    void theProgramChecksACopyFromAShell()
    {
        const QString copy = outside.filePath(QStringLiteral("kopija.db"));
        copyDatabase(db->store(), copy);
        const QString spoilt = outside.filePath(QStringLiteral("pokvarjena.db"));
        copyDatabase(db->store(), spoilt);
        spoilAnIndex(spoilt);
        for (const auto &[file, code] : {std::pair{copy, 0}, std::pair{spoilt, 1}}) {
            QProcess p;
            p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
            p.start(QStringLiteral(MEZDOVAR), {QStringLiteral("/preveri"), file});
            QVERIFY(p.waitForFinished(60000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            QCOMPARE(p.exitCode(), code);
            QVERIFY2(out.contains(code == 0 ? QStringLiteral("nepoškodovana") : QStringLiteral("POŠKODOVANA")),
                     qPrintable(out));
        }
    }

    void cleanupTestCase()
    {
        mz::Database::setInstance(nullptr);
        db.reset();
    }
};

QTEST_MAIN(IntegrityTest)
#include "integrity_test.moc"
