/*
 * Collects a month and two payment dates and starts the month's order preparation as a job. Dates
 * are proposed when the window opens and whenever another month is typed. OK validates the fields
 * first, then asks the store for pay slips and earlier orders, then freezes dates, user and
 * settings into one input that the job copies. When the job ends, its outcome picks the message;
 * only a finished preparation closes the window here, while a month changed in the meantime leaves
 * it open for another try.
 */
#include "payments/ui/monthorders.h"

#include "data/globals/glo.h"
#include "data/perioddates.h"
#include "data/runheader.h"
#include "payments/ui/orderwindow.h"
#include "platform/store/store.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QLineEdit>

namespace payments::ui {

W_Priprava_Virman::W_Priprava_Virman(mz::Context &ctx, QWidget *parent)
    : data::ui::PeriodBatchWindow(QStringLiteral("W_Priprava_Virman"), ctx, parent)
{
    dressOrderWindow(*this, QStringLiteral("Priprava virmanov"));

    addPeriodFields(2);
    netPayDate_ = addDateField(QStringLiteral("&Datum neto nakazil:"), QStringLiteral("DATUM1"),
                               QStringLiteral("Datum izplačila plače"));
    contributionsDate_ = addDateField(QStringLiteral("Datum nakazil p&rispevkov:"), QStringLiteral("DATUM2"),
                                      QStringLiteral("Datum prispevkov"));

    // STEVEC is set once, when the job ends, and not while it runs.
    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = r.done; });
    // Another month typed: its own payment date.
    for (QLineEdit *e : {yearEdit(), monthEdit()})
        connect(e, &QLineEdit::editingFinished, this, &W_Priprava_Virman::proposeDates);
}

bool W_Priprava_Virman::init()
{
    LOC = Local();
    showWorkingPeriod();
    // Forgetting the last proposed month lets a reopened window propose dates again for the same
    // month.
    proposed_ = {};
    proposeDates();
    return true;
}

// Runs each time the year or month field is left, so it has to tell a new month from an unchanged
// one. With 2012 and 6 already proposed, leaving the field again returns early and keeps the typed
// dates; changing the 6 to 7 overwrites both.
void W_Priprava_Virman::proposeDates()
{
    // A period that cannot be read becomes the default one, so it too is remembered and compared
    // like any month.
    const data::Period period = typedPeriod().value_or(data::Period{});
    if (period.year == proposed_.year && period.month == proposed_.month)
        return; // the dates typed for this month stay
    proposed_ = period;
    // The run's pay date; without one, the month's pay date (in the month after it).
    QDate date = period.isValid() ? data::proposedPayDate(period, QDate::currentDate()) : QDate::currentDate();
    // The date is assigned only once the lookup has returned, so a store error leaves the one
    // worked out above.
    if (period.isValid()) {
        try {
            date = data::proposedRunDates(ctx().store(), period, QDate::currentDate()).pay;
        } catch (const mz::StoreError &) {
            // the month's pay date, as without a run
        }
    }
    // Both fields start from the same date; the clerk may then part them, and beforeRun reads each
    // back separately.
    LOC.DATUM1 = LOC.DATUM2 = date;
    netPayDate_->setDate(date);
    contributionsDate_->setDate(date);
}

