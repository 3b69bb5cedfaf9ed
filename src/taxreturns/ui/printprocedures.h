#pragma once
// The printed returns as procedures: R_Rek_1, R_Rek_1_2006 and R_Davek_Na_Vudar take
// the run's year and month from the caller's PLACA buffer (the print hub's highlighted
// run), R_Rek_2 the return's number from the caller's REK2 buffer (the REK-2 list's
// highlighted return); each runs its report through the report chain and ends; they
// show no window.

#include "platform/report/job.h"
#include "platform/ui/window.h"

#include <functional>

namespace taxreturns::ui {

// How a return reaches the report chain; tests put their own in place.
using ReportRunner = std::function<void(mz::report::ReportJob &report, QWidget *parent)>;
// An empty runner puts the report chain with its windows back.
void setReportRunner(ReportRunner runner);

enum class PrintedReturn { Rek1, Rek1Before2006, PayrollTax, Rek2 };

class ReturnPrint : public mz::Window {
    Q_OBJECT
public:
    ReturnPrint(PrintedReturn kind, mz::Context &ctx);

protected:
    bool init() override;

private:
    PrintedReturn kind_;
};

} // namespace taxreturns::ui
