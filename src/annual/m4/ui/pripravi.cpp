#include "annual/m4/ui/pripravi.h"

#include "annual/m4/gathering.h"
#include "data/workingperiod.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace annual::m4::ui {

W_M4_Pripravi::W_M4_Pripravi(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_M4_Pripravi"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Priprava M4 podatkov"));
    okButton()->setText(QStringLiteral("F2 OK"));
    cancelButton()->setText(QStringLiteral("F10 Prekini"));
    year_ = addNumberField(QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto"), 4);
    fromMonth_ = addNumberField(QStringLiteral("&Od meseca:"), QStringLiteral("ODMESEC"), QStringLiteral("Od meseca"), 2);
    toMonth_ = addNumberField(QStringLiteral("&Do meseca:"), QStringLiteral("DOMESEC"), QStringLiteral("Do meseca"), 2);
}

bool W_M4_Pripravi::init()
{
    const qint32 year = data::workingPeriod().year;
    year_->setText(year > 0 ? QString::number(year) : QString());
    fromMonth_->setText(QStringLiteral("1"));
    toMonth_->setText(QStringLiteral("12"));
    progressBar()->setValue(0);
    return true;
}

std::optional<int> W_M4_Pripravi::typedNumber(QLineEdit *field, const QString &label, const QString &hint)
{
    bool ok = false;
    const int n = field->text().trimmed().toInt(&ok);
    if (ok && n >= 0)
        return n;
    mz::message(this, QStringLiteral(" Opozorilo!"), QStringLiteral("V polju »%1« ni pravilna številka.|%2").arg(label, hint),
                mz::MessageIcon::Warning);
    field->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

bool W_M4_Pripravi::beforeRun()
{
    const QString yearHint = QStringLiteral("Vpišite leto s štirimi številkami.");
    std::optional<int> year = typedNumber(year_, QStringLiteral("Leto"), yearHint);
    if (!year)
        return false;
    if (*year == 0) {
        mz::message(this, QStringLiteral(" Opozorilo!"),
                    QStringLiteral("V polju »Leto« ni pravilno leto.|%1").arg(yearHint), mz::MessageIcon::Warning);
        year_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString monthHint = QStringLiteral("Vpišite številko meseca.");
    const std::optional<int> from = typedNumber(fromMonth_, QStringLiteral("Od meseca"), monthHint);
    if (!from)
        return false;
    const std::optional<int> to = typedNumber(toMonth_, QStringLiteral("Do meseca"), monthHint);
    if (!to)
        return false;

    GatheringInput in;
    in.year = *year;
    in.fromMonth = *from;
    in.toMonth = *to;
    try {
        in.digestAsked = yearDigest(ctx().store(), in.year);
        if (yearHasRows(ctx().store(), in.year)) {
            if (!mz::ask(this, gatheringCaption(), yearExistsQuestion(in.year), true)) {
                finish(mz::RequestCancelled);   // No: nothing changed
                return false;
            }
            in.replaceYear = true;
        }
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    gatheredYear_ = in.year;
    progressBar()->setValue(0);
    setJob([in](mz::Store &store, mz::JobControl &control) { return gatherYear(store, in, control); });
    return true;
}

void W_M4_Pripravi::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result);   // rolled back: the tables are as they were
        return;
    }
    const GatheringResult *run = result.valueAs<GatheringResult>();
    const bool changed = run && run->outcome == GatheringResult::ChangedMeanwhile;
    // a warning icon only when the message carries a warning
    mz::message(this, dataCaption(), changed ? changedMeanwhileText(gatheredYear_) : gatheringDoneText(),
                changed ? mz::MessageIcon::Warning : mz::MessageIcon::Information, mz::OkButton, mz::NoButton, true);
    finish(mz::RequestCompleted);
}

} // namespace annual::m4::ui
