#include "annual/incometax/totals.h"

#include "data/company.h"
#include "platform/store/keepstored.h"
#include "platform/store/rows.h"
#include "platform/store/store.h"

#include <array>
#include <utility>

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

void IncomeAdder::addToItem(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts, bool mayExist,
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
        return;
    }
    keyOf(item_);
    item_.DATUM = paid;
    amounts.addTo(item_);
    newItems_.add(item_);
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
    addToItem(key, paid, amounts, slot->shared, true);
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

void IncomeAdder::finish()
{
    for (const qint32 taxYear : std::as_const(freshYears_))
        totalsFromItems(taxYear);
    freshYears_.clear();
    years_.clear();
}

} // namespace annual::incometax
