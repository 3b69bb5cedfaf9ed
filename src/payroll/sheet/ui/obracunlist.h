#pragma once
// T_ObracunVudar ("Obračun plače "): the clerk's workbench for the payroll month. On
// opening it brings the sheet in line with the workers; it lists the sheet's rows by
// name with each worker's results and the month's totals, runs the worker form for a
// row, and runs the month preparation (F5) and the calculation (F3) on its own thread
// of work, re-reading the rows and totals after each.

#include "payroll/sheet/workbench.h"
#include "platform/ui/list/listdef.h"
#include "platform/ui/window.h"

#include <functional>

class QLabel;
class QPushButton;

namespace mz::list {
class ListWidget;
}

namespace payroll::ui {

class T_ObracunVudar : public mz::Window {
    Q_OBJECT
public:
    explicit T_ObracunVudar(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        qint32 STEVILOPLAC = 0;
        mz::Fixed<11, 2> BOD, IZBOD, NABOD, ODBITKI, NETO, NAKAZILO, SKUPAJMASAOD, OSTALIDODATKI, DOHODNINA;
    };
    const Local &local() const { return LOC; }

    mz::list::ListWidget *list() const { return list_; }
    QPushButton *calculateButton() const { return calculate_; }
    QPushButton *prepareButton() const { return prepare_; }
    QLabel *periodLabel() const { return period_; }

    // "F3 &Izračun" and "F5 &Nova plača": the procedure on this window's thread of
    // work, then the rows and totals read again.
    void calculate();
    void prepare();

    // The list's rows, columns, totals and buttons (without its form); the figures of a
    // row are grey while `calculated` answers false.
    static mz::list::ListDef listDef(std::function<bool()> calculated = {});
    // Whether the rows' figures are the calculation's for the sheet's month: false after
    // a preparation or a change of a row until the next calculation.
    bool figuresCalculated() const { return calculated_; }

protected:
    bool init() override;

private:
    void runAndRefresh(const QString &procedure);
    // The sheet's state, rows and totals read again from the store.
    void showFigures();
    // Before a row is added, changed or deleted: the question when the sheet's month
    // has pay slips; false when the clerk says No.
    bool confirmSheetChange();
    void takeTotals();
    // Reads the sheet's month and state for the period line and the figures' colour.
    void readSheetState();
    void showPeriod();

    Local LOC;
    mz::list::ListWidget *list_ = nullptr;
    QPushButton *calculate_ = nullptr;
    QPushButton *prepare_ = nullptr;
    QLabel *period_ = nullptr;
    bool calculated_ = true;
    QString sheetState_;   // what the period line says of the sheet's month
};

// Registers T_ObracunVudar and F_ObracunVudar by name.
void registerSheetProcedures();

} // namespace payroll::ui
