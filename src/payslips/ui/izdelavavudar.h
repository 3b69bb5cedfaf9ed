#pragma once
// W_Izdelava_Vudar ("Izdelava plače"): the pay-slip run's window. The clerk gives
// the year and month, the payment date (proposed in the month after the pay month, and
// following a month typed until the clerk changes it), the period's text and whether it
// is a test run; OK checks the month (its header, the sheet calculated for it, slips already
// there: the question) and runs the pay-slip run as one batch job on a worker thread,
// the progress bar counting the sheet's rows. The success message comes after the
// job's transaction is committed; the window then closes.

#include "data/ui/periodbatch.h"
#include "payslips/run.h"

class QCheckBox;
class QLineEdit;
namespace mz {
class DateField;
}

namespace payslips::ui {

class W_Izdelava_Vudar : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    explicit W_Izdelava_Vudar(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        QDate DATUMIZPLACILA;
        QString OBDOBJE;
        quint8 TESTNIOBRACUN = 0;
        qint32 STEVEC = 0; // rows of the sheet done
    };
    const Local &local() const { return LOC; }

    mz::DateField *dateEdit() const { return date_; }
    QLineEdit *periodEdit() const { return period_; }
    QCheckBox *testRunBox() const { return testRun_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    // The pay date proposed for `period` today.
    QDate proposedPayDate(const data::Period &period);
    Local LOC;
    QDate proposed_;   // the pay date proposed last; one the clerk changed is kept
    mz::DateField *date_;
    QLineEdit *period_;
    QCheckBox *testRun_;
};

// Registers the pay slips' windows by name: the run (W_Izdelava_Vudar), its deletion
// (W_Brisanje_Vudar), the reviews and the service lists.
void registerProcedures();

} // namespace payslips::ui
