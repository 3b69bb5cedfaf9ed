#include "platform/store/database.h"

#include <atomic>
#include <map>

namespace mz {

namespace {
std::atomic<Database *> g_instance{nullptr};
std::atomic<quint64> g_nextId{1};

// Each thread's connections, by database: a connection lives on the thread that opened
// it and closes when that thread ends, or at once when its database goes on this thread.
thread_local std::map<quint64, std::unique_ptr<Store>> t_stores;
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
    t_stores.erase(threads_->id);
}

Store &Database::store()
{
    std::unique_ptr<Store> &s = t_stores[threads_->id];
    if (!s)
        s = std::make_unique<Store>(path_, busyTimeoutMs_);
    return *s;
}

Database *Database::instance() { return g_instance.load(); }
void Database::setInstance(Database *db) { g_instance.store(db); }

} // namespace mz
