/*
 * Turns tolar amounts into euros for workers, rate tables and loans. Worker and loan amounts are
 * overwritten in place, whereas the rate tables keep their old rows and gain one dated on the euro
 * day. The meal, per diem and mileage functions share addEuroRow() and differ in their fields and
 * default amounts; the commute costs repeat the rule per route, without defaults. A rate row
 * already dated on the euro day stops a second addition, but the worker and loan conversions have
 * no such check and rely on their caller to run them once.
 */
#include "app/upgrades/euro.h"

#include "app/upgrades/yearly.h"
#include "data/currency.h"

namespace app::upgrades {

QDate euroDay() { return QDate(2007, 1, 1); }

mz::Decimal toEuro(const mz::Decimal &tolars) { return data::tolarsToEuros(tolars); }

void convertWorkerToEuro(DELAVCI &worker)
{
    worker.POGODBABTO = toEuro(worker.POGODBABTO);
    worker.VNOSNETO = toEuro(worker.VNOSNETO);
    worker.URNAPOSTAVKA = toEuro(worker.URNAPOSTAVKA);
}

namespace {

// The row of a table keyed by "-DATUM" in force on the euro day, read into `row`;
// false when there is none.
template <class Row>
bool rowInForce(mz::Store &store, Row &row, const mz::KeyDef &key, mz::Where where = {})
{
    where.le(QStringLiteral("DATUM"), euroDay());
    // The key runs from the newest date back, so the first row within the limit is the one in
    // force. With rows of 2005, July 2006 and March 2007, the July 2006 row is read.
    return store.fetchFirst(row, where, &key);
}

// The common rule of the rate tables: `convert` fills a new row from the older one,
// `defaults` fills it when there is none.
template <class Row, class Convert, class Defaults>
int addEuroRow(mz::Store &store, const mz::KeyDef &key, Convert convert, Defaults defaults)
{
    Row older;
    Row added;
    // Cleared first, so that a field which `convert` or `defaults` leaves alone is stored blank.
    // The date is set after them and holds in both cases.
    added.clear();
    if (!rowInForce(store, older, key))
        defaults(added);
    else if (older.DATUM == euroDay())
        return 0;
    else
        convert(older, added);
    added.DATUM = euroDay();
    store.add(added);
    return 1;
}

mz::Decimal amount(const char *text) { return mz::Decimal::parse(QString::fromLatin1(text)); }

} // namespace

int addEuroMealRow(mz::Store &store)
{
    // For example, an older meal amount of 1000 tolars becomes 1000 / 239.64 = 4.1729..., kept as
    // 4.17.
    return addEuroRow<MALICA>(
        store, MALICA::KEY_DATUM.def(),
        [](const MALICA &old, MALICA &row) { row.ZNESEK = toEuro(old.ZNESEK); },
        [](MALICA &row) { row.ZNESEK = amount("5.42"); });
}

int addEuroPerDiemRow(mz::Store &store)
{
    return addEuroRow<DNEVNICA>(
        store, DNEVNICA::KEY_DATUM.def(),
        [](const DNEVNICA &old, DNEVNICA &row) {
            row.DNEVNICA_ = toEuro(old.DNEVNICA_);
            row.POLDNEVNICA = toEuro(old.POLDNEVNICA);
            row.ZNIZANADNEVNICA = toEuro(old.ZNIZANADNEVNICA);
        },
        [](DNEVNICA &row) {
            row.DNEVNICA_ = amount("15.02");
            row.POLDNEVNICA = amount("7.51");
            row.ZNIZANADNEVNICA = amount("5.26");
        });
}

int addEuroMileageRow(mz::Store &store)
{
    return addEuroRow<KILOMETRINE>(
        store, KILOMETRINE::KEY_DATUM.def(),
        [](const KILOMETRINE &old, KILOMETRINE &row) {
            row.KILOMETRINA = toEuro(old.KILOMETRINA);
            row.KILOMETRINAPREVOZ = toEuro(old.KILOMETRINAPREVOZ);
        },
        [](KILOMETRINE &row) {
            row.KILOMETRINA = amount("0.29");
            row.KILOMETRINAPREVOZ = amount("0.15");
        });
}

int addEuroCommuteRows(mz::Store &store)
{
    int added = 0;
    RELACIJE route;
    mz::Cursor routes = store.read(RELACIJE::KEY_SIFRA);
    while (routes.next(route)) {
        RELACIJESTROSKI older;
        const mz::KeyDef &key = RELACIJESTROSKI::KEY_SIFRA.def();
        // The route's code narrows the search before rowInForce() adds the date limit; without it,
        // another route's cost could be taken.
        if (!rowInForce(store, older, key, mz::Where().eq(QStringLiteral("SIFRA"), int(route.SIFRA))))
            continue;   // a route without cost rows gets none
        if (older.DATUM == euroDay())
            continue;
        RELACIJESTROSKI row;
        row.clear();
        row.SIFRA = route.SIFRA;
        row.DATUM = euroDay();
        row.ZNESEK = toEuro(older.ZNESEK);
        store.add(row);
        ++added;
    }
    return added;
}

int convertLoansToEuro(mz::Store &store)
{
    int converted = 0;
    KREDIT loan;
    mz::Cursor c = store.readFileOrder(KREDIT::table());
    while (c.next(loan)) {
        // The pointers in a braced list must share one type, so an amount field of another type
        // can't simply join this list.
        for (auto *field : {&loan.ZNESEKPLACANIH, &loan.ZNESEK2, &loan.OBROK1, &loan.OBROK2, &loan.OBROK3,
                            &loan.OBROK4})
            *field = toEuro(*field);
        for (auto *field : {&loan.ZNESEKKREDITA, &loan.ZNESEKPREJPLACANIH, &loan.ZNESEKPREOSTALIH})
            *field = toEuro(*field);
        // Written back within the loop, once all nine amounts are converted, so a stored loan
        // doesn't mix currencies.
        store.put(loan);
        ++converted;
    }
    return converted;
}

} // namespace app::upgrades
