#include "payslips/totals.h"

#include "payroll/paycodes.h"

namespace payslips {

namespace {

using mz::Decimal;

// The name of a code-list row fetched by its key; blank when it is missing.
template <class T, class Code>
QString nameOf(mz::Context &ctx, const mz::KeyRef &key, Code T::*field, Code code)
{
    T &rec = ctx.buf<T>();
    rec.clear();
    rec.*field = code;
    if (!ctx.store().fetch(key, rec)) {
        rec.clear();
        return QString();
    }
    return rec.NAZIV;
}

} // namespace

namespace {

// A total as addToTotal keeps it; a payroll-tax total added here takes the bounds and
// rate of its bracket as they stand now, so the return and the REK-1 file report them.
void addTotal(mz::Store &store, qint32 year, qint32 month, const QString &code, qint32 recipient,
              const QString &name, const Decimal &amount, const Decimal &base, const DAVEKNAPLACE *bracket)
{
    const bool withBase = code == payroll::kPayrollTaxCode;
    PLACAZBIR plz;
    plz.LETO = year;
    plz.MESEC = quint8(month);
    plz.KODA = code;
    plz.SIFRA = recipient;
    if (store.fetch(PLACAZBIR::KEY_LETOMESECKODASIFRA, plz)) {
        plz.ZNESEK += amount;
        plz.KOLICINA += 1;
        if (withBase)
            plz.OSNOVA += base;
        store.put(plz);
        return;
    }
    plz.clear();
    plz.LETO = year;
    plz.MESEC = quint8(month);
    plz.KODA = code;
    plz.SIFRA = recipient;
    plz.NAZIV = name;
    plz.ZNESEK = amount;
    plz.KOLICINA = 1;
    if (withBase)
        plz.OSNOVA = base;
    if (bracket) {
        plz.ZACETNAPLACA = bracket->ZACETNAPLACA;
        plz.KONCNAPLACA = bracket->KONCNAPLACA;
        plz.STOPNJA = bracket->STOPNJA;
    }
    store.add(plz);
}

// The bracket the calculation chose, in the context's DAVEKNAPLACE buffer; a number
// naming no bracket (a base in none) leaves it cleared, so its total shows 0.
const DAVEKNAPLACE &chosenBracket(mz::Context &ctx, quint8 number)
{
    DAVEKNAPLACE &dpl = ctx.buf<DAVEKNAPLACE>();
    dpl.clear();
    dpl.ID = number;
    if (!ctx.store().fetch(DAVEKNAPLACE::KEY_ISKANJE, dpl))
        dpl.clear();
    return dpl;
}

} // namespace

void addToTotal(mz::Store &store, qint32 year, qint32 month, const QString &code, qint32 recipient,
                const QString &name, const Decimal &amount, const Decimal &base)
{
    addTotal(store, year, month, code, recipient, name, amount, base, nullptr);
}

void addSlipTotals(mz::Context &ctx, qint32 year, qint32 month, const OBRACUN &obr, const DELAVCI &del)
{
    mz::Store &store = ctx.store();
    addTotal(store, year, month, payroll::kPayrollTaxCode, obr.SIFRADAVKANAPLACE,
             QStringLiteral("Davek na izplačane plače"), obr.K197, obr.OSNOVADAVEKNAPLACE,
             &chosenBracket(ctx, obr.SIFRADAVKANAPLACE));

    if (!obr.NAKAZILO.isZero())
        addToTotal(store, year, month, QStringLiteral("900"), del.SIFRABANKE,
                   nameOf<BANKA, qint32>(ctx, BANKA::KSIFRA, &BANKA::SIFRA, del.SIFRABANKE), obr.NAKAZILO);

    for (const payroll::PayCode &c : payroll::payCodes())
        if (!c.totalName.isEmpty() && !(obr.*c.amount).isZero())
            addToTotal(store, year, month, c.code, 0, c.totalName, obr.*c.amount);
}

void addItemTotal(mz::Context &ctx, qint32 year, qint32 month, const POSTAVKELISTA &pli, const DELAVCI &del)
{
    mz::Store &store = ctx.store();
    if (pli.KODA == payroll::kUnionDuesCode)
        addToTotal(store, year, month, pli.KODA, del.SIFRASINDIKATA,
                   nameOf<SINDIKAT, qint16>(ctx, SINDIKAT::KEY_SIFRA, &SINDIKAT::SIFRA, qint16(del.SIFRASINDIKATA)),
                   pli.NETO);
    else if (pli.KODA == payroll::kMunicipalLevyCode)
        addToTotal(store, year, month, pli.KODA, del.SIFRAOBCINA,
                   nameOf<OBCINA, qint16>(ctx, OBCINA::KEY_SIFRA, &OBCINA::SIFRA, del.SIFRAOBCINA), pli.NETO);
    else if (pli.KODA == payroll::kLocalCommunityLevyCode)
        addToTotal(store, year, month, pli.KODA, del.SIFRAKRAJEVNESKUPNOSTI,
                   nameOf<KRAJEVNESKUPNOSTI, qint32>(ctx, KRAJEVNESKUPNOSTI::KEY_SIFRA, &KRAJEVNESKUPNOSTI::ID,
                                                     del.SIFRAKRAJEVNESKUPNOSTI),
                   pli.NETO);
}

} // namespace payslips
