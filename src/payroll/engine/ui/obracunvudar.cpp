#include "payroll/engine/ui/obracunvudar.h"

#include "data/period.h"
#include "data/ui/paidmonth.h"
#include "data/workingperiod.h"
#include "payroll/ui/placapodatki.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QLineEdit>
#include <QPushButton>

namespace payroll::ui {

W_Obracun_Vudar::W_Obracun_Vudar(mz::Context &ctx, QWidget *parent)
    : data::ui::PeriodBatchWindow(QStringLiteral("W_Obracun_Vudar"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Obračun plače"));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    addPeriodFields(3);
    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = qint32(r.done); });
}

bool W_Obracun_Vudar::init()
{
    showWorkingPeriod();
    LOC.STEVEC = 0;
    return true;
}

void W_Obracun_Vudar::showNotices(const QList<mz::JobNotice> &notices)
{
    for (const mz::JobNotice &n : notices) {
        const mz::MessageIcon icon = n.kind == mz::JobNotice::Error         ? mz::MessageIcon::Error
                                     : n.kind == mz::JobNotice::Warning     ? mz::MessageIcon::Warning
                                     : n.kind == mz::JobNotice::Information ? mz::MessageIcon::Information
                                                                            : mz::MessageIcon::None;
        mz::message(this, n.caption, n.text, icon, mz::OkButton, mz::NoButton, n.beep);
    }
}

bool W_Obracun_Vudar::beforeRun()
{
    const std::optional<data::Period> asked = askedPeriod();
    if (!asked)
        return false;
    // A month whose slips are made is calculated again only when the clerk says so.
    if (!data::ui::confirmPaidMonthChange(this, ctx().store(), *asked, QStringLiteral("izračunati plačo znova")))
        return false;
    data::setWorkingPeriod(*asked);
    // Settings under which no run can give what the clerk asked for stop it before anything is written.
    RunSettings settings;
    QString refusal;
    try {
        settings = RunSettings::current();
        refusal = settingsRefusal(settings);
    } catch (const data::settings::UnreadableSettings &e) {
        refusal = e.text();
    }
    if (!refusal.isEmpty()) {
        mz::message(this, QStringLiteral(" Izračun ni možen!"), refusal, mz::MessageIcon::Error, mz::OkButton,
                    mz::NoButton, true);
        return false;
    }
    // The header (with its form) and the scale are checked here, on the window's thread.
    CalculationRun check(ctx(), period().year, period().month);
    check.headerForm = [this](int year, int month) { return W_Placa_Podatki::call(*this, year, month); };
    mz::JobControl checked;
    bool ready = false;
    try {
        ready = check.prepare(checked);
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
    }
    showNotices(checked.notices());
    if (!ready) {
        finish(mz::RequestCancelled);
        return false;
    }
    // The rows of the period taken now, in the job's own Context and transaction, with
    // the settings read as the run starts; the run's messages come back as its notices
    // (a cancel rolls the whole run back).
    const int year = period().year, month = period().month;
    setJob([year, month, settings](mz::Store &store, mz::JobControl &control) {
        mz::Context ctx(store);
        CalculationRun run(ctx, year, month);
        return run.calculate(settings, control);
    });
    return true;
}

void W_Obracun_Vudar::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result); // failed or cancelled: nothing was changed
        return;
    }
    showNotices(result.notices);
    finish(mz::RequestCompleted);
}

void registerCalculationProcedures()
{
    mz::procedures::add(QStringLiteral("W_Obracun_Vudar"), [](mz::Context &ctx) { return new W_Obracun_Vudar(ctx); });
}

} // namespace payroll::ui
