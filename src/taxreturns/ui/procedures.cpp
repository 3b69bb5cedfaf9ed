/*
 * Makes the payroll tax windows and printed returns callable by name. The prints are registered
 * through registerReturnPrints, the four service windows here. Each entry only stores a function;
 * the window is created from the caller's Context when its name is called.
 */
#include "taxreturns/ui/procedures.h"

#include "platform/ui/procedures.h"
#include "taxreturns/ui/printprocedures.h"
#include "taxreturns/ui/serviceviews.h"

namespace taxreturns::ui {

void registerProcedures()
{
    using mz::Context;
    registerReturnPrints();
    mz::procedures::add(QStringLiteral("T_PregledSifrantDavekNaVudar"),
                        [](Context &c) { return new T_PregledSifrantDavekNaVudar(c); });
    mz::procedures::add(QStringLiteral("F_SifrantDavekNaVudar"), [](Context &c) { return new F_SifrantDavekNaVudar(c); });
    mz::procedures::add(QStringLiteral("T_PregledVudarZbir"), [](Context &c) { return new T_PregledVudarZbir(c); });
    mz::procedures::add(QStringLiteral("F_PregledPlacaZbir"), [](Context &c) { return new F_PregledPlacaZbir(c); });
}

} // namespace taxreturns::ui
