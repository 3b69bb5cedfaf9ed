/*
 * Gives the payment order windows a common look, and the windows for a single return their shared
 * steps: a proposed date, a progress bar and the question before orders are prepared again. A
 * derived window supplies the return's own date through returnPaymentDate and calls the
 * confirmation from its beforeRun.
 */
#include "payments/ui/orderwindow.h"

#include "platform/ui/errors.h"
#include "platform/ui/headerband.h"
#include "platform/ui/message.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments::ui {

void dressOrderWindow(mz::BatchWindow &window, const QString &title)
{
    window.setWindowTitle(title);
    // The band goes in at the top only when the layout is a QVBoxLayout; with another layout the
    // cast gives null and just the title and button texts are set.
    if (auto *outer = qobject_cast<QVBoxLayout *>(window.layout()))
        outer->insertWidget(0, new mz::HeaderBand(title, &window));
    window.okButton()->setText(QStringLiteral("F2 &OK"));
    window.cancelButton()->setText(QStringLiteral("F10 &Prekini"));
}

ReturnOrdersWindow::ReturnOrdersWindow(const QString &procedure, const QString &title, mz::Context &ctx,
                                       QWidget *parent)
    : mz::BatchWindow(procedure, ctx, parent), title_(title)
{
    dressOrderWindow(*this, title);
    progressBar()->setObjectName(QStringLiteral("STEVEC"));
    progressBar()->setTextVisible(false);
    progressLabel()->hide();
    date_ = addDateField(QStringLiteral("&Datum nakazila:"), QStringLiteral("DATUM"),
                         QStringLiteral("Datum izplačila plače"));
}

bool ReturnOrdersWindow::init()
{
    // A back-dated return's orders are dated as it was paid, not by the clock.
    const QDate paid = returnPaymentDate();
    date_->setDate(paid.isValid() ? paid : QDate::currentDate());
    // A range of 0 to 1 shows an empty bar; with 0 to 0 Qt would show a busy indicator.
    progressBar()->setRange(0, 1);
    progressBar()->setValue(0);
    return true;
}

QDate ReturnOrdersWindow::paymentDate() const
{
    return date_->date();
}

// True means the run may go on. A failed read is reported and counts as a refusal, leaving
// `earlier` untouched.
bool ReturnOrdersWindow::confirmPreparingAgain(const OrderSource &source, const QString &document, qint64 &earlier)
{
    EarlierOrders found;
    try {
        found = earlierOrders(ctx().store(), source);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    // Set before the question, so the caller's count is the very one the clerk is shown.
    earlier = found.count;
    return found.count == 0
           || mz::message(this, title_, preparedBeforeText(document, found), mz::MessageIcon::Question,
                          mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton, true)
                  == mz::YesButton;
}

// Closes the window as cancelled once the message has been shown.
void ReturnOrdersWindow::showRefusal(const QString &refusal)
{
    mz::message(this, QStringLiteral(" Opozorilo!"), refusal, mz::MessageIcon::Warning);
    finish(mz::RequestCancelled);
}

} // namespace payments::ui
