#pragma once
// The period a window asks: a year, one year and month, a year with a range of its
// months, or a range from a year and month to a year and month. Typed into number
// fields of a batch window's form, each bound is read with the one rule of a pay run's
// period (data::Period: a year above 0 and a month from 1 to 255) and refused with its
// one message (or, where the clerk knows it so, a message naming the field by its tip),
// the cursor in the field that is wrong. A range from a later month to an
// earlier one is taken as typed: it names no run. Chosen in spin boxes, a year is one
// the period boxes offer (data::kFirstWorkingYear to data::kLastWorkingYear) and a
// month any a run can have.

#include "data/listing/selection.h"
#include "data/period.h"

#include <QSpinBox>

#include <optional>

class QLineEdit;

namespace mz {
class BatchWindow;
class Form;
}

namespace data::ui {

// A number shown with `digits` digits and its leading zeros ("2012", "06").
class NumberBox : public QSpinBox {
    Q_OBJECT
public:
    NumberBox(int digits, int minimum, int maximum, QWidget *parent = nullptr);

protected:
    QString textFromValue(int value) const override;

private:
    int digits_;
};

// A form's year and month of a pay run (its fields "LETO" and "MESEC"): a value typed
// that no period has (data::Period: a year from 1 to 9999, a month from 1 to 255) is
// refused where it is typed; a field left blank passes.
void rangePeriodFields(mz::Form &form);

// A year of the period boxes, four digits, showing `year`.
NumberBox *newYearBox(QWidget *parent, int year);
// A month of the pay runs (a further run of a year is above 12), two digits, showing `month`.
NumberBox *newMonthBox(QWidget *parent, int month);

// One number field of a typed period: "&Leto:", "LETO", "Leto obračuna", 4 digits.
struct PeriodField {
    QString label;
    QString name;
    QString tip;
    int digits = 0;
};

class PeriodInput {
public:
    // How a bound that is not a period is told.
    enum class Refusal {
        Period,     // data::invalidPeriodText()
        NamedField, // "V polju »Od meseca« ni pravilen mesec.|Vpišite številko meseca."
    };
    explicit PeriodInput(Refusal refusal = Refusal::Period) : refusal_(refusal) {}

    // A year and month: both bounds are the one period.
    void addPeriod(mz::BatchWindow &w, const PeriodField &year, const PeriodField &month);
    // A year with a range of its months.
    void addYearMonths(mz::BatchWindow &w, const PeriodField &year, const PeriodField &from, const PeriodField &to);
    // From a year and month to a year and month.
    void addRange(mz::BatchWindow &w, const PeriodField &fromYear, const PeriodField &fromMonth,
                  const PeriodField &toYear, const PeriodField &toMonth);

    // A year and month share their fields with the other bound.
    QLineEdit *fromYear() const { return fromYear_; }
    QLineEdit *fromMonth() const { return fromMonth_; }
    QLineEdit *toYear() const { return toYear_; }
    QLineEdit *toMonth() const { return toMonth_; }

    // The bounds as typed; nothing when a field is not a whole number.
    std::optional<listing::Selection> typed() const;
    // The bounds typed when each is a pay run's period; otherwise the one warning on
    // `window`, the cursor in the first field that is wrong, and nothing.
    std::optional<listing::Selection> asked(QWidget *window) const;

private:
    QLineEdit *add(mz::BatchWindow &w, const PeriodField &f);

    Refusal refusal_;
    QList<std::pair<QLineEdit *, QString>> tips_;
    QLineEdit *fromYear_ = nullptr;
    QLineEdit *fromMonth_ = nullptr;
    QLineEdit *toYear_ = nullptr;
    QLineEdit *toMonth_ = nullptr;
};

} // namespace data::ui
