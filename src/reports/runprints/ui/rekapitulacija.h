#pragma once
// T_Rekapitulacija_Vudar ("Rekapitulacija plače"): the recapitulation lines of the pay run
// in the caller's PLACA buffer, in print order, the subtotals on red and the contribution
// bases on green; "F9 &Tiskaj" prints them with R_Rekapitulacija_Vudar. Runs on the
// caller's Context and writes nothing.

#include "platform/ui/list/listdef.h"
#include "platform/ui/window.h"

class QLineEdit;
class QPushButton;

namespace mz::list {
class ListWidget;
}

namespace reports::runprints::ui {

// The list of the lines of `year`/`month` (its columns, order and colours).
mz::list::ListDef recapitulationList(qint32 year, quint8 month);

class T_Rekapitulacija_Vudar : public mz::Window {
    Q_OBJECT
public:
    explicit T_Rekapitulacija_Vudar(mz::Context &ctx);

    mz::list::ListWidget *list() const { return list_; }
    QLineEdit *yearField() const { return yearField_; }
    QLineEdit *monthField() const { return monthField_; }
    // "F9 &Tiskaj": the highlighted line's run through R_Rekapitulacija_Vudar.
    void print();

protected:
    bool init() override;

private:
    qint32 year_ = 0;
    quint8 month_ = 0;
    QLineEdit *yearField_ = nullptr;
    QLineEdit *monthField_ = nullptr;
    mz::list::ListWidget *list_ = nullptr;
};

} // namespace reports::runprints::ui
