#pragma once
// W_Priprava_Virman ("Priprava virmanov"): the clerk gives the year and month and the
// two payment dates; OK checks that the month has pay slips (else a notice and the
// window stays open), asks before the month's orders are prepared a second time, and
// runs the preparation as one batch job on a worker thread, the progress bar counting
// the source rows. The closing message, with the count, the total and the orders not
// prepared, comes after the job's transaction is committed; the window then closes.

#include "payments/month.h"
#include "platform/ui/batch.h"

#include <memory>

class QDateEdit;
class QLineEdit;

namespace payments::ui {

struct MonthOrdersOutcome;

class W_Priprava_Virman : public mz::BatchWindow {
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

    QLineEdit *yearEdit() const { return year_; }
    QLineEdit *monthEdit() const { return month_; }
    QDateEdit *netPayDateEdit() const { return netPayDate_; }
    QDateEdit *contributionsDateEdit() const { return contributionsDate_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    bool takeFields();
    QDateEdit *addDateField(const QString &label, const QString &name, const QString &tip);

    Local LOC;
    QLineEdit *year_;
    QLineEdit *month_;
    QDateEdit *netPayDate_;
    QDateEdit *contributionsDate_;
    std::shared_ptr<MonthOrdersOutcome> outcome_;
};

// Registers the payment orders' windows by name (W_Priprava_Virman).
void registerProcedures();

} // namespace payments::ui
