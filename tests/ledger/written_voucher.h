#pragma once
// What the ledger tests read back after the program's own jobs: the voucher as the
// transfer writes it, and what the month's net-pay orders pay.

#include "data/period.h"
#include "fixtures/company_fixture.h"
#include "ledger/transfer.h"
#include "payments/month.h"
#include "platform/core/daycount.h"
#include "platform/core/job.h"
#include "platform/store/context.h"
#include "platform/store/jobrun.h"
#include "platform/store/store.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <utility>

namespace ledgertest {

inline mz::Decimal centsOf(QSqlQuery &q, int column) { return mz::Decimal::fromUnits(q.value(column).toLongLong(), 2); }

// Writes the voucher of the last preparation of `period` and answers its lines' sums
// (debit, credit).
inline std::pair<mz::Decimal, mz::Decimal> writtenVoucher(mz::Store &store, data::Period period,
                                                          const ledger::VoucherBalance &accepted)
{
    ledger::TransferInput in;
    in.period = period;
    in.postingDate = in.receiptDate = in.documentDate = QDate(2012, 7, 5);
    in.symbol = "PL";
    in.when = QDateTime(QDate(2012, 7, 6), QTime(9, 0));
    in.repeating = ledger::voucherOfLastPreparation(store);
    in.difference = accepted.difference();
    mz::JobControl control;
    const mz::JobResult r = mz::runJob(
        store, [&](mz::Store &s, mz::JobControl &c) { return ledger::writeVoucher(s, c, in); }, control);
    const ledger::TransferResult *t = r.valueAs<ledger::TransferResult>();
    EXPECT_TRUE(t && t->outcome == ledger::TransferResult::Written) << r.error.toStdString();
    QSqlQuery q =
        store.exec(QStringLiteral("SELECT SUM(DEBET), SUM(KREDIT) FROM TEMELNICAPOSTAVKA WHERE TEMELNICA = ?"),
                   {t ? t->voucher : 0});
    q.next();
    return {centsOf(q, 0), centsOf(q, 1)};
}

// What the month's net-pay orders pay, as the program prepares them: those stored for
// the net pay's date and those refused for a worker's account.
inline mz::Decimal netPayOrders(mz::Store &store, data::Period period)
{
    payments::MonthOrderInput in;
    in.period = period;
    in.netPayDate = fixtures::kNetPayDate;
    in.contributionsDate = fixtures::kContributionsDate;
    in.today = fixtures::kOrdersEntered;
    in.user = QStringLiteral("Ana");
    in.company = fixtures::kCompany;
    mz::Transaction tx(store);
    mz::Context c(store);
    const payments::MonthOrderResult r = payments::prepareMonthOrders(c, in);
    tx.commit();
    QSqlQuery q = store.exec(QStringLiteral("SELECT COALESCE(SUM(ZNESEK), 0) FROM NALOGI WHERE IZVOR = 1 AND "
                                            "IZVORLETO = ? AND IZVORMESEC = ? AND DATUMPLACILA = ?"),
                             {period.year, int(period.storedMonth()), mz::dayNumber(fixtures::kNetPayDate)});
    mz::Decimal paid = q.next() ? centsOf(q, 0) : mz::Decimal();
    for (const payments::RefusedOrder &o : r.totals.refused)
        if (o.kind == payments::OrderKind::NetPayWorker || o.kind == payments::OrderKind::NetPayBank ||
            o.kind == payments::OrderKind::Supplements)
            paid += o.amount;
    return paid;
}

} // namespace ledgertest
