/*
 * Lets running copies find each other and ask each other to close, through one socket file per
 * listening server in a private folder. On the asking side, runningCopies and requestClose pick
 * sockets by name prefix and send each a line through ask(). On the answering side, Listener
 * accepts and replies on its own thread, then signals Server, which runs the notices and timers on
 * the thread it lives in. init() must succeed before announce(true), because it builds the path to
 * listen on.
 */
#include "platform/netclose/netclose.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mz::netclose {

namespace {

// These waits block the caller, and copies are asked one after another, so silent ones add up: one
// that connects but never answers costs about three seconds.
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;

QString folderOrDefault(const QString &folder) { return folder.isEmpty() ? socketFolder() : folder; }

// The closing dash keeps one key from matching a longer one and puts the process id right after
// the prefix, where sockets() reads it.
QString namePrefix(const QString &group, const QString &area)
{
    return group + QLatin1Char('-') + areaKey(area) + QLatin1Char('-');
}

// The user of the process at the other end of a connected local socket; false when
// the system does not tell.
bool peerUid(qintptr fd, uint *uid)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    // The kernel supplies these credentials, so they do not depend on anything the peer writes in
    // its request.
    if (fd < 0 || getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    *uid = cred.uid;
    return true;
}

// Compact JSON escapes line breaks inside strings, so the one added here is the only one and marks
// the end of the message.
QByteArray line(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; }

// One request and its answer; an empty object when the copy did not answer. `stale`
// is set when no one listens on the socket any more.
QJsonObject ask(const QString &path, const QJsonObject &request, bool *stale)
{
    *stale = false;
    QLocalSocket s;
    s.connectToServer(path);
    if (!s.waitForConnected(kConnectMs)) {
        // Only a refused connection or a missing socket counts as stale. A timeout may be a busy
        // copy, whose socket file must stay.
        const auto e = s.error();
        *stale = e == QLocalSocket::ConnectionRefusedError || e == QLocalSocket::ServerNotFoundError;
        return {};
    }
    s.write(line(request));
    if (!s.waitForBytesWritten(kAnswerMs))
        return {};
    // An answer may come in pieces. The wait starts anew with each piece, so the limit is on
    // silence, not on the whole answer.
    while (!s.canReadLine()) {
        if (!s.waitForReadyRead(kAnswerMs))
            return {};
    }
    // A line that is not a JSON object gives an empty one, in which "ok" reads as false.
    return QJsonDocument::fromJson(s.readLine()).object();
}

// The sockets of the group's copies on the area, with their process ids.
QList<QPair<QString, qint64>> sockets(const QString &group, const QString &area, const QString &folder)
{
    QList<QPair<QString, qint64>> out;
    const QString prefix = namePrefix(group, area);
    const QDir dir(folder);
    // QDir::System is needed: without it the listing leaves sockets out.
    for (const QString &name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        // What follows the prefix is "<process id>-<n>": "4321-2" gives 4321. A name with no
        // number there is skipped.
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok)
            out.append({dir.filePath(name), pid});
    }
    return out;
}

} // namespace

QString socketFolder()
{
    const QString over = qEnvironmentVariable("MEZDOVAR_NETCLOSE_DIR");
    if (!over.isEmpty())
        return over;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("mezdovar-netclose"));
    // The temporary folder is shared between users, so the user id in the name keeps their folders
    // apart.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("mezdovar-netclose-%1").arg(geteuid()));
}

bool preparePrivateFolder(const QString &folder, QString *why)
{
    auto refuse = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const QByteArray path = QFile::encodeName(folder);
    // A folder already there is no failure; the checks below apply to it as to a new one. Only the
    // last level is created, so a missing parent is refused.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(QStringLiteral("Mape %1 ni mogoče ustvariti.").arg(folder));
    struct stat st {};
    // lstat looks at the entry itself, so a link to a folder is refused, not followed.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("%1 ni mapa.").arg(folder));
    if (st.st_uid != geteuid())
        return refuse(QStringLiteral("Mapa %1 ni last tega uporabnika.").arg(folder));
    // 077 covers all rights of group and others: 0700 passes, 0750 leaves 050 and is refused. The
    // mode of an existing folder is not changed.
    if ((st.st_mode & 077) != 0)
        return refuse(QStringLiteral("Mapa %1 je dostopna tudi drugim uporabnikom.").arg(folder));
    return true;
}

