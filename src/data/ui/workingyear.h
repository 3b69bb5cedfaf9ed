#pragma once
// The working year as a spin box ("Leto:" of the yearly lists): it shows the program's
// working year in four digits and changes it for the whole program when the clerk
// changes it (the frame follows), and follows a change made elsewhere. A list over one
// year connects to valueChanged to show the year now chosen.

#include "data/ui/periodinput.h"

namespace data::ui {

class WorkingYearBox : public NumberBox {
    Q_OBJECT
public:
    explicit WorkingYearBox(QWidget *parent = nullptr);

    int year() const { return value(); }

private:
    void makeWorking(int year);
};

} // namespace data::ui
