#pragma once
// The batch window of a job on one pay-run period: the year and month fields, filled
// with the working period when the window opens, and the period read from them with
// the one validity rule and message (data::Period). The windows of the month's steps
// and the runs built on a month derive from it.

#include "data/period.h"
#include "platform/ui/batch.h"

#include <optional>

class QLineEdit;

namespace data::ui {

class PeriodBatchWindow : public mz::BatchWindow {
    Q_OBJECT
public:
    PeriodBatchWindow(const QString &procedure, mz::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *yearEdit() const { return year_; }
    QLineEdit *monthEdit() const { return month_; }

protected:
    // Adds "&Leto:" (LETO) and "&Mesec:" (MESEC, `monthDigits` long) to the fields
    // where the window is at.
    void addPeriodFields(int monthDigits);
    // The working period (GLO:LETO, GLO:MESEC), shown in the fields.
    Period showWorkingPeriod();
    // The same, kept also in the window's own year and month (its LOC:LETO, LOC:MESEC).
    Period showWorkingPeriod(qint32 &year, qint32 &month);
    // The period as typed; nothing when a field is not a whole number.
    std::optional<Period> typedPeriod() const;
    // The period typed when it is valid; otherwise the warning, the cursor in the year
    // and nothing.
    std::optional<Period> askedPeriod();
    // The same, a valid period kept also in the window's own year and month.
    std::optional<Period> askedPeriod(qint32 &year, qint32 &month);

private:
    QLineEdit *year_ = nullptr;
    QLineEdit *month_ = nullptr;
};

} // namespace data::ui
