#pragma once
// A row filter built from field names and bound values. Field names are checked
// against the table's definition and values are always bound, never pasted into SQL,
// so text typed by a user or read from a file cannot change what a query does.
//
//   Where().eq("LETO", 2026).between("MESEC", 1, 12).ne("STATUS", "X")

#include "platform/store/tabledef.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace mz {

class Where {
public:
    Where &eq(const QString &field, const QVariant &v) { return cmp(field, "=", v); }
    Where &ne(const QString &field, const QVariant &v) { return cmp(field, "<>", v); }
    Where &lt(const QString &field, const QVariant &v) { return cmp(field, "<", v); }
    Where &le(const QString &field, const QVariant &v) { return cmp(field, "<=", v); }
    Where &gt(const QString &field, const QVariant &v) { return cmp(field, ">", v); }
    Where &ge(const QString &field, const QVariant &v) { return cmp(field, ">=", v); }
    Where &between(const QString &field, const QVariant &lo, const QVariant &hi)
    {
        return ge(field, lo).le(field, hi);
    }
    Where &in(const QString &field, const QVariantList &values);
    // text starting with `prefix` (for locators); no wildcard in prefix has any meaning
    Where &startsWith(const QString &field, const QString &prefix);
    // a condition written by the program itself: `{FIELD}` names a field, '?' binds the
    // next value. Never pass text from a user or a file as `expr`.
    Where &expr(const QString &expr, const QVariantList &values = {});
    Where &andAlso(const Where &other);

    bool isEmpty() const { return terms_.isEmpty(); }
    // Whether the filter holds `field` to a single value (an equality term on it).
    bool fixes(const QString &field) const;

    // SQL after WHERE (or "1=1") for `table`, its values appended to `binds` converted
    // to the stored form of each field (decimal units, day numbers, trimmed text).
    // Throws std::logic_error for a field the table does not have.
    QString sql(const TableDef &table, QVariantList &binds) const;

private:
    struct Term {
        enum Kind { Compare, In, StartsWith, Expr } kind;
        QString field;
        QString op;
        QVariantList values;
    };
    Where &cmp(const QString &field, const char *op, const QVariant &v);
    QList<Term> terms_;
};

// The stored form of a value bound against a field (decimal units, day numbers, ...).
QVariant toStoredValue(const FieldDef &f, const QVariant &v);

} // namespace mz
