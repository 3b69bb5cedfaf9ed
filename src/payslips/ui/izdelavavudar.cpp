/*
 * Collects the input of a pay-slip run, checks the month, runs PayslipRun as a batch job and
 * reports how it ended. beforeRun() copies the fields into LOC and from there into a RunInput,
 * which the job captures by value. The job returns a RunResult, and afterRun() turns its outcome
 * into a message. The month is judged twice, by checkMonth() before the job and by the run itself,
 * so the refusals in beforeRun() have counterparts in afterRun(). proposed_ links the date field
 * to the period fields.
 */
#include "payslips/ui/izdelavavudar.h"

#include "payslips/ui/brisanje.h"
#include "payslips/ui/reviews.h"
#include "payslips/ui/service.h"

#include "data/globals/glo.h"
#include "data/perioddates.h"
#include "payslips/instalments.h"
#include "platform/ui/datefield.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace payslips::ui {

namespace {
// What the run hands back to the window.
struct RunResult {
    PayslipRun::Outcome outcome = PayslipRun::Done;
    // The period found in the sheet, needed for the message when the sheet turns out not to be
    // calculated for the month asked.
    payroll::SheetPeriod sheet;
    QStringList rek1Untaken;
    QString untaxedAllowances;
};
} // namespace

W_Izdelava_Vudar::W_Izdelava_Vudar(mz::Context &ctx, QWidget *parent)
    : data::ui::PeriodBatchWindow(QStringLiteral("W_Izdelava_Vudar"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Izdelava plače"));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));

    QFormLayout *form = fieldsLayout();
    addPeriodFields(3);
    date_ = addDateField(QStringLiteral("&Datum izplačila:"), QStringLiteral("DATUMIZPLACILA"),
                         QStringLiteral("Datum izplačila plače"));
    period_ = new QLineEdit(fieldsArea());
    period_->setObjectName(QStringLiteral("OBDOBJE"));
    period_->setToolTip(QStringLiteral("Obdobje plačilne liste"));
    period_->setMaxLength(30);
    form->addRow(QStringLiteral("O&bdobje:"), period_);
    testRun_ = new QCheckBox(QStringLiteral("&Testni obračun ( ne odštevajo se krediti )"), fieldsArea());
    testRun_->setObjectName(QStringLiteral("TESTNIOBRACUN"));
    form->addRow(testRun_);

    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = qint32(r.done); });
    // Another year or month typed: a pay date the clerk has not changed follows it.
    for (QLineEdit *e : {yearEdit(), monthEdit()})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // A date still equal to proposed_ counts as unchanged. With 10 July proposed and 12
            // July typed, a change of month leaves 12 July alone; if the clerk types 10 July
            // again, the date follows the month once more. An incomplete or invalid period changes
            // nothing.
            const std::optional<data::Period> typed = typedPeriod();
            if (!typed || !typed->isValid() || date_->date() != proposed_)
                return;
            // proposed_ and the field must change together, or the next comparison would take the
            // proposal for a date typed by the clerk.
            proposed_ = proposedPayDate(*typed);
            date_->setDate(proposed_);
        });
}

QDate W_Izdelava_Vudar::proposedPayDate(const data::Period &period)
{
    // The pay date stored already; a further run is paid with the pay of the month its
    // header names.
    try {
        return data::proposedRunDates(ctx().store(), period, QDate::currentDate()).pay;
    } catch (const mz::StoreError &) {
        // the run's own days; the run reads the store again at OK
    }
    // Worked out from the period and today's date without the store, so a failed read still gives
    // a proposal and shows no error.
    return data::proposedPayDate(period, QDate::currentDate());
}

bool W_Izdelava_Vudar::init()
{
    // Clears what an earlier opening left, including the row count and the test-run mark.
    LOC = Local();
    // The pay date of the working month: in the month after it.
    LOC.DATUMIZPLACILA = proposed_ = proposedPayDate(showWorkingPeriod());
    date_->setDate(LOC.DATUMIZPLACILA);
    period_->clear();
    testRun_->setChecked(false);
    return true;
}

