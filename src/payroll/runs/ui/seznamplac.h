#pragma once
// T_SeznamPlac ("Plače"): every pay-run header of PLACA on three tabs by kind of
// run, and F_SeznamPlac, the form that adds, changes, deletes or shows one header
// with all the fields a clerk may need to see or correct. Fields the form does not
// show keep their stored values through a change.

#include "data/tables_payroll.h"
#include "payroll/runs/ui/headerfields.h"
#include "platform/ui/list/listwindow.h"

namespace payroll::runs::ui {

// The list's description (columns, tabs with their kinds of run, buttons).
mz::list::ListDef seznamPlacList();

class T_SeznamPlac : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_SeznamPlac(mz::Context &ctx);
};

class F_SeznamPlac : public RunHeaderForm {
    Q_OBJECT
public:
    explicit F_SeznamPlac(mz::Context &ctx);

protected:
    bool init() override;
    void primeRecord() override;
    QString saveRefusal(QString &focus) override;
    // A management return goes with its contracts released, so they can be reported again.
    void deleteRow() override;
};

} // namespace payroll::runs::ui
