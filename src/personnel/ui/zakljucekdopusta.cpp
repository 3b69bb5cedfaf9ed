/*
 * Carries an annual leave closing from the clerk's choice of year to a background job. beforeRun()
 * first looks for an earlier closing, then asks for confirmation, and only then sets the job that
 * calls closeLeave(). afterRun() reports the end and finishes the request, unless the job ended
 * without a value.
 */
#include "personnel/ui/zakljucekdopusta.h"

#include "data/workingperiod.h"
#include "personnel/leave.h"
#include "platform/signin/access.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace personnel::ui {

QString closeLeaveQuestion(qint32 year)
{
    return QStringLiteral("Ali res zaključim dopust za leto %1?|Neizrabljeni dopust vseh aktivnih delavcev se "
                          "prenese v naslednje leto; leto se lahko zaključi le enkrat.")
        .arg(year);
}

W_ZakljucekDopusta::W_ZakljucekDopusta(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_ZakljucekDopusta"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Zaključek dopusta"));
    okButton()->setText(QStringLiteral("Zaključi dopust za leto "));
    cancelButton()->setText(QStringLiteral("F10 Zapri"));
    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("LETO"));
    // The spin box keeps the year between 1 and 9999, so beforeRun() needs no check for an empty
    // or zero year.
    year_->setRange(1, 9999);
    year_->setAlignment(Qt::AlignRight);
    fieldsLayout()->addRow(QStringLiteral("Leto zaključka dopusta:"), year_);
}

bool W_ZakljucekDopusta::init()
{
    takeRequest();
    year_->setValue(data::workingPeriod().year);
    progressBar()->setValue(0);
    return true;
}

bool W_ZakljucekDopusta::beforeRun()
{
    const qint32 year = year_->value();
    try {
        // Looked up before the question, so the clerk is not asked to confirm a year that is
        // already closed.
        if (const std::optional<LeaveClosing> closed = leaveClosingOf(ctx().store(), year)) {
            mz::message(this, QStringLiteral(" Dopust!"), leaveClosedText(*closed), mz::MessageIcon::Warning);
            return false;
        }
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    if (!mz::ask(this, QStringLiteral("Zaključek dopusta"), closeLeaveQuestion(year)))
        return false;
    progressBar()->setValue(0);
    // The signed-in name and the time are taken right after the confirmation, so they tell who
    // agreed and when, not when the job got its turn.
    const LeaveClosing closing{year, mz::signin::signedInName(), QDateTime::currentDateTime()};
    // The closing is copied into the job, since the local is gone once beforeRun() returns.
    setJob([closing](mz::Store &store, mz::JobControl &control) { return closeLeave(store, closing, control); });
    return true;
}

void W_ZakljucekDopusta::afterRun(const mz::JobResult &result)
{
    if (endedWithoutValue(result))
        return;
    mz::message(this, QStringLiteral(" Dopust!"), QStringLiteral(" Zaključek dopusta je končan! "),
                mz::MessageIcon::Information, mz::OkButton, mz::NoButton, true);
    finish(mz::RequestCompleted);
}

} // namespace personnel::ui
