#include "payroll/engine/ui/obracunvudar.h"

#include "data/globals/glo.h"
#include "data/period.h"
#include "payroll/ui/placapodatki.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QLineEdit>
#include <QMutex>
#include <QPushButton>

namespace payroll::ui {

// What the job tells the window; read on the GUI thread once the job has ended.
struct CalculationOutcome {
    QMutex mutex;
    int year = 0;
    int month = 0;
    RunSettings settings;
    QList<RunMessage> messages;
    int rows = 0;
};

W_Obracun_Vudar::W_Obracun_Vudar(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_Obracun_Vudar"), ctx, parent), outcome_(std::make_shared<CalculationOutcome>())
{
    setWindowTitle(QStringLiteral("Obračun plače"));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    year_ = addNumberField(QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto obračuna"), 4);
    month_ = addNumberField(QStringLiteral("&Mesec:"), QStringLiteral("MESEC"), QStringLiteral("Mesec obračuna"), 3);

    // The rows of the period taken on OK, in the job's own Context and transaction.
    setJob([outcome = outcome_](mz::Store &store, mz::JobControl &control) {
        int year, month;
        RunSettings settings;
        {
            QMutexLocker lock(&outcome->mutex);
            year = outcome->year;
            month = outcome->month;
            settings = outcome->settings;
        }
        mz::Context ctx(store);
        CalculationRun run(ctx, year, month);
        run.message = [&](const RunMessage &m) {
            QMutexLocker lock(&outcome->mutex);
            outcome->messages.append(m);
        };
        run.progress = [&](int done, int total) {
            control.progress(done, total, QStringLiteral("%1 / %2").arg(done).arg(total));
            QMutexLocker lock(&outcome->mutex);
            outcome->rows = done;
        };
        run.cancelled = [&] { return control.cancelRequested(); };
        if (!run.calculate(settings))
            control.checkCancelled(); // a cancel rolls the whole run back
    });
}

bool W_Obracun_Vudar::init()
{
    LOC.LETO = GLO::LETO.get();
    LOC.MESEC = GLO::MESEC.get();
    LOC.STEVEC = 0;
    year_->setText(QString::number(LOC.LETO));
    month_->setText(QString::number(LOC.MESEC));
    return true;
}

bool W_Obracun_Vudar::takePeriod()
{
    bool okYear = false, okMonth = false;
    const int year = year_->text().trimmed().toInt(&okYear);
    const int month = month_->text().trimmed().toInt(&okMonth);
    if (!okYear || !okMonth || !data::Period{year, month}.isValid())
        return false;
    LOC.LETO = year;
    LOC.MESEC = month;
    return true;
}

void W_Obracun_Vudar::showMessage(const RunMessage &m)
{
    const mz::MessageIcon icon = m.icon == RunMessage::Stop          ? mz::MessageIcon::Error
                                 : m.icon == RunMessage::Warning     ? mz::MessageIcon::Warning
                                 : m.icon == RunMessage::Information ? mz::MessageIcon::Information
                                                                     : mz::MessageIcon::None;
    mz::message(this, m.caption, m.text, icon, mz::OkButton, mz::NoButton, m.icon == RunMessage::Stop);
}

bool W_Obracun_Vudar::beforeRun()
{
    if (!takePeriod()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), data::invalidPeriodText(), mz::MessageIcon::Warning);
        return false;
    }
    GLO::LETO = LOC.LETO;
    GLO::MESEC = LOC.MESEC;
    // The header (with its form) and the scale are checked here, on the window's thread.
    CalculationRun check(ctx(), LOC.LETO, LOC.MESEC);
    check.headerForm = [this](int year, int month) { return W_Placa_Podatki::call(*this, year, month); };
    check.message = [this](const RunMessage &m) { showMessage(m); };
    bool ready = false;
    try {
        ready = check.prepare();
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
    }
    if (!ready) {
        finish(mz::RequestCancelled);
        return false;
    }
    QMutexLocker lock(&outcome_->mutex);
    outcome_->year = LOC.LETO;
    outcome_->month = LOC.MESEC;
    outcome_->settings = RunSettings::current(); // read when the run starts
    outcome_->messages.clear();
    outcome_->rows = 0;
    return true;
}

void W_Obracun_Vudar::afterRun(const mz::JobResult &result)
{
    QList<RunMessage> messages;
    {
        QMutexLocker lock(&outcome_->mutex);
        messages = outcome_->messages;
        LOC.STEVEC = outcome_->rows;
    }
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result); // failed or cancelled: nothing was changed
        return;
    }
    for (const RunMessage &m : messages)
        showMessage(m);
    finish(mz::RequestCompleted);
}

void registerCalculationProcedures()
{
    mz::procedures::add(QStringLiteral("W_Obracun_Vudar"), [](mz::Context &ctx) { return new W_Obracun_Vudar(ctx); });
}

} // namespace payroll::ui
