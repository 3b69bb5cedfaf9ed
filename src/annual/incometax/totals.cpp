#include "annual/incometax/totals.h"

#include "data/company.h"
#include "platform/store/keepstored.h"
#include "platform/store/rows.h"
#include "platform/store/store.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace annual::incometax {

IncomeAmounts &IncomeAmounts::operator+=(const IncomeAmounts &o)
{
    BRUTO += o.BRUTO;
    STROSKI += o.STROSKI;
    AKONTACIJA += o.AKONTACIJA;
    AKONTACIJATUJINA += o.AKONTACIJATUJINA;
    PRISPEVKI += o.PRISPEVKI;
    SAMOPRISPEVKI += o.SAMOPRISPEVKI;
    SINDIKATCLANARINA += o.SINDIKATCLANARINA;
    return *this;
}

namespace {

template <class Row> IncomeAmounts amountsOf(const Row &r)
{
    return IncomeAmounts{r.BRUTO, r.STROSKI, r.AKONTACIJA, r.AKONTACIJATUJINA, r.PRISPEVKI, r.SAMOPRISPEVKI,
                         r.SINDIKATCLANARINA};
}

template <class Row> void addAmounts(const IncomeAmounts &a, Row &r)
{
    r.BRUTO = r.BRUTO + a.BRUTO;
    r.STROSKI = r.STROSKI + a.STROSKI;
    r.AKONTACIJA = r.AKONTACIJA + a.AKONTACIJA;
    r.AKONTACIJATUJINA = r.AKONTACIJATUJINA + a.AKONTACIJATUJINA;
    r.PRISPEVKI = r.PRISPEVKI + a.PRISPEVKI;
    r.SAMOPRISPEVKI = r.SAMOPRISPEVKI + a.SAMOPRISPEVKI;
    r.SINDIKATCLANARINA = r.SINDIKATCLANARINA + a.SINDIKATCLANARINA;
}

// The places of every amount of an item and of a total.
constexpr int kPlaces = mz::FieldTraits<decltype(DOHODNINAPOSTAVKA::BRUTO)>::places;
static_assert(kPlaces == 2 && mz::FieldTraits<decltype(DOHODNINA::BRUTO)>::places == kPlaces);

} // namespace

IncomeAmounts IncomeAmounts::of(const DOHODNINA &total) { return amountsOf(total); }
IncomeAmounts IncomeAmounts::of(const DOHODNINAPOSTAVKA &item) { return amountsOf(item); }
void IncomeAmounts::addTo(DOHODNINA &total) const { addAmounts(*this, total); }
void IncomeAmounts::addTo(DOHODNINAPOSTAVKA &item) const { addAmounts(*this, item); }

QString payerTaxNumber(mz::Store &store)
{
    // a missing company leaves it blank
    return QString(data::readCompany(store, 1).DAVCNASTEVILKA).left(15);
}

IncomeAdder::IncomeAdder(mz::Store &store, QString payerTaxNumber, Writing writing)
    : store_(store), payer_(std::move(payerTaxNumber)), writing_(writing), newItems_(store), newTotals_(store)
{
}

qint16 IncomeAdder::taxOffice(qint32 worker)
{
    if (!workers_)
        workers_ = std::make_unique<mz::GroupReader<DELAVCI>>(store_, DELAVCI::KEY_SIFRA, 1, mz::Where(),
                                                              QStringList{QStringLiteral("ID_DAVCNAIZPOSTAVA")});
    DELAVCI key;
    key.ID = worker;
    const std::span<const DELAVCI> rows = workers_->read(key);
    return rows.empty() ? 0 : rows.front().ID_DAVCNAIZPOSTAVA;   // a missing worker: office 0
}

IncomeAdder::Year &IncomeAdder::year(qint32 taxYear)
{
    auto found = years_.find(taxYear);
    if (found == years_.end()) {
        Year y;
        if (writing_ == Writing::TotalsAtFinish) {
            const mz::Where ofYear = mz::Where().eq("LETO", taxYear);
            y.fresh = store_.count(DOHODNINA::table(), ofYear) == 0
                      && store_.count(DOHODNINAPOSTAVKA::table(), ofYear) == 0;
            if (y.fresh)
                freshYears_.append(taxYear);
        }
        found = years_.insert(taxYear, y);
    }
    return *found;
}

void IncomeAdder::addToTotal(qint32 taxYear, qint32 worker, qint32 code, const IncomeAmounts &amounts)
{
    total_.clear();
    total_.LETO = taxYear;
    total_.ID_DELAVEC = worker;
    total_.ID_PREJEMEK = code;
    if (store_.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, total_)) {
        // Only the amounts change: whatever else the total holds stays as stored, a value
        // its field cannot read included.
        const QVariantList read = total_.sqlValues();
        amounts.addTo(total_);
        mz::putKeepingStored(store_, total_, read);
        return;
    }
    total_.clear();
    total_.LETO = taxYear;
    total_.ID_DELAVEC = worker;
    total_.ID_PREJEMEK = code;
    total_.DAVCNASTEVILKA = payer_;
    total_.ID_DAVCNAIZPOSTAVA = taxOffice(worker);
    amounts.addTo(total_);
    store_.add(total_);
}

