#pragma once
// A report of the caller's highlighted row as a procedure: the print hub's run (its PLACA
// buffer), the REK-2 list's return (its REK2 buffer), a recapitulation line (its PLAR
// buffer). The procedure makes its report from the caller's Context, runs it through the
// report chain and ends; it shows no window of its own, only a message when the report's
// reading failed or why the row is not printed. R_Rek_1, R_Rek_1_2006, R_Davek_Na_Vudar, R_Rek_2 and the monthly
// reports of a run are such procedures.

#include "data/tables.h"
#include "platform/report/job.h"
#include "platform/ui/window.h"

#include <functional>
#include <memory>

namespace taxreturns::ui {

// How a report reaches the report chain; tests put their own in place.
using ReportRunner = std::function<void(mz::report::ReportJob &report, QWidget *parent)>;
// An empty runner puts the report chain with its windows back.
void setReportRunner(ReportRunner runner);

// A report made for the caller's row, and what stopped its reading once it has run.
// A report that refuses some rows says why before it runs (`refusal`, on the caller's
// store; empty when it runs): the procedure then shows that instead.
struct RowReport {
    std::unique_ptr<mz::report::ReportJob> job;
    std::function<QString()> error;
    std::function<QString(mz::Store &store)> refusal;

    template <class Report>
    static RowReport of(std::unique_ptr<Report> report)
    {
        Report *r = report.get();
        return {std::move(report), [r] { return r->error(); }, {}};
    }
};
// Makes the report from the caller's Context and the data folder's database path.
using RowReportMaker = std::function<RowReport(mz::Context &caller, const QString &databasePath)>;

class ReportProcedure : public mz::Window {
    Q_OBJECT
public:
    ReportProcedure(const QString &name, RowReportMaker make, mz::Context &ctx);

protected:
    bool init() override;

private:
    RowReportMaker make_;
};

// Registers `name` as a report of the caller's PLACA run (the print hub's highlighted one).
using RunReportMaker = std::function<RowReport(const PLACA &run, const QString &databasePath)>;
void registerRunReport(const QString &name, RunReportMaker make);

// Registers R_Rek_1, R_Rek_1_2006, R_Davek_Na_Vudar (the caller's PLACA run) and R_Rek_2
// (the caller's REK2 return).
void registerReturnPrints();

} // namespace taxreturns::ui
