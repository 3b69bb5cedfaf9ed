#pragma once
// The sign-in kit's users: who may use the program, at which access level, and which
// procedures each may start.
//
// The users are kept in a small database of their own, "uporabniki.db" in the user's
// configuration folder (MEZDOVAR_CONFIG_DIR when set, else the system's configuration
// folder of the program), because sign-in comes before the data area is chosen. Users
// belong to an area ("Mezdovar | Main"); a login name is found without regard to case.
//
// Passwords are kept only as Argon2id hashes (libsodium's crypto_pwhash_str with its
// own random salt per hash); a password is never stored, logged or shown. Sign-in with
// a blank name or a blank password is never tried.
//
// Access: an administrator may start every procedure; another user only the procedures
// an administrator allowed him.
//
// The kit works on the GUI thread: the windows, the frame's sign-in and the check of a
// procedure's start all run there.

#include "platform/store/record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace mz {
class Store;
}

namespace mz::signin {

// The stored users.
#define UPORABNIKI_FIELDS(F) \
    F(ID, LONG) \
    F(PODROCJE, STRING(252))      /* the area the user belongs to */ \
    F(UPORABNIK, STRING(40))      /* login name as typed */ \
    F(KLJUC, STRING(40))          /* login name folded for look-up */ \
    F(IME, STRING(60))            /* full name, shown on the frame */ \
    F(NIVO, BYTE)                 /* access level */ \
    F(GESLO, CSTRING(129))        /* Argon2id hash of the password */
#define UPORABNIKI_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID") \
    K(KEY_UPORABNIK, UNIQUE, "PODROCJE", "KLJUC")
MZ_TABLE(UPORABNIKI, UPO)

// The procedures a user (not an administrator) may start.
#define PRAVICE_FIELDS(F) \
    F(UPORABNIKID, LONG) \
    F(POSTOPEK, STRING(60))       /* procedure name, upper case */
#define PRAVICE_KEYS(K) \
    K(KEY_POSTOPEK, UNIQUE, "UPORABNIKID", "POSTOPEK")
MZ_TABLE(PRAVICE, PRA)

enum class Level : quint8 { User = 1, Administrator = 9 };

struct User {
    qint32 id = 0;
    QString area;
    QString login;
    QString name;
    Level level = Level::User;
    bool isAdministrator() const { return level == Level::Administrator; }
    // The name to show: the full name, else the login name.
    QString displayName() const { return name.trimmed().isEmpty() ? login : name; }
};

// A refused change of the users (blank name, blank password, a name in use, the last
// administrator); what() is the message for the user, in Slovenian.
class SignInError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Argon2id hash of `password` in libsodium's text form (salt and parameters inside).
QString hashPassword(const QString &password);
bool verifyPassword(const QString &hash, const QString &password);

class UserStore {
public:
    // Opens (creating when missing, with its folder) the users' database. Throws StoreError.
    explicit UserStore(const QString &path);
    ~UserStore();
    UserStore(const UserStore &) = delete;
    UserStore &operator=(const UserStore &) = delete;

    // The users' database in the user's configuration folder (platform/core/configfolder.h).
    static QString defaultPath();
    QString path() const;

    // The process's user store (set by start-up); null before and after.
    static UserStore *instance();
    static void setInstance(UserStore *store);

    int countUsers(const QString &area);
    QList<User> users(const QString &area);
    std::optional<User> user(qint32 id);

    // Adds a user; throws SignInError for a blank login name or password or a name in use.
    User addUser(const QString &area, const QString &login, const QString &name, const QString &password,
                 Level level);
    // Writes back name and level; throws SignInError when the last administrator would go.
    void updateUser(const User &user);
    // Removes the user and his rights; throws SignInError for the last administrator.
    void removeUser(qint32 id);
    // Throws SignInError for a blank password.
    void setPassword(qint32 id, const QString &password);
    bool checkPassword(qint32 id, const QString &password);

    // Signs a user in: the handle (> 0) of his session, or 0 when the name and password
    // do not match a user of the area. A blank name or password gives 0 untried.
    qint32 login(const QString &area, const QString &login, const QString &password);
    void logout(qint32 handle);
    // The signed-in user of a handle (read afresh: a change of level counts at once).
    std::optional<User> signedIn(qint32 handle);
    QString currentName(qint32 handle);

    // Whether the user may start the procedure (names without regard to case).
    bool allowed(const User &user, const QString &procedure);
    bool allowed(qint32 handle, const QString &procedure);
    void setAllowed(qint32 userId, const QString &procedure, bool allow);
    QStringList allowedProcedures(qint32 userId);

private:
    void checkLastAdministrator(qint32 id, bool going);
    Store &store();

    std::unique_ptr<Store> store_;
    std::map<qint32, qint32> sessions_;    // handle -> user id
    qint32 nextHandle_ = 1;
};

} // namespace mz::signin
