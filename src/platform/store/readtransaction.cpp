#include "platform/store/readtransaction.h"

#include "platform/store/store.h"

#include <QSqlQuery>

namespace mz {

ReadTransaction::ReadTransaction(Store &s) : s_(s)
{
    if (s_.transactionDepth() > 0)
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
