#include "annual/incometax/totals.h"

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
    PODJETJE company;
    company.SIFRA = 1;
    store.fetch(PODJETJE::KEY_SIFRA, company);   // a missing company leaves it blank
    return QString(company.DAVCNASTEVILKA).left(15);
}

IncomeAdder::IncomeAdder(mz::Store &store, QString payerTaxNumber) : store_(store), payer_(std::move(payerTaxNumber)) {}

qint16 IncomeAdder::taxOffice(qint32 worker)
{
    const auto found = offices_.constFind(worker);
    if (found != offices_.constEnd())
        return *found;
    DELAVCI w;
    w.ID = worker;
    store_.fetch(DELAVCI::KEY_SIFRA, w);   // a missing worker: office 0
    const qint16 office = w.ID_DAVCNAIZPOSTAVA;
    offices_.insert(worker, office);
    return office;
}

void IncomeAdder::add(const IncomeItemKey &key, const QDate &paid, const IncomeAmounts &amounts)
{
    total_.clear();
    total_.LETO = key.taxYear;
    total_.ID_DELAVEC = key.worker;
    total_.ID_PREJEMEK = key.code;
    if (store_.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, total_)) {
        amounts.addTo(total_);
        store_.put(total_);
    } else {
        total_.clear();
        total_.LETO = key.taxYear;
        total_.ID_DELAVEC = key.worker;
        total_.ID_PREJEMEK = key.code;
        total_.DAVCNASTEVILKA = payer_;
        total_.ID_DAVCNAIZPOSTAVA = taxOffice(key.worker);
        amounts.addTo(total_);
        store_.add(total_);
    }

    item_.clear();
    item_.LETO = key.taxYear;
    item_.MESEC = key.month;
    item_.ID_DELAVEC = key.worker;
    item_.ID_PREJEMEK = key.code;
    if (store_.fetch(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, item_)) {
        amounts.addTo(item_);   // the item keeps the date of its first source
        store_.put(item_);
    } else {
        item_.clear();
        item_.LETO = key.taxYear;
        item_.MESEC = key.month;
        item_.ID_DELAVEC = key.worker;
        item_.ID_PREJEMEK = key.code;
        item_.DATUM = paid;
        amounts.addTo(item_);
        store_.add(item_);
    }
}

} // namespace annual::incometax
