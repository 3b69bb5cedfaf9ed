#pragma once
// W_REK2_Priprava_Virman ("REK2 Priprava virmanov"): the payment orders of the REK-2
// return in the caller's REK2 buffer (the return highlighted in T_REK2, which leaves
// it there before calling the window by name). OK asks first when the return's orders
// were prepared before (No preselected), appends them in one transaction, says how
// many and how much after the commit and closes the window.

#include "platform/ui/window.h"

#include <QDate>

class QDateEdit;
class QProgressBar;
class QPushButton;

namespace payments::rek2orders::ui {

class W_REK2_Priprava_Virman : public mz::Window {
    Q_OBJECT
public:
    W_REK2_Priprava_Virman(mz::Context &ctx, qint32 number, QWidget *parent = nullptr);

    struct Local {
        QDate DATUM;
        qint32 STEVEC = 0;
    };
    const Local &local() const { return LOC; }
    qint32 number() const { return number_; }

    QDateEdit *dateEdit() const { return date_; }
    QProgressBar *progressBar() const { return bar_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

public slots:
    void prepare();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    Local LOC;
    qint32 number_;
    QDateEdit *date_;
    QProgressBar *bar_;
    QPushButton *ok_;
    QPushButton *cancel_;
};

// Registers W_REK2_Priprava_Virman by name.
void registerProcedures();

} // namespace payments::rek2orders::ui
