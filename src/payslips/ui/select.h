#pragma once
// The selection lists of the service windows: SelectPlaca ("Seznam plač") picks a pay
// run, SelectLista a pay slip, SelectPrispevki a contribution. Opened to select
// (request 4), the select button puts the highlighted row into the caller's buffer of
// its table and answers 1; closing answers 2 then, and 1 under any other request.

#include "platform/ui/list/listwindow.h"

namespace payslips::ui {

class SelectPlaca : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit SelectPlaca(mz::Context &ctx);
};

class SelectLista : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit SelectLista(mz::Context &ctx);

protected:
    bool init() override;
};

class SelectPrispevki : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit SelectPrispevki(mz::Context &ctx);

protected:
    bool init() override;
};

// "Help" of the service windows: there are no help files.
void showNoHelp(QWidget *owner);

} // namespace payslips::ui
