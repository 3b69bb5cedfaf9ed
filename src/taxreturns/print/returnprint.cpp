#include "taxreturns/print/returnprint.h"

#include "data/currency.h"
#include "platform/store/store.h"

namespace taxreturns::print {

mz::report::FontSpec returnFont(double size, bool bold)
{
    return mz::report::FontSpec{QStringLiteral("Liberation Sans"), size, bold, false};
}

mz::Decimal printedAmount(const mz::Decimal &stored, int year, int month)
{
    if (!data::runPrintedInEurosFromTolars(year, month))
        return stored;
    return data::tolarsToEuros(stored).roundPlaces(2);
}

PODJETJE readCompany(mz::Store &store, qint16 company)
{
    PODJETJE cfg;
    cfg.clear();
    cfg.SIFRA = company;
    if (!store.fetch(PODJETJE::KEY_SIFRA, cfg))
        cfg.clear();
    return cfg;
}

} // namespace taxreturns::print
