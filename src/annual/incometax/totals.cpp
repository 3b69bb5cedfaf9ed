#include "annual/incometax/totals.h"

#include "data/company.h"
#include "platform/store/rows.h"
#include "platform/store/store.h"

#include <algorithm>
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

IncomeAdder::IncomeAdder(mz::Store &store, QString payerTaxNumber, Writing writing, qsizetype mostSums)
    : store_(store), payer_(std::move(payerTaxNumber)), writing_(writing), mostSums_(mostSums)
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
        amounts.addTo(total_);
        store_.put(total_);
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
                            Sums *sums)
{
    // The item's amounts as stored (rounded as its fields round) go to the sums, so that
    // a total is the sum of its items to the cent.
    auto count = [&sums](const DOHODNINAPOSTAVKA &item, qint64 sign) {
        if (!sums)
            return;
        const mz::Decimal *amounts[] = {&item.BRUTO,         &item.STROSKI,   &item.AKONTACIJA,
                                        &item.AKONTACIJATUJINA, &item.PRISPEVKI, &item.SAMOPRISPEVKI,
                                        &item.SINDIKATCLANARINA};
        for (size_t i = 0; i < sums->size(); ++i)
            if (!amounts[i]->isZero())
                (*sums)[i] += sign * amounts[i]->toUnits(kPlaces);
    };
    auto keyOf = [&key](DOHODNINAPOSTAVKA &item) {
        item.clear();
        item.LETO = key.taxYear;
        item.MESEC = key.month;
        item.ID_DELAVEC = key.worker;
        item.ID_PREJEMEK = key.code;
    };
    keyOf(item_);
    if (mayExist && store_.fetch(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, item_)) {
        count(item_, -1);
        amounts.addTo(item_);   // the item keeps the date of its first source
        count(item_, 1);
        store_.put(item_);
        return;
    }
    keyOf(item_);
    item_.DATUM = paid;
    amounts.addTo(item_);
    count(item_, 1);
    store_.add(item_);
}

void IncomeAdder::add(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts,
                      const IncomeSource &source)
{
    Year &y = year(key.taxYear);
    if (!y.fresh) {
        addToTotal(key.taxYear, key.worker, key.code, amounts);
        addToItem(key, paid, amounts, true);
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
    Sums *sums = nullptr;
    if (y.summing) {
        const qint64 totalKey = (qint64(key.worker) << 32) | quint32(key.code);
        auto found = y.sums.find(totalKey);
        if (found == y.sums.end() && y.sums.size() >= mostSums_) {
            y.summing = false;
            y.sums = {};
        } else {
            if (found == y.sums.end())
                found = y.sums.insert(totalKey, Sums{});
            sums = &*found;
        }
    }
    addToItem(key, paid, amounts, slot->shared, sums);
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
    store_.add(total_);
}

void IncomeAdder::totalsFromSums(qint32 taxYear, Year &y)
{
    // By worker and code, as the store orders them, and the workers read beside them in
    // the same order.
    std::vector<std::pair<qint32, qint32>> keys;
    keys.reserve(size_t(y.sums.size()));
    for (auto s = y.sums.cbegin(); s != y.sums.cend(); ++s)
        keys.emplace_back(qint32(s.key() >> 32), qint32(quint32(s.key())));
    std::sort(keys.begin(), keys.end());
    mz::GroupReader<DELAVCI> workers(store_, DELAVCI::KEY_SIFRA, 1, {}, {QStringLiteral("ID_DAVCNAIZPOSTAVA")});
    bool anyWorker = false;
    qint32 worker = 0;
    qint16 office = 0;
    for (const auto &[id, code] : keys) {
        if (!anyWorker || id != worker) {
            DELAVCI key;
            key.ID = id;
            const std::span<const DELAVCI> rows = workers.readNext(key);
            office = rows.empty() ? 0 : rows.front().ID_DAVCNAIZPOSTAVA;   // a missing worker: office 0
            worker = id;
            anyWorker = true;
        }
        const Sums &s = *std::as_const(y.sums).find((qint64(id) << 32) | quint32(code));
        auto amount = [&s](int i) { return mz::Decimal::fromUnits(s[size_t(i)], kPlaces); };
        addSummedTotal(taxYear, worker, office, code,
                       IncomeAmounts{amount(0), amount(1), amount(2), amount(3), amount(4), amount(5), amount(6)});
    }
}

void IncomeAdder::totalsFromItems(qint32 taxYear)
{
    // The sums of the year's items by worker and code, summed by SQLite in its key's
    // order (the amounts are whole cents), and the workers read beside them in the same
    // order.
    mz::Rows sums(store_,
                  QStringLiteral("SELECT \"ID_DELAVEC\", \"ID_PREJEMEK\", SUM(\"BRUTO\"), SUM(\"STROSKI\"), "
                                 "SUM(\"AKONTACIJA\"), SUM(\"AKONTACIJATUJINA\"), SUM(\"PRISPEVKI\"), "
                                 "SUM(\"SAMOPRISPEVKI\"), SUM(\"SINDIKATCLANARINA\") FROM \"DOHODNINAPOSTAVKA\" "
                                 "WHERE \"LETO\" = ? GROUP BY \"ID_DELAVEC\", \"ID_PREJEMEK\" "
                                 "ORDER BY \"ID_DELAVEC\", \"ID_PREJEMEK\""),
                  {taxYear});
    mz::GroupReader<DELAVCI> workers(store_, DELAVCI::KEY_SIFRA, 1, {}, {QStringLiteral("ID_DAVCNAIZPOSTAVA")});
    bool anyWorker = false;
    qint32 worker = 0;
    qint16 office = 0;
    while (sums.next()) {
        if (!anyWorker || qint32(sums.integer(0)) != worker) {
            DELAVCI key;
            key.ID = qint32(sums.integer(0));
            const std::span<const DELAVCI> rows = workers.readNext(key);
            office = rows.empty() ? 0 : rows.front().ID_DAVCNAIZPOSTAVA;   // a missing worker: office 0
            worker = key.ID;
            anyWorker = true;
        }
        addSummedTotal(taxYear, worker, office, qint32(sums.integer(1)),
                       IncomeAmounts{sums.amount(2, kPlaces), sums.amount(3, kPlaces), sums.amount(4, kPlaces),
                                     sums.amount(5, kPlaces), sums.amount(6, kPlaces), sums.amount(7, kPlaces),
                                     sums.amount(8, kPlaces)});
    }
}

void IncomeAdder::finish()
{
    for (const qint32 taxYear : std::as_const(freshYears_)) {
        Year &y = years_[taxYear];
        if (y.summing)
            totalsFromSums(taxYear, y);
        else
            totalsFromItems(taxYear);
    }
    freshYears_.clear();
    years_.clear();
}

} // namespace annual::incometax
