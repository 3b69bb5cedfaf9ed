#include "data/runheader.h"

#include <QSqlQuery>

namespace data {

bool runHasSlips(mz::Store &store, Period period)
{
    return store.count(LISTA::table(), period.rows()) > 0;
}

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

QString contractsKeepRunHeaderRefusal(mz::Store &store, const PLACA &pla, const PLACA *original)
{
    if (!original || original->TIP != kManagementReturnKind)
        return {};
    if (original->ID_REK == pla.ID_REK && pla.TIP == kManagementReturnKind)
        return {};
    const qint64 carried = store.count(
        DRUGIPREJEMKI::table(),
        mz::Where().eq("ID_REK1", original->ID_REK).eq("TIPPREJEMEK", int(kManagementReturnKind)));
    if (carried == 0)
        return {};
    return QStringLiteral("Obračun REK 1 številka %1 vsebuje pogodb o poslovodenju: %2.|"
                          "Polji \"ID REK1:\" in \"Tip:\" ostaneta, kot sta; "
                          "pogodbe sprostite z brisanjem obračuna.")
        .arg(original->ID_REK)
        .arg(carried);
}

} // namespace data
