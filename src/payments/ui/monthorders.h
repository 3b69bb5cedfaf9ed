#pragma once
// W_Priprava_Virman ("Priprava virmanov"): the clerk gives the year and month and the
// two payment dates; OK checks that the month has pay slips (else a notice and the
// window stays open), asks before the month's orders are prepared a second time, and
// runs the preparation as one batch job on a worker thread, the progress bar counting
// the source rows. The closing message, with the count, the total and the orders not
// prepared, comes after the job's transaction is committed; the window then closes.

#include "data/ui/periodbatch.h"
#include "payments/month.h"

class QDateEdit;
class QLineEdit;

namespace payments::ui {

class W_Priprava_Virman : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    explicit W_Priprava_Virman(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        qint32 LETO = 0;
        qint32 MESEC = 0;
        QDate DATUM1;    // the net-pay date
        QDate DATUM2;    // the contributions date
        qint64 STEVEC = 0;   // source rows handled
    };
    const Local &local() const { return LOC; }

    QDateEdit *netPayDateEdit() const { return netPayDate_; }
    QDateEdit *contributionsDateEdit() const { return contributionsDate_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    Local LOC;
    QDateEdit *netPayDate_;
    QDateEdit *contributionsDate_;
};

// Registers the payment orders' windows by name (W_Priprava_Virman).
void registerProcedures();

} // namespace payments::ui