bool IncomeAdder::addToItem(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts, bool mayExist,
                            bool ownRows)
{
    auto keyOf = [&key](DOHODNINAPOSTAVKA &item) {
        item.clear();
        item.LETO = key.taxYear;
        item.MESEC = key.month;
        item.ID_DELAVEC = key.worker;
        item.ID_PREJEMEK = key.code;
    };
    keyOf(item_);
    if (mayExist && store_.fetch(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, item_)) {
        // The item keeps the date of its first source, and whatever else it holds as
        // stored: only the amounts change. An item the adder made itself holds nothing
        // its fields cannot read.
        const QVariantList read = ownRows ? QVariantList() : item_.sqlValues();
        amounts.addTo(item_);
        if (ownRows)
            store_.put(item_);
        else
            mz::putKeepingStored(store_, item_, read);
        return false;
    }
    keyOf(item_);
    item_.DATUM = paid;
    amounts.addTo(item_);
    newItems_.add(item_);
    return true;
}

namespace {

// The most stretches of added items a year keeps (IncomeAdder): a year's runs, with
// room to spare for a few records of other income; each is read by a statement of
// its own at the end.
constexpr qsizetype kMostStretches = 48;

} // namespace

void IncomeAdder::noteAdded(Year &y, qint64 rowId, qint32 worker)
{
    if (y.scattered)
        return;
    if (!y.stretches.isEmpty()) {
        Year::Stretch &s = y.stretches.back();
        if (rowId == s.last + 1 && worker >= s.lastWorker) {
            s.last = rowId;
            s.lastWorker = worker;
            return;
        }
    }
    if (y.stretches.size() == kMostStretches) {
        y.scattered = true;
        y.stretches.clear();
        y.stretches.squeeze();
        return;
    }
    y.stretches.append(Year::Stretch{rowId, rowId, worker});
}

void IncomeAdder::add(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts,
                      const IncomeSource &source)
{
    Year &y = year(key.taxYear);
    if (!y.fresh) {
        addToTotal(key.taxYear, key.worker, key.code, amounts);
        addToItem(key, paid, amounts, true, false);
        return;
    }
    // An item of this month and code from another source may be this one's: a worker's
    // slips of two runs of one month number, two records of one kind and month.
    const qint64 slotKey = (qint64(key.month) << 32) | quint32(key.code);
    auto slot = y.sources.find(slotKey);
    if (slot == y.sources.end())
        slot = y.sources.insert(slotKey, Year::Slot{source, false});
    else if (!(slot->first == source))
        slot->shared = true;
    if (addToItem(key, paid, amounts, slot->shared, true))
        noteAdded(y, item_.rowId, key.worker);
}

void IncomeAdder::addSummedTotal(qint32 taxYear, qint32 worker, qint16 office, qint32 code, const IncomeAmounts &sums)
{
    total_.clear();
    total_.LETO = taxYear;
    total_.ID_DELAVEC = worker;
    total_.ID_PREJEMEK = code;
    total_.DAVCNASTEVILKA = payer_;
    total_.ID_DAVCNAIZPOSTAVA = office;
    sums.addTo(total_);
    newTotals_.add(total_);
}

void IncomeAdder::totalsFromItems(qint32 taxYear)
{
    // The year's items in the order of their worker and code (the amounts whole cents),
    // each total summed as its items come and written once they end, and the workers read
    // beside them in the same order: nothing of a worker stays past his last item.
    mz::Rows items(
        store_,
        QStringLiteral("SELECT \"ID_DELAVEC\", \"ID_PREJEMEK\", \"BRUTO\", \"STROSKI\", \"AKONTACIJA\", "
                       "\"AKONTACIJATUJINA\", \"PRISPEVKI\", \"SAMOPRISPEVKI\", \"SINDIKATCLANARINA\" "
                       "FROM \"DOHODNINAPOSTAVKA\" WHERE \"LETO\" = ? ORDER BY \"ID_DELAVEC\", \"ID_PREJEMEK\""),
        {taxYear});
    mz::GroupReader<DELAVCI> workers(store_, DELAVCI::KEY_SIFRA, 1, {}, {QStringLiteral("ID_DAVCNAIZPOSTAVA")});
    bool any = false;
    qint32 worker = 0, code = 0;
    qint16 office = 0;
    std::array<qint64, 7> sums{};
    const auto writeTotal = [&] {
        auto amount = [&sums](int i) { return mz::Decimal::fromUnits(sums[size_t(i)], kPlaces); };
        addSummedTotal(taxYear, worker, office, code,
                       IncomeAmounts{amount(0), amount(1), amount(2), amount(3), amount(4), amount(5), amount(6)});
    };
    while (items.next()) {
        const qint32 itemWorker = qint32(items.integer(0)), itemCode = qint32(items.integer(1));
        if (!any || itemWorker != worker || itemCode != code) {
            if (any)
                writeTotal();
            if (!any || itemWorker != worker) {
                DELAVCI key;
                key.ID = itemWorker;
                const std::span<const DELAVCI> rows = workers.readNext(key);
                office = rows.empty() ? 0 : rows.front().ID_DAVCNAIZPOSTAVA;   // a missing worker: office 0
            }
            worker = itemWorker;
            code = itemCode;
            sums = {};
            any = true;
        }
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i] += items.integer(int(i) + 2);
    }
    if (any)
        writeTotal();
}

