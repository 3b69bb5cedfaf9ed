#include "platform/store/database.h"

#include <QMutex>
#include <QThread>
#include <QThreadStorage>
#include <atomic>

namespace mz {

namespace {
std::atomic<Database *> g_instance{nullptr};
}

// Each thread's connection lives in thread-local storage and closes with its thread;
// a Database that goes away first closes the connections it still knows of when their
// threads next ask (the generation changes).
struct Database::Threads {
    QThreadStorage<Store *> stores;
    QMutex mutex;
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
    // QThreadStorage deletes the calling thread's store now and the others' when their
    // threads end; worker threads finish before the database is closed.
}

Store &Database::store()
{
    if (!threads_->stores.hasLocalData())
        threads_->stores.setLocalData(new Store(path_, busyTimeoutMs_));
    return *threads_->stores.localData();
}

Database *Database::instance() { return g_instance.load(); }
void Database::setInstance(Database *db) { g_instance.store(db); }

} // namespace mz
