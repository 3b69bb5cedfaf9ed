#include "app/registry/registry.h"

#include "payroll/engine/ui/obracunvudar.h"
#include "payroll/ui/novaplaca.h"

namespace app {

void registerProcedures()
{
    payroll::ui::registerProcedures();
    payroll::ui::registerCalculationProcedures();
}

} // namespace app