void IncomeAdder::totalsFromStretches(qint32 taxYear, const QList<Year::Stretch> &stretches)
{
    // Each stretch read along the table from its first row to its last, all of them
    // side by side: the worker next is the lowest a stretch is at, whose items are
    // taken from every stretch that is at him and summed by code (a worker's few codes),
    // his totals then written in the order of their code. Nothing of a worker stays past
    // his totals.
    const QString sql = QStringLiteral(
        "SELECT \"ID_DELAVEC\", \"ID_PREJEMEK\", \"BRUTO\", \"STROSKI\", \"AKONTACIJA\", \"AKONTACIJATUJINA\", "
        "\"PRISPEVKI\", \"SAMOPRISPEVKI\", \"SINDIKATCLANARINA\" FROM \"DOHODNINAPOSTAVKA\" "
        "WHERE \"ROW_ID\" BETWEEN ? AND ?");
    std::vector<std::unique_ptr<mz::Rows>> runs;
    std::vector<char> ahead;   // whether a stretch is at a row
    runs.reserve(size_t(stretches.size()));
    ahead.reserve(size_t(stretches.size()));
    for (const Year::Stretch &s : stretches) {
        runs.push_back(std::make_unique<mz::Rows>(store_, sql, QVariantList{s.first, s.last}));
        ahead.push_back(runs.back()->next());
    }
    mz::GroupReader<DELAVCI> workers(store_, DELAVCI::KEY_SIFRA, 1, {}, {QStringLiteral("ID_DAVCNAIZPOSTAVA")});
    struct CodeSums {
        qint32 code;
        std::array<qint64, 7> sums;
    };
    QVarLengthArray<CodeSums, 4> codes;
    for (;;) {
        bool any = false;
        qint32 worker = 0;
        for (size_t i = 0; i < runs.size(); ++i)
            if (ahead[i]) {
                const qint32 w = qint32(runs[i]->integer(0));
                if (!any || w < worker)
                    worker = w;
                any = true;
            }
        if (!any)
            break;
        codes.clear();
        for (size_t i = 0; i < runs.size(); ++i) {
            mz::Rows &r = *runs[i];
            while (ahead[i] && qint32(r.integer(0)) == worker) {
                const qint32 code = qint32(r.integer(1));
                auto at =
                    std::find_if(codes.begin(), codes.end(), [code](const CodeSums &c) { return c.code == code; });
                if (at == codes.end()) {
                    codes.append(CodeSums{code, {}});
                    at = codes.end() - 1;
                }
                for (size_t a = 0; a < at->sums.size(); ++a)
                    at->sums[a] += r.integer(int(a) + 2);
                ahead[i] = r.next();
            }
        }
        std::sort(codes.begin(), codes.end(), [](const CodeSums &a, const CodeSums &b) { return a.code < b.code; });
        DELAVCI key;
        key.ID = worker;
        const std::span<const DELAVCI> rows = workers.readNext(key);
        const qint16 office = rows.empty() ? 0 : rows.front().ID_DAVCNAIZPOSTAVA;   // a missing worker: office 0
        for (const CodeSums &c : codes) {
            auto amount = [&c](int i) { return mz::Decimal::fromUnits(c.sums[size_t(i)], kPlaces); };
            addSummedTotal(taxYear, worker, office, c.code,
                           IncomeAmounts{amount(0), amount(1), amount(2), amount(3), amount(4), amount(5), amount(6)});
        }
    }
}

void IncomeAdder::finish()
{
    for (const qint32 taxYear : std::as_const(freshYears_)) {
        const Year &y = years_[taxYear];
        if (y.scattered)
            totalsFromItems(taxYear);
        else
            totalsFromStretches(taxYear, y.stretches);
    }
    freshYears_.clear();
    years_.clear();
}

} // namespace annual::incometax
