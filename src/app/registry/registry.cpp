#include "app/registry/registry.h"

#include "app/settings/ui/valpodjetje.h"
#include "app/upgrades/ui/nadgradnja.h"
#include "codelists/ui/codelists.h"
#include "payroll/engine/ui/obracunvudar.h"
#include "payroll/sheet_ui/obracunlist.h"
#include "payroll/ui/novaplaca.h"
#include "payslips/ui/izdelavavudar.h"
#include "platform/ui/reportpositions.h"

namespace app {

void registerProcedures()
{
    mz::keepReportWindowPositionsInSettings();
    codelists::registerProcedures();
    settings::ui::registerProcedures(); // after the code lists: its company form stands
    upgrades::ui::registerProcedures();
    payroll::ui::registerProcedures();
    payroll::ui::registerCalculationProcedures();
    payroll::ui::registerSheetProcedures();
    payslips::ui::registerProcedures();
}

} // namespace app
