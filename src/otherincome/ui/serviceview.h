#pragma once
// The administrator's raw view of every payment of income outside employment:
// T_DrugiPrihPregled ("Drugi prejemki") over the rows of every kind, and
// its form F_DrugiPrihPregled, which stores what is typed into the first twenty fields
// and the REK-2 link, with no calculation, look-up or check. A change writes back only
// the fields changed, onto the row read afresh: the management fields and the REK-1
// link, which it does not show, and a link a return set meanwhile, are kept. A new row
// takes the next number (one may be typed) and must have a kind.

#include "data/settings/otherincome.h"
#include "data/ui/administratorlist.h"

namespace otherincome::ui {

mz::list::ListDef serviceListDef();

class T_DrugiPrihPregled : public data::ui::AdministratorList {
    Q_OBJECT
public:
    explicit T_DrugiPrihPregled(mz::Context &ctx);

protected:
    bool init() override;
};

class F_DrugiPrihPregled : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    explicit F_DrugiPrihPregled(mz::Context &ctx);

protected:
    bool init() override;
    void primeRecord() override;
    void fieldAccepted(mz::FormField &f) override;
    bool beforeSave() override;
    void writeRecord() override;

private:
    data::settings::OtherIncomeSettings settings_;
    qint32 shownNumber_ = 0;
};

} // namespace otherincome::ui
