#pragma once
// W_Dohodnina_Brisanje ("Brisanje dohodnine"): the tax year and a range of months;
// the items of those months are deleted, after the question, as one job
// (annual::incometax::deleteMonths).

#include "annual/incometax/deletion.h"
#include "data/ui/periodinput.h"
#include "platform/ui/batch.h"

class QLineEdit;

namespace annual::incometax::ui {

class W_Dohodnina_Brisanje : public mz::BatchWindow {
    Q_OBJECT
public:
    explicit W_Dohodnina_Brisanje(mz::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *yearEdit() const { return period_.fromYear(); }
    QLineEdit *fromEdit() const { return period_.fromMonth(); }
    QLineEdit *toEdit() const { return period_.toMonth(); }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    data::ui::PeriodInput period_{data::ui::PeriodInput::Refusal::NamedField};
};

} // namespace annual::incometax::ui
