#include "annual/incometax/totals.h"

#include "data/company.h"
#include "platform/store/store.h"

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
    : store_(store), payer_(std::move(payerTaxNumber)), writing_(writing)
{
}

qint16 IncomeAdder::taxOffice(qint32 worker)
{
    const auto found = offices_.constFind(worker);
    if (found != offices_.constEnd())
        return *found;
    if (!workers_)
        workers_ = std::make_unique<mz::GroupReader<DELAVCI>>(store_, DELAVCI::KEY_SIFRA, 1, mz::Where(),
                                                              QStringList{QStringLiteral("ID_DAVCNAIZPOSTAVA")});
    DELAVCI key;
    key.ID = worker;
    const std::span<const DELAVCI> rows = workers_->read(key);
    const qint16 office = rows.empty() ? 0 : rows.front().ID_DAVCNAIZPOSTAVA;   // a missing worker: office 0
    offices_.insert(worker, office);
    return office;
}

const IncomeAdder::YearRows &IncomeAdder::yearRows(qint32 taxYear)
{
    auto found = years_.constFind(taxYear);
    if (found == years_.constEnd()) {
        const mz::Where ofYear = mz::Where().eq("LETO", taxYear);
        found = years_.insert(taxYear, YearRows{store_.count(DOHODNINA::table(), ofYear) > 0,
                                                store_.count(DOHODNINAPOSTAVKA::table(), ofYear) > 0});
    }
    return *found;
}

void IncomeAdder::addToTotal(qint32 taxYear, qint32 worker, qint32 code, const IncomeAmounts &amounts, bool mayExist)
{
    total_.clear();
    total_.LETO = taxYear;
    total_.ID_DELAVEC = worker;
    total_.ID_PREJEMEK = code;
    if (mayExist && store_.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, total_)) {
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

void IncomeAdder::addToItem(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts)
{
    auto keyOf = [&key](DOHODNINAPOSTAVKA &item) {
        item.clear();
        item.LETO = key.taxYear;
        item.MESEC = key.month;
        item.ID_DELAVEC = key.worker;
        item.ID_PREJEMEK = key.code;
    };
    keyOf(item_);
    const Key kept{(qint64(key.taxYear) << 32) | quint32(key.worker), (qint64(key.month) << 32) | quint32(key.code)};
    bool found;
    if (writing_ == Writing::AtOnce)
        found = store_.fetch(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, item_);
    else if (const auto row = itemRows_.constFind(kept); row != itemRows_.constEnd())
        found = store_.fetchRow(item_, *row);
    else
        found = yearRows(key.taxYear).items && store_.fetch(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, item_);
    if (found) {
        amounts.addTo(item_);   // the item keeps the date of its first source
        store_.put(item_);
    } else {
        keyOf(item_);
        item_.DATUM = paid;
        amounts.addTo(item_);
        store_.add(item_);
    }
    if (writing_ == Writing::TotalsAtFinish)
        itemRows_.insert(kept, item_.rowId);
}

void IncomeAdder::add(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts)
{
    if (writing_ == Writing::AtOnce) {
        addToTotal(key.taxYear, key.worker, key.code, amounts, true);
    } else {
        yearRows(key.taxYear);   // before anything of the year is written
        const Key totalKey{(qint64(key.taxYear) << 32) | quint32(key.worker), key.code};
        auto found = totalIndex_.constFind(totalKey);
        if (found == totalIndex_.constEnd()) {
            found = totalIndex_.insert(totalKey, qsizetype(totals_.size()));
            totals_.push_back(TotalSum{key.taxYear, key.worker, key.code, {}});
        }
        totals_[size_t(*found)].amounts += amounts;
    }
    addToItem(key, paid, amounts);
}

void IncomeAdder::finish()
{
    for (const TotalSum &t : totals_)
        addToTotal(t.taxYear, t.worker, t.code, t.amounts, yearRows(t.taxYear).totals);
    totals_.clear();
    totalIndex_.clear();
}

} // namespace annual::incometax
