/*
 * Ties the window names of the management REK-1 to functions that construct the windows, so that a
 * caller can open one by its name alone; registerProcedures has to run before the first such call.
 */
#include "taxreturns/rek1mgmt/ui/procedures.h"

#include "platform/ui/procedures.h"
#include "taxreturns/rek1mgmt/managementreturn.h"
#include "taxreturns/rek1mgmt/ui/izdelavarek1.h"
#include "taxreturns/rek1mgmt/ui/rek1list.h"

namespace taxreturns::rek1mgmt::ui {

void registerProcedures()
{
    using mz::Context;
    // Called by name without its argument; the management-contract list passes 5.
    mz::procedures::add(QStringLiteral("W_Izdelava_REK1"),
                        [](Context &c) { return new W_Izdelava_REK1(c, kManagementKind); });
    mz::procedures::add(QStringLiteral("T_REK1"), [](Context &c) { return new T_REK1(c); });
    mz::procedures::add(QStringLiteral("F_REK1"), [](Context &c) { return new F_REK1(c); });
}

} // namespace taxreturns::rek1mgmt::ui
