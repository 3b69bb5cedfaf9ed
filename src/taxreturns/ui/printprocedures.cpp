#include "taxreturns/ui/printprocedures.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/message.h"
#include "taxreturns/print/payrolltax.h"
#include "taxreturns/print/rek1.h"
#include "taxreturns/print/rek2.h"

#include <memory>

namespace taxreturns::ui {

namespace {

void runThroughChain(mz::report::ReportJob &report, QWidget *parent) { mz::report::ui::runReport(report, parent); }

ReportRunner &runner()
{
    static ReportRunner r = runThroughChain;
    return r;
}

QString procedureName(PrintedReturn kind)
{
    switch (kind) {
    case PrintedReturn::Rek1: return QStringLiteral("R_Rek_1");
    case PrintedReturn::Rek1Before2006: return QStringLiteral("R_Rek_1_2006");
    case PrintedReturn::Rek2: return QStringLiteral("R_Rek_2");
    case PrintedReturn::PayrollTax: break;
    }
    return QStringLiteral("R_Davek_Na_Vudar");
}

} // namespace

void setReportRunner(ReportRunner r) { runner() = r ? std::move(r) : runThroughChain; }

ReturnPrint::ReturnPrint(PrintedReturn kind, mz::Context &ctx) : mz::Window(procedureName(kind), ctx), kind_(kind) {}

bool ReturnPrint::init()
{
    const QString path = ctx().store().path();
    const qint16 company = GLO::SIFRAPODJETJE.get();
    QWidget *parent = parentWidget() ? parentWidget()->window() : nullptr;
    QString error;
    if (kind_ == PrintedReturn::Rek2) {
        print::R_Rek_2 report(path, ctx().buf<REK2>().ID_REK2, company);
        runner()(report, parent);
        error = report.error();
    } else if (kind_ == PrintedReturn::PayrollTax) {
        const PLACA &run = ctx().buf<PLACA>();
        print::R_Davek_Na_Vudar report(path, run.LETO, run.MESEC, company);
        runner()(report, parent);
        error = report.error();
    } else {
        const PLACA &run = ctx().buf<PLACA>();
        print::R_Rek_1 report(path, run.LETO, run.MESEC, company,
                              kind_ == PrintedReturn::Rek1 ? print::Rek1Layout::Current
                                                           : print::Rek1Layout::Before2006);
        runner()(report, parent);
        error = report.error();
    }
    if (!error.isEmpty())
        mz::message(parent, QStringLiteral(" Napaka!"), QStringLiteral("Podatkov za izpis ni bilo mogoče prebrati.|%1").arg(error),
                    mz::MessageIcon::Error);
    // Nothing to show: the report has run.
    return false;
}

} // namespace taxreturns::ui
