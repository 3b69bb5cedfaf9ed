#pragma once
// The run's per-code totals PLACAZBIR: for each pay code the total of one recipient
// (bank, payroll-tax bracket, union, municipality, local community, creditor; 0 for
// the allowances). The run builds them worker by worker: a total is added the first
// time its code and recipient occur and accumulated afterwards.

#include "data/tables.h"
#include "platform/store/context.h"

namespace payslips {

// Adds the total (year, month, code, recipient) with this amount, count 1 and the
// name, or adds the amount to the one there and counts one more; its name stays as
// its first contribution set it. The base is kept for the payroll tax "197" only.
void addToTotal(mz::Store &store, qint32 year, qint32 month, const QString &code, qint32 recipient,
                const QString &name, const mz::Decimal &amount, const mz::Decimal &base = {});

// A slip's totals, right after the slip: the payroll tax "197" of the worker's bracket
// (always, also of 0) with the bracket's bounds and rate, the payment "900" to the worker's bank and the allowances
// the pay-code table names a total for ("070" to "076").
void addSlipTotals(mz::Context &ctx, qint32 year, qint32 month, const OBRACUN &obr, const DELAVCI &del);

// The totals that follow an item: "190" of the worker's union, "191" of the
// municipality, "192" of the local community; other codes add nothing.
void addItemTotal(mz::Context &ctx, qint32 year, qint32 month, const POSTAVKELISTA &pli, const DELAVCI &del);

} // namespace payslips
