#include "data/ui/workingyear.h"

#include "data/workingperiod.h"

namespace data::ui {

WorkingYearBox::WorkingYearBox(QWidget *parent) : NumberBox(4, 1, 9999, parent)
{
    setObjectName(QStringLiteral("LETO"));
    setAlignment(Qt::AlignRight);
    // a year typed counts once it is accepted (Enter, leaving the box), not per digit
    setKeyboardTracking(false);
    setValue(workingPeriod().year);
    connect(this, &QSpinBox::valueChanged, this, &WorkingYearBox::makeWorking);
    connect(&workingPeriodSignal(), &WorkingPeriodSignal::changed, this, [this](const Period &p) { setValue(p.year); });
}

void WorkingYearBox::makeWorking(int year)
{
    Period p = workingPeriod();
    p.year = year;
    setWorkingPeriod(p);
}

} // namespace data::ui
