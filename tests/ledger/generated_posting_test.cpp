// The generated June and the holiday allowance paid after it (fixtures/generated_month.h)
// through the posting: each run's voucher as written balances to the cent, owes every
// contribution as its REK-1 lines file it (both special bases, an employer's under a
// code below 300), pays its net as its net-pay orders do, owes what else it withholds
// to whom it is paid, and claims the refunded pay its slips carry.

#include "fixtures/generated_month.h"
#include "ledger/written_voucher.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "ledger/transfer.h"
#include "payments/month.h"
#include "platform/core/daycount.h"
#include "platform/core/job.h"
#include "platform/store/jobrun.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ledger;
using mz::Decimal;

namespace {

class GeneratedPosting : public fixtures::GeneratedMonthTest {
protected:
    Decimal sum(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q = store->exec(sql, values);
        return q.next() ? Decimal::fromUnits(q.value(0).toLongLong(), 2) : Decimal();
    }
    QVariantList of(data::Period p) const { return {p.year, int(p.storedMonth())}; }
    // The run's REK-1 lines of `codes` (none: every code) on `sides` (who bears them: "2"
    // the workers, "1" the employer; both by default).
    Decimal rek1(data::Period p, std::initializer_list<int> codes = {}, const char *sides = "'1', '2'")
    {
        Decimal out;
        const QString where = QStringLiteral("SELECT COALESCE(SUM(ZNESEKPLACILO), 0) FROM POSTAVKEREK WHERE LETO = ? "
                                             "AND MESEC = ? AND TIP IN (%1)")
                                  .arg(QLatin1String(sides));
        if (codes.size() == 0)
            return sum(where, of(p));
        for (const int code : codes)
            out += sum(where + QStringLiteral(" AND SIFRA = ?"), of(p) << code);
        return out;
    }
    Decimal items(data::Period p, const QStringList &codes, const char *column = "BRUTO")
    {
        return sum(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM POSTAVKELISTA WHERE LETO = ? AND MESEC = ? AND "
                                  "KODA IN ('%2')")
                       .arg(QLatin1String(column), codes.join(QStringLiteral("', '"))),
                   of(p));
    }
    Decimal debitOf(int type, const char *code)
    {
        PLACAKNJIZENJE l;
        return findLine(*store, type, code, l) ? Decimal(l.DEBET) : Decimal();
    }
    Decimal creditOf(int type, const char *code)
    {
        PLACAKNJIZENJE l;
        return findLine(*store, type, code, l) ? Decimal(l.KREDIT) : Decimal();
    }
    void prepare(data::Period p, int type)
    {
        mz::JobControl control;
        PreparationInput in{p, type, "Ana", QDateTime(QDate(2012, 7, 4), QTime(10, 0))};
        const mz::JobResult r = mz::runJob(
            *store, [&](mz::Store &s, mz::JobControl &c) { return preparePosting(s, c, in); }, control);
        ASSERT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
    }
    // The voucher of run `p` posted as `type`: balanced as written, every REK-1 line owed
    // once, on the liabilities of who bears it (the workers' 3xx, the employer's 4xx), each
    // of the law's codes on its own line, the employer's cost every line the employer bears
    // (the special bases and 250 among them) and the payroll tax, the net credit what the
    // net-pay orders pay, and what else is withheld from the net pay owed on its own line.
    void expectPostedAsFiledAndPaid(data::Period p, int type)
    {
        prepare(p, type);
        const VoucherBalance balance = voucherBalance(*store);
        EXPECT_TRUE(balance.balanced()) << balance.debit.toString(2).toStdString() << " "
                                        << balance.credit.toString(2).toStdString();
        EXPECT_TRUE(balance.splitApart.isEmpty());
        EXPECT_TRUE(untakenCodes(*store, p, type).isEmpty());
        for (const int code : {301, 302, 303, 304, 305, 306})
            EXPECT_EQ(creditOf(type, QByteArray::number(code + 10).constData()), rek1(p, {code}, "'2'")) << code;
        for (const int code : {401, 402, 403, 404, 405})
            EXPECT_EQ(creditOf(type, QByteArray::number(code + 10).constData()), rek1(p, {code})) << code;
        // 305 and 306 charged on the unpaid difference and unpaid absence: the employer's.
        EXPECT_EQ(creditOf(type, "417"), rek1(p, {305}, "'1'"));
        EXPECT_EQ(creditOf(type, "418"), rek1(p, {306}, "'1'"));
        EXPECT_EQ(creditOf(type, "419"), rek1(p, {250, 307}));
        EXPECT_EQ(creditOf(type, "319"), Decimal());
        Decimal workers, employer;
        for (const char *line : {"311", "312", "313", "314", "315", "316", "319"})
            workers += creditOf(type, line);
        for (const char *line : {"411", "412", "413", "414", "415", "416", "417", "418", "419"})
            employer += creditOf(type, line);
        EXPECT_EQ(workers, rek1(p, {}, "'2'"));
        EXPECT_EQ(employer, rek1(p, {}, "'1'"));
        EXPECT_EQ(workers + employer, rek1(p));
        EXPECT_EQ(debitOf(type, "410"),
                  rek1(p) - rek1(p, {301, 302, 303, 304})
                      + (type == RegularPay ? sum("SELECT COALESCE(SUM(DAVEKNAPLACE), 0) FROM LISTA WHERE LETO = ? "
                                                  "AND MESEC = ?",
                                                  of(p))
                                            : Decimal()));
        const auto [debit, credit] = ledgertest::writtenVoucher(*store, p, balance);
        EXPECT_EQ(debit, credit);
        EXPECT_EQ(debit, balance.debit);
        EXPECT_EQ(creditOf(type, "360") + creditOf(type, "710") + creditOf(type, "800"),
                  ledgertest::netPayOrders(*store, p));
        for (const char *code : {"080", "190", "191", "192", "200"})
            EXPECT_EQ(creditOf(type, code), items(p, {code}, "NETO")) << code;
    }
};

