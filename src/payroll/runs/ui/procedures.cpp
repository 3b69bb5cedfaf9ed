/*
 * Puts six window names into the program's table of procedures, each with a factory that builds
 * that window on the context it is given. Nothing is built until a factory is called.
 */
#include "payroll/runs/ui/procedures.h"

#include "payroll/runs/ui/pregled.h"
#include "payroll/runs/ui/seznamplac.h"
#include "platform/ui/procedures.h"

namespace payroll::runs::ui {

void registerProcedures()
{
    using mz::Context;
    // The factory keeps no pointer to what it makes, so the window's lifetime is up to the caller.
    mz::procedures::add(QStringLiteral("T_SeznamPlac"), [](Context &c) { return new T_SeznamPlac(c); });
    mz::procedures::add(QStringLiteral("F_SeznamPlac"), [](Context &c) { return new F_SeznamPlac(c); });
    mz::procedures::add(QStringLiteral("T_Pregled_Obracun"), [](Context &c) { return new T_Pregled_Obracun(c); });
    mz::procedures::add(QStringLiteral("F_Pregled_Obracun"), [](Context &c) { return new F_Pregled_Obracun(c); });
    mz::procedures::add(QStringLiteral("T_Pregled_Rekapitulacija"),
                        [](Context &c) { return new T_Pregled_Rekapitulacija(c); });
    mz::procedures::add(QStringLiteral("F_Pregled_Rekapitulacija"),
                        [](Context &c) { return new F_Pregled_Rekapitulacija(c); });
}

} // namespace payroll::runs::ui
