#pragma once
// The amounts of the reviews' lists, in euros whatever the run: a column and a total of a
// stored amount of the list's row, converted from tolars for a run kept in them (each
// amount rounded to the cent before it is added).

#include "data/currency.h"
#include "platform/ui/list/listdef.h"

namespace reports::reviews::ui {

inline mz::list::Column runAmountColumn(const QString &heading, const QString &buffer, const QString &field,
                                        const QString &yearField = QStringLiteral("LETO"))
{
    return mz::list::Column::computed(
        heading,
        [buffer, field, yearField](mz::Context &c) {
            mz::RecordBuffer *b = c.findBuffer(buffer);
            if (!b)
                return QVariant();
            const int year = b->value(b->def().fieldIndex(yearField)).toInt();
            const mz::Decimal amount = mz::list::toDecimal(b->value(b->def().fieldIndex(field)));
            return QVariant::fromValue(data::runAmountInEuros(year, amount));
        },
        mz::list::Format::amount(2, true));
}

// Summed by the database over every row listed.
inline mz::list::Total runAmountTotal(const QString &prompt, const QString &buffer, const QString &field,
                                      const QString &yearField = QStringLiteral("LETO"))
{
    const mz::list::Column c = runAmountColumn(prompt, buffer, field, yearField);
    return mz::list::Total::sumOf(prompt, data::runAmountInEurosSql(field, yearField), 2,
                                  [compute = c.compute](mz::Context &ctx) { return mz::list::toDecimal(compute(ctx)); });
}

} // namespace reports::reviews::ui
