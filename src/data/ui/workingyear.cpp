#include "data/ui/workingyear.h"

#include "data/workingperiod.h"
#include "platform/ui/message.h"

namespace data::ui {

WorkingPeriodBox::WorkingPeriodBox(Part part, QWidget *parent)
    // Wider than the rule, so that whatever is typed reaches it and is refused in words
    // rather than put back without a word.
    : NumberBox(part == Part::Year ? 4 : 2, 0, part == Part::Year ? Period::kLastYear : Period::kLastMonth, parent),
      part_(part)
{
    setObjectName(part == Part::Year ? QStringLiteral("LETO") : QStringLiteral("MESEC"));
    setAlignment(Qt::AlignRight);
    // a number typed counts once it is accepted, not per digit
    setKeyboardTracking(false);
    setValue(working());
    connect(this, &QSpinBox::valueChanged, this, &WorkingPeriodBox::typed);
    connect(&workingPeriodSignal(), &WorkingPeriodSignal::changed, this, &WorkingPeriodBox::follow);
}

int WorkingPeriodBox::working() const
{
    const Period p = workingPeriod();
    return part_ == Part::Year ? p.year : p.month;
}

QString WorkingPeriodBox::refusal(int value) const
{
    return part_ == Part::Year ? workingYearRefusal(value) : workingMonthRefusal(value);
}

QAbstractSpinBox::StepEnabled WorkingPeriodBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled on = StepNone;
    if (refusal(value() + 1).isEmpty())
        on |= StepUpEnabled;
    if (refusal(value() - 1).isEmpty())
        on |= StepDownEnabled;
    return on;
}

void WorkingPeriodBox::typed(int value)
{
    // the working period shown again, or set elsewhere (a further run's month 13 chosen
    // in the calculation's window)
    if (value == working())
        return;
    if (const QString refused = refusal(value); !refused.isEmpty()) {
        {
            const QSignalBlocker quiet(this);
            setValue(working());
        }
        mz::message(this, QStringLiteral(" Opozorilo!"), refused, mz::MessageIcon::Warning);
        selectAll();
        return;
    }
    Period p = workingPeriod();
    (part_ == Part::Year ? p.year : p.month) = value;
    setWorkingPeriod(p);
}

void WorkingPeriodBox::follow(const Period &period)
{
    // the box keeps what the clerk is typing into it
    const int shown = part_ == Part::Year ? period.year : period.month;
    if (!hasFocus() && value() != shown)
        setValue(shown);
}

WorkingYearBox::WorkingYearBox(QWidget *parent) : WorkingPeriodBox(Part::Year, parent) {}

} // namespace data::ui
