/*
 * Hands out numbers and pseudo-months for management returns, fills a new return with its
 * defaults, and refuses a number another row has. The two next functions read a maximum and
 * reserve nothing, so repeated calls give the same result until a row is stored.
 */
#include "taxreturns/rek1mgmt/managementreturn.h"

#include "data/runheader.h"
#include "data/yearlaw.h"
#include "payroll/payrun.h"
#include "payments/orders.h"

#include <QSqlQuery>
#include <algorithm>

namespace taxreturns::rek1mgmt {

namespace {

qint32 highest(mz::Store &store, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = store.exec(sql, binds);
    // MAX over no rows still gives one row, holding NULL, and toInt makes 0 of it; the very first
    // return therefore gets number 1.
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

qint32 nextReturnNumber(mz::Store &store)
{
    const qint32 inReturns = highest(store, QStringLiteral("SELECT MAX(ID_REK) FROM PLACA"));
    const qint32 inContracts = highest(store, QStringLiteral("SELECT MAX(ID_REK1) FROM DRUGIPREJEMKI"));
    const qint32 inOrders = highest(store, QStringLiteral("SELECT MAX(IZVORID) FROM NALOGI WHERE IZVOR = ?"),
                                    {int(payments::SourceKind::ManagementRek1)});
    // Maxima of 12, 14 and 11 give 15.
    return std::max({inReturns, inContracts, inOrders}) + 1;
}

int nextPseudoMonth(mz::Store &store, qint32 year)
{
    // The lower bound keeps months below 51 out of the maximum. Gaps are not filled: 51 and 53
    // give 54, while 255 gives 0.
    QSqlQuery q = store.exec(QStringLiteral("SELECT MAX(MESEC) FROM PLACA WHERE LETO = ? AND MESEC >= ?"),
                             {year, kFirstPseudoMonth});
    if (!q.next() || q.value(0).isNull())
        return kFirstPseudoMonth;
    const int next = q.value(0).toInt() + 1;
    return next > kLastPseudoMonth ? 0 : next;
}

void primeManagementReturn(mz::Store &store, PLACA &pla, qint32 year, const payroll::HeaderSettings &settings)
{
    pla.clear();
    pla.LETO = year;
    pla.MESEC = quint8(std::max(nextPseudoMonth(store, year), 0));
    pla.TIP = kManagementKind;
    pla.VRSTAIZPLACILA = "I";
    pla.ID_REK = nextReturnNumber(store);
    pla.SPLOSNAOLAJSAVA = settings.generalRelief;
    // A return is paid, and taxed, in its own year: a pseudo-month is never December.
    pla.SPLOSNAOLAJSAVAZNESEK = data::primedGeneralRelief(year, pla.MESEC);
    pla.PROCENTDOHODNINE = 16;
    pla.PROCENTREGRESA = 70;
    pla.REGRESBREZ = mz::Decimal::fromUnits(91274, 2);
    pla.REK1_011A = 1;
    pla.PROCENTPRISPEVKOVIZBOD = payroll::employeeContributionPercent(store);
}

qint64 deleteReturn(mz::Store &store, PLACA &pla) { return data::deleteRunHeader(store, pla); }

QString takenNumberRefusal(mz::Store &store, const PLACA &pla, const PLACA *original)
{
    // An unchanged number is not checked, since the stored row itself would be found; 0 may be
    // shared by several rows.
    const bool numberChanged = !original || original->ID_REK != pla.ID_REK;
    if (numberChanged && pla.ID_REK != 0
        && store.count(PLACA::table(), mz::Where().eq("ID_REK", pla.ID_REK)) > 0)
        return QStringLiteral("Številko ID REK1 %1 že ima drug obračun.|Vpišite drugo številko.").arg(pla.ID_REK);
    return {};
}

} // namespace taxreturns::rek1mgmt
