#include "ledger/costs/allowances.h"

#include "data/tables.h"

namespace ledger::costs {

namespace {

// The net amount of the slip's first item of `code`; 0 when it has none.
mz::Decimal itemNet(mz::Store &store, qint32 year, int month, qint32 worker, const char *code)
{
    POSTAVKELISTA pli;
    pli.LETO = year;
    pli.MESEC = quint8(month);
    pli.ID = worker;
    pli.KODA = QString::fromLatin1(code);
    if (!store.fetch(POSTAVKELISTA::KEY_LETOMESECDELAVECKODA, pli))
        return {};
    return pli.NETO;
}

} // namespace

mz::Decimal S_MALICA_NETO(mz::Store &store, qint32 year, int month, qint32 worker)
{
    return itemNet(store, year, month, worker, "071");
}

mz::Decimal S_PREVOZ_NETO(mz::Store &store, qint32 year, int month, qint32 worker)
{
    return itemNet(store, year, month, worker, "070");
}

mz::Decimal S_KILOMETRINA_NETO(mz::Store &store, qint32 year, int month, qint32 worker)
{
    return itemNet(store, year, month, worker, "075");
}

mz::Decimal S_DNEVNICE_NETO(mz::Store &store, qint32 year, int month, qint32 worker)
{
    mz::Decimal sum;
    for (const char *code : {"072", "073", "074"})
        sum += itemNet(store, year, month, worker, code);
    return sum;
}

Allowances allowancesOf(mz::Store &store, qint32 year, int month, qint32 worker)
{
    return {S_MALICA_NETO(store, year, month, worker), S_PREVOZ_NETO(store, year, month, worker),
            S_KILOMETRINA_NETO(store, year, month, worker), S_DNEVNICE_NETO(store, year, month, worker)};
}

} // namespace ledger::costs
