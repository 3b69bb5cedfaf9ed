/*
 * Keeps the accounts, the rights to start procedures and the open sign-ins. Accounts and rights
 * lie in the database behind store_; the sign-ins live only in sessions_, a map from handle to
 * user id, so they end with the object. A login is looked up by area and folded name, its password
 * checked against the stored hash, and the handle given out is later turned back into a user by a
 * fresh read. Rights are rows keyed by user id and upper-case procedure name, and are consulted
 * only for users who are not administrators.
 */
#include "platform/signin/users.h"

#include "platform/core/configfolder.h"
#include "platform/store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <sodium.h>

namespace mz::signin {

namespace {

void initSodium()
{
    static std::once_flag once;
    // When the callable throws, call_once leaves the flag unset, so the next password call tries
    // again. sodium_init gives 1 when the library is already set up, hence only a negative result
    // counts as failure.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

// A hash that no password matches, verified when the name is unknown so that a wrong
// name costs as long as a wrong password.
const QString &dummyHash()
{
    static const QString h = hashPassword(QStringLiteral("\x01 no user \x01"));
    return h;
}

// Adding and signing in must fold alike, or a stored name is no longer found: " Ana " and "ANA"
// both become "ana".
QString folded(const QString &login) { return login.trimmed().toCaseFolded(); }
QString procedureKey(const QString &name) { return name.trimmed().toUpper(); }

User toUser(const UPORABNIKI &u)
{
    // Any stored level other than 9 reads as an ordinary user, so an unexpected value never grants
    // administrator access.
    return User{u.ID, u.PODROCJE, u.UPORABNIK, u.IME, u.NIVO == quint8(Level::Administrator) ? Level::Administrator
                                                                                               : Level::User};
}

UserStore *&instanceSlot()
{
    static UserStore *s = nullptr;
    return s;
}

} // namespace

QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new salt, so hashing one password twice gives two different texts; compare
    // through verifyPassword, never by equality.
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw SignInError("Za zaščito gesla ni dovolj pomnilnika.");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    initSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = password.toUtf8();
    // The buffer size counts the closing zero, so a genuine hash is shorter than it. An empty hash
    // matches no password.
    if (h.isEmpty() || h.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

UserStore::UserStore(const QString &path)
{
    // The password hashes are for this account's eyes only: a folder the program makes
    // is the user's alone, and so is the file (SQLite gives its journal the file's mode).
    const QString folder = QFileInfo(path).absolutePath();
    // Must be asked before mkpath, after which the folder exists either way. An existing folder is
    // narrowed only when it is the default one and the environment variable is not set; others
    // keep their permissions.
    const bool created = !QFileInfo::exists(folder);
    QDir().mkpath(folder);
    if (created
        || (qEnvironmentVariableIsEmpty("MEZDOVAR_CONFIG_DIR") && folder == QDir(userConfigFolder()).absolutePath()))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        created.open(QIODevice::WriteOnly); // empty: SQLite makes the database in it
    }
    // Set before the store opens the file, so that no hash is written under wider permissions; a
    // file from an earlier run is narrowed again too.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    store_ = std::make_unique<Store>(path);
    store_->ensureSchema({&UPORABNIKI::table(), &PRAVICE::table()});
}

UserStore::~UserStore()
{
    // Destroying a store that is not the registered one leaves the registration alone.
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
}

QString UserStore::defaultPath() { return QDir(userConfigFolder()).filePath(QStringLiteral("uporabniki.db")); }
QString UserStore::path() const { return store_->path(); }

UserStore *UserStore::instance() { return instanceSlot(); }
// Only the pointer is kept; ownership stays with the caller.
void UserStore::setInstance(UserStore *store) { instanceSlot() = store; }

Store &UserStore::store() { return *store_; }

int UserStore::countUsers(const QString &area)
{
    return int(store().count(UPORABNIKI::table(), Where().eq("PODROCJE", area)));
}

QList<User> UserStore::users(const QString &area)
{
    QList<User> out;
    UPORABNIKI u;
    Cursor c = store().read(UPORABNIKI::KEY_UPORABNIK, Where().eq("PODROCJE", area));
    while (c.next(u))
        out.append(toUser(u));
    return out;
}

std::optional<User> UserStore::user(qint32 id)
{
    UPORABNIKI u;
    u.ID = id;
    if (!store().fetch(UPORABNIKI::KEY_ID, u))
        return std::nullopt;
    return toUser(u);
}

User UserStore::addUser(const QString &area, const QString &login, const QString &name, const QString &password,
                        Level level)
{
    const QString name40 = login.trimmed();
    if (name40.isEmpty())
        throw SignInError("Vpišite uporabniško ime.");
    // Measured after trimming, so blanks around a 40-character name do not count against it.
    if (name40.size() > UPORABNIKI::table().field("UPORABNIK").size)
        throw SignInError("Uporabniško ime je predolgo (največ 40 znakov).");
    if (password.isEmpty())
        throw SignInError("Geslo ne sme biti prazno.");

    UPORABNIKI u;
    u.PODROCJE = area;
    u.KLJUC = folded(name40);
    // The key spans area and folded name: the same login may exist in two areas, but "ana" and
    // "Ana" not in one.
    if (store().fetch(UPORABNIKI::KEY_UPORABNIK, u))
        throw SignInError("Uporabnik s tem imenom že obstaja.");

    UPORABNIKI last;
    // The new id is one above the highest: 1, 2, 5 gives 6, and an empty table gives 1. Once user
    // 5 is removed, 5 is given out again, which is why removeUser must clear his rights and
    // sessions as well.
    const bool any = store().fetchFirst(last, Where(), &UPORABNIKI::KEY_ID.def(), Direction::Backward);
    // Starts the row afresh after the look-up, so area and key have to be filled in a second time.
    u.clear();
    u.ID = any ? last.ID + 1 : 1;
    u.PODROCJE = area;
    u.UPORABNIK = name40;
    u.KLJUC = folded(name40);
    u.IME = name.trimmed();
    u.NIVO = quint8(level);
    u.GESLO = hashPassword(password);
    try {
        store().add(u);
    } catch (const DuplicateKeyError &) {
        throw SignInError("Uporabnik s tem imenom že obstaja.");
    }
    return toUser(u);
}

// Guards the administrators of the user's own area. `going` says whether the change takes him out
// of their number; otherwise there is nothing to check.
void UserStore::checkLastAdministrator(qint32 id, bool going)
{
    if (!going)
        return;
    // Judges by the stored level, so callers must run this before they write the change.
    std::optional<User> u = user(id);
    if (!u || !u->isAdministrator())
        return;
    const qint64 admins = store().count(UPORABNIKI::table(), Where()
                                                                 .eq("PODROCJE", u->area)
                                                                 .eq("NIVO", int(Level::Administrator)));
    // The count includes the user himself: with 2 one remains after him, with 1 none would.
    if (admins <= 1)
        throw SignInError("Vsaj en uporabnik mora ostati skrbnik.");
}

void UserStore::updateUser(const User &changed)
{
    UPORABNIKI u;
    u.ID = changed.id;
    // The whole row is read first so that put returns the login name, area and password hash as
    // they were; only name and level are taken from `changed`.
    if (!store().fetch(UPORABNIKI::KEY_ID, u))
        throw SignInError("Uporabnika ni več.");
    checkLastAdministrator(changed.id, !changed.isAdministrator());
    u.IME = changed.name.trimmed();
    u.NIVO = quint8(changed.level);
    store().put(u);
}

void UserStore::removeUser(qint32 id)
{
    UPORABNIKI u;
    u.ID = id;
    if (!store().fetch(UPORABNIKI::KEY_ID, u))
        return;
    checkLastAdministrator(id, true);
    // The rights and the user go in one transaction, so that no rights stay behind under an id
    // that can be reused.
    Transaction t(store());
    store().removeWhere(PRAVICE::table(), Where().eq("UPORABNIKID", id));
    store().remove(u);
    t.commit();
    // Done only after the commit: a removal that fails leaves the sign-ins standing.
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = it->second == id ? sessions_.erase(it) : std::next(it);
}

void UserStore::setPassword(qint32 id, const QString &password)
{
    if (password.isEmpty())
        throw SignInError("Geslo ne sme biti prazno.");
    UPORABNIKI u;
    u.ID = id;
    if (!store().fetch(UPORABNIKI::KEY_ID, u))
        throw SignInError("Uporabnika ni več.");
    u.GESLO = hashPassword(password);
    store().put(u);
}

bool UserStore::checkPassword(qint32 id, const QString &password)
{
    UPORABNIKI u;
    u.ID = id;
    if (!store().fetch(UPORABNIKI::KEY_ID, u)) {
        verifyPassword(dummyHash(), password);
        return false;
    }
    return verifyPassword(u.GESLO, password);
}

qint32 UserStore::login(const QString &area, const QString &login, const QString &password)
{
    // The name is trimmed but the password is not: one made of blanks is still tried.
    if (login.trimmed().isEmpty() || password.isEmpty())
        return 0;
    UPORABNIKI u;
    u.PODROCJE = area;
    u.KLJUC = folded(login);
    if (!store().fetch(UPORABNIKI::KEY_UPORABNIK, u)) {
        verifyPassword(dummyHash(), password);
        return 0;
    }
    if (!verifyPassword(u.GESLO, password))
        return 0;
    // Handles count up from 1 and are not reused after a logout, which keeps 0 free to mean
    // refused. Signing in twice gives two independent handles.
    const qint32 handle = nextHandle_++;
    sessions_[handle] = u.ID;
    return handle;
}

void UserStore::logout(qint32 handle) { sessions_.erase(handle); }

std::optional<User> UserStore::signedIn(qint32 handle)
{
    auto it = sessions_.find(handle);
    if (it == sessions_.end())
        return std::nullopt;
    // Gives nothing as well when the handle is still known but its user no longer exists.
    return user(it->second);
}

QString UserStore::currentName(qint32 handle)
{
    std::optional<User> u = signedIn(handle);
    return u ? u->displayName() : QString();
}

bool UserStore::allowed(const User &u, const QString &procedure)
{
    if (u.isAdministrator())
        return true;
    PRAVICE p;
    p.UPORABNIKID = u.id;
    p.POSTOPEK = procedureKey(procedure);
    // A blank procedure name is refused here without a look-up, though an administrator has
    // already passed above.
    return !p.POSTOPEK.isEmpty() && store().fetch(PRAVICE::KEY_POSTOPEK, p);
}

bool UserStore::allowed(qint32 handle, const QString &procedure)
{
    std::optional<User> u = signedIn(handle);
    return u && allowed(*u, procedure);
}

void UserStore::setAllowed(qint32 userId, const QString &procedure, bool allow)
{
    PRAVICE p;
    p.UPORABNIKID = userId;
    p.POSTOPEK = procedureKey(procedure);
    if (p.POSTOPEK.isEmpty())
        return;
    // Looking first makes repeated calls harmless: allowing twice would otherwise break the unique
    // key.
    const bool has = store().fetch(PRAVICE::KEY_POSTOPEK, p);
    if (allow && !has) {
        // Filled in again so that the row added does not depend on what the look-up left in p.
        p.UPORABNIKID = userId;
        p.POSTOPEK = procedureKey(procedure);
        store().add(p);
    } else if (!allow && has) {
        store().remove(p);
    }
}

// Lists the stored rows only; for an administrator, who needs none, it does not show what he may
// start.
QStringList UserStore::allowedProcedures(qint32 userId)
{
    QStringList out;
    PRAVICE p;
    Cursor c = store().read(PRAVICE::KEY_POSTOPEK, Where().eq("UPORABNIKID", userId));
    while (c.next(p))
        out.append(p.POSTOPEK);
    return out;
}

} // namespace mz::signin
