#pragma once
// The administrator's raw view of the REK-2 returns: T_REK2_Pregled ("REK-2") and its
// form F_REK2_Pregled, which stores what is typed, the return's number
// and kind included, and recomputes nothing. Its delete gives the return's records of
// other income back, as the clerk's form does.

#include "payroll/runs/ui/listwindow.h"

namespace taxreturns::rek2::ui {

mz::list::ListDef rek2ServiceList();

class T_REK2_Pregled : public payroll::runs::ui::ListWindow {
    Q_OBJECT
public:
    explicit T_REK2_Pregled(mz::Context &ctx);

protected:
    bool init() override;
};

class F_REK2_Pregled : public payroll::runs::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_REK2_Pregled(mz::Context &ctx);

protected:
    void deleteRow() override;
};

} // namespace taxreturns::rek2::ui
