/*
 * Gathers a tax year's income from the chosen sources as one batch job. An accepted year drives
 * the form: it sets the payment dates and, from what the store holds, ticks the sources.
 * beforeRun() then checks the year, both dates and the boxes in that order, asks before replacing
 * a year that has rows, and packs the answers into a GatheringInput for gatherIncome(). afterRun()
 * reports the result, using the year kept in taxYear_.
 */
#include "annual/incometax/ui/pripravi.h"

#include "annual/incometax/gathering.h"
#include "annual/incometax/sources.h"
#include "data/workingperiod.h"
#include "platform/store/store.h"
#include "platform/ui/datefield.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace annual::incometax::ui {

namespace {

// The row gets an empty label, so the box lines up with the fields above and carries its own text.
QCheckBox *addBox(mz::BatchWindow *w, const QString &text, const QString &name)
{
    auto *box = new QCheckBox(text, w->fieldsArea());
    box->setObjectName(name);
    w->fieldsLayout()->addRow(QString(), box);
    return box;
}

} // namespace

W_Dohodnina_Pripravi::W_Dohodnina_Pripravi(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_Dohodnina_Pripravi"), ctx, parent)
{
    setWindowTitle(gatheringCaption());
    okButton()->setText(QStringLiteral("F2 OK"));
    cancelButton()->setText(QStringLiteral("F10 Prekini"));
    year_ = addNumberField(QStringLiteral("&Leto dohodnine:"), QStringLiteral("LETODOHODNINE"),
                           QStringLiteral("Leto dohodnine"), 4);
    year_->setStatusTip(QStringLiteral("Leto dohodnine"));
    from_ = addDateField(QStringLiteral("&Od datuma izplačila:"), QStringLiteral("DATUM1"), QString());
    to_ = addDateField(QStringLiteral("&Do datuma izplačila:"), QStringLiteral("DATUM2"), QString());
    slips_ = addBox(this, QStringLiteral("Plača in Regres"), QStringLiteral("PLACAREGRES"));
    authors_ = addBox(this, QStringLiteral("Avtorski Honorar"), QStringLiteral("AVTORSKIHONORAR"));
    contracts_ = addBox(this, QStringLiteral("Podjemne Pogodbe"), QStringLiteral("PODJEMNEPOGODBE"));
    rent_ = addBox(this, QStringLiteral("Najemnina"), QStringLiteral("NAJEMNINA"));
    management_ = addBox(this, QStringLiteral("Poslovodenje"), QStringLiteral("POSLOVODENJE"));
    // An accepted year sets the range to its whole calendar year.
    connect(year_, &QLineEdit::editingFinished, this, &W_Dohodnina_Pripravi::yearAccepted);
}

bool W_Dohodnina_Pripravi::init()
{
    const qint32 year = data::workingPeriod().year;
    year_->setText(year > 0 ? QString::number(year) : QString());
    // Cleared after the year is set, so that yearAccepted() treats even the same year as new. It
    // is called directly because setText() does not emit editingFinished. Without a working year
    // the field stays empty, and the dates and boxes are left alone.
    acceptedYear_ = 0;
    yearAccepted();
    progressBar()->setValue(0);
    return true;
}

// Returns 0 for anything that is not a year from 1 to 9999, so callers need one test only. " 2004
// " gives 2004, while an empty field, "0" or "abc" gives 0.
qint32 W_Dohodnina_Pripravi::typedYear() const
{
    bool ok = false;
    const int year = year_->text().trimmed().toInt(&ok);
    return ok && year > 0 && year <= 9999 ? year : 0;
}

bool W_Dohodnina_Pripravi::leaveField(QWidget *from)
{
    // Leaving the field can reach yearAccepted() both from here and from editingFinished; the test
    // against acceptedYear_ makes the second call do nothing.
    if (from == year_)
        yearAccepted();
    return true;
}

void W_Dohodnina_Pripravi::yearAccepted()
{
    // A year typed anew sets the range to its calendar year; leaving the field again
    // keeps dates the clerk changed since.
    const qint32 year = typedYear();
    if (year == 0 || year == acceptedYear_)
        return;
    // Noted before the sources are read, since an error message there can take the focus from the
    // year field and bring a second call. If 2004 is followed by 2005, the dates become 1 January
    // to 31 December 2005 and the boxes are set again.
    acceptedYear_ = year;
    from_->setDate(QDate(year, 1, 1));
    to_->setDate(QDate(year, 12, 31));
    checkPaidSources(QDate(year, 1, 1), QDate(year, 12, 31));
}

void W_Dohodnina_Pripravi::checkPaidSources(const QDate &from, const QDate &to)
{
    // The year starts with every source it paid income from, the pay slips whatever it
    // holds: the year's data are all its income, and the pay is most of it.
    PaidSources paid;
    try {
        paid = sourcesPaidIn(ctx().store(), from, to);
    } catch (const mz::StoreError &e) {
        // Does not return: the boxes are still set after the report, the pay slips ticked in any
        // case.
        mz::errors::reportStoreError(this, threadKey(), e);
    }
    slips_->setChecked(true);
    authors_->setChecked(paid.authorsFees);
    contracts_->setChecked(paid.contractWork);
    rent_->setChecked(paid.rent);
    management_->setChecked(paid.management);
}

bool W_Dohodnina_Pripravi::beforeRun()
{
    // Kept in a member because afterRun() names the year in its message, when the field may no
    // longer be the right source.
    taxYear_ = typedYear();
    if (taxYear_ == 0) {
        mz::message(this, QStringLiteral(" Opozorilo!"),
                    QStringLiteral("V polju »Leto dohodnine« ni pravilno leto.|Vpišite leto s štirimi številkami."),
                    mz::MessageIcon::Warning);
        year_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The dates are read one after the other, so a refused first date stops the run before the
    // second is looked at.
    const std::optional<QDate> from = typedDate(from_);
    if (!from)
        return false;
    const std::optional<QDate> to = typedDate(to_);
    if (!to)
        return false;
    // With nothing chosen the job would gather nothing, and a year answered to be
    // gathered anew would only be deleted.
    const QList<QCheckBox *> sources{slips_, authors_, contracts_, rent_, management_};
    if (std::none_of(sources.begin(), sources.end(), [](const QCheckBox *b) { return b->isChecked(); })) {
        mz::message(this, QStringLiteral(" Opozorilo!"), noSourceChosenText(), mz::MessageIcon::Warning);
        slips_->setFocus(Qt::OtherFocusReason);
        return false;
    }

    GatheringInput in;
    in.taxYear = taxYear_;
    in.from = *from;
    in.to = *to;
    in.slips = slips_->isChecked();
    in.authorsFees = authors_->isChecked();
    in.contractWork = contracts_->isChecked();
    in.rent = rent_->isChecked();
    in.management = management_->isChecked();
    try {
        // The digest is taken before the question, so it stands for the year as it was when the
        // clerk answered. It goes along with the job, which can end as ChangedMeanwhile.
        in.digestAsked = yearDigest(ctx().store(), taxYear_);
        if (yearHasRows(ctx().store(), taxYear_)) {
            if (!mz::ask(this, gatheringCaption(), yearExistsQuestion(taxYear_), true)) {
                mz::message(this, dataCaption(), nothingGatheredText(), mz::MessageIcon::Warning, mz::OkButton,
                            mz::NoButton, true);
                finish(mz::RequestCancelled);
                return false;
            }
            // Set only when the year has rows and the clerk agreed to replace them; a year without
            // rows is gathered with no question.
            in.replaceYear = true;
        }
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    progressBar()->setValue(0);
    // The job works from its own copy of in, so later changes in the fields do not reach it.
    setJob([in](mz::Store &store, mz::JobControl &control) { return gatherIncome(store, in, control); });
    return true;
}

void W_Dohodnina_Pripravi::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result);   // rolled back: the tables are as they were
        return;
    }
    // The job can finish as Done and still carry ChangedMeanwhile, so the value is looked at too.
    // A missing value counts as an ordinary finish, and both cases end the window as completed.
    const GatheringResult *run = result.valueAs<GatheringResult>();
    if (run && run->outcome == GatheringResult::ChangedMeanwhile)
        mz::message(this, dataCaption(), changedMeanwhileText(taxYear_), mz::MessageIcon::Warning, mz::OkButton,
                    mz::NoButton, true);
    else
        mz::message(this, dataCaption(), gatheringDoneText(), mz::MessageIcon::Information, mz::OkButton, mz::NoButton,
                    true);
    finish(mz::RequestCompleted);
}

} // namespace annual::incometax::ui
