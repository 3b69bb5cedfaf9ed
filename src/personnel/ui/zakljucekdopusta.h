#pragma once
// W_ZakljucekDopusta ("Zaključek dopusta"): closes the annual leave of every active
// worker for the year shown (personnel::closeLeave, one transaction), after the clerk
// confirms it; a year closed before is refused, naming who closed it and when.

#include "platform/ui/batch.h"

class QSpinBox;

namespace personnel::ui {

// "Ali res zaključim dopust za leto 2012? ..."
QString closeLeaveQuestion(qint32 year);

class W_ZakljucekDopusta : public mz::BatchWindow {
    Q_OBJECT
public:
    explicit W_ZakljucekDopusta(mz::Context &ctx, QWidget *parent = nullptr);

    QSpinBox *yearBox() const { return year_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    QSpinBox *year_;
};

} // namespace personnel::ui
