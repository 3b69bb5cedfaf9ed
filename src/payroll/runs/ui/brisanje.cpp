/*
 * Takes a year and month, has the user confirm and deletes that pay run as a batch job. init()
 * admits only an administrator and starts from the working period. beforeRun() reads the period
 * typed, looks for rows of the run, asks if it finds some and hands the deletion to the base
 * window as its job; afterRun() reports the end. LOC mirrors the period asked for and the steps
 * done.
 */
#include "payroll/runs/ui/brisanje.h"

#include "data/globals/glo.h"
#include "payslips/deletion.h"
#include "payroll/runs/ui/listwindow.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace payroll::runs::ui {

W_Brisanje_Vudar::W_Brisanje_Vudar(mz::Context &ctx, QWidget *parent)
    : data::ui::PeriodBatchWindow(QStringLiteral("W_Brisanje_Vudar"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Brisanje plače"));
    setEnterMovesToNextField(true);
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));

    addPeriodFields(3);
    // The bar counts deletion steps, not rows; STEVEC takes the job's count once, when the job has
    // finished.
    progressBar()->setRange(0, payslips::kDeletionSteps);
    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = qint32(r.done); });
}

QString W_Brisanje_Vudar::caption() { return QStringLiteral(" Izdelava plačilne liste"); }

QString W_Brisanje_Vudar::slipsExistText(qint32 year, qint32 month)
{
    return QStringLiteral(" Plačilne liste za Leto: %1 Mesec: %2 že obstaja.|Ali želiš brisati obstoječe plačilne liste?")
        .arg(year)
        .arg(month);
}

QString W_Brisanje_Vudar::derivedRowsExistText(qint32 year, qint32 month)
{
    return QStringLiteral(" Podatki plače za Leto: %1 Mesec: %2 že obstajajo.|Ali želiš brisati obstoječe podatke plače?")
        .arg(year)
        .arg(month);
}

QString W_Brisanje_Vudar::doneText() { return QStringLiteral("Brisanje plač je končano!"); }

bool W_Brisanje_Vudar::init()
{
    takeRequest();
    if (!checkAdministrator(this))
        return false;
    const data::Period working = showWorkingPeriod();
    LOC.LETO = working.year;
    LOC.MESEC = working.month;
    LOC.STEVEC = 0;
    progressBar()->setValue(0);
    return true;
}

bool W_Brisanje_Vudar::beforeRun()
{
    const std::optional<data::Period> asked = askedPeriod();
    if (!asked)
        return false;
    const data::Period period = *asked;
    const int year = period.year, month = period.month;
    LOC.LETO = year;
    LOC.MESEC = month;
    LOC.STEVEC = 0;
    progressBar()->setValue(0);

    // The question comes before anything is deleted; No leaves the window open.
    bool slips = false, derived = false;
    try {
        slips = payslips::runHasSlips(ctx().store(), period);
        // Pay slips already count as derived rows, so the second lookup is skipped when there are
        // some; `slips` then only picks the wording of the question.
        derived = slips || payslips::runHasDerivedRows(ctx().store(), period);
    } catch (const mz::StoreError &e) {
        // After a failed lookup it is unknown whether there is something to confirm, so no job is
        // started.
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    if (derived) {
        const QString text = slips ? slipsExistText(year, month) : derivedRowsExistText(year, month);
        if (!mz::ask(this, caption(), text, true))
            return false;
    }
    // The period is captured by value, so the job deletes the run that was asked about even if the
    // fields change afterwards. It works on the store it is handed, not on ctx().store().
    setJob([period](mz::Store &store, mz::JobControl &control) { payslips::deleteRun(store, period, control); });
    return true;
}

void W_Brisanje_Vudar::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result);   // the failure or the cancel: the run is whole
        return;
    }
    mz::message(this, QString(), doneText(), mz::MessageIcon::None, mz::OkButton);
    finish(mz::RequestCompleted);
}

} // namespace payroll::runs::ui
