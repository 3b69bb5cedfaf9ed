#include "payments/rek1orders/ui/rek1virmani.h"

#include "payments/rek1orders/rek1orders.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

namespace payments::rek1orders::ui {

W_REK1_Priprava_Virman::W_REK1_Priprava_Virman(mz::Context &ctx, QWidget *parent)
    : payments::ui::ReturnOrdersWindow(QStringLiteral("W_REK1_Priprava_Virman"), QStringLiteral("REK1 Priprava UPN"),
                                       ctx, parent)
{
}

QDate W_REK1_Priprava_Virman::returnPaymentDate() { return ctx().buf<PLACA>().REK1_012; }

bool W_REK1_Priprava_Virman::beforeRun()
{
    if (!dateTyped())
        return false;
    const PLACA ret = ctx().buf<PLACA>();
    number_ = ret.ID_REK;
    Rek1OrderInput in = orderInput<Rek1OrderInput>();
    if (!confirmPreparingAgain(rek1Source(ret.ID_REK), rek1Document(ret.ID_REK), in.earlierOrders))
        return false;
    // The bar counts the orders as they are composed and stays full.
    setPreparation([ret, in](mz::Store &store, mz::JobControl &control) {
        qint64 steps = 0;
        return prepareManagementOrders(store, ret, in, [&] {
            ++steps;
            control.progress(steps, steps);
        });
    });
    return true;
}

void W_REK1_Priprava_Virman::afterRun(const mz::JobResult &result)
{
    const Rek1OrderResult *run = preparedRun<Rek1OrderResult>(result);
    if (!run)
        return;
    // Another user prepared the return between the question and the job: nothing was written.
    if (run->outcome == Rek1OrderResult::PreparedMeanwhile) {
        mz::message(this, QString(), returnPreparedMeanwhileText(rek1Document(number_)),
                    mz::MessageIcon::Warning);
        return;
    }
    QString text = rek1orders::doneText(run->replaced);
    // An order the writer would not store (its recipient's account is blank or wrong)
    // is named, so that it is not taken for paid.
    if (!run->totals.refused.isEmpty()) {
        text += QStringLiteral("||Niso pripravljeni (napačen račun prejemnika):");
        for (const RefusedOrder &r : run->totals.refused)
            text += QStringLiteral("|%1: %2 (%3)").arg(r.recipient, r.amount.toString(2), r.reason);
    }
    text += unreferencedOrdersText(run->totals);
    mz::message(this, QString(), text);
    finish(mz::RequestCompleted);
}

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_REK1_Priprava_Virman"),
                        [](mz::Context &c) { return new W_REK1_Priprava_Virman(c); });
}

} // namespace payments::rek1orders::ui
