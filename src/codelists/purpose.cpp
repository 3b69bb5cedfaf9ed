/*
 * Tells whether a payment's purpose code or category is a known one, and fills the two lists
 * behind them while they are empty. Two templates, `check` and `fill`, carry the logic for both
 * tables, which must therefore offer the same KODA, NAZIV, KEY_KODA and table(). The starting rows
 * serve twice: as the content `fill` writes, and as a substitute while a table has no rows.
 * PurposeCodeList makes the purpose code test from memory, for a caller with many codes.
 */
#include "codelists/purpose.h"

#include "data/tables.h"
#include "platform/store/store.h"

namespace codelists {

namespace {

using Rows = QList<std::pair<QString, QString>>;

// Compares with plain A to Z, so a letter such as Č fails. Small letters fail too, which is why
// callers turn the text to capitals first.
bool fourCapitals(const QString &s)
{
    if (s.size() != 4)
        return false;
    for (QChar c : s)
        if (c.unicode() < 'A' || c.unicode() > 'Z')
            return false;
    return true;
}

// A refusal hands back the text exactly as given, a success the trimmed capitals: " sala " comes
// back as "SALA".
template <class T>
PurposeCheck check(mz::Store &store, const QString &given, const Rows &starting, const QString &what)
{
    const QString code = given.trimmed().toUpper();
    if (code.isEmpty())
        return PurposeCheck{false, given, QStringLiteral("%1 ni vpisana.").arg(what)};
    if (!fourCapitals(code))
        return PurposeCheck{false, given,
                            QStringLiteral("%1 \"%2\" ni pravilna: koda ima štiri črke (na primer SALA).")
                                .arg(what, given.trimmed())};
    // A code the list holds is known; the starting codes stand in for a list not yet
    // filled. The list is counted only when it lacks the code, so that a run checking
    // its codes against a filled list reads each code's row alone.
    T row;
    row.KODA = code;
    bool known = store.fetch(T::KEY_KODA, row);
    // One row in the table is enough to set the starting codes aside: a list holding only SALA
    // refuses BONU, while an empty list accepts it.
    if (!known && store.count(T::table()) == 0)
        for (const auto &r : starting)
            known = known || r.first == code;
    if (!known)
        return PurposeCheck{false, given,
                            QStringLiteral("%1 %2 ni v šifrantu kod ISO 20022.").arg(what, code)};
    return PurposeCheck{true, code, {}};
}

template <class T>
int fill(mz::Store &store, const Rows &rows)
{
    // Any row at all stops the filling, so a list the user has edited is left alone and a second
    // call adds nothing and returns 0.
    if (store.count(T::table()) != 0)
        return 0;
    // The commit comes after the last row, so that the list is stored as a whole; a part of it
    // would block the next filling through the count above.
    mz::Transaction tx(store);
    for (const auto &r : rows) {
        T row;
        row.KODA = r.first;
        row.NAZIV = r.second;
        store.add(row);
    }
    tx.commit();
    return int(rows.size());
}

} // namespace

const QList<std::pair<QString, QString>> &startingPurposeCodes()
{
    // Built once, on the first call, so the returned reference stays good while the program runs.
    // Codes must stand in capitals without blanks, because `check` compares them exactly.
    static const Rows rows{
        {"ADVA", "Predplačilo"},
        {"ALLW", "Dodatek"},
        {"BENE", "Nadomestilo za brezposelnost ali invalidnost"},
        {"BONU", "Nagrada, bonus"},
        {"CHAR", "Dobrodelno plačilo"},
        {"COMM", "Provizija"},
        {"DIVD", "Dividenda"},
        {"GDDS", "Nakup ali prodaja blaga"},
        {"GOVT", "Plačilo državi"},
        {"INTE", "Obresti"},
        {"INTX", "Dohodnina"},
        {"LOAN", "Posojilo"},
        {"LOAR", "Vračilo posojila"},
        {"OTHR", "Drugo"},
        {"PAYR", "Plačilna lista"},
        {"PENS", "Pokojnina"},
        {"RENT", "Najemnina"},
        {"SALA", "Plača"},
        {"SCVE", "Nakup ali prodaja storitev"},
        {"SSBE", "Socialnovarstveni prejemek"},
        {"SUPP", "Plačilo dobavitelju"},
        {"TAXS", "Davek"},
        {"TRAD", "Trgovinske storitve"},
        {"VATX", "Davek na dodano vrednost"},
        {"WHLD", "Davčni odtegljaj"},
    };
    return rows;
}

const QList<std::pair<QString, QString>> &startingPurposeCategories()
{
    // A set of its own, since the two lists differ: a dividend is DIVI here but DIVD among the
    // purpose codes.
    static const Rows rows{
        {"BONU", "Nagrada, bonus"},
        {"CASH", "Upravljanje denarnih sredstev"},
        {"DIVI", "Dividenda"},
        {"GOVT", "Plačilo državi"},
        {"INTC", "Plačilo znotraj skupine"},
        {"INTE", "Obresti"},
        {"LOAN", "Posojilo"},
        {"OTHR", "Drugo"},
        {"PENS", "Pokojnina"},
        {"SALA", "Plača"},
        {"SSBE", "Socialnovarstveni prejemek"},
        {"SUPP", "Plačilo dobavitelju"},
        {"TAXS", "Davek"},
        {"TRAD", "Trgovinske storitve"},
        {"TREA", "Zakladniško plačilo"},
        {"VATX", "Davek na dodano vrednost"},
        {"WHLD", "Davčni odtegljaj"},
    };
    return rows;
}

PurposeCheck checkPurposeCode(mz::Store &store, const QString &code)
{
    return check<KODANAMENA>(store, code, startingPurposeCodes(), QStringLiteral("Koda namena"));
}

PurposeCheck checkPurposeCategory(mz::Store &store, const QString &code)
{
    return check<KATEGORIJANAMENA>(store, code, startingPurposeCategories(), QStringLiteral("Kategorija namena"));
}

// Drops the message, so the result does not tell whether the code was accepted: "sala " gives
// "SALA", but an unknown "xyz " gives "xyz".
QString S_KODANAMENA_PREVERI(mz::Store &store, const QString &code)
{
    const PurposeCheck c = checkPurposeCode(store, code);
    return c.valid ? c.code : code.trimmed();
}

// Reads the whole table once; rows added or changed later are not seen by this object.
PurposeCodeList::PurposeCodeList(mz::Store &store)
{
    KODANAMENA row;
    for (mz::Cursor c = store.read(KODANAMENA::KEY_KODA); c.next(row);)
        known_.insert(row.KODA.trimmed().toUpper());
    if (known_.isEmpty())
        for (const auto &r : startingPurposeCodes())
            known_.insert(r.first);
}

QString PurposeCodeList::checked(const QString &given) const
{
    const QString code = given.trimmed().toUpper();
    // Answers as S_KODANAMENA_PREVERI does, but without touching the store. The shape test keeps a
    // table row that is not four capitals from being matched.
    return fourCapitals(code) && known_.contains(code) ? code : given.trimmed();
}

int fillPurposeCodes(mz::Store &store) { return fill<KODANAMENA>(store, startingPurposeCodes()); }
int fillPurposeCategories(mz::Store &store) { return fill<KATEGORIJANAMENA>(store, startingPurposeCategories()); }

} // namespace codelists
