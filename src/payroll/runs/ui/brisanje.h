#pragma once
// W_Brisanje_Vudar ("Brisanje plače"): deletes one pay run, given by its year and
// month, with everything built from its pay slips, as one batch job in one
// transaction (all or nothing). A run with pay slips or other derived rows is deleted
// only after the user confirms it. Only an administrator may open the window.

#include "data/ui/periodbatch.h"

namespace payroll::runs::ui {

class W_Brisanje_Vudar : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    explicit W_Brisanje_Vudar(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        qint32 LETO = 0;
        qint32 MESEC = 0;
        qint32 STEVEC = 0;   // steps done, 0 to 6
    };
    const Local &local() const { return LOC; }

    static QString caption();                                  // " Izdelava plačilne liste"
    static QString slipsExistText(qint32 year, qint32 month);  // the question when the run has pay slips
    static QString derivedRowsExistText(qint32 year, qint32 month);
    static QString doneText();                                 // "Brisanje plač je končano!"

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    Local LOC;
};

} // namespace payroll::runs::ui
