#include "platform/store/database.h"

#include <atomic>
#include <map>

namespace mz {

namespace {
std::atomic<Database *> g_instance{nullptr};
std::atomic<quint64> g_nextId{1};

// Each thread's connections, by database: a connection lives on the thread that opened
// it and closes when that thread ends, or at once when its database goes on this thread.
// The map is reached through a plain pointer, so a database that outlives the thread's
// storage (a static one, at exit) finds it gone instead of touching a destroyed map.
using Stores = std::map<quint64, std::unique_ptr<Store>>;
thread_local Stores *t_stores = nullptr;
struct StoresOwner {
    ~StoresOwner()
    {
        delete t_stores;
        t_stores = nullptr;
    }
};
thread_local StoresOwner t_owner;

Stores &threadStores()
{
    (void)&t_owner; // constructed with the thread's first connection, destroyed with the thread
    if (!t_stores)
        t_stores = new Stores;
    return *t_stores;
}
} // namespace

struct Database::Threads {
    quint64 id = g_nextId.fetch_add(1);
};

Database::Database(const QString &path, QList<const TableDef *> tables, int busyTimeoutMs)
    : path_(path), tables_(std::move(tables)), busyTimeoutMs_(busyTimeoutMs), threads_(std::make_unique<Threads>())
{
    store().ensureSchema(tables_);
}

Database::~Database()
{
    if (g_instance.load() == this)
        g_instance.store(nullptr);
    // Worker threads end before their database is closed; their connections went with them.
    if (t_stores)
        t_stores->erase(threads_->id);
}

Store &Database::store()
{
    std::unique_ptr<Store> &s = threadStores()[threads_->id];
    if (!s)
        s = std::make_unique<Store>(path_, busyTimeoutMs_);
    return *s;
}

void Database::closeThisThreadsConnections()
{
    if (t_stores)
        t_stores->clear();
}

Database *Database::instance() { return g_instance.load(); }
void Database::setInstance(Database *db) { g_instance.store(db); }

} // namespace mz