TEST_F(GeneratedPosting, JuneAndTheHolidayAllowanceArePostedAsFiledAndPaid)
{
    addDefaultLines(*store, RegularPay);
    addDefaultLines(*store, HolidayAllowance);
    store->exec("UPDATE DELAVCI SET SIFRAMESTA = ID % 3 + 1");
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE KODA = '110' OR (TIP = 1 AND KODA IN ('410', '060'))");
    {
        SCOPED_TRACE("June");
        expectPostedAsFiledAndPaid(fixtures::kGeneratedJune, RegularPay);
        // The refunded pay claimed as the slips carry it; other costs and the premiums; the
        // month withholds union dues and other deductions for others.
        const data::Period june = fixtures::kGeneratedJune;
        EXPECT_GT(items(june, {"080", "190", "191", "192", "200"}, "NETO"), Decimal());
        EXPECT_GT(creditOf(RegularPay, "417"), Decimal());   // the unpaid difference's 305
        EXPECT_GT(creditOf(RegularPay, "418"), Decimal());   // the unpaid absence's 306
        EXPECT_EQ(debitOf(RegularPay, "063"), items(june, {"063", "064", "065"}));
        EXPECT_EQ(debitOf(RegularPay, "066"), items(june, {"066"}));
        EXPECT_GT(debitOf(RegularPay, "066"), Decimal());
        for (const auto &[expense, liability, item] : QList<std::tuple<const char *, const char *, const char *>>{
                 {"301", "800", "301"}, {"401", "915", "401"}, {"402", "916", "402"}}) {
            EXPECT_GT(items(june, {item}, "NETO"), Decimal()) << item;
            EXPECT_EQ(debitOf(RegularPay, expense), items(june, {item}, "NETO")) << item;
            EXPECT_EQ(creditOf(RegularPay, liability), items(june, {item}, "NETO")) << item;
        }
    }
    {
        SCOPED_TRACE("holiday allowance");
        expectPostedAsFiledAndPaid(fixtures::kGeneratedHoliday, HolidayAllowance);
    }
    {
        SCOPED_TRACE("second part");
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
        expectPostedAsFiledAndPaid(fixtures::kGeneratedSecondPart, HolidayAllowance);
    }
}

} // namespace
