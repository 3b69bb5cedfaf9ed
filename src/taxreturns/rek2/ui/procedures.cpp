#include "taxreturns/rek2/ui/procedures.h"

#include "data/tables.h"
#include "platform/ui/procedures.h"
#include "taxreturns/rek2/ui/izdelavarek2.h"
#include "taxreturns/rek2/ui/returnwindows.h"
#include "taxreturns/rek2/ui/serviceview.h"

namespace taxreturns::rek2::ui {

void registerProcedures()
{
    using mz::Context;
    // Called by name without its argument: each other-income list holds its own kind
    // in its DRUGIPREJEMKI buffer.
    mz::procedures::add(QStringLiteral("W_Izdelava_REK2"),
                        [](Context &c) { return new W_Izdelava_REK2(c, c.buf<DRUGIPREJEMKI>().TIPPREJEMEK); });
    mz::procedures::add(QStringLiteral("T_REK2"), [](Context &c) { return new T_REK2(c); });
    mz::procedures::add(QStringLiteral("F_REK2"), [](Context &c) { return new F_REK2(c); });
    mz::procedures::add(QStringLiteral("T_REK2_Pregled"), [](Context &c) { return new T_REK2_Pregled(c); });
    mz::procedures::add(QStringLiteral("F_REK2_Pregled"), [](Context &c) { return new F_REK2_Pregled(c); });
}

} // namespace taxreturns::rek2::ui
