/*
 * Gathers the table definitions into one list for opening the database, and resolves alias
 * prefixes to the table they stand for. Both lists reach a definition through the table() function
 * of its type, so a table's columns and keys stay in the headers and are not repeated here. The
 * two lists serve different needs: an alias adds a second record buffer over rows already stored,
 * so it has an entry in aliases() and none of its own in allTables().
 */
#include "data/tables.h"

namespace data {

// Builds a new list on each call, so a caller may keep or change its copy without affecting
// others. Declaring a table in a header does not add it here: without an entry it is left out when
// the database is brought up to the definitions.
QList<const mz::TableDef *> allTables()
{
    // table() returns a reference and its address is stored, so the list holds pointers to the
    // definitions themselves, not copies. The caller must not delete them.
    return QList<const mz::TableDef *>{
        &PODJETJE::table(),
        &PODJETJA::table(),
        &DAVCNALESTVICA::table(),
        &OLAJSAVELETA::table(),
        &PLACA::table(),
        &OBRACUN::table(),
        &OBRACUNSTANJE::table(),
        &OBRACUNSHRANJENO::table(),
        &KODEPLAC::table(),
        &MALICA::table(),
        &DNEVNICA::table(),
        &KILOMETRINE::table(),
        &RELACIJE::table(),
        &RELACIJESTROSKI::table(),
        &MINULODELO::table(),
        &STALNOST::table(),
        &LISTA::table(),
        &POSTAVKELISTA::table(),
        &PRISPEVKI::table(),
        &POSTAVKELISTAPRISPEVKI::table(),
        &POSTAVKEREK::table(),
        &SPPRISPEVKIREK::table(),
        &PLACAZBIR::table(),
        &KREDIT::table(),
        &KREDITPREMIK::table(),
        &TAGDATOTEKA::table(),
        &NALOGI::table(),
        &BANKA::table(),
        &KREDITORJI::table(),
        &SINDIKAT::table(),
        &OBCINA::table(),
        &KRAJEVNESKUPNOSTI::table(),
        &POSTA::table(),
        &VIRMANINASTAVITEV::table(),
        &VIRMANI::table(),
        &REK2::table(),
        &STEVILCENJE::table(),
        &DAVEKNAPLACE::table(),
        &PLACAREKAPITULACIJA::table(),
        &KARTONDELAVCA::table(),
        &DOHODNINA::table(),
        &DOHODNINAPOSTAVKA::table(),
        &PREJEMEK::table(),
        &DAVCNAIZPOSTAVA::table(),
        &VZDRZEVANICLANI::table(),
        &M4::table(),
        &PM4::table(),
        &DRUGIPREJEMKI::table(),
        &PLACAKNJIZENJE::table(),
        &PLACAKNJIZENJESM::table(),
        &TEMELNICA::table(),
        &TEMELNICAPOSTAVKA::table(),
        &PLACAKNJIZENJEPRIPRAVA::table(),
        &PLACAKNJIZENJEPRENOS::table(),
        &TEMP::table(),
        &STROSKOVNINOSILEC::table(),
        &STROSKOVNOMESTO::table(),
        &KONTNIPLAN::table(),
        &DELAVCI::table(),
        &DELOVNOMESTO::table(),
        &DRZAVA::table(),
        &IZOBRAZBA::table(),
        &DELOVNEPOGODBE::table(),
        &DELOVNODOVOLJENJE::table(),
        &DELOVNICAS::table(),
        &STROSKIDELA::table(),
        &ZAKLJUCEKDOPUSTA::table(),
        &PARTNER::table(),
        &NAMEN::table(),
        &IZDATKI::table(),
        &KODANAMENA::table(),
        &KATEGORIJANAMENA::table(),
        &SKUPINEKOD::table(),
        &ZADRZANOST::table(),
        &UPORABNIK::table(),
        &DOHODNINASEZNAM::table(),
        &ZAVEZANCIPLACA::table(),
    };
}

// Returns the same list on each call, by reference, which lets findAlias() hand out pointers to
// its entries.
const QList<Alias> &aliases()
{
    // Built once, on the first call, and constant from then on, so entries never move. The last
    // value is the function itself, without parentheses: the definition is fetched when a user of
    // the alias calls it, not while this list is built.
    static const QList<Alias> list{
        {"ALIASPLACAREKAPITULACIJA", "APLAR", &PLACAREKAPITULACIJA::table},
    };
    return list;
}

// Searches by the short prefix, not by the long name: "APLAR" and "aplar" both find the entry,
// while "ALIASPLACAREKAPITULACIJA" or an empty prefix gives null. The caller must test for null
// and does not own the result.
const Alias *findAlias(const QString &prefix)
{
    // The loop variable has to stay a reference: its address is returned, and the address of a
    // copy would dangle once the loop ends.
    for (const Alias &a : aliases())
        if (prefix.compare(QLatin1String(a.prefix), Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

} // namespace data
