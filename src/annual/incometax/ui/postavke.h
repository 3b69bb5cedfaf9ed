#pragma once
// The administrator's windows over the income-tax items themselves ("Servisne
// obdelave"): T_DohodninaPostavke lists the items of one total (picked in
// SelectDohodnina) or all of them, F_DohodninaPostavke stores one as typed, its total
// following it (annual::incometax::storeItem).

#include "data/ui/administratorlist.h"
#include "payslips/ui/service.h"

namespace annual::incometax::ui {

class T_DohodninaPostavke : public payslips::ui::ServiceList {
    Q_OBJECT
public:
    explicit T_DohodninaPostavke(mz::Context &ctx);
};

class SelectDohodnina : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit SelectDohodnina(mz::Context &ctx);
};

class F_DohodninaPostavke : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_DohodninaPostavke(mz::Context &ctx);

protected:
    void writeRecord() override;
    void deleteRow() override;
};

void registerServiceProcedures();

} // namespace annual::incometax::ui
