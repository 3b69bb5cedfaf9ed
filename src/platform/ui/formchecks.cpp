/*
 * Both checks answer with text for the clerk, and an empty string means there is nothing to
 * report. One stops at the first refused field of the row, the other counts rows in each table it
 * is given.
 */
#include "platform/ui/formchecks.h"

#include "platform/core/decimal.h"
#include "platform/store/store.h"
#include "platform/ui/form.h"

#include <QStringList>

namespace mz {

QString negativeNumberRefusal(const Form &form, const RecordBuffer *before, QString *field)
{
    const RecordBuffer &row = form.record();
    for (FormField *f : form.fields()) {
        const FieldType type = row.def().fields[f->index()].type;
        const QVariant v = row.value(f->index());
        bool negative = false, typed = true;
        if (type == FieldType::Decimal) {
            negative = v.value<Decimal>() < Decimal(0);
            // A field that still equals `before` passes: -5 read and -5 now is accepted, -5
            // changed to -6 is refused.
            typed = !before || before->value(f->index()).value<Decimal>() != v.value<Decimal>();
        } else if (type == FieldType::Short || type == FieldType::Long) {
            negative = f->format() != FieldFormat::DayNumber && v.toLongLong() < 0;
            typed = !before || before->value(f->index()).toLongLong() != v.toLongLong();
        }
        if (!negative || !typed)
            continue;
        if (field)
            *field = f->name();
        return QStringLiteral("Vrednost v polju »%1« ne sme biti negativna.").arg(f->label());
    }
    return {};
}

QString codeHoldersText(Store &store, const QList<CodeHolder> &holders, const QVariant &code)
{
    if (code.typeId() == QMetaType::QString ? code.toString().trimmed().isEmpty() : code.toLongLong() == 0)
        return {};
    QStringList found;
    for (const CodeHolder &h : holders) {
        // The conditions are copied so that adding the code leaves the caller's list as it was.
        Where rows = h.where;
        const qint64 n = store.count(*h.table, rows.eq(h.field, code));
        if (n > 0)
            found << QStringLiteral("%1 (%2)").arg(h.what).arg(n);
    }
    // Parts a, b and c become "a, b in c"; one part stands alone, and value(0) of an empty list is
    // an empty string.
    if (found.size() > 1)
        return found.mid(0, found.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" in ") + found.last();
    return found.value(0);
}

} // namespace mz
