#pragma once
// W_REK1_Priprava_Virman ("REK1 Priprava UPN"): the payment orders of the management
// REK-1 return in the caller's PLACA buffer (the return highlighted in T_REK1). OK
// prepares them as one batch job, says so and closes the window; a return prepared
// before is prepared again, its earlier orders replaced, only when the clerk says so.

#include "payments/ui/orderwindow.h"

namespace payments::rek1orders::ui {

class W_REK1_Priprava_Virman : public payments::ui::ReturnOrdersWindow {
    Q_OBJECT
public:
    explicit W_REK1_Priprava_Virman(mz::Context &ctx, QWidget *parent = nullptr);

protected:
    QDate returnPaymentDate() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    qint32 number_ = 0;   // the return's number when OK was pressed
};

// Registers W_REK1_Priprava_Virman by name.
void registerProcedures();

} // namespace payments::rek1orders::ui
