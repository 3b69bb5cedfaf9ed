#include "data/ui/periodbatch.h"

#include "data/globals/glo.h"

#include <QLineEdit>

namespace data::ui {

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
    period_ = Period{GLO::LETO.get(), GLO::MESEC.get()};
    yearEdit()->setText(QString::number(period_.year));
    monthEdit()->setText(QString::number(period_.month));
    return period_;
}

std::optional<Period> PeriodBatchWindow::typedPeriod() const
{
    const std::optional<listing::Selection> s = input_.typed();
    if (!s)
        return std::nullopt;
    return Period{s->fromYear, s->fromMonth};
}

std::optional<Period> PeriodBatchWindow::askedPeriod()
{
    const std::optional<listing::Selection> s = input_.asked(this);
    if (!s)
        return std::nullopt;
    period_ = Period{s->fromYear, s->fromMonth};
    return period_;
}

} // namespace data::ui
