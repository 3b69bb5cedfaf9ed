#include "taxreturns/rek2/returns.h"

#include "data/numbering.h"
#include "platform/store/store.h"

#include <QSqlQuery>
#include <algorithm>

#include <vector>

namespace taxreturns::rek2 {

const QList<IncomeKind> &incomeKinds()
{
    static const QList<IncomeKind> kinds{
        {1, QStringLiteral("Najemnina")},       {2, QStringLiteral("Avtorski honorar")},
        {3, QStringLiteral("Podjemna pogodba")}, {4, QStringLiteral("Izplačilo dobička")},
        {6, QStringLiteral("Normiranci")},
    };
    return kinds;
}

bool isIncomeKind(int kind)
{
    for (const IncomeKind &k : incomeKinds())
        if (k.kind == kind)
            return true;
    return false;
}

namespace {

const QString kSeries = QStringLiteral("REK2");

// The highest number in use: the returns' own and the records' marks (a return deleted
// without releasing its records must not hand them to a new one).
qint32 highestInUse(mz::Store &store)
{
    qint32 highest = 0;
    for (const char *table : {"REK2", "DRUGIPREJEMKI"}) {
        QSqlQuery q = store.exec(QStringLiteral("SELECT COALESCE(MAX(ID_REK2), 0) FROM %1").arg(QLatin1String(table)));
        if (q.next())
            highest = std::max(highest, q.value(0).toInt());
    }
    return highest;
}

} // namespace

qint32 nextReturnNumber(mz::Store &store) { return data::peekNextNumber(store, kSeries, highestInUse(store)); }

qint32 takeReturnNumber(mz::Store &store) { return data::takeNextNumber(store, kSeries, highestInUse(store)); }

qint64 deleteReturn(mz::Store &store, REK2 &ret)
{
    const mz::Where carried = mz::Where().eq("ID_REK2", ret.ID_REK2);
    mz::Transaction tx(store);
    // Read first, then written: giving a record back moves it in the very key order a
    // walk over the return's records would follow.
    std::vector<DRUGIPREJEMKI> records;
    DRUGIPREJEMKI dru;
    for (mz::Cursor c = store.read(DRUGIPREJEMKI::KEY_ID_REK2, carried); c.next(dru);)
        records.push_back(dru);
    for (DRUGIPREJEMKI &r : records) {
        r.ID_REK2 = 0;
        store.put(r);
    }
    store.remove(ret);
    tx.commit();
    return qint64(records.size());
}

} // namespace taxreturns::rek2
