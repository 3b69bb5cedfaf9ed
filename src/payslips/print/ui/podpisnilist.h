#pragma once
// R_Podpisni_List as a procedure: the signature list of the pay run in the caller's
// PLACA buffer (the print hub's chosen run), through the report chain and its windows.

#include "platform/ui/window.h"

#include <functional>

namespace payslips::print {
class R_Podpisni_List;
}

namespace payslips::print::ui {

class R_Podpisni_List_Window : public mz::Window {
    Q_OBJECT
public:
    explicit R_Podpisni_List_Window(mz::Context &ctx);

    // How the report runs: by default through the report chain and its windows.
    using Runner = std::function<void(R_Podpisni_List &report, QWidget *parent)>;
    static void setRunner(Runner runner);

protected:
    bool init() override;
};

} // namespace payslips::print::ui
