#pragma once
// The run's per-code totals PLACAZBIR: for each pay code the total of one recipient
// (bank, payroll-tax bracket, union, municipality, local community, creditor; 0 for
// the allowances). The run builds them worker by worker: a total is added the first
// time its code and recipient occur and accumulated afterwards.

#include "data/tables.h"
#include "platform/store/context.h"

#include <QHash>
#include <QList>
#include <map>
#include <utility>

namespace payslips {

// Adds the total (year, month, code, recipient) with this amount, count 1 and the
// name, or adds the amount to the one there and counts one more; its name stays as
// its first contribution set it. The base is kept for the payroll tax "197" only.
void addToTotal(mz::Store &store, qint32 year, qint32 month, const QString &code, qint32 recipient,
                const QString &name, const mz::Decimal &amount, const mz::Decimal &base = {});

// A run's totals kept in memory while its workers add to them, then written once, in
// the order each total first occurred: the same rows as adding each amount in the
// store, without a read and a write per amount. The names of banks, unions,
// municipalities and local communities and the payroll-tax brackets are read once
// per run, when first needed.
class MonthTotals {
public:
    // The run's kind: an allowance run's slips add only what it pays
    // (payroll::paidByAllowanceRun).
    MonthTotals(mz::Store &store, qint32 year, qint32 month, quint8 kind);

    // As addToTotal, in memory.
    void add(const QString &code, qint32 recipient, const QString &name, const mz::Decimal &amount,
             const mz::Decimal &base = {});
    // A slip's totals, right after the slip: the payroll tax "197" of the worker's
    // bracket (always, also of 0) with the bracket's bounds and rate, the payment "900"
    // to the worker's bank and the allowances the pay-code table names a total for
    // ("070" to "076").
    void addSlip(const OBRACUN &obr, const DELAVCI &del);
    // The totals that follow an item: "190" of the worker's union, "191" of the
    // municipality, "192" of the local community; other codes add nothing.
    void addItem(const POSTAVKELISTA &pli, const DELAVCI &del);

    // Adds every total to the store and forgets them.
    void write();

private:
    template <class T, class Code>
    const QString &nameOf(QHash<qint64, QString> &kept, const mz::KeyRef &key, Code T::*field, Code code);
    PLACAZBIR &total(const QString &code, qint32 recipient, const QString &name, const DAVEKNAPLACE *bracket);

    mz::Store &store_;
    const qint32 year_;
    const quint8 month_;
    const bool allowanceRun_;
    std::map<std::pair<QString, qint32>, int> index_;   // code and recipient: place in rows_
    QList<PLACAZBIR> rows_;
    QHash<qint64, QString> banks_, unions_, municipalities_, communities_;
    QHash<qint64, DAVEKNAPLACE> brackets_;
};

} // namespace payslips
