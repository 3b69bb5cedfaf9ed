#pragma once
// W_Dohodnina_Pripravi ("Priprava dohodnine"): the tax year, the range of payment
// dates and the sources to gather; when the year has rows, the question whether they
// go first. The gathering runs as one job (annual::incometax::gatherIncome).

#include "platform/ui/batch.h"

class QCheckBox;
class QDate;
class QLineEdit;

namespace annual::incometax::ui {

class W_Dohodnina_Pripravi : public mz::BatchWindow {
    Q_OBJECT
public:
    explicit W_Dohodnina_Pripravi(mz::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *yearEdit() const { return year_; }
    mz::DateField *fromEdit() const { return from_; }
    mz::DateField *toEdit() const { return to_; }
    QCheckBox *slipsBox() const { return slips_; }
    QCheckBox *authorsFeesBox() const { return authors_; }
    QCheckBox *contractWorkBox() const { return contracts_; }
    QCheckBox *rentBox() const { return rent_; }
    QCheckBox *managementBox() const { return management_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;
    bool leaveField(QWidget *from) override;

private:
    // The year typed, or 0 when it is blank, 0 or not a number.
    qint32 typedYear() const;
    void yearAccepted();
    // Checks the sources that paid income in the range (the pay slips always).
    void checkPaidSources(const QDate &from, const QDate &to);

    QLineEdit *year_;
    mz::DateField *from_;
    mz::DateField *to_;
    QCheckBox *slips_, *authors_, *contracts_, *rent_, *management_;
    qint32 acceptedYear_ = 0;   // the year the dates were last set from
    qint32 taxYear_ = 0;
};

} // namespace annual::incometax::ui
