#pragma once
// The windows of the yearly upgrades, W_Nadgradnja2006 to W_Nadgradnja2012: the title
// "Nadgradnja 2006" (and so on), the member's steps as numbered lines, a progress bar,
// "F2 &OK" and "F10 &Prekini"; the members 2010 to 2012 also show the first period
// (GLO:OMEJITEVLETO, GLO:OMEJITEVMESEC) for the user to move. OK is disabled when the
// company's data have had this upgrade or a later one. OK runs the upgrade as one batch
// job; when it is done the window says "Nadgradnja 2006 končana!" and closes.

#include "app/upgrades/yearly.h"
#include "platform/ui/batch.h"

class QLineEdit;

namespace app::upgrades::ui {

class W_Nadgradnja : public mz::BatchWindow {
    Q_OBJECT
public:
    W_Nadgradnja(const YearlyUpgrade &member, mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        qint32 STEVEC = 0;   // steps done
    };
    const Local &local() const { return LOC; }
    const YearlyUpgrade &member() const { return member_; }

    // The first period's fields (null in the members without them).
    QLineEdit *yearEdit() const { return year_; }
    QLineEdit *monthEdit() const { return month_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    bool takePeriod();
    void applyGate();

    const YearlyUpgrade &member_;
    Local LOC;
    QLineEdit *year_ = nullptr;
    QLineEdit *month_ = nullptr;
};

// One class per member, as the menu names them.
#define MZ_UPGRADE_WINDOW_(YEAR)                                                            \
    class W_Nadgradnja##YEAR : public W_Nadgradnja {                                        \
    public:                                                                                 \
        explicit W_Nadgradnja##YEAR(mz::Context &ctx, QWidget *parent = nullptr)            \
            : W_Nadgradnja(yearlyUpgrade(YEAR), ctx, parent) {}                             \
    };
MZ_UPGRADE_WINDOW_(2006)
MZ_UPGRADE_WINDOW_(2007)
MZ_UPGRADE_WINDOW_(2008)
MZ_UPGRADE_WINDOW_(2010)
MZ_UPGRADE_WINDOW_(2011)
MZ_UPGRADE_WINDOW_(2012)
#undef MZ_UPGRADE_WINDOW_

// Registers W_Nadgradnja2006, 2007, 2008, 2010, 2011 and 2012 by name.
void registerProcedures();

} // namespace app::upgrades::ui
