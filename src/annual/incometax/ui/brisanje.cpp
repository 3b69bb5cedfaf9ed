#include "annual/incometax/ui/brisanje.h"

#include "data/workingperiod.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace annual::incometax::ui {

W_Dohodnina_Brisanje::W_Dohodnina_Brisanje(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_Dohodnina_Brisanje"), ctx, parent)
{
    setWindowTitle(deletionWindowCaption());
    setEnterMovesToNextField(true);
    okButton()->setText(QStringLiteral("F2 OK"));
    cancelButton()->setText(QStringLiteral("F10 Prekini"));
    year_ = addNumberField(QStringLiteral("&Leto dohodnine:"), QStringLiteral("LETODOHODNINE"),
                           QStringLiteral("Leto dohodnine"), 4);
    from_ = addNumberField(QStringLiteral("&Od meseca:"), QStringLiteral("ODMESEC"), QStringLiteral("Od meseca"), 2);
    to_ = addNumberField(QStringLiteral("&Do meseca:"), QStringLiteral("DOMESEC"), QStringLiteral("Do meseca"), 2);
    for (QLineEdit *e : {year_, from_, to_})
        e->setStatusTip(e->toolTip());
}

bool W_Dohodnina_Brisanje::init()
{
    const qint32 year = data::workingPeriod().year;
    year_->setText(year > 0 ? QString::number(year) : QString());
    from_->setText(QStringLiteral("1"));
    to_->setText(QStringLiteral("15"));
    progressBar()->setValue(0);
    return true;
}

std::optional<int> W_Dohodnina_Brisanje::typedNumber(QLineEdit *edit, const QString &field, bool yearField)
{
    const QString text = edit->text().trimmed();
    bool ok = text.isEmpty() && !yearField;   // a blank month is 0
    const int value = text.isEmpty() ? 0 : text.toInt(&ok);
    if (ok && value >= 0 && (!yearField || value > 0))
        return value;
    mz::message(this, QStringLiteral(" Opozorilo!"),
                yearField ? QStringLiteral("V polju »%1« ni pravilno leto.|Vpišite leto s štirimi številkami.").arg(field)
                          : QStringLiteral("V polju »%1« ni pravilen mesec.|Vpišite številko meseca.").arg(field),
                mz::MessageIcon::Warning);
    edit->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

bool W_Dohodnina_Brisanje::beforeRun()
{
    const std::optional<int> year = typedNumber(year_, QStringLiteral("Leto dohodnine"), true);
    if (!year)
        return false;
    const std::optional<int> from = typedNumber(from_, QStringLiteral("Od meseca"), false);
    if (!from)
        return false;
    const std::optional<int> to = typedNumber(to_, QStringLiteral("Do meseca"), false);
    if (!to)
        return false;
    const DeletionInput in{*year, *from, *to};
    try {
        if (itemsInRange(ctx().store(), in) == 0) {
            mz::message(this, deletionMessageCaption(), nothingToDeleteText(), mz::MessageIcon::Warning, mz::OkButton,
                        mz::NoButton, true);
            finish(mz::RequestCancelled);
            return false;
        }
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    if (!mz::ask(this, deletionWindowCaption(), deleteQuestion(in.taxYear), true)) {
        mz::message(this, deletionMessageCaption(), deletionNotDoneText(), mz::MessageIcon::Warning, mz::OkButton,
                    mz::NoButton, true);
        finish(mz::RequestCancelled);
        return false;
    }
    progressBar()->setValue(0);
    setJob([in](mz::Store &store, mz::JobControl &control) { return deleteMonths(store, in, control); });
    return true;
}

void W_Dohodnina_Brisanje::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result);   // rolled back: both tables as they were
        return;
    }
    mz::message(this, deletionMessageCaption(), deletionFinishedText(), mz::MessageIcon::Information, mz::OkButton,
                mz::NoButton, true);
    finish(mz::RequestCompleted);
}

} // namespace annual::incometax::ui
