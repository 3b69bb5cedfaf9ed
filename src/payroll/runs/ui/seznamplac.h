#pragma once
// T_SeznamPlac ("Plače"): every pay-run header of PLACA on three tabs by kind of
// run, and F_SeznamPlac, the form that adds, changes, deletes or shows one header
// with all the fields a clerk may need to see or correct. Fields the form does not
// show keep their stored values through a change.

#include "data/tables_payroll.h"
#include "payroll/runs/ui/listwindow.h"

#include <memory>

class QGroupBox;

namespace payroll::runs::ui {

// The list's description (columns, tabs with their kinds of run, buttons).
mz::list::ListDef seznamPlacList();

class T_SeznamPlac : public ListWindow {
    Q_OBJECT
public:
    explicit T_SeznamPlac(mz::Context &ctx);
};

class F_SeznamPlac : public mz::Form {
    Q_OBJECT
public:
    explicit F_SeznamPlac(mz::Context &ctx);

    // The group "Re&gres" of the holiday-allowance fields.
    QGroupBox *holidayAllowanceGroup() const { return regres_; }

protected:
    bool init() override;
    void primeRecord() override;
    void fieldAccepted(mz::FormField &f) override;
    void recalculate() override;
    bool beforeSave() override;
    // A management return goes with its contracts released, so they can be reported again.
    void deleteRow() override;

private:
    void showHolidayAllowanceGroup();

    QGroupBox *regres_ = nullptr;
    std::unique_ptr<PLACA> stored_;   // the stored row a change started from
};

} // namespace payroll::runs::ui
