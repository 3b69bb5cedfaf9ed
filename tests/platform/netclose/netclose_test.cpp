#include "platform/netclose/netclose.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace mz::netclose;

namespace {
const QString kGroup = QStringLiteral("NetCloseAppselvora");
}

class NetCloseTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        folder = tmp->filePath("sock");
        areaA = tmp->filePath("podjetje-a");
        areaB = tmp->filePath("podjetje-b");
    }
    void cleanup() { tmp.reset(); }

    // Two copies in processes of their own on two areas: a request for area A closes
    // the copy on A and leaves the one on B running.
    void aCopyIsClosedFromAnotherProcessOnlyOnItsArea()
    {
        QProcess onA, onB;
        start(onA, areaA, "Ana Novak");
        start(onB, areaB, "Bojan Kos");

        const QList<Copy> copies = runningCopies(kGroup, areaA, 0, folder);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies[0].user, QStringLiteral("Ana Novak"));
        QCOMPARE(copies[0].pid, onA.processId());

        QString error;
        QCOMPARE(requestClose(kGroup, areaA, {QStringLiteral("Skrbnik"), 4242}, &error, folder), 1);
        QVERIFY(onA.waitForFinished(10000));
        QCOMPARE(onA.exitCode(), 0);
        QVERIFY(onA.readAllStandardOutput().contains("closed"));

        QCOMPARE(onB.state(), QProcess::Running);
        QCOMPARE(runningCopies(kGroup, areaB, 0, folder).size(), 1);
        onB.kill();
        onB.waitForFinished();
    }

    // The asked copy warns, tells it is closing and then asks its frame to close, in
    // that order and with its own texts; the sender's own process is not asked.
    void theAskedCopyWarnsThenClosesAndTheSenderIsLeftOut()
    {
        Server server;
        server.setWarningText(QStringLiteral("Shranite podatke."));
        server.setClosingText(QStringLiteral("Zapiranje."));
        server.setTimes(30, 10);
        QVERIFY2(server.init(kGroup, areaA, folder), qPrintable(server.lastError()));
        QVERIFY(server.announce(true));

        QStringList order;
        connect(&server, &Server::warning, this, [&](const QString &t, const QString &who) { order << "warning:" + t + "/" + who; });
        connect(&server, &Server::closing, this, [&](const QString &t) { order << "closing:" + t; });
        connect(&server, &Server::closeRequested, this, [&] { order << "close"; });

        const qint64 self = QCoreApplication::applicationPid();
        QCOMPARE(requestClose(kGroup, areaA, {QStringLiteral("Ana"), self}, nullptr, folder), 0);
        QTest::qWait(80);
        QVERIFY(order.isEmpty());

        QCOMPARE(requestClose(kGroup, areaA, {QStringLiteral("Ana"), 0}, nullptr, folder), 1);
        QTRY_COMPARE(order.size(), 3);
        QCOMPARE(order, (QStringList{"warning:Shranite podatke./Ana", "closing:Zapiranje.", "close"}));

        // stopped, it is no longer asked and its socket is gone
        server.kill();
        QVERIFY(!QFile::exists(server.socketName()));
        QCOMPARE(requestClose(kGroup, areaA, {QStringLiteral("Ana"), 0}, nullptr, folder), 0);
    }

    // A request from a process of another user is answered with a refusal and
    // changes nothing.
    void aRequestFromAnotherUserIsRefused()
    {
        Server server;
        server.setTimes(10, 10);
        QVERIFY(server.init(kGroup, areaA, folder));
        server.setOwnerUid(geteuid() + 1);
        QVERIFY(server.announce(true));
        QSignalSpy warned(&server, &Server::warning);
        QSignalSpy closed(&server, &Server::closeRequested);

        QCOMPARE(requestClose(kGroup, areaA, {QStringLiteral("Tuji"), 0}, nullptr, folder), 0);
        QCOMPARE(server.refusedCount(), 1);
        QVERIFY(runningCopies(kGroup, areaA, 0, folder).isEmpty());
        QTest::qWait(60);
        QCOMPARE(warned.size(), 0);
        QCOMPARE(closed.size(), 0);
    }

    // A socket folder that others may enter, or a link standing in for one, is
    // neither listened on nor sent to.
    void aFolderOthersMayEnterIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open to the group and others") << "0755";
        QTest::newRow("open to everyone") << "0777";
        QTest::newRow("a link to a private folder") << "link";
    }
    void aFolderOthersMayEnterIsRefused()
    {
        QFETCH(QString, kind);
        const QString dir = tmp->filePath("other");
        if (kind == "link") {
            const QString real = tmp->filePath("real");
            QVERIFY(QDir().mkdir(real));
            QVERIFY(::chmod(QFile::encodeName(real).constData(), 0700) == 0);
            QVERIFY(QFile::link(real, dir));
        } else {
            QVERIFY(QDir().mkdir(dir));
            QVERIFY(::chmod(QFile::encodeName(dir).constData(), mode_t(kind.toUInt(nullptr, 8))) == 0);
        }
        Server server;
        QVERIFY(!server.init(kGroup, areaA, dir));
        QVERIFY(!server.lastError().isEmpty());
        QVERIFY(!server.announce(true));
        QString error;
        QCOMPARE(requestClose(kGroup, areaA, {QStringLiteral("Ana"), 0}, &error, dir), -1);
        QVERIFY(!error.isEmpty());
        QVERIFY(runningCopies(kGroup, areaA, 0, dir).isEmpty());

        // the folder the layer makes for itself is private
        QVERIFY(preparePrivateFolder(folder));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(folder).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    // A socket left behind by a copy that ended without closing is cleared away.
    void aLeftoverSocketIsRemoved()
    {
        QProcess copy;
        start(copy, areaA, "Ana");
        const QString socket = QDir(folder).entryInfoList(QDir::System | QDir::Files).value(0).filePath();
        QVERIFY(QFile::exists(socket));
        copy.kill();                         // no chance to remove its socket
        copy.waitForFinished();
        QVERIFY(QFile::exists(socket));
        QVERIFY(runningCopies(kGroup, areaA, 0, folder).isEmpty());
        QVERIFY(!QFile::exists(socket));
    }

private:
    void start(QProcess &p, const QString &area, const char *user)
    {
        p.start(QStringLiteral(NETCLOSE_COPY), {folder, kGroup, area, QString::fromUtf8(user)});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(10000));
        QVERIFY(p.readLine().trimmed().endsWith(QByteArray::number(p.processId()) + "-1"));
    }

    std::unique_ptr<QTemporaryDir> tmp;
    QString folder, areaA, areaB;
};

QTEST_MAIN(NetCloseTest)
#include "netclose_test.moc"
