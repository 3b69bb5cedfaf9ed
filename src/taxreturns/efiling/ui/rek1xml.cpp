/*
 * Fills in the spec of the REK-1 export window and registers a maker for it, which takes the
 * period from the PLACA buffer at the moment of opening.
 */
#include "taxreturns/efiling/ui/rek1xml.h"

#include "data/globals/glo.h"
#include "data/runheader.h"
#include "platform/ui/procedures.h"
#include "taxreturns/efiling/rek1.h"

namespace taxreturns::efiling::ui {

ExportWindow *newRek1Window(mz::Context &ctx, qint32 year, quint8 month)
{
    ExportWindowSpec s;
    s.procedure = QStringLiteral("W_REK1_XML");
    s.title = QStringLiteral("Priprava XML datoteke za eDavki - REK1");
    s.pathGlobal = &GLO::DATOTEKAREK1_XML;
    s.defaultFileName = data::rek1FileName({year, month}); // each month a file of its own
    s.closeAfterExport = true;
    // Year and month are captured by value, so a later change of the buffer cannot redirect an
    // open window to another run.
    s.makeReturn = [year, month] { return std::unique_ptr<ReturnFile>(new Rek1File(year, month)); };
    return new ExportWindow(std::move(s), ctx);
}

void registerRek1Procedures()
{
    mz::procedures::add(QStringLiteral("W_REK1_XML"), [](mz::Context &c) {
        const PLACA &run = c.buf<PLACA>();
        return newRek1Window(c, run.LETO, run.MESEC);
    });
}

} // namespace taxreturns::efiling::ui
