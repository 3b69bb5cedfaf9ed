#pragma once
// The service views of the payroll tax: the bracket table DAVEKNAPLACE
// (T_PregledSifrantDavekNaVudar, F_SifrantDavekNaVudar) and every run total PLACAZBIR
// (T_PregledVudarZbir, F_PregledPlacaZbir). The forms store what is typed, keys
// included, and recompute nothing; they change what the calculation and the returns
// read, so they are an administrator's windows.

#include "data/ui/administratorlist.h"

namespace taxreturns::ui {

mz::list::ListDef bracketList();
mz::list::ListDef runTotalsList();

class T_PregledSifrantDavekNaVudar : public data::ui::AdministratorList {
    Q_OBJECT
public:
    explicit T_PregledSifrantDavekNaVudar(mz::Context &ctx);
};

class F_SifrantDavekNaVudar : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_SifrantDavekNaVudar(mz::Context &ctx);
};

class T_PregledVudarZbir : public data::ui::AdministratorList {
    Q_OBJECT
public:
    explicit T_PregledVudarZbir(mz::Context &ctx);
};

class F_PregledPlacaZbir : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_PregledPlacaZbir(mz::Context &ctx);
};

} // namespace taxreturns::ui
