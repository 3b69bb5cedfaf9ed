#include "payments/rek2orders/ui/rek2virmani.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "payments/rek2orders/rek2orders.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/headerband.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments::rek2orders::ui {

namespace {

// What the job hands back: the run's outcome, or why it stored nothing (the company's
// own account fails its check).
struct Prepared {
    Rek2OrderResult run;
    QString refusal;
};

} // namespace

W_REK2_Priprava_Virman::W_REK2_Priprava_Virman(mz::Context &ctx, qint32 number, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_REK2_Priprava_Virman"), ctx, parent), number_(number)
{
    setWindowTitle(rek2OrdersCaption());
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(0, new mz::HeaderBand(rek2OrdersCaption(), this));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    progressBar()->setObjectName(QStringLiteral("STEVEC"));
    progressBar()->setTextVisible(false);
    progressLabel()->hide();

    date_ = new QDateEdit(fieldsArea());
    date_->setObjectName(QStringLiteral("DATUM"));
    date_->setToolTip(QStringLiteral("Datum izplačila plače"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);
    fieldsLayout()->addRow(QStringLiteral("&Datum nakazila:"), date_);

    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = qint32(r.done); });
}

bool W_REK2_Priprava_Virman::init()
{
    LOC = Local();
    LOC.DATUM = QDate::currentDate();
    date_->setDate(LOC.DATUM);
    progressBar()->setRange(0, 1);
    progressBar()->setValue(0);
    return true;
}

bool W_REK2_Priprava_Virman::beforeRun()
{
    LOC.DATUM = date_->date();
    Rek2OrderInput in;
    in.number = number_;
    in.paymentDate = LOC.DATUM;
    in.today = QDate::currentDate();
    in.user = GLO::IMEDELAVCA.get();
    in.company = GLO::SIFRAPODJETJE.get();
    EarlierOrders earlier;
    try {
        earlier = earlierOrders(ctx().store(), rek2Source(number_));
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    // A second preparation would pay the whole return again: only when the clerk says so.
    if (earlier.count > 0
        && mz::message(this, rek2OrdersCaption(), rek2PreparedBeforeText(number_, earlier), mz::MessageIcon::Question,
                       mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton, true)
               != mz::YesButton)
        return false;
    in.earlierOrders = earlier.count;

    // The bar counts the orders composed of those the return pays and ends full.
    setJob([in](mz::Store &store, mz::JobControl &control) {
        mz::Context ctx(store);
        Prepared p;
        try {
            p.run = prepareRek2Orders(ctx, in, control);
        } catch (const PayerAccountError &e) {
            p.refusal = QString::fromUtf8(e.what());
        }
        return p;
    });
    return true;
}

void W_REK2_Priprava_Virman::afterRun(const mz::JobResult &result)
{
    if (result.outcome == mz::JobResult::Cancelled) {
        mz::BatchWindow::afterRun(result);   // NALOGI is as it was
        return;
    }
    if (result.outcome == mz::JobResult::Failed) {
        mz::errors::reportStoreError(this, threadKey(), mz::StoreError(result.error.toStdString()));
        return;
    }
    const Prepared &p = *result.valueAs<Prepared>();
    if (!p.refusal.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), p.refusal, mz::MessageIcon::Warning);
        return;
    }
    const QString caption = rek2OrdersCaption();
    switch (p.run.outcome) {
    case Rek2OrderResult::Done:
        mz::message(this, caption, rek2DoneText(p.run.totals), mz::MessageIcon::None);
        finish(mz::RequestCompleted);
        return;
    case Rek2OrderResult::NoReturn:
        mz::message(this, caption, rek2MissingText(number_), mz::MessageIcon::Warning);
        finish(mz::RequestCancelled);
        return;
    // Another user prepared the return between the question and the job: nothing was written.
    case Rek2OrderResult::PreparedMeanwhile:
        mz::message(this, caption, rek2PreparedMeanwhileText(number_), mz::MessageIcon::Warning);
        return;
    }
}

void registerProcedures()
{
    // T_REK2 leaves its highlighted return in its REK2 buffer before calling by name.
    mz::procedures::add(QStringLiteral("W_REK2_Priprava_Virman"),
                        [](mz::Context &c) { return new W_REK2_Priprava_Virman(c, c.buf<REK2>().ID_REK2); });
}

} // namespace payments::rek2orders::ui
