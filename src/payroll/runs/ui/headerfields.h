#pragma once
// What every form over a PLACA row (a pay run's header, a management return) shows
// and does alike: the first tab with its holiday-allowance group, the labels of the
// REK-1 lines, the hours taken from the days, and the row's refusals before a save.

#include "data/tables_payroll.h"
#include "platform/ui/form.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

class QBoxLayout;
class QFormLayout;
class QGroupBox;
class QLabel;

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

// Adds the eight holiday-allowance fields (through `fields`, the layout of the form's
// current tab) inside a group "Re&gres" placed in `beside`, and returns the group.
QGroupBox *addHolidayAllowanceGroup(mz::Form &form, QFormLayout *fields, QBoxLayout *beside);

class RunHeaderForm : public mz::Form {
    Q_OBJECT
public:
    // The group "Re&gres" of the holiday-allowance fields, shown only for those runs.
    QGroupBox *holidayAllowanceGroup() const { return regres_; }
    // The note under "Znesek regresa brez prispevkov": where the proposed figure comes
    // from, or that it is to be entered.
    QLabel *allowanceLimitNote() const { return limitNote_; }
    // The note under "Znesek splošne olajšave" while the relief proposed is not the one of
    // the year that taxes the run (that year's is not entered yet).
    QLabel *generalReliefNote() const { return reliefNote_; }

protected:
    // The request titles and the buttons.
    RunHeaderForm(const QString &procedure, mz::Context &ctx);

    PLACA &header();
    // The row as it was stored before a change; none for a new row.
    const PLACA *storedRow() const { return stored_.get(); }

    // Adds the tab "&1 Vnos": the period, the kind of run, days and hours, the month's
    // amounts, the kind of payment (under `paymentKindLabel`) and the holiday-allowance
    // group; `afterYear` adds the form's own fields after the year.
    void addEntryTab(const QString &paymentKindLabel, const std::function<void()> &afterYear = {});

    // Keeps the stored row for a change and shows the group for the row's kind.
    bool init() override;
    void fieldAccepted(mz::FormField &f) override;
    void recalculate() override;
    // The days and hours, no negative number typed, then saveRefusal(): a refusal is
    // shown on its field.
    bool beforeSave() override;
    // Why the row may not be stored as typed (empty when it may), with the field the
    // cursor goes to in `focus` (the month unless set).
    virtual QString saveRefusal(QString &focus) = 0;

private:
    void showHolidayAllowanceGroup();
    // The note of the part free of contributions for the row's pay month; with
    // `propose`, a figure the clerk has not changed follows that month.
    void showAllowanceLimit(bool propose);
    // The note of the general relief for the row's year and month; with `propose`, a
    // relief the clerk has not changed follows them.
    void showGeneralRelief(bool propose);
    // Days, holidays and hours the clerk has not changed follow the row's year and month.
    void proposeDays();

    // A new header numbered as a further run when its kind became a holiday allowance:
    // the month and pay month it had, put back when the kind goes back while the month
    // is still the one proposed.
    void numberByKind();
    struct Renumbered {
        quint8 month, payMonth, furtherMonth;
        qint32 payYear;
    };
    std::optional<Renumbered> renumbered_;

    QGroupBox *regres_ = nullptr;
    QLabel *limitNote_ = nullptr;
    QLabel *reliefNote_ = nullptr;
    mz::Decimal proposedLimit_;   // the figure proposed last
    mz::Decimal proposedRelief_;  // the general relief proposed last
    // The days, holidays and total hours proposed last.
    struct Days {
        quint8 days, holidays, hours;
        bool operator==(const Days &) const = default;
    };
    static Days daysOf(const PLACA &pla) { return {pla.STEVILODNI, pla.DNIPRAZNIKI, pla.STEVILOUR}; }
    Days proposedDays_{};
    std::unique_ptr<PLACA> stored_;
};

} // namespace payroll::runs::ui
