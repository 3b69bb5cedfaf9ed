#pragma once
// W_M4_Pripravi ("Priprava M4 podatkov"): the year and the range of months whose pay
// slips are gathered into the M-4 data; when the year has rows, the question whether
// they are gathered again. The gathering runs as one job (annual::m4::gatherYear).

#include "data/ui/periodinput.h"
#include "platform/ui/batch.h"

class QLineEdit;

namespace annual::m4::ui {

class W_M4_Pripravi : public mz::BatchWindow {
    Q_OBJECT
public:
    explicit W_M4_Pripravi(mz::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *yearEdit() const { return period_.fromYear(); }
    QLineEdit *fromMonthEdit() const { return period_.fromMonth(); }
    QLineEdit *toMonthEdit() const { return period_.toMonth(); }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    data::ui::PeriodInput period_{data::ui::PeriodInput::Refusal::NamedField};
    qint32 gatheredYear_ = 0;
};

} // namespace annual::m4::ui
