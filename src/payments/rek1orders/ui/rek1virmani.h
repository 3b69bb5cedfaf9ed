#pragma once
// W_REK1_Priprava_Virman ("REK1 Priprava UPN"): the payment orders of the management
// REK-1 return in the caller's PLACA buffer (the return highlighted in T_REK1). OK
// appends them in one transaction, says so and closes the window.

#include "platform/ui/window.h"

class QDateEdit;
class QProgressBar;
class QPushButton;

namespace payments::rek1orders::ui {

class W_REK1_Priprava_Virman : public mz::Window {
    Q_OBJECT
public:
    explicit W_REK1_Priprava_Virman(mz::Context &ctx, QWidget *parent = nullptr);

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
    QDateEdit *date_;
    QProgressBar *bar_;
    QPushButton *ok_;
    QPushButton *cancel_;
};

// Registers W_REK1_Priprava_Virman by name.
void registerProcedures();

} // namespace payments::rek1orders::ui
