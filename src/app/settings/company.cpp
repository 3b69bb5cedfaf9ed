#include "app/settings/company.h"

#include "data/globals/glo.h"
#include "data/tables.h"

namespace app::settings {

bool readCompany(mz::Context &ctx)
{
    PODJETJE &cfg = ctx.buf<PODJETJE>();
    cfg.SIFRA = GLO::SIFRAPODJETJE.get();
    if (ctx.store().fetch(PODJETJE::KEY_SIFRA, cfg))
        return true;
    cfg.clear();
    return false;
}

} // namespace app::settings
