#pragma once
// The administrator's raw view of the REK-2 returns: T_REK2_Pregled ("REK-2") and its
// form F_REK2_Pregled, which stores what is typed, the return's number
// and kind included, and recomputes nothing. Its delete gives the return's records of
// other income back, as the clerk's form does.

#include "data/ui/administratorlist.h"

namespace taxreturns::rek2::ui {

mz::list::ListDef rek2ServiceList();

class T_REK2_Pregled : public data::ui::AdministratorList {
    Q_OBJECT
public:
    explicit T_REK2_Pregled(mz::Context &ctx);

protected:
    bool init() override;
};

class F_REK2_Pregled : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_REK2_Pregled(mz::Context &ctx);

protected:
    void deleteRow() override;
};

} // namespace taxreturns::rek2::ui
