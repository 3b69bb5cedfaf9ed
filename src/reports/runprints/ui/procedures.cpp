/*
 * Ties procedure names to the factories that open the pay run's windows and reports. Each report
 * factory takes its month from the caller's buffers at the time of the call:
 * R_Rekapitulacija_Vudar from a PLACAREKAPITULACIJA line, the other two from a PLACA run.
 * registerProcedures has to run before any of these names is called.
 */
#include "reports/runprints/ui/procedures.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "platform/ui/procedures.h"
#include "reports/runprints/contributionsreport.h"
#include "reports/runprints/quotareport.h"
#include "reports/runprints/recapitulationreport.h"
#include "reports/runprints/ui/prispevkisp.h"
#include "reports/runprints/ui/rekapitulacija.h"
#include "taxreturns/ui/printprocedures.h"

#include <QDate>
#include <QDateTime>

namespace reports::runprints::ui {

void registerProcedures()
{
    const QString kReport = QStringLiteral("R_Rekapitulacija_Vudar");
    using taxreturns::ui::ReportProcedure;
    using taxreturns::ui::RowReport;
    mz::procedures::add(QStringLiteral("T_Rekapitulacija_Vudar"),
                        [](mz::Context &c) { return new T_Rekapitulacija_Vudar(c); });
    // The name is captured by copy because the factory is used after this function has returned.
    mz::procedures::add(kReport, [kReport](mz::Context &c) {
        return new ReportProcedure(
            kReport,
            [](mz::Context &caller, const QString &path) {
                // The caller must have a line of the wanted month in this buffer;
                // T_Rekapitulacija_Vudar::print fetches one just before calling. Only its year and
                // month matter here.
                const PLACAREKAPITULACIJA &line = caller.buf<PLACAREKAPITULACIJA>();
                return RowReport::of(recapitulationReport(path, line.LETO, line.MESEC, GLO::SIFRAPODJETJE.get()));
            },
            c);
    });
    taxreturns::ui::registerRunReport(QStringLiteral("R_Kvote_Placa"), [](const PLACA &run, const QString &path) {
        // The share as set when the clerk prints; line 7 stays as the pay-slip run stored it.
        const QuotaStatementInput in{run.LETO, run.MESEC, GLO::KVOTA_DELEZMINIMALNEPLACE.get(), QDate::currentDate()};
        return RowReport::of(quotaReport(path, in));
    });
    taxreturns::ui::registerRunReport(QStringLiteral("R_SpPrispevkiRek"), [](const PLACA &run, const QString &path) {
        // The company code and the clock are read inside the lambda, so they are those of the
        // printing and not of the registration.
        const ContributionsInput in{run.LETO, run.MESEC, GLO::SIFRAPODJETJE.get(), QDateTime::currentDateTime()};
        return RowReport::of(contributionsReport(path, in));
    });
    mz::procedures::add(QStringLiteral("T_SpPrispevkiRek"), [](mz::Context &c) { return new T_SpPrispevkiRek(c); });
    mz::procedures::add(QStringLiteral("F_SpPrispevkiRek"), [](mz::Context &c) { return new F_SpPrispevkiRek(c); });
}

} // namespace reports::runprints::ui
