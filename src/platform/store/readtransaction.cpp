#include "platform/store/readtransaction.h"

#include "platform/store/store.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace mz {

namespace {

// A transaction the store's own count does not see: another read transaction.
bool insideTransaction(Store &s)
{
    const QVariant handle = s.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    return h && sqlite3_get_autocommit(h) == 0;
}

} // namespace

ReadTransaction::ReadTransaction(Store &s) : s_(s)
{
    if (s_.transactionDepth() > 0 || insideTransaction(s_))
        return;
    s_.exec(QStringLiteral("BEGIN DEFERRED"));
    own_ = true;
    try {
        s_.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).next();   // the picture starts here
    } catch (...) {
        try { s_.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
        throw;
    }
}

ReadTransaction::~ReadTransaction()
{
    if (own_)
        try { s_.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
}

} // namespace mz
