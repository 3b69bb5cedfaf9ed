#include "data/runheader.h"

#include <QSqlQuery>

namespace data {

qint64 deleteRunHeader(mz::Store &store, PLACA &pla)
{
    mz::Transaction tx(store);
    const qint32 number = pla.ID_REK;
    const bool managementReturn = pla.TIP == kManagementReturnKind;
    store.remove(pla);
    qint64 released = 0;
    if (managementReturn && number != 0 && store.count(PLACA::table(), mz::Where().eq("ID_REK", number)) == 0) {
        QSqlQuery q = store.exec(
            QStringLiteral("UPDATE DRUGIPREJEMKI SET ID_REK1 = 0 WHERE ID_REK1 = ? AND TIPPREJEMEK = ?"),
            {number, int(kManagementReturnKind)});
        released = q.numRowsAffected();
    }
    tx.commit();
    return released;
}

} // namespace data
