/*
 * Ties the procedure names of the M-4 windows and reports to lambdas that build them. Registering
 * builds no window or report; a lambda does so when it is called. The working year is not passed
 * in: each place that needs it reads data::workingPeriod(), and the moment of that reading decides
 * which year is written or printed.
 */
#include "annual/m4/ui/procedures.h"

#include "annual/m4/packet.h"
#include "annual/m4/reports.h"
#include "annual/m4/ui/pregled.h"
#include "annual/m4/ui/pripravi.h"
#include "data/globals/glo.h"
#include "data/workingperiod.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "taxreturns/efiling/ui/exportwindow.h"
#include "taxreturns/ui/printprocedures.h"

#include <QDate>

namespace annual::m4::ui {

void registerProcedures()
{
    using taxreturns::ui::ReportProcedure;
    using taxreturns::ui::RowReport;
    mz::procedures::add(QStringLiteral("W_M4_Pripravi"), [](mz::Context &c) { return new W_M4_Pripravi(c); });
    registerPregledProcedures();
    // The packet of the working year as it is when the window opens, written through the
    // e-filing window (it stays open).
    mz::procedures::add(QStringLiteral("W_M4_XML"), [](mz::Context &c) {
        taxreturns::efiling::ui::ExportWindowSpec s;
        s.procedure = QStringLiteral("W_M4_XML");
        s.title = QStringLiteral("Priprava XML datoteke M4");
        s.prompt = QStringLiteral("Ime datoteke za M4:");
        s.pathGlobal = &GLO::DATOTEKAM4_XML;
        s.defaultFileName = QStringLiteral("M4.XML");
        const qint32 year = data::workingPeriod().year;
        // The capture fixes the year, but the date and the namespaces are read at each call. A
        // window opened on 31 December and used after midnight thus writes the new date with the
        // year it was opened with.
        s.makeDocument = [year] {
            return std::unique_ptr<taxreturns::efiling::XmlDocument>(
                new M4Packet(year, QDate::currentDate(), readPacketNamespaces(mz::settingsPath())));
        };
        return new taxreturns::efiling::ui::ExportWindow(std::move(s), c);
    });
    // Both reports print the working year as it is when they start.
    mz::procedures::add(QStringLiteral("R_M4_Obrazec"), [](mz::Context &c) {
        return new ReportProcedure(
            QStringLiteral("R_M4_Obrazec"),
            [](mz::Context &, const QString &path) {
                // Year and date are read when this inner lambda is called, not when the
                // ReportProcedure is built.
                return RowReport::of(formReport(path, data::workingPeriod().year, QDate::currentDate()));
            },
            c);
    });
    mz::procedures::add(QStringLiteral("R_M4_Promet"), [](mz::Context &c) {
        return new ReportProcedure(
            QStringLiteral("R_M4_Promet"),
            [](mz::Context &, const QString &path) { return RowReport::of(monthsReport(path, data::workingPeriod().year)); },
            c);
    });
}

} // namespace annual::m4::ui
