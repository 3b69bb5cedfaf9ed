#pragma once
// Labour costs by hand and in bulk: W_KE_PripraviStroske builds a year's range of rows
// from the pay slips (personnel::prepareLabourCosts, one transaction), T_KE_StroskiDela
// lists every row and prints the working year, F_KE_StroskiDela enters, corrects, shows
// or deletes one row as typed, nothing calculated.

#include "data/ui/periodinput.h"
#include "personnel/ui/reportlist.h"
#include "platform/ui/batch.h"
#include "platform/ui/form.h"
#include "platform/ui/list/listwindow.h"

class QLabel;
class QLineEdit;

namespace personnel::ui {

// "Stroški dela za Leto: 2012 že obstaja!|Ali ponovim pripravo podatkov? ..."
QString labourCostsExistText(qint32 year);

class W_KE_PripraviStroske : public mz::BatchWindow {
    Q_OBJECT
public:
    explicit W_KE_PripraviStroske(mz::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *yearEdit() const { return period_.fromYear(); }
    QLineEdit *fromEdit() const { return period_.fromMonth(); }
    QLineEdit *toEdit() const { return period_.toMonth(); }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    data::ui::PeriodInput period_;
    qint32 preparedYear_ = 0;
};

mz::list::ListDef labourCostList();

// F9 prints the working year, whatever row is highlighted.
class T_KE_StroskiDela : public ReportList {
    Q_OBJECT
public:
    explicit T_KE_StroskiDela(mz::Context &ctx);

    // The line above the rows saying that the working year's pay slips are not prepared
    // into labour costs yet; hidden once they are.
    QLabel *notPreparedLabel() const { return notPrepared_; }

protected:
    bool init() override;

private:
    QLabel *notPrepared_ = nullptr;
};

class F_KE_StroskiDela : public mz::Form {
    Q_OBJECT
public:
    explicit F_KE_StroskiDela(mz::Context &ctx);

protected:
    void primeRecord() override;
};

} // namespace personnel::ui
