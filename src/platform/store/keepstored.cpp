/*
 * Writes a row back in three passes inside one transaction: it reads the raw columns the caller
 * left alone, lets the store write the whole row, then reads those columns again and puts back
 * whichever came out different. The shorter overload first fetches the row to learn which columns
 * those are. Showing a stored value as text is separate and writes nothing.
 */
#include "platform/store/keepstored.h"

#include <QSqlQuery>
#include <QStringList>

#include <memory>

namespace mz {

namespace {

QString quotedName(const QString &name) { return u'"' + name + u'"'; }

// The columns `fields` of the row `row` was read from, as the store holds them: a text in
// a number's column, a fraction, a number wider than its field, each as it is.
QVariantList storedColumns(Store &store, const RecordBuffer &row, const QList<int> &fields)
{
    if (fields.isEmpty())
        return {};
    QStringList columns;
    for (int i : fields)
        columns << quotedName(row.def().fields[i].name);
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2 WHERE \"ROW_ID\" = ?")
                                 .arg(columns.join(u','), quotedName(row.def().name)),
                             {row.rowId});
    QVariantList out;
    if (q.next())
        for (int j = 0; j < fields.size(); ++j)
            out << q.value(j);
    return out;
}

// The type counts too: QVariant's == finds a whole 5 and a floating 5.0 equal, though they are
// stored differently.
bool sameStored(const QVariant &a, const QVariant &b) { return a.metaType() == b.metaType() && a == b; }

} // namespace

QString storedValueText(Store &store, const RecordBuffer &row, int field)
{
    const QString text = store.storedText(row, field);
    const FieldDef &f = row.def().fields[field];
    bool whole = false;
    // With two places "100000" becomes "1.000,00"; "abc" or "1.5" does not parse and is returned
    // as it is.
    const qint64 units = text.toLongLong(&whole);
    if (whole && f.type == FieldType::Decimal)
        return Decimal::fromUnits(units, f.places).toDisplay(f.places);
    return text;
}

void putKeepingStored(Store &store, RecordBuffer &row, const QVariantList &read)
{
    Transaction tx(store);
    const QVariantList target = row.sqlValues();
    QList<int> left;
    if (!read.isEmpty())
        for (int i = 0; i < target.size(); ++i)
            if (target.value(i) == read.value(i))
                left << i;
    // Must come before the put, which overwrites these columns.
    const QVariantList stored = storedColumns(store, row, left);
    store.put(row);
    if (!left.isEmpty() && stored.size() == left.size()) {
        const QVariantList put = storedColumns(store, row, left);
        QStringList sets;
        QVariantList binds;
        // A stored "abc" read as 0 is written as 0; the two differ, so "abc" goes back.
        for (int j = 0; j < left.size(); ++j)
            if (!sameStored(stored[j], put.value(j))) {
                sets << quotedName(row.def().fields[left[j]].name) + QStringLiteral(" = ?");
                binds << stored[j];
            }
        if (!sets.isEmpty()) {
            // Bound last, as its placeholder follows those of SET.
            binds << row.rowId;
            store.exec(QStringLiteral("UPDATE %1 SET %2 WHERE \"ROW_ID\" = ?")
                           .arg(quotedName(row.def().name), sets.join(u',')),
                       binds);
        }
    }
    tx.commit();
}

void putKeepingStored(Store &store, RecordBuffer &row)
{
    Transaction tx(store);
    // Fetched into a copy, so the new values in `row` survive.
    std::unique_ptr<RecordBuffer> fresh = row.clone();
    const bool found = row.rowId != 0 && store.fetchRow(*fresh, row.rowId);
    putKeepingStored(store, row, found ? fresh->sqlValues() : QVariantList{});
    tx.commit();
}

} // namespace mz
