/*
 * Builds the year and month inputs and turns their text into a selection with a from and a to end.
 * Each layout fills the same four field pointers, letting ends share a field where the window asks
 * for less, so one reading and one validation serve them all. A layout must be added before
 * anything is read, since the pointers are used without a check.
 */
#include "data/ui/periodinput.h"

#include "platform/ui/batch.h"
#include "platform/ui/form.h"
#include "platform/ui/message.h"

#include <QLineEdit>

namespace data::ui {

NumberBox::NumberBox(int digits, int minimum, int maximum, QWidget *parent) : QSpinBox(parent), digits_(digits)
{
    setRange(minimum, maximum);
}

QString NumberBox::textFromValue(int value) const
{
    // Pads with zeros to the box's digits: with two digits, 3 is shown as "03".
    return QStringLiteral("%1").arg(value, digits_, 10, QLatin1Char('0'));
}

NumberBox *newYearBox(QWidget *parent, int year)
{
    // The spin box clamps to its range, so a year outside the working years appears as the nearest
    // limit.
    auto *b = new NumberBox(4, kFirstWorkingYear, kLastWorkingYear, parent);
    b->setValue(year);
    return b;
}

NumberBox *newMonthBox(QWidget *parent, int month)
{
    // The range is that of a one-byte column, so a stored month such as 0 is shown as it is
    // instead of being moved to a limit.
    auto *b = new NumberBox(2, 0, 255, parent);
    b->setValue(month);
    return b;
}

namespace {

std::optional<int> number(const QLineEdit *e)
{
    bool ok = false;
    // Surrounding blanks are ignored; empty text, other characters or a number too large for int
    // yield nothing, which keeps them distinct from a typed 0.
    const int n = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

QLineEdit *PeriodInput::add(mz::BatchWindow &w, const PeriodField &f)
{
    QLineEdit *e = w.addNumberField(f.label, f.name, f.tip, f.digits);
    // The tip is remembered with its field so that a refusal can name the field at fault.
    tips_.append({e, f.tip});
    return e;
}

void PeriodInput::addPeriod(mz::BatchWindow &w, const PeriodField &year, const PeriodField &month)
{
    // One field stands for both ends, so the selection read from it covers a single period.
    fromYear_ = toYear_ = add(w, year);
    fromMonth_ = toMonth_ = add(w, month);
}

void PeriodInput::addYearMonths(mz::BatchWindow &w, const PeriodField &year, const PeriodField &from,
                                const PeriodField &to)
{
    fromYear_ = toYear_ = add(w, year);
    fromMonth_ = add(w, from);
    toMonth_ = add(w, to);
}

void PeriodInput::addRange(mz::BatchWindow &w, const PeriodField &fromYear, const PeriodField &fromMonth,
                           const PeriodField &toYear, const PeriodField &toMonth)
{
    fromYear_ = add(w, fromYear);
    fromMonth_ = add(w, fromMonth);
    toYear_ = add(w, toYear);
    toMonth_ = add(w, toMonth);
}

void rangePeriodFields(mz::Form &form)
{
    form.field(QStringLiteral("LETO")).range(1, Period::kLastYear);
    form.field(QStringLiteral("MESEC")).range(1, Period::kLastMonth);
}

std::optional<listing::Selection> PeriodInput::typed() const
{
    const std::optional<int> fy = number(fromYear_), fm = number(fromMonth_), ty = number(toYear_),
                             tm = number(toMonth_);
    // Only whole numbers are required here; a month of 0 passes, and asked() is the one that
    // applies the validity rule.
    if (!fy || !fm || !ty || !tm)
        return std::nullopt;
    listing::Selection s;
    s.fromYear = *fy;
    s.fromMonth = *fm;
    s.toYear = *ty;
    s.toMonth = *tm;
    return s;
}

std::optional<listing::Selection> PeriodInput::asked(QWidget *window) const
{
    // The from end is tested first, so when both are wrong the clerk is sent to that one. With
    // shared fields the second pass repeats the same test.
    const std::pair<QLineEdit *, QLineEdit *> bounds[] = {{fromYear_, fromMonth_}, {toYear_, toMonth_}};
    for (const auto &[year, month] : bounds) {
        const std::optional<int> y = number(year), m = number(month);
        if (y && m && Period{*y, *m}.isValid())
            continue;
        // The year is blamed when it is no number or not above zero, otherwise the month: "2024"
        // with an empty month puts the cursor in the month, "0" puts it in the year.
        const bool yearWrong = !y || *y <= 0;
        QLineEdit *wrong = yearWrong ? year : month;
        QString text = invalidPeriodText();
        if (refusal_ == Refusal::NamedField) {
            QString tip;
            for (const auto &[e, t] : tips_)
                if (e == wrong)
                    tip = t;
            text = yearWrong
                       ? QStringLiteral("V polju »%1« ni pravilno leto.|Vpišite leto s štirimi številkami.").arg(tip)
                       : QStringLiteral("V polju »%1« ni pravilen mesec.|Vpišite številko meseca.").arg(tip);
        }
        mz::message(window, QStringLiteral(" Opozorilo!"), text, mz::MessageIcon::Warning);
        wrong->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return typed();
}

} // namespace data::ui
