/*
 * Carries one pay-run period between the window's two fields and its stored copy, and vets dates
 * typed for that period. A derived window adds the fields first, then shows a period, and later
 * reads it back either raw or validated. The stored copy changes when a period is shown or passes
 * validation, not when the fields are merely read.
 */
#include "data/ui/periodbatch.h"

#include "data/globals/glo.h"
#include "data/perioddates.h"
#include "platform/ui/datefield.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace data::ui {

bool dateAcceptedFor(QWidget *owner, const QString &label, const QDate &date, const Period &period)
{
    // An empty question means the date needs no confirmation, so the clerk is asked only when
    // there is text to show.
    const QString question = dateOutsideQuestion(label, date, period);
    return question.isEmpty() || mz::ask(owner, QStringLiteral(" Opozorilo!"), question, true);
}

PeriodBatchWindow::PeriodBatchWindow(const QString &procedure, mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(procedure, ctx, parent)
{
}

void PeriodBatchWindow::addPeriodFields(int monthDigits)
{
    input_.addPeriod(
        *this, {QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto obračuna"), 4},
        {QStringLiteral("&Mesec:"), QStringLiteral("MESEC"), QStringLiteral("Mesec obračuna"), monthDigits});
}

Period PeriodBatchWindow::showWorkingPeriod()
{
    showPeriod(Period{GLO::LETO.get(), GLO::MESEC.get()});
    return period_;
}

void PeriodBatchWindow::showPeriod(const Period &p)
{
    // Both line edits are written here, so addPeriodFields must have run before.
    period_ = p;
    yearEdit()->setText(QString::number(period_.year));
    monthEdit()->setText(QString::number(period_.month));
}

std::optional<QDate> PeriodBatchWindow::periodDate(mz::DateField *field, const Period &period)
{
    const std::optional<QDate> d = typedDate(field);
    if (!d)
        return std::nullopt;
    QString label;
    if (auto *l = qobject_cast<QLabel *>(fieldsLayout()->labelForField(field)))
        label = l->text();
    // The form label doubles as the field's name in the question, so its shortcut mark and final
    // colon are removed: "&Datum:" becomes "Datum".
    label.remove(QLatin1Char('&'));
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    if (dateAcceptedFor(this, label.trimmed(), *d, period))
        return d;
    field->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

std::optional<Period> PeriodBatchWindow::typedPeriod() const
{
    const std::optional<listing::Selection> s = input_.typed();
    if (!s)
        return std::nullopt;
    // The from side is enough, because addPeriod makes both ends of the selection share the same
    // two fields.
    return Period{s->fromYear, s->fromMonth};
}

std::optional<Period> PeriodBatchWindow::askedPeriod()
{
    const std::optional<listing::Selection> s = input_.asked(this);
    if (!s)
        return std::nullopt;
    // Reached only with a valid period; after a refusal the window still holds its previous one.
    period_ = Period{s->fromYear, s->fromMonth};
    return period_;
}

} // namespace data::ui
