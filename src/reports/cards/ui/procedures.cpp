/*
 * Registers the two card windows under their names, each with a factory that creates a new window
 * in the context it is given.
 */
#include "reports/cards/ui/procedures.h"

#include "platform/ui/procedures.h"
#include "reports/cards/ui/kartondelavcev.h"
#include "reports/cards/ui/zdruzenikarton.h"

namespace reports::cards::ui {

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_KartonDelavcev"), [](mz::Context &c) { return new W_KartonDelavcev(c); });
    mz::procedures::add(QStringLiteral("W_ZdruzeniKartonDelavcev"),
                        [](mz::Context &c) { return new W_ZdruzeniKartonDelavcev(c); });
}

} // namespace reports::cards::ui
