/*
 * Runs a report as a procedure on the row its caller has highlighted. Registration stores a maker
 * under a name; when the name is called, ReportProcedure::init lets the maker read the caller's
 * buffer, asks whether the row is refused, runs the report through the shared runner and shows any
 * reading error. All of this happens inside init, which then returns false, so no window opens.
 */
#include "taxreturns/ui/printprocedures.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/print/payrolltax.h"
#include "taxreturns/print/rek1.h"
#include "taxreturns/print/rek2.h"

namespace taxreturns::ui {

namespace {

void runThroughChain(mz::report::ReportJob &report, QWidget *parent) { mz::report::ui::runReport(report, parent); }

// The runner is created on first use and shared by all report procedures, so a change through
// setReportRunner holds for every later run.
ReportRunner &runner()
{
    static ReportRunner r = runThroughChain;
    return r;
}

} // namespace

// Adapts a maker that wants only the PLACA run to one that takes a Context. Name and maker are
// captured by copy, as they are needed long after this call.
void registerRunReport(const QString &name, RunReportMaker make)
{
    mz::procedures::add(name, [name, make](mz::Context &c) {
        return new ReportProcedure(
            name, [make](mz::Context &caller, const QString &path) { return make(caller.buf<PLACA>(), path); }, c);
    });
}

void setReportRunner(ReportRunner r) { runner() = r ? std::move(r) : runThroughChain; }

ReportProcedure::ReportProcedure(const QString &name, RowReportMaker make, mz::Context &ctx)
    : mz::Window(name, ctx), make_(std::move(make))
{
}

bool ReportProcedure::init()
{
    // Messages and the report attach to the caller's window, since this one is not shown.
    QWidget *parent = parentWidget() ? parentWidget()->window() : nullptr;
    RowReport report = make_(ctx(), ctx().store().path());
    // RowReport::of leaves the refusal unset, so most reports skip this question.
    if (report.refusal) {
        if (const QString refused = report.refusal(ctx().store()); !refused.isEmpty()) {
            mz::message(parent, QStringLiteral(" Obvestilo"), refused, mz::MessageIcon::Information);
            return false;
        }
    }
    // The error is read right after this call, so a runner must have finished the report when it
    // returns. `report` has to live until then, because its error function points into the job.
    runner()(*report.job, parent);
    if (const QString error = report.error(); !error.isEmpty())
        mz::message(parent, QStringLiteral(" Napaka!"), QStringLiteral("Podatkov za izpis ni bilo mogoče prebrati.|%1").arg(error),
                    mz::MessageIcon::Error);
    // Nothing to show: the report has run.
    return false;
}

void registerReturnPrints()
{
    using print::Rek1Layout;
    for (const auto &entry : {std::pair{QStringLiteral("R_Rek_1"), Rek1Layout::Current},
                              std::pair{QStringLiteral("R_Rek_1_2006"), Rek1Layout::Before2006}}) {
        // Copied out of the loop's entry, which is gone by the time the report is called.
        const Rek1Layout layout = entry.second;
        registerRunReport(entry.first, [layout](const PLACA &run, const QString &path) {
            RowReport report = RowReport::of(
                std::make_unique<print::R_Rek_1>(path, run.LETO, run.MESEC, GLO::SIFRAPODJETJE.get(), layout));
            report.refusal = [year = run.LETO, month = run.MESEC](mz::Store &store) {
                return print::rek1Refusal(store, year, month);
            };
            return report;
        });
    }
    registerRunReport(QStringLiteral("R_Davek_Na_Vudar"), [](const PLACA &run, const QString &path) {
        return RowReport::of(std::make_unique<print::R_Davek_Na_Vudar>(path, run.LETO, run.MESEC, GLO::SIFRAPODJETJE.get()));
    });
    // Registered directly, because registerRunReport would hand over the PLACA run, while this
    // report needs the number in the REK2 buffer.
    mz::procedures::add(QStringLiteral("R_Rek_2"), [](mz::Context &c) {
        return new ReportProcedure(
            QStringLiteral("R_Rek_2"),
            [](mz::Context &caller, const QString &path) {
                return RowReport::of(
                    std::make_unique<print::R_Rek_2>(path, caller.buf<REK2>().ID_REK2, GLO::SIFRAPODJETJE.get()));
            },
            c);
    });
}

} // namespace taxreturns::ui
