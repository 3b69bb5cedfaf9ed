#pragma once
// The pay-code reviews' items: the fixture's review slips (kWorkerMonthly every month
// of 2011 and the first half of 2012 with further runs, an item "001" on each, two
// slips of 2006 in tolars) and, on worker kWorkerMonthly's slips, items "000", "002",
// "003", "070" and "100" in March 2011 and 2012 and 120 items "005" in May 2011, each
// amount ending in 5 cents; kWorkerHourly's slip of March 2012 with "001" to "003"; an
// item "002" of kWorkerHourly in June 2012 without its slip.

#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "platform/store/store.h"

namespace reviewstest {

constexpr int kManyItems = 120;

inline void addPayCodeItems(mz::Store &store)
{
    fixtures::addReviewSlips(store);
    mz::Transaction tx(store);
    int n = 0;
    auto item = [&](qint32 worker, int year, int month, const char *code) {
        POSTAVKELISTA i;
        i.LETO = year;
        i.MESEC = quint8(month);
        i.ID = worker;
        i.KODA = QString::fromLatin1(code);
        i.KOLICINA = mz::Decimal::fromUnits(150 + n % 7, 1);
        i.BRUTO = mz::Decimal::fromUnits(10005 + 110 * (n % 13), 2);
        i.NETO = mz::Decimal::fromUnits(7005 + 10 * (n % 11), 2);
        ++n;
        store.add(i);
    };
    for (int year : {2011, 2012})
        for (const char *code : {"000", "002", "003", "070", "100"})
            item(fixtures::kWorkerMonthly, year, 3, code);
    for (int k = 0; k < kManyItems; ++k)
        item(fixtures::kWorkerMonthly, 2011, 5, "005");
    LISTA l;
    l.LETO = 2012;
    l.MESEC = 3;
    l.ID = fixtures::kWorkerHourly;
    store.add(l);
    for (const char *code : {"001", "002", "003"})
        item(fixtures::kWorkerHourly, 2012, 3, code);
    item(fixtures::kWorkerHourly, 2012, 6, "002");
    tx.commit();
}

} // namespace reviewstest
