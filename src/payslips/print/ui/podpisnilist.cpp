/*
 * Prints the signature list of a pay run without a form of its own: init() does the whole job and
 * ends the procedure. It builds the report from the PLACA buffer and the company setting, then
 * passes it to a replaceable runner.
 */
#include "payslips/print/ui/podpisnilist.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "payslips/print/signaturelist.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/message.h"

namespace payslips::print::ui {

namespace {

void runThroughChain(R_Podpisni_List &report, QWidget *parent)
{
    mz::report::ui::runReport(report, parent);
    if (!report.error().isEmpty())
        mz::message(parent, QStringLiteral(" Napaka!"),
                    QStringLiteral("Plačilnih list ni bilo mogoče prebrati.|%1").arg(report.error()),
                    mz::MessageIcon::Error);
}

R_Podpisni_List_Window::Runner &runner()
{
    static R_Podpisni_List_Window::Runner r = runThroughChain;
    return r;
}

} // namespace

// An empty function restores the default runner.
void R_Podpisni_List_Window::setRunner(Runner r) { runner() = r ? std::move(r) : runThroughChain; }

R_Podpisni_List_Window::R_Podpisni_List_Window(mz::Context &ctx) : mz::Window(QStringLiteral("R_Podpisni_List"), ctx)
{
    setRemembersGeometry(false);
}

bool R_Podpisni_List_Window::init()
{
    takeRequest();
    // The run is chosen by its year and month alone; the caller's PLACA row stays as it is.
    const PLACA &run = ctx().buf<PLACA>();
    R_Podpisni_List report(ctx().store().path(), run.LETO, run.MESEC, GLO::SIFRAPODJETJE.get());
    // Messages and report windows belong to the caller's window where there is one, as this one is
    // not opened.
    QWidget *owner = parentWidget() ? parentWidget() : this;
    runner()(report, owner);
    // The procedure ends as completed even after a reading error, which the default runner has
    // already shown.
    finish(mz::RequestCompleted);
    return false;
}

} // namespace payslips::print::ui
