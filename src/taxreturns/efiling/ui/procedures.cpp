/*
 * Gathers the registration of both export windows, so start-up code needs a single call.
 */
#include "taxreturns/efiling/ui/procedures.h"

#include "taxreturns/efiling/ui/rek1xml.h"
#include "taxreturns/efiling/ui/rek2xml.h"

namespace taxreturns::efiling::ui {

void registerProcedures()
{
    registerRek1Procedures();
    registerRek2Procedures();
}

} // namespace taxreturns::efiling::ui