// Each `return false` keeps the job from being set. The conditions that rule a run out come before
// the question about existing slips, so the clerk is not asked to confirm a run that would then be
// refused.
bool W_Izdelava_Vudar::beforeRun()
{
    const std::optional<data::Period> asked = askedPeriod();
    if (!asked)
        return false;
    const data::Period period = *asked;
    LOC.DATUMIZPLACILA = date_->date();
    LOC.OBDOBJE = period_->text();
    LOC.TESTNIOBRACUN = testRun_->isChecked() ? 1 : 0;
    // The date goes into the REK-1 and the year's income-tax data: one far from the
    // month is asked about.
    if (!periodDate(date_, period))
        return false;

    MonthCheck check;
    try {
        // This check lets the clerk be told before a job starts. It does not hold the month fixed
        // until then, which is why the run reports the same conditions as outcomes.
        check = checkMonth(ctx().store(), period);
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        return false;
    }
    if (!check.headerFound) {
        mz::message(this, runCaption(), noHeaderText(period), mz::MessageIcon::Question, mz::YesButton, mz::NoButton,
                    true);
        return false;
    }
    if (!check.untaxedAllowances.isEmpty()) {
        mz::message(this, runCaption(), check.untaxedAllowances, mz::MessageIcon::Error, mz::OkButton, mz::NoButton,
                    true);
        return false;
    }
    if (!check.sheetCalculated) {
        mz::message(this, runCaption(), sheetNotCalculatedText(period, check.sheet), mz::MessageIcon::Warning,
                    mz::OkButton, mz::NoButton, true);
        return false;
    }
    // The question appears only when slips exist, and No is its default button. Any answer other
    // than Yes stops here.
    if (check.slipsExist && mz::message(this, runCaption(), slipsExistText(period), mz::MessageIcon::Question,
                                        mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton, true) != mz::YesButton)
        return false;

    // The run of the fields taken now, in the job's own Context; the bar counts the
    // sheet's rows.
    RunInput input;
    input.period = period;
    input.paymentDate = LOC.DATUMIZPLACILA;
    input.periodText = LOC.OBDOBJE;
    input.testRun = LOC.TESTNIOBRACUN == 1;
    // The company and the quota settings are read now and travel in the copy, so values changed
    // after OK do not reach this run.
    input.company = GLO::SIFRAPODJETJE.get();
    input.quota.minimumPayouts = GLO::KVOTA_STEVILOMINIMALNO.get();
    input.quota.reducedUpTo = GLO::KVOTA_STEVILOZNIZANO.get();
    input.quota.reducedBy = GLO::KVOTA_DELEZZNIZANO.get();
    input.quota.minimumPayShare = GLO::KVOTA_DELEZMINIMALNEPLACE.get();
    // `input` is captured by value because the job outlives this function. The window itself is
    // not captured; results go back only through the returned RunResult.
    setJob([input](mz::Store &store, mz::JobControl &control) {
        mz::Context ctx(store);
        RunResult result;
        PayslipRun job(ctx, input);
        // state() is read after run(), which fills in the lists the messages need. A refusal is a
        // normal return value here, so the job still ends as Done.
        result.outcome = job.run(control);
        result.rek1Untaken = job.state().rek1Untaken;
        result.untaxedAllowances = job.state().untaxedAllowances;
        result.sheet = payroll::sheetPeriod(store);
        return result;
    });
    return true;
}

void W_Izdelava_Vudar::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result); // the failure or the cancel: the month is as it was
        return;
    }
    // The pointer can be dereferenced because a job that ended as Done returned a RunResult; the
    // other endings have left above.
    const RunResult &run = *result.valueAs<RunResult>();
    const PayslipRun::Outcome outcome = run.outcome;
    const payroll::SheetPeriod &sheet = run.sheet;
    // Another user changed the month between the checks and the job: nothing was written.
    switch (outcome) {
    // JobResult::Done means that the job ended, PayslipRun::Done that the slips were made. Only
    // this case closes the window; after the others the clerk can correct the input and press OK
    // again.
    case PayslipRun::Done:
        // Entries in rek1Untaken do not undo the run: they go into the text and turn the icon from
        // information to warning.
        mz::message(this, payslips::doneCaption(), payslips::doneText(run.rek1Untaken),
                    run.rek1Untaken.isEmpty() ? mz::MessageIcon::Information : mz::MessageIcon::Warning, mz::OkButton,
                    mz::NoButton, true);
        finish(mz::RequestCompleted);
        return;
    case PayslipRun::NoHeader:
        mz::message(this, runCaption(), noHeaderText(period()), mz::MessageIcon::Question, mz::YesButton, mz::NoButton,
                    true);
        return;
    case PayslipRun::SheetNotCalculated:
        mz::message(this, runCaption(), sheetNotCalculatedText(period(), sheet), mz::MessageIcon::Warning, mz::OkButton,
                    mz::NoButton, true);
        return;
    case PayslipRun::AllowanceNotTaxed:
        mz::message(this, runCaption(), run.untaxedAllowances, mz::MessageIcon::Error, mz::OkButton, mz::NoButton,
                    true);
        return;
    case PayslipRun::InvalidPeriod:
        mz::message(this, QStringLiteral(" Opozorilo!"), data::invalidPeriodText(), mz::MessageIcon::Warning);
        return;
    }
}

void registerProcedures()
{
    // The name is the key a window is asked for by, and the same string its constructor passes to
    // the base class. The factory makes a new window in the caller's context for each request.
    mz::procedures::add(QStringLiteral("W_Izdelava_Vudar"), [](mz::Context &ctx) { return new W_Izdelava_Vudar(ctx); });
    mz::procedures::add(QStringLiteral("W_Brisanje_Vudar"), [](mz::Context &ctx) { return new W_Brisanje_Vudar(ctx); });
    mz::procedures::add(QStringLiteral("T_VudarZaMesec"), [](mz::Context &ctx) { return new T_VudarZaMesec(ctx); });
    mz::procedures::add(QStringLiteral("T_VudarPregled"), [](mz::Context &ctx) { return new T_VudarPregled(ctx); });
    registerServiceProcedures();
}

} // namespace payslips::ui
