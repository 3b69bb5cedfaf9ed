#pragma once
// W_Dohodnina_Brisanje ("Brisanje dohodnine"): the tax year and a range of months;
// the items of those months are deleted, after the question, as one job
// (annual::incometax::deleteMonths).

#include "annual/incometax/deletion.h"
#include "platform/ui/batch.h"

#include <optional>

class QLineEdit;

namespace annual::incometax::ui {

class W_Dohodnina_Brisanje : public mz::BatchWindow {
    Q_OBJECT
public:
    explicit W_Dohodnina_Brisanje(mz::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *yearEdit() const { return year_; }
    QLineEdit *fromEdit() const { return from_; }
    QLineEdit *toEdit() const { return to_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    // The number typed in `edit`, or a warning naming its field.
    std::optional<int> typedNumber(QLineEdit *edit, const QString &field, bool yearField);

    QLineEdit *year_;
    QLineEdit *from_;
    QLineEdit *to_;
};

} // namespace annual::incometax::ui
