#pragma once
// The payment orders of a management REK-1 return (a PLACA row of kind 5): the
// income-tax advance, one net payment per management contract the return reports,
// and the pension contribution, numbered in that order. A row of another kind gets
// no order. Preparing a return again replaces its earlier orders, once the clerk has
// said so.

#include "payments/orders.h"

#include <QDate>
#include <functional>

namespace payments::rek1orders {

struct Rek1OrderInput {
    QDate paymentDate;   // the window's date: every order's payment date
    QDate today;         // NAL:DATUMVNOSA
    QString user;
    qint16 company = 1;
    // The orders of the return the clerk was told of before the run; a run that finds
    // another number (another user prepared meanwhile) writes nothing.
    qint64 earlierOrders = 0;
};

struct Rek1OrderResult {
    enum Outcome {
        Done,
        PreparedMeanwhile,   // orders of the return were stored since the clerk was asked
    };
    Outcome outcome = Done;
    RunTotals totals;
    qint64 replaced = 0;   // the return's earlier orders removed
};

// The return's orders as a source: what earlierOrders() is asked about.
OrderSource rek1Source(qint32 number);

// Replaces the orders of `ret` in one transaction (nested in the caller's, if any);
// `step` is called before each order is composed (the window's progress). Throws
// PayerAccountError (nothing stored) or mz::StoreError (nothing stored).
Rek1OrderResult prepareManagementOrders(mz::Store &store, const PLACA &ret, const Rek1OrderInput &in,
                                        const std::function<void()> &step = {});

QString rek1Document(qint32 number);   // "REK 1 številka 8"
QString doneText(qint64 replaced = 0);

} // namespace payments::rek1orders
