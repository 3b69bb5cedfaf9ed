#pragma once
// The rule of the annual income-tax tables: every amount goes to a worker's total of
// the tax year and income code (DOHODNINA) and to the item of the source's month
// (DOHODNINAPOSTAVKA) together, so a total always equals the sum of its items. Both
// rows are made when missing: a new total takes the payer's tax number and the
// worker's tax office, a new item the payment date of its first source.

#include "data/tables.h"
#include "platform/core/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace mz {
class Store;
}

namespace annual::incometax {

// The seven amounts of a total or an item.
struct IncomeAmounts {
    mz::Decimal BRUTO, STROSKI, AKONTACIJA, AKONTACIJATUJINA, PRISPEVKI, SAMOPRISPEVKI, SINDIKATCLANARINA;

    IncomeAmounts &operator+=(const IncomeAmounts &o);
    bool operator==(const IncomeAmounts &) const = default;

    static IncomeAmounts of(const DOHODNINA &total);
    static IncomeAmounts of(const DOHODNINAPOSTAVKA &item);
    void addTo(DOHODNINA &total) const;
    void addTo(DOHODNINAPOSTAVKA &item) const;
};

// The item an amount goes to: tax year, the source's month, worker and income code.
struct IncomeItemKey {
    qint32 taxYear = 0;
    quint8 month = 0;
    qint32 worker = 0;
    qint32 code = 0;
};

// The payer's tax number a new total takes: company 1's CFG:DAVCNASTEVILKA cut to
// fifteen characters (blank when the company is missing).
QString payerTaxNumber(mz::Store &store);

// Adds sources to totals and items. The workers' tax offices are read once each.
class IncomeAdder {
public:
    IncomeAdder(mz::Store &store, QString payerTaxNumber);

    // Adds `amounts` to the total and the item of `key`, making either when missing;
    // `paid` is the date a new item takes. Throws mz::StoreError.
    void add(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts);

private:
    qint16 taxOffice(qint32 worker);

    mz::Store &store_;
    QString payer_;
    QHash<qint32, qint16> offices_;
    DOHODNINA total_;
    DOHODNINAPOSTAVKA item_;
};

} // namespace annual::incometax
