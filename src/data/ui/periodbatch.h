#pragma once
// The batch window of a job on one pay-run period: the year and month fields, filled
// with the working period when the window opens, and the period read from them with
// the one validity rule and message (data::Period, through PeriodInput). The window
// keeps the period it showed or took last. The windows of the month's steps and the
// runs built on a month derive from it.

#include "data/period.h"
#include "data/ui/periodinput.h"
#include "platform/ui/batch.h"

#include <QDate>

#include <optional>

class QLineEdit;
namespace mz {
class DateField;
}

namespace data::ui {

// Whether `date`, typed into the field `label` for `period`, may be used: yes when it
// lies in the period's paperwork days (data::paperworkDays), otherwise the clerk's
// answer to the question naming them (No preselected).
bool dateAcceptedFor(QWidget *owner, const QString &label, const QDate &date, const Period &period);

class PeriodBatchWindow : public mz::BatchWindow {
    Q_OBJECT
public:
    PeriodBatchWindow(const QString &procedure, mz::Context &ctx, QWidget *parent = nullptr);

    QLineEdit *yearEdit() const { return input_.fromYear(); }
    QLineEdit *monthEdit() const { return input_.fromMonth(); }
    // The period shown when the window opened, or the one taken last.
    const Period &period() const { return period_; }

protected:
    // Adds "&Leto:" (LETO) and "&Mesec:" (MESEC, `monthDigits` long) to the fields
    // where the window is at.
    void addPeriodFields(int monthDigits);
    // The working period (GLO:LETO, GLO:MESEC), shown in the fields and taken.
    Period showWorkingPeriod();
    // `p` shown in the fields and taken.
    void showPeriod(const Period &p);
    // The date typed in `field` for `period`: nothing when it is not a date (the
    // warning) or lies outside the period's paperwork days and the clerk says No to the
    // question; the cursor is then in the field.
    std::optional<QDate> periodDate(mz::DateField *field, const Period &period);
    // The period as typed; nothing when a field is not a whole number.
    std::optional<Period> typedPeriod() const;
    // The period typed when it is valid, and taken; otherwise the warning, the cursor in
    // the field that is wrong and nothing.
    std::optional<Period> askedPeriod();
    // Takes a period the window checked by a rule of its own.
    void setPeriod(const Period &p) { period_ = p; }

private:
    PeriodInput input_;
    Period period_;
};

} // namespace data::ui