QString areaKey(const QString &area)
{
    // Spellings of one path must give one key, or copies would not find each other: "/data/a/../b"
    // and "/data/b" both hash as "/data/b".
    const QString path = QDir::cleanPath(QFileInfo(area).absoluteFilePath());
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// The listening end, living on the server's thread.
class Listener : public QObject {
    Q_OBJECT
public:
    QLocalServer *server = nullptr;
    uint ownerUid = geteuid();
    // Guards ownerUid, userName and refused, which Server reaches from its own thread. The server
    // pointer needs no lock, since it is used on the listener's thread alone.
    QMutex mutex;
    QString userName;
    int refused = 0;

    bool listen(const QString &path)
    {
        // Listening again replaces the earlier server, so there is at most one.
        stop();
        server = new QLocalServer(this);
        // Must be set before listen() to take effect. It limits the socket file to the user;
        // answer() checks the peer as well.
        server->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(path);   // a socket of this name is a leftover of this process id
        if (!server->listen(path)) {
            delete server;
            server = nullptr;
            return false;
        }
        connect(server, &QLocalServer::newConnection, this, &Listener::accept);
        return true;
    }
    void stop()
    {
        if (!server)
            return;
        // Read before close(), which clears the name.
        const QString path = server->fullServerName();
        server->close();
        // Accepted connections are children of the server and go with it.
        delete server;
        server = nullptr;
        QFile::remove(path);
    }

signals:
    void closeAsked(const QString &fromUser);

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so all are taken.
        while (QLocalSocket *s = server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] { answer(s); });
        }
    }
    void answer(QLocalSocket *s)
    {
        // Half a line stays in the socket's buffer until the next readyRead brings the rest.
        if (!s->canReadLine())
            return;
        const QJsonObject req = QJsonDocument::fromJson(s->readLine()).object();
        uint uid = 0;
        const QString op = req.value(QStringLiteral("op")).toString();
        QJsonObject reply;
        QMutexLocker lock(&mutex);
        // A peer whose user cannot be told is refused like a foreign one. Broken JSON ends here
        // too, since its "op" is empty.
        if (!peerUid(s->socketDescriptor(), &uid) || uid != ownerUid || (op != u"close" && op != u"who")) {
            ++refused;
            reply[QStringLiteral("ok")] = false;
        } else {
            reply[QStringLiteral("ok")] = true;
            reply[QStringLiteral("user")] = userName;
            reply[QStringLiteral("pid")] = QCoreApplication::applicationPid();
        }
        lock.unlock();
        s->write(line(reply));
        // The answer goes out before the close is signalled, so the asking copy does not wait
        // through the notices.
        s->flush();
        if (reply.value(QStringLiteral("ok")).toBool() && op == u"close")
            emit closeAsked(req.value(QStringLiteral("user")).toString());
    }
};

struct Server::Impl {
    QString warningText, closingText;
    // With these defaults closeRequested comes about 5.5 seconds after the warning.
    int firstMs = 4500, secondMs = 1000;
    QString path, error;
    QThread thread;
    Listener *listener = nullptr;
    bool listening = false;
    // True from the first request taken until the second timer ends or kill() is called.
    bool closePending = false;
    QTimer first, second;
};

Server::Server(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    // Made without a parent, because an object with one cannot be moved to another thread. It is
    // deleted when the thread finishes.
    d->listener = new Listener;
    d->listener->moveToThread(&d->thread);
    connect(&d->thread, &QThread::finished, d->listener, &QObject::deleteLater);
    d->thread.start();
    d->first.setSingleShot(true);
    d->second.setSingleShot(true);
    // The signal crosses threads, so this runs queued on the Server's thread, where its timers may
    // be started.
    connect(d->listener, &Listener::closeAsked, this, [this](const QString &fromUser) {
        // A second request during the countdown does not restart it. A request still queued when
        // listening was stopped is dropped.
        if (!d->listening || d->closePending)
            return;
        d->closePending = true;
        emit warning(d->warningText, fromUser);
        d->first.start(d->firstMs);
    });
    connect(&d->first, &QTimer::timeout, this, [this] {
        emit closing(d->closingText);
        d->second.start(d->secondMs);
    });
    connect(&d->second, &QTimer::timeout, this, [this] {
        // Cleared before the signal, so that if the frame stays open, a later request starts a new
        // countdown.
        d->closePending = false;
        emit closeRequested();
    });
}

Server::~Server()
{
    // Must come before quit(): announce(false) waits for the listener's event loop and would block
    // forever once that has ended. The thread is then waited for, as a QThread must not be
    // destroyed while running.
    kill();
    d->thread.quit();
    d->thread.wait();
}

void Server::setWarningText(const QString &text) { d->warningText = text; }
void Server::setClosingText(const QString &text) { d->closingText = text; }
void Server::setTimes(int firstMs, int secondMs)
{
    // Read when each timer starts, so a timer already running keeps its old time.
    d->firstMs = firstMs;
    d->secondMs = secondMs;
}
QString Server::warningText() const { return d->warningText; }
QString Server::closingText() const { return d->closingText; }

