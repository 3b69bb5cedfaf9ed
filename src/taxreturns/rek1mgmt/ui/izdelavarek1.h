#pragma once
// W_Izdelava_REK1 ("Izdelava REK 1"): the window the management-contract list opens
// with its income kind to build a management REK-1 from every contract not yet
// reported. Only kind 5 builds; OK counts the contracts, asks (No preselected), and
// builds in one transaction; the window then closes.

#include "platform/ui/window.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace taxreturns::rek1mgmt::ui {

class W_Izdelava_REK1 : public mz::Window {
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

    QLineEdit *yearEdit() const { return year_; }
    QLineEdit *monthEdit() const { return month_; }
    QDateEdit *dateEdit() const { return date_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

public slots:
    void accept();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    bool takeFields();

    Local LOC;
    QLineEdit *year_;
    QLabel *kind_;
    QLineEdit *month_;
    QDateEdit *date_;
    QPushButton *ok_;
    QPushButton *cancel_;
};

} // namespace taxreturns::rek1mgmt::ui
