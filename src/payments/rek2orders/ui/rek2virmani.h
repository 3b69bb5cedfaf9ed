#pragma once
// W_REK2_Priprava_Virman ("REK2 Priprava virmanov"): the payment orders of the REK-2
// return in the caller's REK2 buffer (the return highlighted in T_REK2, which leaves
// it there before calling the window by name). OK asks first when the return's orders
// were prepared before (No preselected), prepares them as one batch job in place of
// the earlier ones, says how many and how much after the commit and closes the window.

#include "payments/ui/orderwindow.h"

namespace payments::rek2orders::ui {

class W_REK2_Priprava_Virman : public payments::ui::ReturnOrdersWindow {
    Q_OBJECT
public:
    W_REK2_Priprava_Virman(mz::Context &ctx, qint32 number, QWidget *parent = nullptr);

    struct Local {
        QDate DATUM;
        qint32 STEVEC = 0;
    };
    const Local &local() const { return LOC; }
    qint32 number() const { return number_; }

protected:
    bool init() override;
    QDate returnPaymentDate() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    Local LOC;
    qint32 number_;
};

// Registers W_REK2_Priprava_Virman by name.
void registerProcedures();

} // namespace payments::rek2orders::ui
