#include "platform/signin/access.h"

#include "platform/signin/users.h"
#include "platform/store/store.h"

#include <mutex>

namespace mz::signin {

namespace {
std::mutex &sourceMutex()
{
    static std::mutex m;
    return m;
}
std::function<qint32()> &source()
{
    static std::function<qint32()> s;
    return s;
}

// The signed-in user; nothing when nobody is or the users' store failed.
std::optional<User> signedInUser()
{
    std::function<qint32()> s;
    {
        std::lock_guard lock(sourceMutex());
        s = source();
    }
    UserStore *users = UserStore::instance();
    if (!s || !users)
        return std::nullopt;
    const qint32 handle = s();
    if (handle <= 0)
        return std::nullopt;
    try {
        return users->signedIn(handle);
    } catch (const mz::StoreError &) {
        return std::nullopt;   // the users' store failed: no administrator's right on trust
    }
}

} // namespace

void setSignedInHandleSource(std::function<qint32()> s)
{
    std::lock_guard lock(sourceMutex());
    source() = std::move(s);
}

bool signedInIsAdministrator()
{
    const std::optional<User> u = signedInUser();
    return u && u->isAdministrator();
}

QString signedInName()
{
    const std::optional<User> u = signedInUser();
    return u ? u->displayName() : QString();
}

} // namespace mz::signin
