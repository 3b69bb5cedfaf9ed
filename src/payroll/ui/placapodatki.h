#pragma once
// W_Placa_Podatki: the small form that adds the pay-run header of a month when the
// preparation or the calculation run finds none. It always adds; the caller's PLA
// buffer gives the year and month, and holds the row as added afterwards.

#include "platform/ui/form.h"

class QLabel;
class QWidget;

namespace payroll::ui {

class W_Placa_Podatki : public mz::Form {
    Q_OBJECT
public:
    explicit W_Placa_Podatki(mz::Context &ctx, QWidget *parent = nullptr);

    // The "Regres" group, shown for a holiday-allowance run.
    QWidget *holidayAllowanceGroup() const;
    // The note under "Znesek splošne olajšave" while the relief proposed is not the one of
    // the year that taxes the run (that year's is not entered yet).
    QLabel *generalReliefNote() const { return reliefNote_; }

    // Opens the form for `caller` on the caller's thread (its Context) for year and
    // month; 1 when the header was added, 0 when cancelled.
    static int call(mz::Window &caller, int year, int month);

    static QString duplicateText(int year, int month);
    static QString outOfRangeText();

protected:
    bool init() override;
    void primeRecord() override;
    void fieldAccepted(mz::FormField &f) override;
    void recalculate() override;
    bool beforeSave() override;

private:
    int year_ = 0;
    int month_ = 0;
    QLabel *reliefNote_ = nullptr;
};

} // namespace payroll::ui
