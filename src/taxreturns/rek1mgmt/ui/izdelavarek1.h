#pragma once
// W_Izdelava_REK1 ("Izdelava REK 1"): the window the management-contract list opens
// with its income kind to build a management REK-1 from every contract not yet
// reported. Only kind 5 builds; OK counts the contracts, asks (No preselected), and
// builds as one batch job; the window then closes.

#include "data/ui/periodbatch.h"

#include <QDate>

class QDateEdit;
class QLabel;

namespace taxreturns::rek1mgmt::ui {

class W_Izdelava_REK1 : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    W_Izdelava_REK1(mz::Context &ctx, qint32 kind, QWidget *parent = nullptr);

    struct Local {
        qint32 LETO = 0;
        quint8 REK2_TIP = 0;
        qint32 MESEC = 0;
        QDate DATUMIZPLACILA;
    };
    const Local &local() const { return LOC; }

    QDateEdit *dateEdit() const { return date_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    bool takeFields();

    Local LOC;
    QLabel *kind_;
    QDateEdit *date_;
};

} // namespace taxreturns::rek1mgmt::ui
