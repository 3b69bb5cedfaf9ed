/*
 * Asks for a pay run's year and month, confirms with the user where needed, and hands the deletion
 * to a batch job. init() admits the user and fills in the working period, beforeRun() checks the
 * store and sets the job, and afterRun() reports the outcome. LOC carries the period between them
 * and takes the number of steps done when the job finishes.
 */
#include "payslips/ui/brisanje.h"

#include "data/ui/administratorlist.h"
#include "payslips/deletion.h"
#include "payslips/run.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace payslips::ui {

using data::ui::checkAdministrator;

W_Brisanje_Vudar::W_Brisanje_Vudar(mz::Context &ctx, QWidget *parent)
    : data::ui::PeriodBatchWindow(QStringLiteral("W_Brisanje_Vudar"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Brisanje plače"));
    setEnterMovesToNextField(true);
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));

    addPeriodFields(3);
    progressBar()->setRange(0, kDeletionSteps);
    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = qint32(r.done); });
}

bool W_Brisanje_Vudar::init()
{
    takeRequest();
    // Checked before any field is filled, so a refused user gets no further than this.
    if (!checkAdministrator(this))
        return false;
    showWorkingPeriod(LOC.LETO, LOC.MESEC);
    LOC.STEVEC = 0;
    progressBar()->setValue(0);
    return true;
}

bool W_Brisanje_Vudar::beforeRun()
{
    const std::optional<data::Period> asked = askedPeriod(LOC.LETO, LOC.MESEC);
    if (!asked)
        return false;
    const data::Period period = *asked;
    LOC.STEVEC = 0;
    progressBar()->setValue(0);

    // The question comes before anything is deleted; No leaves the window open.
    bool slips = false, derived = false;
    try {
        slips = data::runHasSlips(ctx().store(), period);
        // Slips already settle the question, so the other derived rows are looked for only when
        // there are none. If neither exists, the deletion starts without asking.
        derived = slips || runHasDerivedRows(ctx().store(), period);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    if (derived) {
        const QString text = slips ? slipsExistText(period) : derivedRowsExistText(period);
        if (!mz::ask(this, runCaption(), text, true))
            return false;
    }
    // The lambda holds its own copy of the period and works on the store passed to it, so it
    // touches nothing of the window.
    setJob([period](mz::Store &store, mz::JobControl &control) { deleteRun(store, period, control); });
    return true;
}

void W_Brisanje_Vudar::afterRun(const mz::JobResult &result)
{
    // Only a finished job closes the window through finish(); any other outcome is left to the
    // base class.
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result);   // the failure or the cancel: the run is whole
        return;
    }
    mz::message(this, QString(), deletionDoneText(), mz::MessageIcon::None, mz::OkButton);
    finish(mz::RequestCompleted);
}

} // namespace payslips::ui
