#pragma once
// Parts of the pay-run header's forms that every form over PLACA shows alike: the
// holiday-allowance group of the first tab and the labels of the REK-1 lines.

#include "data/tables_payroll.h"
#include "platform/ui/form.h"

#include <span>

class QGroupBox;

namespace payroll::runs::ui {

struct LineField {
    const char *label;   // UTF-8
    const char *field;
};

// Adds REK-1 lines 001 to 015 to the form's current tab; the payment's number (011a)
// under `label011a`, which each form words its own way.
void addRek1Lines001(mz::Form &form, const char *label011a);
// REK-1 lines 101 to 115.
std::span<const LineField> rek1Lines101();
// REK-1 lines 201 to 204, 301 to 308, 401 to 406R and 801 to 803 with their counts.
std::span<const LineField> rek1Lines201();
// Adds the fields of `lines` to the form's current tab.
void addLines(mz::Form &form, std::span<const LineField> lines);

// Takes the days into the hours of `pla` before a save; when days or hours do not fit
// (0 to 255, no more holidays than days), the warning with the cursor on the days, and
// false.
bool takeDaysAndHours(mz::Form &form, PLACA &pla);
// Shows why the form's row may not be stored and puts the cursor on `fieldName`.
void showRefusal(mz::Form &form, const QString &refusal, const QString &fieldName);

// Adds the eight holiday-allowance fields to `tab` (the form's current tab) inside a
// group "Re&gres", and returns the group.
QGroupBox *addHolidayAllowanceGroup(mz::Form &form, QWidget *tab);

} // namespace payroll::runs::ui
