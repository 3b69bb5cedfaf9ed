/*
 * Collects filter conditions as a flat list of terms and turns them into SQL only when a table is
 * given. Field names are not checked before sql() runs, so an unknown one throws there and not
 * where the term was added. sql() joins the terms with AND and appends their values in the order
 * of the question marks, so the caller must bind them in that order, after whatever the list
 * already held.
 */
#include "platform/store/where.h"

#include "platform/core/daycount.h"
#include "platform/core/decimal.h"
#include "platform/core/text.h"
#include "platform/store/record.h"

#include <QRegularExpression>
#include <stdexcept>

namespace mz {

QVariant toStoredValue(const FieldDef &f, const QVariant &v)
{
    switch (f.type) {
    case FieldType::Date:
        // Anything other than a QDate is taken to be a day number already.
        if (v.typeId() == QMetaType::QDate)
            return qlonglong(dayNumber(v.toDate()));
        return qlonglong(v.toLongLong());
    case FieldType::Decimal:
        return qlonglong(field::decimalFromVariant(v).toUnits(f.places));
    case FieldType::String:
    case FieldType::CString:
        return field::textToSql(v.toString());
    default:
        return qlonglong(v.toLongLong());
    }
}

Where &Where::cmp(const QString &field, const char *op, const QVariant &v)
{
    terms_.append({Term::Compare, field, QString::fromLatin1(op), {v}});
    return *this;
}

Where &Where::in(const QString &field, const QVariantList &values)
{
    terms_.append({Term::In, field, {}, values});
    return *this;
}

Where &Where::startsWith(const QString &field, const QString &prefix)
{
    terms_.append({Term::StartsWith, field, {}, {prefix}});
    return *this;
}

Where &Where::expr(const QString &e, const QVariantList &values)
{
    terms_.append({Term::Expr, {}, e, values});
    return *this;
}

Where &Where::andAlso(const Where &other)
{
    terms_.append(other.terms_);
    return *this;
}

// Looks for "=" terms only: an IN list of one value, or ge() and le() with the same bound, gives
// false.
bool Where::fixes(const QString &field) const
{
    for (const Term &t : terms_)
        if (t.kind == Term::Compare && t.op == QLatin1String("=") && t.field.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

static QString quoted(const QString &name) { return u'"' + name + u'"'; }

QString Where::sql(const TableDef &table, QVariantList &binds) const
{
    if (terms_.isEmpty())
        return QStringLiteral("1=1");
    QStringList parts;
    for (const Term &t : terms_) {
        if (t.kind == Term::Expr) {
            static const QRegularExpression fieldRef(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
            QString e = t.op;
            QString out;
            qsizetype last = 0;
            for (auto it = fieldRef.globalMatch(e); it.hasNext();) {
                const auto m = it.next();
                const FieldDef &f = table.field(m.captured(1)); // throws for an unknown field
                // The name comes from the definition, so "{leto} > ?" becomes "LETO" > ? with the
                // column name in quotes.
                out += e.mid(last, m.capturedStart() - last) + quoted(f.name);
                last = m.capturedEnd();
            }
            out += e.mid(last);
            // The parentheses keep an OR inside the expression from reaching into the terms joined
            // around it.
            parts << u'(' + out + u')';
            // These values skip toStoredValue(), as they belong to no one field; the program has
            // to pass them in stored form.
            binds += t.values;
            continue;
        }
        const FieldDef &f = table.field(t.field);
        const QString col = quoted(f.name);
        switch (t.kind) {
        case Term::Compare:
            parts << col + u' ' + t.op + QStringLiteral(" ?");
            binds << toStoredValue(f, t.values.first());
            break;
        case Term::In: {
            // An empty list lets no row through; leaving the term out would let every row pass it.
            if (t.values.isEmpty()) {
                parts << QStringLiteral("0=1");
                break;
            }
            QStringList marks;
            for (const QVariant &v : t.values) {
                marks << QStringLiteral("?");
                binds << toStoredValue(f, v);
            }
            parts << col + QStringLiteral(" IN (") + marks.join(u',') + u')';
            break;
        }
        case Term::StartsWith: {
            // substr() keeps '%' and '_' in the prefix literal.
            const QString p = t.values.first().toString();
            parts << QStringLiteral("substr(%1, 1, ?) = ?").arg(col);
            // The length comes first, then the text, matching the two marks: "A_" binds 2 and
            // "A_".
            binds << qlonglong(p.size()) << p;
            break;
        }
        case Term::Expr: break;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace mz
