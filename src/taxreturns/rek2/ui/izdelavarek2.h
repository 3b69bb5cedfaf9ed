#pragma once
// W_Izdelava_REK2 ("Izdelava REK 2"): the window the other-income lists open with their
// income kind to build a REK-2 from every record of that kind not yet reported. Kinds
// other than 1, 2, 3, 4 and 6 end the window at once. OK counts the records, asks (No
// preselected) and builds as one batch job; the window then closes.
//
// Called by name, the kind is the caller's: the TIPPREJEMEK of its DRUGIPREJEMKI
// buffer, which every other-income list holds at its own kind.

#include "taxreturns/ui/returnbuild.h"

namespace taxreturns::rek2::ui {

class W_Izdelava_REK2 : public taxreturns::ui::ReturnBuildWindow {
    Q_OBJECT
public:
    W_Izdelava_REK2(mz::Context &ctx, quint8 kind, QWidget *parent = nullptr);

protected:
    bool init() override;
    bool beforeRun() override;
    QString nothingFoundMessage() const override;
    QString builtMessage() const override;
};

} // namespace taxreturns::rek2::ui
