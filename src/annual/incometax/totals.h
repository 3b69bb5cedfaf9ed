#pragma once
// The rule of the annual income-tax tables: every amount goes to a worker's total of
// the tax year and income code (DOHODNINA) and to the item of the source's month
// (DOHODNINAPOSTAVKA) together, so a total always equals the sum of its items. Both
// rows are made when missing: a new total takes the payer's tax number and the
// worker's tax office, a new item the payment date of its first source.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/store/groupreader.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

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
//
// Written at once (the default), every add reads and writes its total and its item.
// A gathering of many sources keeps the totals in memory instead and writes each once
// in finish(), in the order they were first met; its items are still written as they
// come, but an item is looked for in the store only when the tax year held items
// before the adder first met the year (or when the adder wrote it itself).
class IncomeAdder {
public:
    enum class Writing { AtOnce, TotalsAtFinish };
    IncomeAdder(mz::Store &store, QString payerTaxNumber, Writing writing = Writing::AtOnce);

    // Adds `amounts` to the total and the item of `key`, making either when missing;
    // `paid` is the date a new item takes. Throws mz::StoreError.
    void add(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts);
    // Writes the totals kept for the end (TotalsAtFinish; nothing otherwise). Throws
    // mz::StoreError.
    void finish();

private:
    qint16 taxOffice(qint32 worker);
    void addToTotal(qint32 taxYear, qint32 worker, qint32 code, const IncomeAmounts &amounts, bool mayExist);
    void addToItem(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts);
    // Whether the year held rows of each table before the adder first met it.
    struct YearRows {
        bool totals = false, items = false;
    };
    const YearRows &yearRows(qint32 taxYear);

    mz::Store &store_;
    QString payer_;
    Writing writing_;
    QHash<qint32, qint16> offices_;
    std::unique_ptr<mz::GroupReader<DELAVCI>> workers_;   // a worker's tax office, when first asked
    DOHODNINA total_;
    DOHODNINAPOSTAVKA item_;

    // TotalsAtFinish: the totals' sums so far, in the order first met, and the row of
    // every item written.
    struct TotalSum {
        qint32 taxYear, worker, code;
        IncomeAmounts amounts;
    };
    std::vector<TotalSum> totals_;
    using Key = std::pair<qint64, qint64>;   // tax year and worker; month and code
    QHash<Key, qsizetype> totalIndex_;
    QHash<Key, qint64> itemRows_;
    QHash<qint32, YearRows> years_;
};

} // namespace annual::incometax
