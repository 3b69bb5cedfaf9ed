#pragma once
// The service views: plain lists and forms over the calculation rows OBRACUN
// (T_Pregled_Obracun, F_Pregled_Obracun) and the recapitulation lines
// PLACAREKAPITULACIJA (T_Pregled_Rekapitulacija, F_Pregled_Rekapitulacija). They
// edit derived data directly, without recalculating or checking anything, and so are
// an administrator's windows. Fields the forms have no control for keep their values.

#include "data/ui/administratorlist.h"

namespace payroll::runs::ui {

mz::list::ListDef pregledObracunList();
mz::list::ListDef pregledRekapitulacijaList();

// The fields of OBRACUN that F_Pregled_Obracun shows, in order (ten to a tab).
const QStringList &obracunFormFields();

class T_Pregled_Obracun : public data::ui::AdministratorList {
    Q_OBJECT
public:
    explicit T_Pregled_Obracun(mz::Context &ctx);
};

class F_Pregled_Obracun : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_Pregled_Obracun(mz::Context &ctx);
};

class T_Pregled_Rekapitulacija : public data::ui::AdministratorList {
    Q_OBJECT
public:
    explicit T_Pregled_Rekapitulacija(mz::Context &ctx);
};

class F_Pregled_Rekapitulacija : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_Pregled_Rekapitulacija(mz::Context &ctx);
};

} // namespace payroll::runs::ui
