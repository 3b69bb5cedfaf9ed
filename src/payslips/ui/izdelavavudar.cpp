#include "payslips/ui/izdelavavudar.h"

#include "payslips/ui/reviews.h"
#include "payslips/ui/service.h"

#include "data/globals/glo.h"
#include "payslips/instalments.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace payslips::ui {

// What the job is given and tells the window; read on the GUI thread once it has ended.
struct RunOutcome {
    QMutex mutex;
    RunInput input;
    PayslipRun::Outcome outcome = PayslipRun::Done;
    payroll::SheetPeriod sheet;
    qint64 done = 0;
};

W_Izdelava_Vudar::W_Izdelava_Vudar(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_Izdelava_Vudar"), ctx, parent), outcome_(std::make_shared<RunOutcome>())
{
    setWindowTitle(QStringLiteral("Izdelava plače"));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));

    QFormLayout *form = fieldsLayout();
    year_ = addNumberField(QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto obračuna"), 4);
    month_ = addNumberField(QStringLiteral("&Mesec:"), QStringLiteral("MESEC"), QStringLiteral("Mesec obračuna"), 3);
    date_ = new QDateEdit(fieldsArea());
    date_->setObjectName(QStringLiteral("DATUMIZPLACILA"));
    date_->setToolTip(QStringLiteral("Datum izplačila plače"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);
    form->addRow(QStringLiteral("&Datum izplačila:"), date_);
    period_ = new QLineEdit(fieldsArea());
    period_->setObjectName(QStringLiteral("OBDOBJE"));
    period_->setToolTip(QStringLiteral("Obdobje plačilne liste"));
    period_->setMaxLength(30);
    form->addRow(QStringLiteral("O&bdobje:"), period_);
    testRun_ = new QCheckBox(QStringLiteral("&Testni obračun ( ne odštevajo se krediti )"), fieldsArea());
    testRun_->setObjectName(QStringLiteral("TESTNIOBRACUN"));
    form->addRow(testRun_);

    // The run of the fields taken on OK, in the job's own Context.
    // The bar counts the sheet's rows, its upper bound their number (the batch window's
    // own progress shows a percentage; this follows it on the window's thread). The
    // window outlives the job: its destruction waits for the job's thread.
    W_Izdelava_Vudar *self = this;
    setJob([outcome = outcome_, self](mz::Store &store, mz::JobControl &control) {
        RunInput input;
        {
            QMutexLocker lock(&outcome->mutex);
            input = outcome->input;
        }
        mz::Context ctx(store);
        PayslipRun run(ctx, input);
        run.progress = [&](qint64 done, qint64 total) {
            {
                QMutexLocker lock(&outcome->mutex);
                outcome->done = done;
            }
            control.progress(done, total, QStringLiteral("%1 / %2").arg(done).arg(total));
            QMetaObject::invokeMethod(
                self,
                [self, done, total] {
                    self->progressBar()->setRange(0, int(std::min<qint64>(total, INT_MAX)));
                    self->progressBar()->setValue(int(std::min<qint64>(done, INT_MAX)));
                    self->LOC.STEVEC = qint32(done);
                },
                Qt::QueuedConnection);
            control.checkCancelled();
        };
        const PayslipRun::Outcome result = run.run();
        const payroll::SheetPeriod sheet = payroll::sheetPeriod(store);
        QMutexLocker lock(&outcome->mutex);
        outcome->outcome = result;
        outcome->sheet = sheet;
    });
    connect(this, &mz::BatchWindow::jobFinished, this, [this] {
        QMutexLocker lock(&outcome_->mutex);
        LOC.STEVEC = qint32(outcome_->done);
    });
}

bool W_Izdelava_Vudar::init()
{
    LOC = Local();
    LOC.LETO = GLO::LETO.get();
    LOC.MESEC = GLO::MESEC.get();
    LOC.DATUMIZPLACILA = QDate::currentDate();
    year_->setText(QString::number(LOC.LETO));
    month_->setText(QString::number(LOC.MESEC));
    date_->setDate(LOC.DATUMIZPLACILA);
    period_->clear();
    testRun_->setChecked(false);
    return true;
}

bool W_Izdelava_Vudar::takeFields()
{
    bool okYear = false, okMonth = false;
    LOC.LETO = year_->text().trimmed().toInt(&okYear);
    LOC.MESEC = month_->text().trimmed().toInt(&okMonth);
    LOC.DATUMIZPLACILA = date_->date();
    LOC.OBDOBJE = period_->text();
    LOC.TESTNIOBRACUN = testRun_->isChecked() ? 1 : 0;
    return okYear && okMonth;
}

bool W_Izdelava_Vudar::beforeRun()
{
    const bool typed = takeFields();
    const data::Period period{LOC.LETO, LOC.MESEC};
    if (!typed || !period.isValid()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), data::invalidPeriodText(), mz::MessageIcon::Warning);
        year_->setFocus(Qt::OtherFocusReason);
        return false;
    }

    MonthCheck check;
    try {
        check = checkMonth(ctx().store(), period);
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        return false;
    }
    if (!check.headerFound) {
        mz::message(this, runCaption(), noHeaderText(period), mz::MessageIcon::Question,
                    mz::YesButton, mz::NoButton, true);
        return false;
    }
    if (!check.sheetCalculated) {
        mz::message(this, runCaption(), sheetNotCalculatedText(period, check.sheet),
                    mz::MessageIcon::Warning, mz::OkButton, mz::NoButton, true);
        return false;
    }
    if (check.slipsExist
        && mz::message(this, runCaption(), slipsExistText(period), mz::MessageIcon::Question,
                       mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton, true)
               != mz::YesButton)
        return false;

    QMutexLocker lock(&outcome_->mutex);
    outcome_->input.period = period;
    outcome_->input.paymentDate = LOC.DATUMIZPLACILA;
    outcome_->input.periodText = LOC.OBDOBJE;
    outcome_->input.testRun = LOC.TESTNIOBRACUN == 1;
    outcome_->outcome = PayslipRun::Done;
    outcome_->done = 0;
    return true;
}

