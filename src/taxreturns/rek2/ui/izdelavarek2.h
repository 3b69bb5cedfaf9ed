#pragma once
// W_Izdelava_REK2 ("Izdelava REK 2"): the window the other-income lists open with their
// income kind to build a REK-2 from every record of that kind not yet reported. Kinds
// other than 1, 2, 3, 4 and 6 end the window at once. OK counts the records, asks (No
// preselected) and builds as one batch job; the window then closes.
//
// Called by name, the kind is the caller's: the TIPPREJEMEK of its DRUGIPREJEMKI
// buffer, which every other-income list holds at its own kind.

#include "data/ui/periodbatch.h"

#include <QDate>

class QDateEdit;
class QLabel;

namespace taxreturns::rek2::ui {

class W_Izdelava_REK2 : public data::ui::PeriodBatchWindow {
    Q_OBJECT
public:
    W_Izdelava_REK2(mz::Context &ctx, quint8 kind, QWidget *parent = nullptr);

    struct Local {
        quint8 REK2_TIP = 0;
        qint32 LETO = 0;
        qint32 MESEC = 0;
        QDate DATUMIZPLACILA;
    };
    const Local &local() const { return LOC; }

    QLabel *kindLabel() const { return kind_; }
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

} // namespace taxreturns::rek2::ui
