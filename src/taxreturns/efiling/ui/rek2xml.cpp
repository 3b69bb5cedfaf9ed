/*
 * Fills in the spec of the REK-2 export window and registers a maker for it, which takes the
 * return's number from the REK2 buffer when the window opens.
 */
#include "taxreturns/efiling/ui/rek2xml.h"

#include "data/globals/glo.h"
#include "platform/ui/procedures.h"
#include "taxreturns/efiling/rek2.h"

namespace taxreturns::efiling::ui {

ExportWindow *newRek2Window(mz::Context &ctx, qint32 number)
{
    ExportWindowSpec s;
    s.procedure = QStringLiteral("W_REK2_XML");
    s.title = QStringLiteral("Priprava XML datoteke za eDavki - REK2");
    s.pathGlobal = &GLO::DATOTEKAREK2_XML;
    s.defaultFileName = QStringLiteral("REK2.XML");
    s.closeAfterExport = false;
    // Each export makes a new Rek2File, so a second export from the open window reads the return
    // again.
    s.makeReturn = [number] { return std::unique_ptr<ReturnFile>(new Rek2File(number)); };
    return new ExportWindow(std::move(s), ctx);
}

void registerRek2Procedures()
{
    mz::procedures::add(QStringLiteral("W_REK2_XML"),
                        [](mz::Context &c) { return newRek2Window(c, c.buf<REK2>().ID_REK2); });
}

} // namespace taxreturns::efiling::ui
