#pragma once
// The amounts a clerk leaves standing on a worker's row of the sheet (supplements and
// allowances entered as amounts, deductions, garnishments, maintenance, insurance
// premiums) carry over from one month into the next. A further run of the year (a
// holiday allowance, its second part) works on the same rows but pays the allowance
// alone, so its calculation clears every other pay-code amount of the row, and its
// slip, recapitulation, orders and voucher carry only what it pays. What it cleared is
// kept aside here (OBRACUNSHRANJENO), with what stood on the row of a worker its
// preparation leaves out (one who joins after its pay month), and the next regular
// month's preparation puts it back, so that month pays what the month before the
// further runs left standing, however many further runs came between, were calculated
// again or deleted.

#include "data/tables.h"
#include "platform/store/groupreader.h"
#include "platform/store/store.h"

#include <memory>

namespace payroll {

// After a further run's calculation turned the row `before` into `after`: every
// pay-code amount it cleared is kept for the worker, in place of what was kept of that
// code before (the clerk may have entered it anew since an earlier further run cleared
// it); an amount that was 0 already leaves what is kept. Throws mz::StoreError.
void keepClearedAmounts(mz::Store &store, const OBRACUN &before, const OBRACUN &after);

// The kept amounts, put back into the rows of a regular month's preparation as it
// reads them in the order of the workers' codes. Reads nothing when none are kept.
class KeptAmounts {
public:
    // Throws mz::StoreError.
    explicit KeptAmounts(mz::Store &store);
    ~KeptAmounts();
    KeptAmounts(const KeptAmounts &) = delete;
    KeptAmounts &operator=(const KeptAmounts &) = delete;

    // Puts the amounts kept for the row's worker back into the fields that hold 0: an
    // amount the clerk entered on the row after the further run stands. A worker's row
    // deleted and made anew since takes them back too: they are his. Rows are asked for
    // in the order of their workers' codes. Throws mz::StoreError.
    void putBack(OBRACUN &row);
    // Forgets everything kept: the month is prepared. Throws mz::StoreError.
    void clear();

private:
    mz::Store &store_;
    bool any_ = false;
    std::unique_ptr<mz::GroupReader<OBRACUNSHRANJENO>> reader_;
};

} // namespace payroll
