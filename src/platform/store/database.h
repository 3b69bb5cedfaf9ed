#pragma once
// The data folder's database for the whole process: the schema is brought up to the
// definitions once, and every thread gets a connection of its own on first use
// (SQLite connections are not shared between threads).

#include "platform/store/store.h"

#include <QList>
#include <QString>

namespace mz {

class Database {
public:
    // Opens the database at `path` and brings its schema up to `tables`. Throws StoreError.
    Database(const QString &path, QList<const TableDef *> tables, int busyTimeoutMs = 10000);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return path_; }
    const QList<const TableDef *> &tables() const { return tables_; }
    // The calling thread's connection; closed when the thread ends or the Database goes.
    Store &store();
    // Closes every connection the calling thread opened. A worker thread calls it as its
    // last step: a connection left to the thread's end closes after QThread::wait() has
    // already returned, racing whatever the waiting thread does next (closing the program
    // tears down the connection list that closing a connection still uses).
    static void closeThisThreadsConnections();

    // The process's database (set by start-up); null before.
    static Database *instance();
    static void setInstance(Database *db);

private:
    struct Threads;
    QString path_;
    QList<const TableDef *> tables_;
    int busyTimeoutMs_;
    std::unique_ptr<Threads> threads_;
};

} // namespace mz