void W_Izdelava_Vudar::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result);   // the failure or the cancel: the month is as it was
        return;
    }
    PayslipRun::Outcome outcome;
    payroll::SheetPeriod sheet;
    {
        QMutexLocker lock(&outcome_->mutex);
        outcome = outcome_->outcome;
        sheet = outcome_->sheet;
    }
    // Another user changed the month between the checks and the job: nothing was written.
    switch (outcome) {
    case PayslipRun::Done:
        mz::message(this, payslips::doneCaption(), payslips::doneText(), mz::MessageIcon::Information, mz::OkButton, mz::NoButton, true);
        finish(mz::RequestCompleted);
        return;
    case PayslipRun::NoHeader:
        mz::message(this, runCaption(), noHeaderText(data::Period{LOC.LETO, LOC.MESEC}), mz::MessageIcon::Question,
                    mz::YesButton, mz::NoButton, true);
        return;
    case PayslipRun::SheetNotCalculated:
        mz::message(this, runCaption(), sheetNotCalculatedText(data::Period{LOC.LETO, LOC.MESEC}, sheet), mz::MessageIcon::Warning,
                    mz::OkButton, mz::NoButton, true);
        return;
    case PayslipRun::InvalidPeriod:
        mz::message(this, QStringLiteral(" Opozorilo!"), data::invalidPeriodText(), mz::MessageIcon::Warning);
        return;
    }
}

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_Izdelava_Vudar"), [](mz::Context &ctx) { return new W_Izdelava_Vudar(ctx); });
    mz::procedures::add(QStringLiteral("T_VudarZaMesec"), [](mz::Context &ctx) { return new T_VudarZaMesec(ctx); });
    mz::procedures::add(QStringLiteral("T_VudarPregled"), [](mz::Context &ctx) { return new T_VudarPregled(ctx); });
    registerServiceProcedures();
}

} // namespace payslips::ui
