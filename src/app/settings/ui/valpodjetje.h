#pragma once
// VALPODJETJE: the company record PODJETJE, the row GLO::SIFRAPODJETJE. Started from
// the menu it changes that row, or adds it when the data area has none yet; a caller
// may also run it with a request of its own.

#include "platform/ui/form.h"

namespace app::settings::ui {

class VALPODJETJE : public mz::Form {
    Q_OBJECT
public:
    explicit VALPODJETJE(mz::Context &ctx, QWidget *parent = nullptr);

protected:
    bool init() override;
    void primeRecord() override;
};

// Registers W_Nastavitev_Programa_Vudar, W_Nastavitve_sp and VALPODJETJE under their
// names, so that the menu starts them.
void registerProcedures();

} // namespace app::settings::ui
