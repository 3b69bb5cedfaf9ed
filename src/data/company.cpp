#include "data/company.h"

#include "platform/store/store.h"

namespace data {

bool readCompany(mz::Store &store, qint16 code, PODJETJE &into)
{
    into.SIFRA = code;
    return store.fetch(PODJETJE::KEY_SIFRA, into);   // a missing row leaves `into` cleared
}

PODJETJE readCompany(mz::Store &store, qint16 code)
{
    PODJETJE company;
    readCompany(store, code, company);
    return company;
}

PODJETJE readFirstCompany(mz::Store &store)
{
    PODJETJE company;
    store.fetchFirst(company, mz::Where());   // an empty table leaves it cleared
    return company;
}

} // namespace data
