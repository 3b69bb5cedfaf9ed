#pragma once
// W_VudarGKPripravi ("Priprava podatkov za knjiženje v GK"): the year and month of a pay
// run, whose recapitulation becomes the posting amounts of the posting type the caller
// left in its PLACAKNJIZENJE buffer (ledger::preparePosting, one job in one
// transaction). T_PlacaKnjizenjeSM ("Rekapitulacija po SM"): the split by cost place of
// the line in the caller's PLACAKNJIZENJE buffer, with its sum.

#include "ledger/ui/periodwindow.h"
#include "platform/ui/list/listdef.h"
#include "platform/ui/list/listwindow.h"

namespace ledger::ui {

class W_VudarGKPripravi : public PostingPeriodWindow {
    Q_OBJECT
public:
    explicit W_VudarGKPripravi(mz::Context &ctx, QWidget *parent = nullptr);

    int postingType() const { return type_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    int type_ = 0;
};

mz::list::ListDef splitList(int type, const QString &code);

class T_PlacaKnjizenjeSM : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_PlacaKnjizenjeSM(mz::Context &ctx);
};

// Registers W_VudarGKPripravi and T_PlacaKnjizenjeSM.
void registerPreparationWindows();

} // namespace ledger::ui
