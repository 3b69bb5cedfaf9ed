#include "taxreturns/rek2/returns.h"

#include "platform/store/store.h"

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

qint32 nextReturnNumber(mz::Store &store)
{
    REK2 last;
    if (!store.fetchFirst(last, mz::Where(), &REK2::KEY_ID.def(), mz::Direction::Backward))
        return 1;
    return last.ID_REK2 + 1;
}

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
