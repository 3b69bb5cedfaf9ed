/*
 * Runs the REK-2 order preparation for a return the window knows by its number alone. Before the
 * run it checks the date, asks about earlier orders and hands over a job with its own copy of the
 * input; afterwards the job's outcome decides the message and whether the window closes. The row
 * is read from the store for the proposed date and again inside the job.
 */
#include "payments/rek2orders/ui/rek2virmani.h"

#include "data/tables.h"
#include "payments/rek2orders/rek2orders.h"
#include "platform/store/store.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"


namespace payments::rek2orders::ui {

W_REK2_Priprava_Virman::W_REK2_Priprava_Virman(mz::Context &ctx, qint32 number, QWidget *parent)
    : payments::ui::ReturnOrdersWindow(QStringLiteral("W_REK2_Priprava_Virman"), rek2OrdersCaption(), ctx, parent),
      number_(number)
{
    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = qint32(r.done); });
}

bool W_REK2_Priprava_Virman::init()
{
    // Reset before the base init, which asks returnPaymentDate for the date and fills the field;
    // DATUM can be read back only after that.
    LOC = Local();
    if (!payments::ui::ReturnOrdersWindow::init())
        return false;
    LOC.DATUM = dateEdit()->date();
    return true;
}

QDate W_REK2_Priprava_Virman::returnPaymentDate()
{
    REK2 ret;
    ret.ID_REK2 = number_;
    try {
        if (ctx().store().fetch(REK2::KEY_ID, ret))
            return ret.REK2_012;
    } catch (const mz::StoreError &) {
        // today's date; OK reads the return again
    }
    // An invalid date, also for a return not found; the base init then puts in the current date.
    return {};
}

bool W_REK2_Priprava_Virman::beforeRun()
{
    if (!dateTyped())
        return false;
    LOC.DATUM = dateEdit()->date();
    Rek2OrderInput in = orderInput<Rek2OrderInput>();
    in.number = number_;
    // Fills in.earlierOrders, so it has to come before the job below copies `in`.
    if (!confirmPreparingAgain(rek2Source(number_), rek2Document(number_), in.earlierOrders))
        return false;

    // The bar counts the orders composed of those the return pays and ends full.
    setPreparation([in](mz::Store &store, mz::JobControl &control) {
        // The job works in a context of its own over the store it is given, not in the window's
        // buffers.
        mz::Context ctx(store);
        return prepareRek2Orders(ctx, in, control);
    });
    return true;
}

void W_REK2_Priprava_Virman::afterRun(const mz::JobResult &result)
{
    const Rek2OrderResult *run = preparedRun<Rek2OrderResult>(result);
    if (!run)
        return;
    const QString caption = rek2OrdersCaption();
    switch (run->outcome) {
    case Rek2OrderResult::Done:
        mz::message(this, caption, rek2DoneText(run->totals, run->replaced), mz::MessageIcon::None);
        finish(mz::RequestCompleted);
        return;
    case Rek2OrderResult::NoReturn:
        mz::message(this, caption, rek2MissingText(number_), mz::MessageIcon::Warning);
        finish(mz::RequestCancelled);
        return;
    // Another user prepared the return between the question and the job: nothing was written.
    case Rek2OrderResult::PreparedMeanwhile:
        // The window stays open, so pressing OK again counts the orders afresh and asks about
        // them.
        mz::message(this, caption, returnPreparedMeanwhileText(rek2Document(number_)), mz::MessageIcon::Warning);
        return;
    }
}

// The number is copied when the window is created; a later change of the buffer does not change
// which return is paid.
void registerProcedures()
{
    // T_REK2 leaves its highlighted return in its REK2 buffer before calling by name.
    mz::procedures::add(QStringLiteral("W_REK2_Priprava_Virman"),
                        [](mz::Context &c) { return new W_REK2_Priprava_Virman(c, c.buf<REK2>().ID_REK2); });
}

} // namespace payments::rek2orders::ui
