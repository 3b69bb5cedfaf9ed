#pragma once
// The recapitulation of a period's pay per cost carrier (W_Placa_Po_SN, "Rekapitulacija
// Plač po SN") or per cost place (W_Placa_Po_SM): the period asked, the run built as
// one job, its rows shown in T_Placa_Po_SN / T_Placa_Po_SM (one line per code with the
// totals of the run, printed with F9) and deleted when the list closes; the window then
// waits for another OK.

#include "data/listing/selection.h"
#include "data/ui/periodinput.h"
#include "ledger/recap/recap.h"
#include "platform/ui/batch.h"

class QLabel;
class QLineEdit;

namespace mz::list {
class ListWidget;
}

namespace ledger::recap::ui {

// The list of one run, on the recapitulation window's thread.
class T_Placa_Po : public mz::Window {
    Q_OBJECT
public:
    T_Placa_Po(mz::Context &ctx, CostDimension d, qint32 run, const data::listing::Selection &period);

    mz::list::ListWidget *list() const { return list_; }
    CostDimension dimension() const { return dim_; }
    qint32 run() const { return run_; }
    // The period shown: from-year, from-month, to-year, to-month.
    QList<QLabel *> periodLabels() const { return period_; }
    // "F9 &Tiskaj": the report of the run.
    void print();

protected:
    bool init() override;

private:
    CostDimension dim_;
    qint32 run_ = 0;
    data::listing::Selection selection_;
    QList<QLabel *> period_;
    mz::list::ListWidget *list_ = nullptr;
};

class W_Placa_Po : public mz::BatchWindow {
    Q_OBJECT
public:
    W_Placa_Po(mz::Context &ctx, CostDimension d);

    QLineEdit *fromYearField() const { return input_.fromYear(); }
    QLineEdit *fromMonthField() const { return input_.fromMonth(); }
    QLineEdit *toYearField() const { return input_.toYear(); }
    QLineEdit *toMonthField() const { return input_.toMonth(); }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    CostDimension dim_;
    data::ui::PeriodInput input_;
    data::listing::Selection period_;
};

// Registers W_Placa_Po_SN and W_Placa_Po_SM.
void registerRecapWindows();

} // namespace ledger::recap::ui