// Returning false at any point starts no job. The fields are checked before the store is read, and
// LOC takes the dates only when both are valid.
bool W_Priprava_Virman::beforeRun()
{
    const std::optional<data::Period> asked = askedPeriod();
    if (!asked)
        return false;
    const data::Period period = *asked;
    const std::optional<QDate> netPay = typedDate(netPayDate_);
    if (!netPay)
        return false;
    const std::optional<QDate> contributions = typedDate(contributionsDate_);
    if (!contributions)
        return false;
    LOC.DATUM1 = *netPay;
    LOC.DATUM2 = *contributions;

    EarlierOrders earlier;
    try {
        // Orders paid from a month without slips would pay whatever stale rows it holds.
        if (!monthHasPaySlips(ctx().store(), period)) {
            mz::message(this, monthOrdersCaption(), noPaySlipsText(period), mz::MessageIcon::Information, mz::OkButton,
                        mz::NoButton, true);
            return false;
        }
        // This count serves twice: it decides whether the clerk is asked, and it travels with the
        // job, which can then notice that the month's orders have changed since.
        earlier = earlierOrders(ctx().store(), OrderSource{SourceKind::MonthPay, period.year, period.month, 0});
    } catch (const mz::StoreError &e) {
        mz::message(this, monthOrdersCaption(), monthUnreadableText(period, QString::fromUtf8(e.what())),
                    mz::MessageIcon::Error);
        return false;
    }
    // With no earlier orders the question is skipped. Otherwise only Yes goes on; No is the
    // preselected button.
    if (earlier.count > 0 &&
        mz::message(this, monthOrdersCaption(), preparedBeforeText(period, earlier), mz::MessageIcon::Question,
                    mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton, true) != mz::YesButton)
        return false;

    // Everything the job needs is gathered here and captured by value, so it reads neither the
    // window's fields nor the GLO values while it runs.
    MonthOrderInput in;
    in.period = period;
    in.netPayDate = LOC.DATUM1;
    in.contributionsDate = LOC.DATUM2;
    in.today = QDate::currentDate();
    in.user = GLO::IMEDELAVCA.get();
    in.company = GLO::SIFRAPODJETJE.get();
    // The "Virman" settings as they stand when the run starts.
    in.settings.netPayByBank = GLO::VIRMANBANKA.get() == 1;
    // Like the other two switches, on only for the value 1; any other value counts as off.
    in.settings.supplementsApart = GLO::VIRMANDODATKI.get() == 1;
    in.settings.loansByCreditor = GLO::VIRMANKREDITOR.get() == 1;
    in.earlierOrders = earlier.count;
    // The bar counts the source rows handled of those the month holds and ends full.
    setJob([in](mz::Store &store, mz::JobControl &control) {
        mz::Context ctx(store);
        return prepareMonthOrders(ctx, in, control);
    });
    return true;
}

void W_Priprava_Virman::afterRun(const mz::JobResult &result)
{
    // Has to be tested before the value is dereferenced below, as the result is taken for a
    // MonthOrderResult only after a job that is Done.
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result); // the failure or the cancel: NALOGI is as it was
        return;
    }
    const MonthOrderResult &run = *result.valueAs<MonthOrderResult>();
    const data::Period period = this->period();
    switch (run.outcome) {
    case MonthOrderResult::Done:
        // One entry in any of the six lists is enough for the warning icon: a single refused order
        // among 40 stored ones shows it. The window closes either way.
        mz::message(this, monthOrdersCaption(), monthOrdersDoneText(run),
                    run.totals.refused.isEmpty() && run.totals.unreferenced.isEmpty() && run.unpaid.isEmpty() &&
                            run.noPayout.isEmpty() && run.belowZero.isEmpty() &&
                            run.overPayout.isEmpty()
                        ? mz::MessageIcon::Information
                        : mz::MessageIcon::Warning,
                    mz::OkButton, mz::NoButton, true);
        finish(mz::RequestCompleted);
        return;
    // Another user changed the month between the checks and the job: nothing was written.
    case MonthOrderResult::NoPaySlips:
        // No finish() here or in the next case, so the clerk can pick another month or press OK
        // again.
        mz::message(this, monthOrdersCaption(), noPaySlipsText(period), mz::MessageIcon::Information, mz::OkButton,
                    mz::NoButton, true);
        return;
    case MonthOrderResult::PreparedMeanwhile:
        mz::message(this, monthOrdersCaption(), preparedMeanwhileText(period), mz::MessageIcon::Warning, mz::OkButton,
                    mz::NoButton, true);
        return;
    }
}

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_Priprava_Virman"),
                        [](mz::Context &ctx) { return new W_Priprava_Virman(ctx); });
}

} // namespace payments::ui
