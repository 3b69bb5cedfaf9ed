/*
 * Reads the company by the key that GLO::SIFRAPODJETJE holds when called.
 */
#include "app/settings/company.h"

#include "data/company.h"
#include "data/globals/glo.h"
#include "data/tables.h"

namespace app::settings {

bool readCompany(mz::Context &ctx)
{
    return data::readCompany(ctx.store(), GLO::SIFRAPODJETJE.get(), ctx.buf<PODJETJE>());
}

} // namespace app::settings
