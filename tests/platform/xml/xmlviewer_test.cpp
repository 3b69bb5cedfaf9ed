// The program's own XML viewer: shows the file read-only and writes nothing; a missing
// file is said so; the files of the program's open data are never opened.

#include "fixtures/locks.h"
#include "platform/store/store.h"
#include "platform/ui/message.h"
#include "platform/xml/ui/xmlviewer.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

class XmlViewerTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheFileReadOnlyAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("REK1.XML");
        const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC4\x8D</a>\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QDateTime before = QFileInfo(path).lastModified();
        mz::xml::XmlViewer v(path);
        QVERIFY(v.open());
        v.show();
        QVERIFY(v.textView()->isReadOnly());
        QCOMPARE(v.textView()->toPlainText(), QString::fromUtf8(bytes));
        v.textView()->grab().save(QStringLiteral("xml_viewer.png"));
        v.finish(mz::RequestCompleted);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QCOMPARE(QFileInfo(path).lastModified(), before);
    }

    void aMissingFileIsSaidSo()
    {
        QTemporaryDir dir;
        mz::MessageRecorder rec;
        mz::xml::XmlViewer v(dir.filePath("none.xml"));
        QVERIFY(!v.open());
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(rec.messages()[0].text.contains("none.xml"));
        QVERIFY(!QFile::exists(dir.filePath("none.xml")));
    }

    // Reading the live database, its -wal or -shm (or a link to it) would drop the
    // process's locks on it: such a path is refused by what it is, not by its name.
    void theProgramsOwnDataIsNeverOpened()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("mezdovar.db"));
        mz::Store store(db);
        store.exec(QStringLiteral("CREATE TABLE T (X INTEGER)"));
        store.exec(QStringLiteral("INSERT INTO T (X) VALUES (1)"));
        const QString hard = dir.filePath(QStringLiteral("REK1.XML"));
        QCOMPARE(::link(QFile::encodeName(db).constData(), QFile::encodeName(hard).constData()), 0);
        const int dbLocks = fixtures::locksOn(db), shmLocks = fixtures::locksOn(db + "-shm");
        QVERIFY(dbLocks + shmLocks > 0);

        for (const QString &path : {db, db + "-wal", db + "-shm", hard}) {
            mz::MessageRecorder rec;
            mz::xml::XmlViewer v(path);
            QVERIFY(!v.open());
            QCOMPARE(rec.messages().size(), 1);
            QCOMPARE(rec.messages()[0].text,
                     QStringLiteral("Datoteke %1 ni mogoče pregledati: je del podatkov programa (%2), ki so v uporabi.")
                         .arg(path, QFileInfo(db).canonicalFilePath()));
            QCOMPARE(fixtures::locksOn(db), dbLocks);
            QCOMPARE(fixtures::locksOn(db + "-shm"), shmLocks);
        }
    }
};

QTEST_MAIN(XmlViewerTest)
#include "xmlviewer_test.moc"
