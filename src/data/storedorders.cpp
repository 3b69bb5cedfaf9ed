#include "data/storedorders.h"

#include "platform/core/daycount.h"

#include <QSqlQuery>

namespace data {

namespace {

// The WHERE of a source's orders and its values.
const QString kSourceWhere = QStringLiteral("IZVOR = ? AND IZVORLETO = ? AND IZVORMESEC = ? AND IZVORID = ?");

QVariantList sourceValues(const OrderSource &source)
{
    const bool month = source.kind == SourceKind::MonthPay;
    return {int(source.kind), month ? source.year : 0, month ? source.month : 0, month ? 0 : source.number};
}

} // namespace

EarlierOrders earlierOrders(mz::Store &store, const OrderSource &source)
{
    EarlierOrders out;
    QSqlQuery q = store.exec(
        QStringLiteral("SELECT COUNT(*), MIN(DATUMVNOSA), MAX(DATUMVNOSA) FROM NALOGI WHERE ") + kSourceWhere,
        sourceValues(source));
    if (q.next()) {
        out.count = q.value(0).toLongLong();
        out.firstEntered = mz::field::dateFromSql(q.value(1));
        out.lastEntered = mz::field::dateFromSql(q.value(2));
    }
    return out;
}

QString enteredDatesText(const EarlierOrders &earlier)
{
    return earlier.firstEntered == earlier.lastEntered
               ? mz::dateDisplay(earlier.firstEntered)
               : QStringLiteral("od %1 do %2").arg(mz::dateDisplay(earlier.firstEntered),
                                                   mz::dateDisplay(earlier.lastEntered));
}

qint64 removeOrders(mz::Store &store, const OrderSource &source)
{
    QSqlQuery q = store.exec(QStringLiteral("DELETE FROM NALOGI WHERE ") + kSourceWhere, sourceValues(source));
    return q.numRowsAffected();
}

} // namespace data
