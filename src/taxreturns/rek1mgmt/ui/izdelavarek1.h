#pragma once
// W_Izdelava_REK1 ("Izdelava REK 1"): the window the management-contract list opens
// with its income kind to build a management REK-1 from every contract not yet
// reported. Only kind 5 builds; OK counts the contracts, asks (No preselected), and
// builds as one batch job; the window then closes.

#include "taxreturns/ui/returnbuild.h"

namespace taxreturns::rek1mgmt::ui {

class W_Izdelava_REK1 : public taxreturns::ui::ReturnBuildWindow {
    Q_OBJECT
public:
    W_Izdelava_REK1(mz::Context &ctx, qint32 kind, QWidget *parent = nullptr);

protected:
    bool beforeRun() override;
    QString nothingFoundMessage() const override;
    QString builtMessage() const override;
};

} // namespace taxreturns::rek1mgmt::ui
