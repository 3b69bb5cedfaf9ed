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
} // namespace

void setSignedInHandleSource(std::function<qint32()> s)
{
    std::lock_guard lock(sourceMutex());
    source() = std::move(s);
}

bool signedInIsAdministrator()
{
    std::function<qint32()> s;
    {
        std::lock_guard lock(sourceMutex());
        s = source();
    }
    UserStore *users = UserStore::instance();
    if (!s || !users)
        return false;
    const qint32 handle = s();
    if (handle <= 0)
        return false;
    try {
        const std::optional<User> u = users->signedIn(handle);
        return u && u->isAdministrator();
    } catch (const mz::StoreError &) {
        return false;   // the users' store failed: no administrator's right on trust
    }
}

} // namespace mz::signin
