#pragma once
// The sole proprietor's contributions summary as the pay-slip run stored it, row by row:
// T_SpPrispevkiRek lists every row of every month, F_SpPrispevkiRek corrects one. They
// change what the printed summary adds up, so they are an administrator's windows.

#include "data/ui/administratorlist.h"

namespace reports::runprints::ui {

mz::list::ListDef contributionsList();

class T_SpPrispevkiRek : public data::ui::AdministratorList {
    Q_OBJECT
public:
    explicit T_SpPrispevkiRek(mz::Context &ctx);

protected:
    bool init() override;
};

class F_SpPrispevkiRek : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_SpPrispevkiRek(mz::Context &ctx);
};

} // namespace reports::runprints::ui
