/*
 * Ties each procedure name to a function that makes its window on the Context it is given, so that
 * other code can open these windows by name without knowing their classes.
 */
#include "payslips/print/ui/procedures.h"

#include "payslips/print/ui/placilneliste.h"
#include "payslips/print/ui/podpisnilist.h"
#include "payslips/print/ui/views.h"
#include "platform/ui/procedures.h"

namespace payslips::print::ui {

void registerProcedures()
{
    using mz::Context;
    mz::procedures::add(QStringLiteral("T_PlacilneListe"), [](Context &c) { return new T_PlacilneListe(c); });
    mz::procedures::add(QStringLiteral("F_P022_Delavec"), [](Context &c) { return new F_P022_Delavec(c); });
    mz::procedures::add(QStringLiteral("F_P020"), [](Context &c) { return new F_P020(c); });
    mz::procedures::add(QStringLiteral("F_P023"), [](Context &c) { return new F_P023(c); });
    mz::procedures::add(QStringLiteral("F_P021_Pregled"), [](Context &c) { return new F_P021_Pregled(c); });
    // The name is the report's, while the class that runs it is the window around it.
    mz::procedures::add(QStringLiteral("R_Podpisni_List"), [](Context &c) { return new R_Podpisni_List_Window(c); });
}

} // namespace payslips::print::ui
