/*
 * Takes a tax year and a range of months and deletes the items in it as one batch job. init()
 * fills in starting values; beforeRun() reads the fields, counts the items, asks the clerk and
 * only then passes deleteMonths() to setJob(); afterRun() tells how it ended. One DeletionInput
 * serves both the count and the job, so both work on the same range.
 */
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
    period_.addYearMonths(
        *this,
        {QStringLiteral("&Leto dohodnine:"), QStringLiteral("LETODOHODNINE"), QStringLiteral("Leto dohodnine"), 4},
        {QStringLiteral("&Od meseca:"), QStringLiteral("ODMESEC"), QStringLiteral("Od meseca"), 2},
        {QStringLiteral("&Do meseca:"), QStringLiteral("DOMESEC"), QStringLiteral("Do meseca"), 2});
    // The edits come from period_, so this has to follow addYearMonths(); the status tip repeats
    // the tooltip.
    for (QLineEdit *e : {yearEdit(), fromEdit(), toEdit()})
        e->setStatusTip(e->toolTip());
}

bool W_Dohodnina_Brisanje::init()
{
    const qint32 year = data::workingPeriod().year;
    yearEdit()->setText(year > 0 ? QString::number(year) : QString());
    fromEdit()->setText(QStringLiteral("1"));
    toEdit()->setText(QStringLiteral("15"));
    progressBar()->setValue(0);
    return true;
}

bool W_Dohodnina_Brisanje::beforeRun()
{
    const std::optional<data::listing::Selection> asked = period_.asked(this);
    if (!asked)
        return false;
    const DeletionInput in{asked->fromYear, asked->fromMonth, asked->toMonth};
    // Counting first spares the clerk a question about an empty range: zero items brings a warning
    // and ends the window as cancelled. A store error is reported without finish(), unlike the
    // empty range and the refused question.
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
    // Reached only after a yes. The lambda holds its own copy of in, because the local one is gone
    // once this method returns.
    setJob([in](mz::Store &store, mz::JobControl &control) { return deleteMonths(store, in, control); });
    return true;
}

void W_Dohodnina_Brisanje::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result); // rolled back: both tables as they were
        return;
    }
    mz::message(this, deletionMessageCaption(), deletionFinishedText(), mz::MessageIcon::Information, mz::OkButton,
                mz::NoButton, true);
    finish(mz::RequestCompleted);
}

} // namespace annual::incometax::ui
