/*
 * Calls each module's registration function in turn, so that the windows can then be started by
 * name, and finally tells the sign-in module how to find out who is signed in. It keeps no state
 * of its own. The order counts where two modules register the same form, as the code lists and the
 * settings do.
 */
#include "app/registry/registry.h"

#include "annual/incometax/ui/procedures.h"
#include "annual/m4/ui/procedures.h"
#include "app/settings/ui/valpodjetje.h"
#include "app/ui/glavnimenu.h"
#include "app/ui/oprogramu.h"
#include "app/upgrades/ui/nadgradnja.h"
#include "codelists/ui/codelists.h"
#include "common/netclose/ui/netzapriprogram_window.h"
#include "common/ui/maintenancewindows.h"
#include "common/ui/placilninalogi.h"
#include "ledger/ui/procedures.h"
#include "otherincome/ui/procedures.h"
#include "payments/listings/ui/itemwindows.h"
#include "payments/rek1orders/ui/rek1virmani.h"
#include "payments/rek2orders/ui/rek2virmani.h"
#include "payments/ui/monthorders.h"
#include "payroll/engine/ui/obracunvudar.h"
#include "personnel/ui/procedures.h"
#include "platform/signin/access.h"
#include "payroll/runs/ui/procedures.h"
#include "payroll/sheet/ui/obracunlist.h"
#include "payroll/ui/novaplaca.h"
#include "payslips/print/ui/procedures.h"
#include "payslips/ui/izdelavavudar.h"
#include "platform/ui/reportpositions.h"
#include "reports/forms/ui/procedures.h"
#include "reports/hub/ui/izpisplacilnihlist.h"
#include "reports/cards/ui/procedures.h"
#include "reports/reviews/ui/procedures.h"
#include "reports/runprints/ui/procedures.h"
#include "taxreturns/efiling/ui/procedures.h"
#include "taxreturns/rek1mgmt/ui/procedures.h"
#include "taxreturns/rek2/ui/procedures.h"
#include "taxreturns/ui/procedures.h"

#include <QApplication>

namespace app {

// Has to run before anything starts a window by name. Inside this namespace a bare
// registerProcedures() would be this very function, calling itself without end, so the modules'
// functions of that name need their namespaces written out. A new module needs its include above
// and its call here.
void registerProcedures()
{
    mz::keepReportWindowPositionsInSettings();
    registerFrameProcedures();
    common::registerNetCloseProcedures();
    common::registerMaintenanceProcedures();
    codelists::registerProcedures();
    settings::ui::registerProcedures(); // after the code lists: its company form stands
    upgrades::ui::registerProcedures();
    payroll::ui::registerProcedures();
    payroll::ui::registerCalculationProcedures();
    payroll::ui::registerSheetProcedures();
    payslips::ui::registerProcedures();
    payroll::runs::ui::registerProcedures();
    payslips::print::ui::registerProcedures();
    reports::hub::registerProcedures();
    reports::runprints::ui::registerProcedures();
    reports::forms::ui::registerProcedures();
    reports::reviews::ui::registerProcedures();
    reports::cards::ui::registerProcedures();
    payments::listings::ui::registerProcedures();
    payments::ui::registerProcedures();
    taxreturns::efiling::ui::registerProcedures();
    taxreturns::ui::registerProcedures();
    taxreturns::rek1mgmt::ui::registerProcedures();
    payments::rek1orders::ui::registerProcedures();
    payments::rek2orders::ui::registerProcedures();
    common::ui::registerPaymentOrderProcedures();
    taxreturns::rek2::ui::registerProcedures();
    annual::incometax::ui::registerProcedures();
    annual::m4::ui::registerProcedures();
    ledger::ui::registerProcedures();
    otherincome::ui::registerProcedures();
    personnel::ui::registerProcedures();
    // The administrator's windows ask who is signed in: the main frame's user.
    mz::signin::setSignedInHandleSource([] {
        // Runs each time the handle is asked for, not now, so the main frame need not exist yet at
        // registration. It walks the application's widgets and therefore belongs on the GUI
        // thread; qobject_cast gives nullptr for every window that is not the frame.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *frame = qobject_cast<GlavniMenu *>(w))
                return frame->handle();
        // 0 stands for no main frame open. The cast is needed: both returns of the lambda must
        // have one type, that of handle().
        return qint32(0);
    });
}

} // namespace app
