#include "data/ui/periodbatch.h"

#include "data/globals/glo.h"
#include "platform/ui/message.h"

#include <QLineEdit>

namespace data::ui {

PeriodBatchWindow::PeriodBatchWindow(const QString &procedure, mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(procedure, ctx, parent)
{
}

void PeriodBatchWindow::addPeriodFields(int monthDigits)
{
    year_ = addNumberField(QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto obračuna"), 4);
    month_ = addNumberField(QStringLiteral("&Mesec:"), QStringLiteral("MESEC"), QStringLiteral("Mesec obračuna"),
                            monthDigits);
}

Period PeriodBatchWindow::showWorkingPeriod()
{
    const Period p{GLO::LETO.get(), GLO::MESEC.get()};
    year_->setText(QString::number(p.year));
    month_->setText(QString::number(p.month));
    return p;
}

Period PeriodBatchWindow::showWorkingPeriod(qint32 &year, qint32 &month)
{
    const Period p = showWorkingPeriod();
    year = p.year;
    month = p.month;
    return p;
}

std::optional<Period> PeriodBatchWindow::typedPeriod() const
{
    bool okYear = false, okMonth = false;
    const Period p{year_->text().trimmed().toInt(&okYear), month_->text().trimmed().toInt(&okMonth)};
    if (!okYear || !okMonth)
        return std::nullopt;
    return p;
}

std::optional<Period> PeriodBatchWindow::askedPeriod()
{
    const std::optional<Period> p = typedPeriod();
    if (p && p->isValid())
        return p;
    mz::message(this, QStringLiteral(" Opozorilo!"), invalidPeriodText(), mz::MessageIcon::Warning);
    year_->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

std::optional<Period> PeriodBatchWindow::askedPeriod(qint32 &year, qint32 &month)
{
    const std::optional<Period> p = askedPeriod();
    if (p) {
        year = p->year;
        month = p->month;
    }
    return p;
}

} // namespace data::ui
