#include "app/upgrades/keys.h"

#include "platform/store/store.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace app::upgrades {

namespace {

bool hasTable(mz::Store &store, const char *name)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                             {QLatin1String(name)});
    return q.next() && q.value(0).toInt() > 0;
}

qint32 highest(mz::Store &store, const char *table)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT MAX(ID_REK2) FROM %1").arg(QLatin1String(table)));
    return q.next() ? q.value(0).toInt() : 0;
}

// The first return of each number keeps it; every further one gets a new number above
// all in use. A record moves with a return of its own kind, unless an earlier return
// of that number has the same kind: then nothing tells them apart and it stays.
void renumberReturns(mz::Store &store)
{
    if (!hasTable(store, "REK2"))
        return;
    const bool records = hasTable(store, "DRUGIPREJEMKI");
    struct Row { qint64 rowId; qint32 number; int kind; };
    QList<Row> twins;
    QSqlQuery q = store.exec(QStringLiteral(
        "SELECT ROW_ID, ID_REK2, TIPPREJEMEK FROM REK2 WHERE ID_REK2 IN "
        "(SELECT ID_REK2 FROM REK2 GROUP BY ID_REK2 HAVING COUNT(*) > 1) ORDER BY ID_REK2, ROW_ID"));
    while (q.next())
        twins << Row{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt()};
    q.finish();
    if (twins.isEmpty())
        return;

    qint32 next = std::max(highest(store, "REK2"), records ? highest(store, "DRUGIPREJEMKI") : 0);
    qint32 number = 0;
    QSet<int> kinds;   // of the returns of `number` met so far
    for (const Row &r : twins) {
        if (r.number != number) {
            number = r.number;
            kinds = {r.kind};
            continue;   // the first keeps its number
        }
        ++next;
        store.exec(QStringLiteral("UPDATE REK2 SET ID_REK2 = ? WHERE ROW_ID = ?"), {next, r.rowId});
        if (records && !kinds.contains(r.kind))
            store.exec(QStringLiteral("UPDATE DRUGIPREJEMKI SET ID_REK2 = ? WHERE ID_REK2 = ? AND TIPPREJEMEK = ?"),
                       {next, number, r.kind});
        kinds.insert(r.kind);
    }
}

} // namespace

void makeKeysUnique(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    mz::Store store(path);
    mz::Transaction tx(store);
    renumberReturns(store);
    tx.commit();
}

} // namespace app::upgrades
