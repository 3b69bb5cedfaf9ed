#pragma once
// T_REK1 ("REK 1"): the management REK-1 returns (PLACA rows of kind 5) by number,
// with the print, the payment orders and the e-filing file of the highlighted return;
// and F_REK1, the form that adds, changes, deletes or shows one of them. A new return
// is primed as a management return under the next number and pseudo-month; deleting
// one returns its contracts to the unreported ones.

#include "data/tables_payroll.h"
#include "platform/ui/form.h"
#include "platform/ui/list/listwindow.h"

#include <memory>

class QGroupBox;
class QPushButton;

namespace taxreturns::rek1mgmt::ui {

mz::list::ListDef rek1List();

class T_REK1 : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_REK1(mz::Context &ctx);

    QPushButton *printButton() const { return print_; }
    QPushButton *ordersButton() const { return orders_; }
    QPushButton *fileButton() const { return file_; }

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    QPushButton *print_ = nullptr;
    QPushButton *orders_ = nullptr;
    QPushButton *file_ = nullptr;
};

class F_REK1 : public mz::Form {
    Q_OBJECT
public:
    explicit F_REK1(mz::Context &ctx);

    QGroupBox *holidayAllowanceGroup() const { return regres_; }

protected:
    bool init() override;
    void primeRecord() override;
    void fieldAccepted(mz::FormField &f) override;
    void recalculate() override;
    bool beforeSave() override;
    // The return goes with its contracts released.
    void deleteRow() override;

private:
    void showHolidayAllowanceGroup();

    QGroupBox *regres_ = nullptr;
    std::unique_ptr<PLACA> stored_;   // the stored row a change started from
};

} // namespace taxreturns::rek1mgmt::ui
