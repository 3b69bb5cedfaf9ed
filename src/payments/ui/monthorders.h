#pragma once
// W_Priprava_Virman ("Priprava virmanov"): the clerk gives the year and month and the
// two payment dates, proposed as the month's payment date (today when it has none) and
// typed as every date is. OK checks that the month has pay slips (else a notice and the
// window stays open), asks before the month's orders are prepared again (the new set
// replaces them; printed ones are named), and runs the preparation as one batch job on
// a worker thread, the progress bar counting the source rows. The closing message, with
// the count, the total, the orders not prepared and the deductions no order pays, comes
// after the job's transaction is committed; the window then closes.

#include "data/ui/periodbatch.h"
#include "payments/month.h"
#include "platform/ui/datefield.h"

class QLineEdit;

namespace payments::ui {

class W_Priprava_Virman : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    explicit W_Priprava_Virman(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        QDate DATUM1;      // the net-pay date
        QDate DATUM2;      // the contributions date
        qint64 STEVEC = 0; // source rows handled
    };
    const Local &local() const { return LOC; }

    mz::DateField *netPayDateEdit() const { return netPayDate_; }
    mz::DateField *contributionsDateEdit() const { return contributionsDate_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    Local LOC;
    // The dates proposed for the period shown: the run's payment date, else today.
    void proposeDates();

    mz::DateField *netPayDate_;
    mz::DateField *contributionsDate_;
    data::Period proposed_; // the month the dates were proposed for
};

// Registers the payment orders' windows by name (W_Priprava_Virman).
void registerProcedures();

} // namespace payments::ui
