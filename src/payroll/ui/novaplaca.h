#pragma once
// W_Nova_Placa ("Nova plača"): the month preparation's window. The user picks the
// year and month (the header of that month shows below them, or a line saying that
// there is none yet); OK makes sure the header exists (the header form, when the clerk
// says so, if it does not) and runs the preparation as one batch job on a worker
// thread; the window closes when it ends.

#include "data/ui/periodbatch.h"
#include "payroll/preparation.h"

#include <QList>

class QLabel;
class QLineEdit;

namespace payroll::ui {

class W_Nova_Placa : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    explicit W_Nova_Placa(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        qint32 STEVEC = 0; // rows done
    };
    const Local &local() const { return LOC; }

    // The header's value shown for a field of PLACA ("STEVILODNI", ...); blank while
    // the month has no header.
    QString shownHeaderValue(const QString &field) const;
    // The line saying that the month has no header yet (hidden while it has one).
    QLabel *noHeaderLabel() const { return noHeader_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    bool takePeriod();
    void showHeader();

    Local LOC;
    QList<QPair<QString, QLineEdit *>> shown_;
    QLabel *noHeader_ = nullptr;
    bool headerMissing_ = false;
};

// Registers the payroll's windows by name (W_Placa_Podatki, W_Nova_Placa).
void registerProcedures();

} // namespace payroll::ui
