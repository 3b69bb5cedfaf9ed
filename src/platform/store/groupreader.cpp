#include "platform/store/groupreader.h"

#include <QSqlDriver>
#include <QStringList>
#include <sqlite3.h>

namespace mz {

GroupStatement::GroupStatement(Store &store, const KeyRef &key, int fields, const Where &also, const QStringList &only,
                               bool onward, bool rowIds)
    : store_(store),
      table_(key.tableDef().name)
{
    const TableDef &t = key.tableDef();
    const KeyDef &k = key.def();
    components_ = k.components.mid(0, fields);
    auto quoted = [](const QString &name) { return u'"' + name + u'"'; };
    // A row id read costs SQLite a read of the key's index entry more on every row.
    QStringList columns{rowIds ? quoted(QStringLiteral("ROW_ID")) : QStringLiteral("0")}, conditions, order;
    if (only.isEmpty()) {
        for (const FieldDef &f : t.fields)
            columns << quoted(f.name);
    } else {
        columnOf_.assign(size_t(t.fields.size()), 0);
        for (const QString &name : only) {
            const int field = t.fieldIndex(name);
            if (field < 0)
                throw StoreError(QStringLiteral("Napaka pri delu s podatki: tabela %1 nima polja %2.")
                                     .arg(t.name, name)
                                     .toStdString());
            if (columnOf_[size_t(field)] != 0)
                continue;
            columns << quoted(t.fields[field].name);
            columnOf_[size_t(field)] = int(columns.size()) - 1;
        }
    }
    // Reading on needs each group's values to tell where a group ends: their columns,
    // read or not.
    for (const KeyComponent &c : std::as_const(components_)) {
        const int column = only.isEmpty() ? c.field + 1 : columnOf_[size_t(c.field)];
        if (column != 0 || !onward) {
            keyColumns_.push_back(column);
            continue;
        }
        columns << quoted(t.fields[c.field].name);
        keyColumns_.push_back(int(columns.size()) - 1);
    }
    if (onward && !components_.isEmpty()) {
        // The group's leading fields equal and its last one from the group's value on:
        // SQLite seeks to the group in the key's index and checks no more than where the
        // leading fields' values end (a row value compared with >= it would test again,
        // field by field, on every row). The reading ends there; the next group asked
        // beyond it seeks.
        for (qsizetype i = 0; i < components_.size(); ++i)
            conditions << quoted(t.fields[components_[i].field].name) +
                              (i + 1 < components_.size() ? QStringLiteral(" = ?") : QStringLiteral(" >= ?"));
    } else {
        for (const KeyComponent &c : std::as_const(components_))
            conditions << quoted(t.fields[c.field].name) + QStringLiteral(" = ?");
    }
    for (const KeyComponent &c : k.components)
        order << quoted(t.fields[c.field].name) + (c.descending ? QStringLiteral(" DESC") : QString());
    order << quoted(QStringLiteral("ROW_ID"));
    QVariantList alsoBinds;
    if (!also.isEmpty())
        conditions << u'(' + also.sql(t, alsoBinds) + u')';
    const QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                               .arg(columns.join(u','), quoted(t.name), where, order.join(u','))
                               .toUtf8();
    // Kept by the store for the next reader of the same rows once this one is done.
    sql_ = sql;
    statement_ = store.lend(sql_);
    // After the group's values; a reset keeps them bound.
    for (int i = 0; i < alsoBinds.size(); ++i) {
        const QVariant &v = alsoBinds[i];
        const int at = int(components_.size()) + 1 + i;
        if (v.typeId() == QMetaType::QString)
            field::bindText(statement_, at, v.toString());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(statement_, at, v.toDouble());
        else
            field::bindInt(statement_, at, v.toLongLong());
    }
}

GroupStatement::~GroupStatement() { store_.giveBack(sql_, statement_); }

sqlite3_stmt *GroupStatement::start()
{
    sqlite3_reset(statement_);
    return statement_;
}

bool GroupStatement::step()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    sqlite3_reset(statement_);
    if (rc == SQLITE_DONE)
        return false;
    sqlite3 *db = sqlite3_db_handle(statement_);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw StoreBusyError(QStringLiteral("Podatki so zasedeni: drug uporabnik predolgo zapisuje v tabelo %1. "
                                            "Poskusite znova čez nekaj trenutkov.")
                                 .arg(table_)
                                 .toStdString());
    throw StoreError(QStringLiteral("Napaka pri delu s podatki (branje, %1): %2")
                         .arg(table_, QString::fromUtf8(sqlite3_errmsg(db)))
                         .toStdString());
}

void GroupStatement::stop() { sqlite3_reset(statement_); }

qint64 GroupStatement::rowId() const { return sqlite3_column_int64(statement_, 0); }

} // namespace mz
