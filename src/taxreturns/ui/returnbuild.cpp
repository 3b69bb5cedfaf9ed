/*
 * Asks for the period and payment date of a return, then reports how the batch job that builds it
 * ended. init proposes both values, takeFields moves the typed ones into LOC and checks them
 * before a run, and afterRun reads the job's Built value, shows one message and closes the window.
 * Derived windows supply the messages and the refusal rule.
 */
#include "taxreturns/ui/returnbuild.h"

#include "data/perioddates.h"
#include "data/workingperiod.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace taxreturns::ui {

ReturnBuildWindow::ReturnBuildWindow(const QString &procedure, const QString &title, const QString &caption,
                                     mz::Context &ctx, quint8 kind, QWidget *parent)
    : PeriodBatchWindow(procedure, ctx, parent),
      caption_(caption)
{
    LOC.REK2_TIP = kind;
    setWindowTitle(title);
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    progressBar()->hide();
    progressLabel()->hide();

    addPeriodFields(2);
    kind_ = new QLabel(QString::number(kind), fieldsArea());
    kind_->setObjectName(QStringLiteral("REK2_TIP"));
    // Row 1 is the second row, so the kind stands among the period rows, above the date added
    // next.
    fieldsLayout()->insertRow(1, QStringLiteral("Tip dokumenta:"), kind_);
    date_ = addDateField(QStringLiteral("&Datum izplačila:"), QStringLiteral("DATUMIZPLACILA"),
                         QStringLiteral("Datum izplačila plače"));
}

bool ReturnBuildWindow::init()
{
    const data::Period working = data::workingPeriod();
    propose(working, data::proposedDate(working, QDate::currentDate()));
    return true;
}

// Sets LOC and the field together, so both hold the same date from the start.
void ReturnBuildWindow::propose(const data::Period &period, const QDate &paymentDate)
{
    showPeriod(period);
    LOC.DATUMIZPLACILA = paymentDate;
    date_->setDate(LOC.DATUMIZPLACILA);
}

bool ReturnBuildWindow::takeFields(const std::function<QString(const data::Period &)> &refusal)
{
    // An unreadable period becomes an empty one, so the refusal rule is still asked and can give
    // the reason. The focus then goes to the year if it is below 1, otherwise to the month.
    const data::Period typed = typedPeriod().value_or(data::Period{});
    setPeriod(typed);
    LOC.DATUMIZPLACILA = date_->date();
    if (const QString why = refusal(typed); !why.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), why, mz::MessageIcon::Warning);
        (typed.year < 1 ? yearEdit() : monthEdit())->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The date is checked last, against a period already accepted.
    return periodDate(date_, typed).has_value();
}

void ReturnBuildWindow::afterRun(const mz::JobResult &result)
{
    if (endedWithoutValue(result))
        return;
    // Reading the value is possible only because endedWithoutValue has already dealt with results
    // that carry none.
    const Built &b = *result.valueAs<Built>();
    if (!b.refusal.isEmpty()) {
        mz::message(this, QStringLiteral(" Napaka!"), b.refusal, mz::MessageIcon::Error);
        finish(mz::RequestCancelled);
        return;
    }
    // Number 0 stands for no return built, so the window ends as cancelled, as after a refusal.
    if (b.number == 0) {
        mz::message(this, caption_, nothingFoundMessage());
        finish(mz::RequestCancelled);
        return;
    }
    mz::message(this, caption_, builtMessage()); // not the batch window's own
    finish(mz::RequestCompleted);
}

} // namespace taxreturns::ui
