#include "annual/incometax/ui/procedures.h"

#include "annual/incometax/ui/brisanje.h"
#include "annual/incometax/ui/durs.h"
#include "annual/incometax/ui/pripravi.h"
#include "platform/ui/procedures.h"

namespace annual::incometax::ui {

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_Dohodnina_Pripravi"),
                        [](mz::Context &c) { return new W_Dohodnina_Pripravi(c); });
    mz::procedures::add(QStringLiteral("W_Dohodnina_Brisanje"),
                        [](mz::Context &c) { return new W_Dohodnina_Brisanje(c); });
    mz::procedures::add(QStringLiteral("W_Dohodnina_DURS"), [](mz::Context &c) { return new W_Dohodnina_DURS(c); });
}

} // namespace annual::incometax::ui
