#include "taxreturns/ui/procedures.h"

#include "platform/ui/procedures.h"
#include "taxreturns/ui/printprocedures.h"
#include "taxreturns/ui/serviceviews.h"

namespace taxreturns::ui {

void registerProcedures()
{
    using mz::Context;
    mz::procedures::add(QStringLiteral("R_Rek_1"), [](Context &c) { return new ReturnPrint(PrintedReturn::Rek1, c); });
    mz::procedures::add(QStringLiteral("R_Rek_1_2006"),
                        [](Context &c) { return new ReturnPrint(PrintedReturn::Rek1Before2006, c); });
    mz::procedures::add(QStringLiteral("R_Davek_Na_Vudar"),
                        [](Context &c) { return new ReturnPrint(PrintedReturn::PayrollTax, c); });
    mz::procedures::add(QStringLiteral("R_Rek_2"), [](Context &c) { return new ReturnPrint(PrintedReturn::Rek2, c); });
    mz::procedures::add(QStringLiteral("T_PregledSifrantDavekNaVudar"),
                        [](Context &c) { return new T_PregledSifrantDavekNaVudar(c); });
    mz::procedures::add(QStringLiteral("F_SifrantDavekNaVudar"), [](Context &c) { return new F_SifrantDavekNaVudar(c); });
    mz::procedures::add(QStringLiteral("T_PregledVudarZbir"), [](Context &c) { return new T_PregledVudarZbir(c); });
    mz::procedures::add(QStringLiteral("F_PregledPlacaZbir"), [](Context &c) { return new F_PregledPlacaZbir(c); });
}

} // namespace taxreturns::ui
