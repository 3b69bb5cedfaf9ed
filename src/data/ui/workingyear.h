#pragma once
// The working period's year or month as a spin box: the frame's tool bar ("Leto",
// "Mesec") and the yearly lists' "Leto:". It shows the program's working year or month
// and changes it for the whole program once the clerk accepts a number (Enter, an
// arrow, leaving the box), and follows a change made elsewhere. A number the working
// period cannot take (workingYearRefusal, workingMonthRefusal) is refused there with
// the rule's own message and the box shows the working period again; its arrows stop
// where the rule stops. A list over one year connects to valueChanged to show the year
// now chosen.

#include "data/ui/periodinput.h"

namespace data::ui {

class WorkingPeriodBox : public NumberBox {
    Q_OBJECT
public:
    enum class Part { Year, Month };
    explicit WorkingPeriodBox(Part part, QWidget *parent = nullptr);

    Part part() const { return part_; }

protected:
    StepEnabled stepEnabled() const override;

private:
    int working() const;
    QString refusal(int value) const;
    void typed(int value);
    void follow(const Period &period);

    Part part_;
};

// The working year of the yearly lists ("Leto:").
class WorkingYearBox : public WorkingPeriodBox {
    Q_OBJECT
public:
    explicit WorkingYearBox(QWidget *parent = nullptr);

    int year() const { return value(); }
};

} // namespace data::ui
