#pragma once
// The payment orders of a REK-2 return (W_REK2_Priprava_Virman's work without its
// window): in one run, inside the caller's transaction, the return's taxes and
// contributions, then one net payment per record the return reports; the return's
// earlier orders are removed in the same run.
//
//   rent (1), author's fees (2), flat-rate earners (6): income-tax advance, net payments
//   contract work (3): income-tax advance, special tax, pension, health, net payments
//   profit payouts (4): dividend tax, net payments
//
// A tax or contribution of 0 or less is not paid and uses no number; a record paying
// 0 is passed over; a record paying less than 0 uses a number and stores nothing.

#include "payments/orders.h"
#include "platform/core/job.h"

namespace payments::rek2orders {

struct Rek2OrderInput {
    qint32 number = 0;              // REK2:ID_REK2
    QDate paymentDate;              // the window's date: every order's
    QDate today;
    QString user;
    qint16 company = 1;
    // The orders of the return the clerk was told of before the run; a run that finds
    // another number (another user prepared meanwhile) writes nothing.
    qint64 earlierOrders = 0;
};

struct Rek2OrderResult {
    enum Outcome {
        Done,
        NoReturn,            // no return of that number: nothing written
        PreparedMeanwhile,   // orders of the return were stored since the clerk was asked
    };
    Outcome outcome = Done;
    RunTotals totals;
    qint64 replaced = 0;   // the return's earlier orders removed
};

// The return's orders as a source: what earlierOrders() is asked about.
OrderSource rek2Source(qint32 number);

// The year and month the return's tax and contribution orders name: line 011
// ("06.2012"); 0 and 0 when it holds no period.
std::pair<qint32, qint32> rek2Period(const QString &line011);

// The whole run. `job` is told the orders done of the orders to do (at most four
// taxes and contributions and one per record) and stops the run when cancelled (the
// caller rolls back). Throws PayerAccountError, mz::StoreError, std::logic_error
// outside a transaction.
Rek2OrderResult prepareRek2Orders(mz::Context &ctx, const Rek2OrderInput &input, mz::JobControl &job);
Rek2OrderResult prepareRek2Orders(mz::Context &ctx, const Rek2OrderInput &input);

// The texts of the run.
QString rek2OrdersCaption();                                           // "REK2 Priprava virmanov"
QString rek2Document(qint32 number);                                   // "REK 2 številka 7"
QString rek2MissingText(qint32 number);
QString rek2DoneText(const RunTotals &totals, qint64 replaced = 0);  // "Priprava virmanov je končana!" ...

} // namespace payments::rek2orders
