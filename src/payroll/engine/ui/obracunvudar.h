#pragma once
// W_Obracun_Vudar ("Obračun plače"): the window that calculates a month. OK checks the
// month's header (offering its form) and income-tax scale on the window's thread, then
// calculates every row as one batch job; the run's messages follow when it ends.

#include "data/ui/periodbatch.h"
#include "payroll/engine/calculation_run.h"

namespace payroll::ui {

class W_Obracun_Vudar : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    explicit W_Obracun_Vudar(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        qint32 STEVEC = 0;
    };
    const Local &local() const { return LOC; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    void showNotices(const QList<mz::JobNotice> &notices);

    Local LOC;
};

// Registers the calculation's window by name.
void registerCalculationProcedures();

} // namespace payroll::ui
