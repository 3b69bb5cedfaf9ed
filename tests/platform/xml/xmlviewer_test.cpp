// The program's own XML viewer: shows the file read-only and writes nothing; a missing
// file is said so; the files of the program's open data are never opened.

#include "fixtures/locks.h"
#include "fixtures/otheraccount.h"
#include "platform/store/store.h"
#include "platform/ui/message.h"
#include "platform/xml/ui/xmlviewer.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What `work` answers run in a child of this process as `clerk`'s account, under his
// private umask; "exit N" when the child could not tell.
QString asClerk(const fixtures::Clerk &clerk, const std::function<QString()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const gid_t groups[] = {fixtures::kOtherGroup};
        ::umask(077);
        if (::setgroups(1, groups) != 0 || ::setgid(clerk.ownGroup) != 0 || ::setuid(clerk.uid) != 0)
            ::_exit(125);
        const QByteArray out = work().toUtf8();
        const bool written = ::write(fds[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray in;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, int(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("exit %1").arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return QString::fromUtf8(in);
}

QString accountName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

} // namespace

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

    // VIR.DAT that another clerk's export replaced, written under his private umask (his
    // alone to read): the viewer a clerk of the same folder opens says whose the file is
    // and the right it lacks, with what the administrator gives; given that, it shows.
    void aFileAnotherClerkKeptToHimselfNamesHimAndTheRightItLacks()
    {
        if (::geteuid() != 0)
            QSKIP("acting as the clerks' accounts needs root");
        QTemporaryDir dir;
        QVERIFY(fixtures::giveToGroup(dir.path(), 02770));   // a folder the clerks share
        const QString path = dir.filePath(QStringLiteral("VIR.DAT"));
        QProcess exporter;
        fixtures::startAsOtherAccount(exporter);
        exporter.setWorkingDirectory(dir.path());
        exporter.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("umask 077; echo VIR > VIR.DAT")});
        QVERIFY(exporter.waitForFinished(30000));
        QCOMPARE(exporter.exitCode(), 0);
        QCOMPARE(QFileInfo(path).ownerId(), fixtures::kOtherAccount);

        const fixtures::Clerk reader = fixtures::kClerks[1];
        const auto viewed = [&] {
            return asClerk(reader, [&] {
                mz::MessageRecorder rec;
                mz::xml::XmlViewer v(path);
                const bool opened = v.open();
                return opened ? QStringLiteral("shown") : rec.messages().value(0).text;
            });
        };
        const QString said = viewed();
        QVERIFY2(said.startsWith(QStringLiteral("Datoteke %1 ni mogoče prebrati: datoteka je uporabnika %2 ")
                                     .arg(path, accountName(fixtures::kOtherAccount))),
                 qPrintable(said));
        for (const QString &part : {QStringLiteral("pravice rw-------"),
                                    QStringLiteral("uporabnik %1 je v njeni skupini").arg(accountName(reader.uid)),
                                    QStringLiteral("ki nima pravice branja.|Skrbnik naj datoteki da pravice"),
                                    QStringLiteral("»chmod 660 %1«).").arg(path)})
            QVERIFY2(said.contains(part), qPrintable(said));

        // what the administrator is told to give lets the clerk read it
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);
        QCOMPARE(viewed(), QStringLiteral("shown"));
    }
};

QTEST_MAIN(XmlViewerTest)
#include "xmlviewer_test.moc"
