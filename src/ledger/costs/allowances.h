#pragma once
// The net allowances paid beside a pay slip, read from its items: meal ("071"),
// commuting ("070"), mileage ("075") and per diems ("072" + "073" + "074"). Each is the
// item's net amount read by its full key (year, month, worker, code); a missing item
// counts 0, and of two items of one code the first in key order counts.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/store/groupreader.h"
#include "platform/store/store.h"

namespace ledger::costs {

mz::Decimal S_MALICA_NETO(mz::Store &store, qint32 year, int month, qint32 worker);
mz::Decimal S_PREVOZ_NETO(mz::Store &store, qint32 year, int month, qint32 worker);
mz::Decimal S_KILOMETRINA_NETO(mz::Store &store, qint32 year, int month, qint32 worker);
mz::Decimal S_DNEVNICE_NETO(mz::Store &store, qint32 year, int month, qint32 worker);

// The four of one slip (six keyed reads).
struct Allowances {
    mz::Decimal meal, commute, mileage, perDiems;
};
Allowances allowancesOf(mz::Store &store, qint32 year, int month, qint32 worker);

// The four of many slips one after another (a listing's): each slip's items read once,
// in key order, through one statement prepared once. The store must outlive the reader.
class AllowanceReader {
public:
    explicit AllowanceReader(mz::Store &store);
    Allowances of(qint32 year, int month, qint32 worker);

private:
    mz::GroupReader<POSTAVKELISTA> items_;
    POSTAVKELISTA key_;
};

} // namespace ledger::costs
