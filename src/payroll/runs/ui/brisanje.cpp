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
    : mz::BatchWindow(QStringLiteral("W_Brisanje_Vudar"), ctx, parent), shared_(std::make_shared<Shared>())
{
    setWindowTitle(QStringLiteral("Brisanje plače"));
    setEnterMovesToNextField(true);
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));

    year_ = addNumberField(QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto obračuna"), 4);
    month_ = addNumberField(QStringLiteral("&Mesec:"), QStringLiteral("MESEC"), QStringLiteral("Mesec obračuna"), 3);
    progressBar()->setRange(0, payslips::kDeletionSteps);

    setJob([shared = shared_](mz::Store &store, mz::JobControl &control) {
        payslips::deleteRun(store, shared->period, [&](int step) {
            shared->step = step;
            control.progress(step, payslips::kDeletionSteps);
        });
    });
    connect(this, &mz::BatchWindow::jobFinished, this, [this] { LOC.STEVEC = shared_->step; });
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
    LOC.LETO = GLO::LETO.get();
    LOC.MESEC = GLO::MESEC.get();
    LOC.STEVEC = 0;
    year_->setText(QString::number(LOC.LETO));
    month_->setText(QString::number(LOC.MESEC));
    progressBar()->setValue(0);
    return true;
}

bool W_Brisanje_Vudar::beforeRun()
{
    bool okYear = false, okMonth = false;
    const int year = year_->text().trimmed().toInt(&okYear);
    const int month = month_->text().trimmed().toInt(&okMonth);
    const data::Period period{year, month};
    if (!okYear || !okMonth || !period.isValid()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), data::invalidPeriodText(), mz::MessageIcon::Warning);
        year_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    LOC.LETO = year;
    LOC.MESEC = month;
    LOC.STEVEC = 0;
    progressBar()->setValue(0);

    // The question comes before anything is deleted; No leaves the window open.
    bool slips = false, derived = false;
    try {
        slips = payslips::runHasSlips(ctx().store(), period);
        derived = slips || payslips::runHasDerivedRows(ctx().store(), period);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    if (derived) {
        const QString text = slips ? slipsExistText(year, month) : derivedRowsExistText(year, month);
        if (!mz::ask(this, caption(), text, true))
            return false;
    }
    shared_->period = period;
    shared_->step = 0;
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
