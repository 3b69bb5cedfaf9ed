/*
 * Ties procedure names to factories, so that callers open these windows by name without knowing
 * their types. The factories run later than the registration, each with the context of its caller,
 * and therefore capture kinds, specs and texts by copy.
 */
#include "otherincome/ui/procedures.h"

#include "otherincome/payment.h"
#include "otherincome/statements.h"
#include "otherincome/ui/paymentforms.h"
#include "otherincome/ui/paymentlists.h"
#include "otherincome/ui/serviceview.h"
#include "platform/ui/procedures.h"
#include "taxreturns/ui/printprocedures.h"

namespace otherincome::ui {

void registerProcedures()
{
    using mz::Context;
    // These are the same six kinds as in paymentLists; a new kind has to be added in both places.
    for (quint8 kind : {Rent, AuthorsFee, ContractWork, ProfitPayout, Management, FlatRate})
        mz::procedures::add(paymentFormName(kind), [kind](Context &c) { return paymentForm(c, kind); });
    for (const PaymentListSpec &spec : paymentLists())
        mz::procedures::add(spec.procedure, [spec](Context &c) { return new PaymentList(c, spec); });
    mz::procedures::add(QStringLiteral("T_DrugiPrihPregled"), [](Context &c) { return new T_DrugiPrihPregled(c); });
    mz::procedures::add(QStringLiteral("F_DrugiPrihPregled"), [](Context &c) { return new F_DrugiPrihPregled(c); });
    // A statement prints the payment the caller's DRUGIPREJEMKI buffer holds (the
    // list's highlighted row), read when the statement starts.
    for (const StatementTexts &texts : statements())
        mz::procedures::add(texts.procedure, [texts](Context &c) {
            // The texts are copied again into the inner function, which runs only when the report
            // is produced.
            return new taxreturns::ui::ReportProcedure(
                texts.procedure,
                [texts](Context &caller, const QString &path) {
                    return taxreturns::ui::RowReport::of(
                        std::make_unique<PaymentStatement>(texts, path, caller.buf<DRUGIPREJEMKI>().ID));
                },
                c);
        });
}

} // namespace otherincome::ui