void Server::setUserName(const QString &name)
{
    // The listener's thread may be reading the name for an answer at this moment.
    QMutexLocker lock(&d->listener->mutex);
    d->listener->userName = name;
}

void Server::setOwnerUid(uint uid)
{
    QMutexLocker lock(&d->listener->mutex);
    d->listener->ownerUid = uid;
}

bool Server::init(const QString &group, const QString &area, const QString &folder)
{
    // Ends any earlier listening and countdown. The new path is only worked out here;
    // announce(true) opens the socket.
    kill();
    const QString dir = folderOrDefault(folder);
    if (!preparePrivateFolder(dir, &d->error))
        return false;
    // Process id and a number of its own, so that two servers of one process differ.
    static QAtomicInt serial;
    // For process 4321 the first server's name ends in "-4321-1", the second's in "-4321-2".
    d->path = QDir(dir).filePath(namePrefix(group, area) + QString::number(QCoreApplication::applicationPid())
                                 + QLatin1Char('-') + QString::number(serial.fetchAndAddRelaxed(1) + 1));
    d->error.clear();
    return true;
}

bool Server::announce(bool on)
{
    if (!on) {
        // Blocks until the listener's thread has removed the socket. Calling this from that thread
        // would deadlock. A countdown already begun goes on; only kill() stops it.
        QMetaObject::invokeMethod(d->listener, [this] { d->listener->stop(); }, Qt::BlockingQueuedConnection);
        d->listening = false;
        return true;
    }
    if (d->path.isEmpty()) {
        d->error = QStringLiteral("Strežnik za zapiranje programa ni pripravljen.");
        return false;
    }
    bool ok = false;
    const QString path = d->path;
    // Capturing locals by reference is sound because the call returns only after the lambda has
    // run.
    QMetaObject::invokeMethod(d->listener, [&] { ok = d->listener->listen(path); }, Qt::BlockingQueuedConnection);
    d->listening = ok;
    if (!ok)
        d->error = QStringLiteral("Vtičnice %1 ni mogoče odpreti.").arg(path);
    return ok;
}

void Server::kill()
{
    d->first.stop();
    d->second.stop();
    d->closePending = false;
    announce(false);
}

bool Server::isListening() const { return d->listening; }
QString Server::socketName() const { return d->path; }
QString Server::lastError() const { return d->error; }

int Server::refusedCount() const
{
    QMutexLocker lock(&d->listener->mutex);
    return d->listener->refused;
}

QList<Copy> runningCopies(const QString &group, const QString &area, qint64 exceptPid, const QString &folder)
{
    QList<Copy> out;
    const QString dir = folderOrDefault(folder);
    if (!preparePrivateFolder(dir))
        return out;
    QJsonObject req;
    req[QStringLiteral("op")] = QStringLiteral("who");
    for (const auto &[path, pid] : sockets(group, area, dir)) {
        // The default of 0 matches no running process, so every copy is then asked, the caller's
        // own included.
        if (pid == exceptPid)
            continue;
        bool stale = false;
        const QJsonObject reply = ask(path, req, &stale);
        // Only a socket with no listener is removed. A copy that timed out keeps its file but is
        // missing from the result.
        if (stale)
            QFile::remove(path);
        if (reply.value(QStringLiteral("ok")).toBool())
            out.append({path, pid, reply.value(QStringLiteral("user")).toString()});
    }
    return out;
}

int requestClose(const QString &group, const QString &area, const Sender &sender, QString *error,
                 const QString &folder)
{
    const QString dir = folderOrDefault(folder);
    if (!preparePrivateFolder(dir, error))
        return -1;
    QJsonObject req;
    req[QStringLiteral("op")] = QStringLiteral("close");
    req[QStringLiteral("user")] = sender.user;
    req[QStringLiteral("pid")] = sender.pid;
    int asked = 0;
    for (const auto &[path, pid] : sockets(group, area, dir)) {
        // Skips every server of the sending process, not just one.
        if (pid == sender.pid)
            continue;
        bool stale = false;
        const QJsonObject reply = ask(path, req, &stale);
        if (stale)
            QFile::remove(path);
        // Counts requests taken, not copies closed: each copy still runs its countdown, and one
        // already counting down answers "ok" again. Zero means that none took it.
        if (reply.value(QStringLiteral("ok")).toBool())
            ++asked;
    }
    return asked;
}

} // namespace mz::netclose

#include "netclose.moc"
