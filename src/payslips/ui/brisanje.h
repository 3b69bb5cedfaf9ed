#pragma once
// W_Brisanje_Vudar ("Brisanje plače"): deletes one pay run, given by its year and
// month, with everything built from its pay slips (payslips::deleteRun), as one batch
// job in one transaction (all or nothing). A run with pay slips or other derived rows
// is deleted only after the user confirms it. Only an administrator may open the
// window.

#include "data/ui/periodbatch.h"

namespace payslips::ui {

class W_Brisanje_Vudar : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    explicit W_Brisanje_Vudar(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        qint32 STEVEC = 0; // steps done, 0 to 6
    };
    const Local &local() const { return LOC; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    Local LOC;
};

} // namespace payslips::ui
