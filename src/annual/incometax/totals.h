#pragma once
// The rule of the annual income-tax tables: every amount goes to a worker's total of
// the tax year and income code (DOHODNINA) and to the item of the source's month
// (DOHODNINAPOSTAVKA) together, so a total always equals the sum of its items. Both
// rows are made when missing: a new total takes the payer's tax number and the
// worker's tax office, a new item the payment date of its first source.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/store/groupreader.h"
#include "platform/store/rowadder.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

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

// Where amounts come from: a pay run, whose slips (one a worker) each add an item once
// per income code, or an other-income record.
struct IncomeSource {
    enum Kind { PayRun, Record };
    Kind kind = Record;
    qint64 id = 0;   // the run's year * 256 + month; the record's row
    bool operator==(const IncomeSource &) const = default;
};

// Adds sources to totals and items.
//
// Written at once (the default), every add reads and writes its total and its item.
//
// A gathering of many sources into a tax year that holds no totals and no items yet
// writes its items as they come, one looked for in the store only when another source
// has added an item of the same month and income code before, and its totals in
// finish(), worker by worker, each the sum of its items, which the adder alone made,
// read back in the order of their worker and code: what it keeps of a year is by month
// and income code, never by worker, so its memory does not grow with the workers. A
// year that held rows before is written at once.
//
// The items are read back in the order they were added where it can be: a pay run's
// slips come worker after worker, so the items added for them lie one after another in
// the table with their workers rising. The adder notes each such stretch of rows (a
// few a year, about one a run) and merges the stretches by worker, each read straight
// along the table, where reading the items by their worker's key would look each one up
// in the table on its own. A year of more stretches than it keeps is read by the key.
class IncomeAdder {
public:
    enum class Writing { AtOnce, TotalsAtFinish };
    IncomeAdder(mz::Store &store, QString payerTaxNumber, Writing writing = Writing::AtOnce);

    // Adds `amounts` to the total and the item of `key`, making either when missing;
    // `paid` is the date a new item takes. Throws mz::StoreError.
    void add(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts,
             const IncomeSource &source = {});
    // Writes the totals kept for the end (TotalsAtFinish; nothing otherwise). Throws
    // mz::StoreError.
    void finish();

private:
    // What the adder knows of a tax year: whether it held rows before the adder first met
    // it, and by month and income code the source of its first item and whether another
    // source added one too.
    struct Year {
        bool fresh = false;   // TotalsAtFinish, and no total and no item before
        struct Slot {
            IncomeSource first;
            bool shared = false;
        };
        QHash<qint64, Slot> sources;   // by month << 32 | code
        // Rows added one after another (ROW_IDs first to last), their workers rising.
        struct Stretch {
            qint64 first = 0, last = 0;
            qint32 lastWorker = 0;
        };
        QList<Stretch> stretches;
        bool scattered = false;   // more stretches than kept: read by the key
    };
    Year &year(qint32 taxYear);
    qint16 taxOffice(qint32 worker);
    void addToTotal(qint32 taxYear, qint32 worker, qint32 code, const IncomeAmounts &amounts);
    // Answers whether the item was added (not found and written back). `ownRows`: the
    // year's items are all the adder's own.
    bool addToItem(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts, bool mayExist,
                   bool ownRows);
    static void noteAdded(Year &y, qint64 rowId, qint32 worker);
    void totalsFromItems(qint32 taxYear);
    void totalsFromStretches(qint32 taxYear, const QList<Year::Stretch> &stretches);
    // The total of `worker` and `code` from the sums of its items, a new row.
    void addSummedTotal(qint32 taxYear, qint32 worker, qint16 office, qint32 code, const IncomeAmounts &sums);

    mz::Store &store_;
    QString payer_;
    Writing writing_;
    std::unique_ptr<mz::GroupReader<DELAVCI>> workers_;   // a worker's tax office, when first asked
    DOHODNINA total_;
    DOHODNINAPOSTAVKA item_;
    mz::RowAdder<DOHODNINAPOSTAVKA> newItems_;   // the items one after another differ in a few fields
    mz::RowAdder<DOHODNINA> newTotals_;
    QHash<qint32, Year> years_;
    QList<qint32> freshYears_;   // in the order first met
};

} // namespace annual::incometax
