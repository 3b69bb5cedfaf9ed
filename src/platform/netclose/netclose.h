#pragma once
// Remote close: every running copy of the program announces itself on a local socket,
// and another copy can ask all copies that work on the same data area to close.
//
// The sockets live in one folder per user (MEZDOVAR_NETCLOSE_DIR when set, else
// "mezdovar-netclose" in the user's runtime folder, else "mezdovar-netclose-<uid>" in
// the temporary folder). The folder must be a real folder owned by the user with no
// rights for anyone else; a folder that is not is refused and nothing is listened on
// or sent there. A socket is named "<group>-<area key>-<process id>-<n>", the area key
// being a hash of the data area's full path and n a number of the process's own.
//
// A request is one line of JSON and one answer line. The server takes requests only
// from a process of its own user (the peer's credentials on the socket); any other is
// answered with a refusal and changes nothing. Whether the signed-in user may ask the
// others to close is for the sender to check before it sends.
//
// A copy asked to close announces it at once (warning), after the first time tells
// that it is closing (closing) and after the second asks its frame to close
// (closeRequested): the frame closes as its own close would.
//
// The server answers on a thread of its own, so a copy can ask itself or wait for an
// answer from its own process.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace mz::netclose {

// The folder of the sockets (not created).
QString socketFolder();
// Creates `folder` (mode 0700) when missing; true when it is usable: a folder, not a
// link, owned by this process's user, with no rights for group or others. `why` gets
// the reason of a refusal (Slovenian).
bool preparePrivateFolder(const QString &folder, QString *why = nullptr);
// The key of a data area in the socket names.
QString areaKey(const QString &area);

// What a copy sends with a request: who asks.
struct Sender {
    QString user;         // the signed-in user's name, for the others' notice
    qint64 pid = 0;       // the sending process (its own socket is not asked)
};

// A copy that answered.
struct Copy {
    QString socketName;
    qint64 pid = 0;
    QString user;         // the user signed in there
};

class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(QObject *parent = nullptr);
    ~Server() override;

    // Set before init(): the texts of the notices and the two times in milliseconds
    // (warning to closing, closing to the close itself).
    void setWarningText(const QString &text);
    void setClosingText(const QString &text);
    void setTimes(int firstMs, int secondMs);
    QString warningText() const;
    QString closingText() const;
    // The name answered to a "who" request: the user signed in in this copy.
    void setUserName(const QString &name);
    // The user whose requests are taken: by default this process's user. A request
    // from a peer of any other user is refused.
    void setOwnerUid(uint uid);

    // Joins `group` for data area `area` in `folder` (socketFolder() when empty).
    // False, with the reason in lastError(), when the folder is not private or the
    // socket cannot be opened.
    bool init(const QString &group, const QString &area, const QString &folder = {});
    // Starts (true) or stops (false) listening.
    bool announce(bool on);
    // Stops listening and removes the socket; a close already asked for is dropped.
    void kill();

    bool isListening() const;
    QString socketName() const;      // full path of the socket
    QString lastError() const;
    // Requests refused since init (another user's peer, a malformed line).
    int refusedCount() const;

signals:
    void warning(const QString &text, const QString &fromUser);
    void closing(const QString &text);
    void closeRequested();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;
};

// The copies of `group` on `area` that answer (stale sockets of ended copies are
// removed); `exceptPid` is left out. Empty when the folder is not private.
QList<Copy> runningCopies(const QString &group, const QString &area, qint64 exceptPid = 0,
                          const QString &folder = {});

// Asks every copy of `group` on `area` but the sender's own process to close; the
// number of copies that took the request, or -1 with `error` set when the folder is
// refused.
int requestClose(const QString &group, const QString &area, const Sender &sender, QString *error = nullptr,
                 const QString &folder = {});

} // namespace mz::netclose
