#pragma once
// A personnel list with "F9 &Izpis": F9 or the button calls the list's report on the
// list's own thread (the report chooses its rows, whatever row is highlighted), then
// reads the list again.

#include "platform/ui/list/listwindow.h"

namespace personnel::ui {

class ReportList : public mz::list::ListWindow {
    Q_OBJECT
public:
    ReportList(const QString &procedure, mz::Context &ctx, mz::list::ListDef def, FormFactory form, QString report);

    void print();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    QString report_;
};

} // namespace personnel::ui
