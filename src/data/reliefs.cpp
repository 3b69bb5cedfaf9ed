#include "data/reliefs.h"

#include "data/currency.h"
#include "data/yearlaw.h"

#include <algorithm>
#include <array>

namespace data {

namespace {

mz::Decimal d(const char *text) { return mz::Decimal::parse(QString::fromLatin1(text)); }

// The monthly reliefs of each carried tax year: the year's amounts of the law divided by
// 12 and rounded to the cent, as the upgrades have always written them (the general
// relief is yearlaw's). Children by their order; the sixth and each further child the
// increase more than the one before.
//   2007  Zakon o dohodnini ZDoh-2, Uradni list RS, št. 117/2006 (no additional relief)
//   2008  Pravilnik o določitvi olajšav in lestvice za odmero dohodnine za leto 2008;
//         additional relief of ZDoh-2A, Uradni list RS, št. 10/2008: 2,000 up to 6,800
//         a year, 1,000 above it up to 9,000
//   2010  Pravilnik ... za leto 2010, Uradni list RS, št. 104/2009
//   2011  Pravilnik ... za leto 2011, Uradni list RS, št. 103/2010
//   2012  Pravilnik ... za leto 2012, Uradni list RS, št. 105/2011 (3,144.79 up to
//         10,622.06; 1,090.85 up to 12,288.26; first child 2,382.13; +1,729.44)
struct CarriedRow {
    int year;
    bool noAdditional;
    const char *band1, *band1To, *band2, *band2To;
    const char *child[5];
    const char *further;
};
// clang-format off
const CarriedRow kCarried[] = {
    // year  none   band 1    up to     band 2   up to      children 1 to 5                                       further
    {2007,   true,  "0",      "0",      "0",     "0",       {"172.17", "187.16", "312.17", "437.17", "562.16"},  "125.01"},
    {2008,   false, "166.67", "566.67", "83.33", "750.00",  {"181.98", "197.84", "329.96", "462.09", "594.21"},  "132.13"},
    {2010,   false, "174.58", "724.52", "87.29", "838.00",  {"190.62", "207.23", "345.63", "484.03", "622.43"},  "138.40"},
    {2011,   false, "255.18", "861.90", "88.51", "997.10",  {"193.29", "210.13", "350.47", "490.81", "631.15"},  "140.33"},
    {2012,   false, "262.07", "885.17", "90.90", "1024.02", {"198.51", "215.81", "359.93", "504.06", "648.19"},  "144.12"},
};
// clang-format on

// The figures in the window's order, with what each reads of a row.
struct Figure {
    const char *name;
    mz::Fixed<9, 2> OLAJSAVELETA::*field;
    bool additional;
};
const Figure kFigures[] = {
    {"splošna olajšava", &OLAJSAVELETA::SPLOSNA, false},
    {"dodatna splošna olajšava, 1. razred: znesek", &OLAJSAVELETA::DODATNA1, true},
    {"dodatna splošna olajšava, 1. razred: bruto plača do", &OLAJSAVELETA::DODATNA1DO, true},
    {"dodatna splošna olajšava, 2. razred: znesek", &OLAJSAVELETA::DODATNA2, true},
    {"dodatna splošna olajšava, 2. razred: bruto plača do", &OLAJSAVELETA::DODATNA2DO, true},
    {"olajšava za 1. otroka", &OLAJSAVELETA::OTROK1, false},
    {"olajšava za 2. otroka", &OLAJSAVELETA::OTROK2, false},
    {"olajšava za 3. otroka", &OLAJSAVELETA::OTROK3, false},
    {"olajšava za 4. otroka", &OLAJSAVELETA::OTROK4, false},
    {"olajšava za 5. otroka", &OLAJSAVELETA::OTROK5, false},
    {"povečanje za vsakega nadaljnjega otroka", &OLAJSAVELETA::OTROKNADALJNJI, false},
};

} // namespace

QString reliefsWindowPath() { return QStringLiteral("Šifranti › Plače › Dohodnina › Olajšave po letih"); }
QString scaleWindowPath() { return QStringLiteral("Šifranti › Plače › Dohodnina › Davčna lestvica (Dohodnina)"); }

std::optional<OLAJSAVELETA> readTaxYearReliefs(mz::Store &store, int taxYear)
{
    OLAJSAVELETA row;
    row.clear();
    row.LETO = taxYear;
    if (!store.fetch(OLAJSAVELETA::KEY_LETO, row))
        return std::nullopt;
    return row;
}

QStringList missingReliefs(const OLAJSAVELETA &row)
{
    QStringList out;
    for (const Figure &f : kFigures)
        if ((!f.additional || row.BREZDODATNE == 0) && mz::Decimal(row.*f.field) <= mz::Decimal())
            out << QString::fromUtf8(f.name);
    return out;
}

QStringList allReliefFigures()
{
    QStringList out;
    for (const Figure &f : kFigures)
        out << QString::fromUtf8(f.name);
    return out;
}

mz::Decimal childrenRelief(const OLAJSAVELETA &row, int children)
{
    const std::array<mz::Decimal, 5> byOrder{row.OTROK1, row.OTROK2, row.OTROK3, row.OTROK4, row.OTROK5};
    mz::Decimal sum, last;
    for (int i = 0; i < children; ++i) {
        last = i < 5 ? byOrder[std::size_t(i)] : last + mz::Decimal(row.OTROKNADALJNJI);
        sum += last;
    }
    return sum;
}

mz::Decimal primedGeneralRelief(mz::Store &store, int year, int month)
{
    if (const std::optional<OLAJSAVELETA> row = readTaxYearReliefs(store, taxYearOf(year, month));
        row && mz::Decimal(row->SPLOSNA) > mz::Decimal())
        return reliefsInRunCurrency(*row, year).SPLOSNA;
    return primedGeneralRelief(year, month);
}

QString primedGeneralReliefNote(mz::Store &store, int year, int month)
{
    const int taxYear = taxYearOf(year, month);
    if (const std::optional<OLAJSAVELETA> row = readTaxYearReliefs(store, taxYear);
        row && mz::Decimal(row->SPLOSNA) > mz::Decimal())
        return {};
    if (monthlyGeneralRelief(taxYear))
        return {};
    const int proposed = std::clamp(taxYear, firstReliefYear(), lastReliefYear());
    return QStringLiteral("Splošna olajšava leta %1, po katerem se obdavči ta plača, še ni vpisana (%2): predlagana "
                          "je olajšava leta %3. Obračun vzame olajšavo leta %1, ko bo vpisana.")
        .arg(taxYear)
        .arg(reliefsWindowPath())
        .arg(proposed);
}

OLAJSAVELETA reliefsInRunCurrency(const OLAJSAVELETA &row, int runYear)
{
    OLAJSAVELETA out = row;
    if (!runStoredInTolars(runYear))
        return out;
    for (const Figure &f : kFigures)
        out.*f.field = (mz::Decimal(row.*f.field) * tolarsPerEuro()).roundPlaces(2);
    return out;
}

const QList<OLAJSAVELETA> &carriedReliefs()
{
    static const QList<OLAJSAVELETA> rows = [] {
        QList<OLAJSAVELETA> out;
        for (const CarriedRow &c : kCarried) {
            OLAJSAVELETA r;
            r.clear();
            r.LETO = c.year;
            r.SPLOSNA = *monthlyGeneralRelief(c.year);
            r.BREZDODATNE = c.noAdditional ? 1 : 0;
            r.DODATNA1 = d(c.band1);
            r.DODATNA1DO = d(c.band1To);
            r.DODATNA2 = d(c.band2);
            r.DODATNA2DO = d(c.band2To);
            r.OTROK1 = d(c.child[0]);
            r.OTROK2 = d(c.child[1]);
            r.OTROK3 = d(c.child[2]);
            r.OTROK4 = d(c.child[3]);
            r.OTROK5 = d(c.child[4]);
            r.OTROKNADALJNJI = d(c.further);
            out << r;
        }
        return out;
    }();
    return rows;
}

std::optional<OLAJSAVELETA> carriedReliefsOf(int taxYear)
{
    for (const OLAJSAVELETA &r : carriedReliefs())
        if (r.LETO == taxYear)
            return r;
    return std::nullopt;
}

void writeCarriedReliefs(mz::Store &store, int taxYear)
{
    std::optional<OLAJSAVELETA> law = carriedReliefsOf(taxYear);
    if (!law)
        return;
    if (std::optional<OLAJSAVELETA> stored = readTaxYearReliefs(store, taxYear)) {
        law->rowId = stored->rowId;
        store.put(*law);
    } else {
        store.add(*law);
    }
}

int fillCarriedReliefsWhenEmpty(mz::Store &store)
{
    if (store.count(OLAJSAVELETA::table()) > 0)
        return 0;
    int written = 0;
    for (const OLAJSAVELETA &r : carriedReliefs()) {
        OLAJSAVELETA row = r;
        store.add(row);
        ++written;
    }
    return written;
}

} // namespace data
