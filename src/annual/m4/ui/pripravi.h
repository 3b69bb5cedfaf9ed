#pragma once
// W_M4_Pripravi ("Priprava M4 podatkov"): the year and the range of months whose pay
// slips are gathered into the M-4 data; when the year has rows, the question whether
// they are gathered again. The gathering runs as one job (annual::m4::gatherYear).

#include "platform/ui/batch.h"

#include <optional>

class QLineEdit;

namespace annual::m4::ui {

class W_M4_Pripravi : public mz::BatchWindow {
    Q_OBJECT
public:
    explicit W_M4_Pripravi(mz::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *yearEdit() const { return year_; }
    QLineEdit *fromMonthEdit() const { return fromMonth_; }
    QLineEdit *toMonthEdit() const { return toMonth_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    // The number typed in `field` (blank or not a number: nothing), a warning naming
    // `label` and the focus back on the field when it is not one.
    std::optional<int> typedNumber(QLineEdit *field, const QString &label, const QString &hint);

    QLineEdit *year_;
    QLineEdit *fromMonth_;
    QLineEdit *toMonth_;
    qint32 gatheredYear_ = 0;
};

} // namespace annual::m4::ui
