#pragma once
// T_REK1 ("REK 1"): the management REK-1 returns (PLACA rows of kind 5) by number,
// with the print, the payment orders and the e-filing file of the highlighted return;
// and F_REK1, the form that adds, changes, deletes or shows one of them. A new return
// is primed as a management return under the next number and pseudo-month; deleting
// one returns its contracts to the unreported ones.

#include "data/tables_payroll.h"
#include "payroll/runs/ui/headerfields.h"
#include "platform/ui/list/listwindow.h"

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

class F_REK1 : public payroll::runs::ui::RunHeaderForm {
    Q_OBJECT
public:
    explicit F_REK1(mz::Context &ctx);

protected:
    void primeRecord() override;
    QString saveRefusal(QString &focus) override;
    // The return goes with its contracts released.
    void deleteRow() override;
};

} // namespace taxreturns::rek1mgmt::ui
