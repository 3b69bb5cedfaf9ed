#include "ledger/costs/allowances.h"

#include "data/tables.h"

#include <array>
#include <optional>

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

// Only the slip's items of codes "070" to "075" are read, picked out of the key's index.
AllowanceReader::AllowanceReader(mz::Store &store)
    : items_(store, POSTAVKELISTA::KEY_LETOMESECDELAVECKODA, 3,
             mz::Where().ge(QStringLiteral("KODA"), QStringLiteral("070")).le(QStringLiteral("KODA"), QStringLiteral("075")))
{
}

Allowances AllowanceReader::of(qint32 year, int month, qint32 worker)
{
    key_.LETO = year;
    key_.MESEC = quint8(month);
    key_.ID = worker;
    // The slip's items in key order, so the first of a code is the one its key finds
    // (the range may hold other codes between, which count nothing).
    std::array<std::optional<mz::Decimal>, 6> net;   // "070" to "075"
    for (const POSTAVKELISTA &item : items_.read(key_)) {
        const QString &code = item.KODA;
        if (code.size() != 3 || !code.startsWith(QLatin1String("07")) || code[2] < u'0' || code[2] > u'5')
            continue;
        std::optional<mz::Decimal> &first = net[size_t(code[2].unicode() - u'0')];
        if (!first)
            first = item.NETO;
    }
    auto of = [&](int code) { return net[size_t(code)].value_or(mz::Decimal()); };
    return {of(1), of(0), of(5), of(2) + of(3) + of(4)};
}

} // namespace ledger::costs
