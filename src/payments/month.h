#pragma once
// The payment orders of a month's pay, prepared in one run inside the caller's one
// transaction: the contribution groups and the income-tax advance, the disability
// quota, the net pay, the municipal and the local-community self-contributions and
// the loan instalments, numbered in that order, from what the month's pay-slip run
// stored (REK-1 lines, the pay run's fields, the slips, their items, the per-code
// totals).

#include "data/period.h"
#include "payments/orders.h"
#include "platform/core/job.h"

#include <functional>

namespace payments {

// The "Virman" settings, taken once as the run starts.
struct MonthOrderSettings {
    bool netPayByBank = false;     // one order per bank, from the month's "900" totals
    bool supplementsApart = false; // supplements as orders of their own, beside each worker's net pay
    bool loansByCreditor = false;  // one order per creditor, from the month's "199" totals
};

struct MonthOrderInput {
    data::Period period;
    QDate netPayDate;        // kinds 5, 6 and 7
    QDate contributionsDate; // every other kind
    QDate today;
    QString user;
    qint16 company = 1;
    MonthOrderSettings settings;
    // The number of the month's earlier orders the clerk was told of before the run;
    // a run that finds another number (someone prepared the month meanwhile) writes
    // nothing.
    qint64 earlierOrders = 0;
};

// A deduction of the month's slips that no order pays (union dues, other deductions):
// the closing message names it with where it is paid.
struct UnpaidDeduction {
    QString code;       // "190"
    QString text;       // "Članarina sindikata"
    mz::Decimal amount; // the month's sum of its items
};

// Levies of one account that the run paid by separate orders though none is paid apart:
// a UPN names one recipient and carries one reference, so levies naming different
// recipients or giving different references cannot share one.
struct KeptApartOrder {
    qint32 number = 0;
    QString what; // the order's description
    QString recipient;
    QString reference; // as the form prints it: "SI19 50223054-45209"
};
struct KeptApart {
    QString account;         // as the first levy's row holds it
    bool references = false; // the orders carry different references
    bool recipients = false; // the orders name different recipients
    QList<KeptApartOrder> orders;
};

// A worker whose slip pays him nothing, its payout ("Nakazilo") 0 or below: no order
// pays him, and a payout below 0 is what he owes the company (a month of unpaid leave
// with a benefit in kind): it is never taken from what his bank's order pays the others.
// The closing message names each.
struct NoPayout {
    qint32 worker = 0;
    QString name;
    mz::Decimal amount;
};

// An amount the run pays stored below 0 where it may be so: a bank's total of its workers'
// payouts (below 0 even without its workers' payouts below 0), a worker's supplements paid apart
// (typed below 0 in the sheet). No order pays it; the closing message names each, with
// what the run did instead.
struct BelowZero {
    QString field; // as its form labels it: "Ostali dodatki"
    QString whose; // "delavca Novak Janez (12)"
    mz::Decimal amount;
    QString instead; // "nalog banki ni pripravljen"
};

// A worker whose supplements paid apart are more than his payout (the slip's deductions
// take more than the rest of his pay): his orders pay his payout, no more, all of it by the
// supplements' order and none by the net pay's. The closing message names each with both.
struct SupplementsOverPayout {
    qint32 worker = 0;
    QString name;
    mz::Decimal payout, supplements;
};

struct MonthOrderResult {
    enum Outcome {
        Done,
        NoPaySlips,        // the month has no pay slips: nothing written
        PreparedMeanwhile, // the month's orders changed since the clerk was asked: nothing written
    };
    Outcome outcome = Done;
    // What was stored; `refused` holds the orders refused for their account and, first,
    // the totals of a bank or creditor that has no row (number 0: never composed).
    RunTotals totals;
    qint64 replaced = 0; // the month's earlier orders removed for the new set
    QList<UnpaidDeduction> unpaid;
    QList<KeptApart> keptApart;
    QList<NoPayout> noPayout; // in the slips' order
    QList<BelowZero> belowZero; // the banks first, then the workers in the slips' order
    QList<SupplementsOverPayout> overPayout; // in the slips' order
};

// Whether the month has pay slips.
bool monthHasPaySlips(mz::Store &store, const data::Period &period);

// The steps of the run's progress, known without counting: the source rows of its
// levies, per-code totals and loan items, the quota, and the slips by the workers' codes
// (from the lowest on file to the highest).
qint64 monthProgressSteps(mz::Store &store, const data::Period &period, const MonthOrderSettings &settings);

// The whole run. `job` is told the steps done of the steps to do ("12 / 40") and stops
// the run when cancelled (the caller rolls back). Throws PayerAccountError,
// mz::StoreError, std::logic_error outside a transaction.
MonthOrderResult prepareMonthOrders(mz::Context &ctx, const MonthOrderInput &input, mz::JobControl &job);
MonthOrderResult prepareMonthOrders(mz::Context &ctx, const MonthOrderInput &input);

// The run's texts ("|" a line break).
QString monthOrdersCaption(); // " Izdelava virmanov"
QString noPaySlipsText(const data::Period &period);
// The month's slips or earlier orders could not be read before the run (nothing was
// written); `detail` is the store's own account, for whoever looks into it.
QString monthUnreadableText(const data::Period &period, const QString &detail);
QString preparedBeforeText(const data::Period &period, const EarlierOrders &earlier);
QString preparedMeanwhileText(const data::Period &period);
// "Priprava plačilnih nalogov je končana!", the orders replaced, what was stored and
// refused, and the deductions no order pays with where they are paid.
QString monthOrdersDoneText(const RunTotals &totals, const QList<UnpaidDeduction> &unpaid = {}, qint64 replaced = 0);
// The same with the levies of one account kept apart, named with their orders and why,
// the workers paid nothing with their payouts, those whose supplements paid apart are more
// than their payouts and the amounts below 0 no order pays.
QString monthOrdersDoneText(const MonthOrderResult &result);
// The workers paid nothing, after an empty line; blank when every slip pays.
QString noPayoutText(const QList<NoPayout> &noPayout);
// The amounts below 0 no order pays, after an empty line; blank when there are none.
QString belowZeroText(const QList<BelowZero> &belowZero);
// The workers whose supplements paid apart are more than their payouts, after an empty
// line; blank when there are none.
QString overPayoutText(const QList<SupplementsOverPayout> &overPayout);
// That part alone, after an empty line; blank when no levies were kept apart.
QString keptApartText(const QList<KeptApart> &keptApart);
// Whether the run pays a deduction code by orders of its own (191, 192, 199).
bool paidByOrders(const QString &code);
QString unpaidDeductionPlace(const QString &code);

} // namespace payments
