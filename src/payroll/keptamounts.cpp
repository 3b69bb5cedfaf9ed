/*
 * Stores pay-code amounts that a calculation turned to 0 and later writes them back onto the rows.
 * keepClearedAmounts() holds one record per worker and code; a KeptAmounts object notes when it is
 * made whether there are records, hands them out through putBack() and drops them with clear().
 */
#include "payroll/keptamounts.h"

#include "payroll/paycodes.h"

namespace payroll {

void keepClearedAmounts(mz::Store &store, const OBRACUN &before, const OBRACUN &after)
{
    OBRACUNSHRANJENO kept;
    for (const PayCode &c : payCodes()) {
        const RowAmount &was = before.*c.amount;
        if (was.isZero() || !(after.*c.amount).isZero())
            continue;
        kept.clear();
        kept.ID = before.ID;
        kept.KODA = c.code;
        if (store.fetch(OBRACUNSHRANJENO::KEY_IDKODA, kept)) {
            kept.ZNESEK = was;
            store.put(kept);
        } else {
            kept.ID = before.ID; // a fetch that finds none clears the buffer
            kept.KODA = c.code;
            kept.ZNESEK = was;
            store.add(kept);
        }
    }
}

KeptAmounts::KeptAmounts(mz::Store &store) : store_(store) { any_ = store.count(OBRACUNSHRANJENO::table()) > 0; }

KeptAmounts::~KeptAmounts() = default;

void KeptAmounts::putBack(OBRACUN &row)
{
    if (!any_)
        return;
    // Opened at the first row asked for and then read onwards, which is why rows must come in the
    // order of the workers' codes.
    if (!reader_)
        reader_ = std::make_unique<mz::GroupReader<OBRACUNSHRANJENO>>(store_, OBRACUNSHRANJENO::KEY_IDKODA, 1);
    OBRACUNSHRANJENO key;
    key.ID = row.ID;
    for (const OBRACUNSHRANJENO &kept : reader_->readNext(key)) {
        const PayCode *code = findPayCode(QString(kept.KODA).trimmed());
        if (code && (row.*code->amount).isZero())
            row.*code->amount = kept.ZNESEK;
    }
}

void KeptAmounts::clear()
{
    reader_.reset();
    if (any_)
        store_.removeWhere(OBRACUNSHRANJENO::table(), {});
    any_ = false;
}

} // namespace payroll
