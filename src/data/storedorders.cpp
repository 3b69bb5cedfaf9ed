/*
 * Finds, describes, marks and deletes the payment orders in table NALOGI that came from one
 * source, such as a month's pay. A source is turned into four column values, and these drive the
 * summary query, the reading of printed orders, the count and the removal, so all four work on the
 * same rows. The text builders only format what earlierOrders gathered. Marking goes by order
 * number instead, and the date it stores is what later lists an order as printed.
 */
#include "data/storedorders.h"

#include "platform/core/daycount.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace data {

namespace {

// The WHERE of a source's orders and its values.
const QString kSourceWhere = QStringLiteral("IZVOR = ? AND IZVORLETO = ? AND IZVORMESEC = ? AND IZVORID = ?");

// The values follow the order of the placeholders in kSourceWhere and of the indexes in
// sourceWhere. Month pay is identified by year and month with number 0, so March 2024 gives 2024,
// 3, 0 after the kind; any other source gives 0, 0 and its number.
QVariantList sourceValues(const OrderSource &source)
{
    const bool month = source.kind == SourceKind::MonthPay;
    return {int(source.kind), month ? source.year : 0, month ? source.month : 0, month ? 0 : source.number};
}

mz::Where sourceWhere(const OrderSource &source)
{
    const QVariantList v = sourceValues(source);
    return mz::Where().eq("IZVOR", v[0]).eq("IZVORLETO", v[1]).eq("IZVORMESEC", v[2]).eq("IZVORID", v[3]);
}

} // namespace

EarlierOrders earlierOrders(mz::Store &store, const OrderSource &source)
{
    EarlierOrders out;
    QSqlQuery q = store.exec(QStringLiteral("SELECT COUNT(*), MIN(DATUMVNOSA), MAX(DATUMVNOSA) FROM NALOGI WHERE ") +
                                 kSourceWhere,
                             sourceValues(source));
    if (q.next()) {
        out.count = q.value(0).toLongLong();
        out.firstEntered = mz::field::dateFromSql(q.value(1));
        out.lastEntered = mz::field::dateFromSql(q.value(2));
    }
    // Ends the summary query before the cursor opens a second read on the same store.
    q.finish();
    NALOGI n;
    // A DATUMTISKA of 0 means not printed, so such orders are counted above but not listed here.
    for (mz::Cursor c = store.read(NALOGI::KSTEVILKA, sourceWhere(source).ne("DATUMTISKA", 0)); c.next(n);)
        out.printed << PrintedOrder{n.STEVILKA, QString(n.OPIS).trimmed(), n.ZNESEK, n.DATUMTISKA};
    return out;
}

qint64 earlierOrderCount(mz::Store &store, const OrderSource &source)
{
    return store.count(NALOGI::table(), sourceWhere(source));
}

QString enteredDatesText(const EarlierOrders &earlier)
{
    return earlier.firstEntered == earlier.lastEntered
               ? mz::dateDisplay(earlier.firstEntered)
               : QStringLiteral("od %1 do %2")
                     .arg(mz::dateDisplay(earlier.firstEntered), mz::dateDisplay(earlier.lastEntered));
}

QString printedOrdersText(const EarlierOrders &earlier)
{
    if (earlier.printed.isEmpty())
        return QStringLiteral("Natisnjen ni še noben.");
    constexpr qsizetype kNamed = 10;
    QStringList lines{QStringLiteral("Že natisnjeni (te zavrzite):")};
    for (qsizetype i = 0; i < std::min(kNamed, earlier.printed.size()); ++i) {
        const PrintedOrder &p = earlier.printed[i];
        lines << QStringLiteral("št. %1 %2, %3 EUR, natisnjen %4")
                     .arg(QString::number(p.number), p.description, p.amount.toDisplay(2), mz::dateDisplay(p.printed));
    }
    // With 13 printed orders the text names ten and this line reports the other 3.
    if (earlier.printed.size() > kNamed)
        lines << QStringLiteral("in še natisnjenih: %1").arg(earlier.printed.size() - kNamed);
    return lines.join(u'|');
}

qint64 markOrdersPrinted(mz::Store &store, const QList<qint32> &numbers, const QDate &day)
{
    mz::Transaction tx(store);
    qint64 marked = 0;
    for (qint32 number : numbers) {
        QSqlQuery q = store.exec(QStringLiteral("UPDATE NALOGI SET DATUMTISKA = ? WHERE STEVILKA = ?"),
                                 {mz::field::dateToSql(day), number});
        marked += q.numRowsAffected();
    }
    // Reached only after the last update, so the dates are committed together. A number that
    // matches no order adds nothing to the result.
    tx.commit();
    return marked;
}

// The condition ignores DATUMTISKA, so printed orders are removed too; read earlierOrders first if
// they are to be named.
qint64 removeOrders(mz::Store &store, const OrderSource &source)
{
    return store.removeWhere(NALOGI::table(), sourceWhere(source));
}

QString orderSettingsRowText(qint32 id)
{
    static const struct {
        qint32 id;
        const char *text;
    } rows[] = {
        {2, "Akontacija dohodnine od plač in poslovodenja (REK-1)"},
        {6, "Akontacija dohodnine od najemnin (REK-2)"},
        {7, "Akontacija dohodnine od avtorskih honorarjev (REK-2)"},
        {8, "Akontacija dohodnine od podjemnih pogodb (REK-2)"},
        {9, "Posebni davek (REK-2)"},
        {10, "Prispevek PIZ (REK-2)"},
        {11, "Prispevek ZZ (REK-2)"},
        {12, "Kvota invalidov"},
        {13, "Davek od dobička (REK-2)"},
        {14, "Akontacija dohodnine normirancev (REK-2)"},
        {17, "Prispevek ZPIZ poslovodenja (REK-1)"},
    };
    for (const auto &r : rows)
        if (r.id == id)
            return QString::fromUtf8(r.text);
    // An id outside the table, such as 3, gets a null string.
    return {};
}

} // namespace data
