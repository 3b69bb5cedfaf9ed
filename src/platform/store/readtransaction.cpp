#include "platform/store/readtransaction.h"

#include "platform/store/store.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace mz {

namespace {

sqlite3 *handleOf(Store &s)
{
    const QVariant handle = s.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

// A transaction the store's own count does not see: another read transaction.
bool insideTransaction(sqlite3 *h) { return h && sqlite3_get_autocommit(h) == 0; }

} // namespace

ReadTransaction::ReadTransaction(Store &s) : s_(s)
{
    sqlite3 *h = handleOf(s_);
    if (s_.transactionDepth() > 0 || insideTransaction(h))
        return;
    own_ = true;
    // Straight through SQLite: a list opens one for every page it forms. Whatever fails
    // there is tried again through the store, which tells what went wrong.
    if (h && sqlite3_exec(h, "BEGIN DEFERRED; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
        return;   // the picture starts at the count
    if (insideTransaction(h))
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    s_.exec(QStringLiteral("BEGIN DEFERRED"));
    try {
        s_.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).next();   // the picture starts here
    } catch (...) {
        try { s_.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
        own_ = false;
        throw;
    }
}

ReadTransaction::~ReadTransaction()
{
    if (!own_)
        return;
    if (sqlite3 *h = handleOf(s_); h && sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    try { s_.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
}

} // namespace mz
