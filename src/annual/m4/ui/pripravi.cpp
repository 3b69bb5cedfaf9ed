/*
 * Turns the three fields of the window into one gathering job. init() fills them, beforeRun()
 * reads them, asks about rows the year already has and sets the job, and afterRun() tells the
 * clerk how it ended. A false from beforeRun() means that no job was set. What the job needs
 * travels in a GatheringInput; the window itself keeps only the year, for the closing message.
 */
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
    period_.addYearMonths(*this, {QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto"), 4},
                          {QStringLiteral("&Od meseca:"), QStringLiteral("ODMESEC"), QStringLiteral("Od meseca"), 2},
                          {QStringLiteral("&Do meseca:"), QStringLiteral("DOMESEC"), QStringLiteral("Do meseca"), 2});
}

bool W_M4_Pripravi::init()
{
    const qint32 year = data::workingPeriod().year;
    // A working year of 0 or less leaves the field blank instead of showing a number that is no
    // year.
    yearEdit()->setText(year > 0 ? QString::number(year) : QString());
    fromMonthEdit()->setText(QStringLiteral("1"));
    toMonthEdit()->setText(QStringLiteral("12"));
    progressBar()->setValue(0);
    return true;
}

bool W_M4_Pripravi::beforeRun()
{
    const std::optional<data::listing::Selection> asked = period_.asked(this);
    if (!asked)
        return false;

    GatheringInput in;
    in.year = asked->fromYear;
    in.fromMonth = asked->fromMonth;
    in.toMonth = asked->toMonth;
    try {
        // Read before the question is put, so the digest describes the year as it was before the
        // clerk answered.
        in.digestAsked = yearDigest(ctx().store(), in.year);
        if (yearHasRows(ctx().store(), in.year)) {
            if (!mz::ask(this, gatheringCaption(), yearExistsQuestion(in.year), true)) {
                finish(mz::RequestCancelled); // No: nothing changed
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
    // The lambda holds its own copy of `in` and nothing of the window, so typing in the fields
    // later cannot alter the job.
    setJob([in](mz::Store &store, mz::JobControl &control) { return gatherYear(store, in, control); });
    return true;
}

void W_M4_Pripravi::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result); // rolled back: the tables are as they were
        return;
    }
    // Done alone does not mean the year was gathered: the result can still be ChangedMeanwhile,
    // which gets its own text.
    const GatheringResult *run = result.valueAs<GatheringResult>();
    const bool changed = run && run->outcome == GatheringResult::ChangedMeanwhile;
    // a warning icon only when the message carries a warning
    mz::message(this, dataCaption(), changed ? changedMeanwhileText(gatheredYear_) : gatheringDoneText(),
                changed ? mz::MessageIcon::Warning : mz::MessageIcon::Information, mz::OkButton, mz::NoButton, true);
    finish(mz::RequestCompleted);
}

} // namespace annual::m4::ui
