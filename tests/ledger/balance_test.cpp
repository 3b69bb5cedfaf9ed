// A generated month through the calculation, the pay slips and the posting: with the
// default lines the voucher of each posting type balances to the cent, as prepared and
// as written line by line (split lines included), whatever the month holds: sick pay
// within and beyond 30 days, disability pay, every contribution code and every
// allowance the calculation produces, contributions on the special bases and under a
// code of no line of its own, benefits in kind, unpaid absence and the unpaid
// difference, other costs refunded, the supplementary pension premiums, loans. Its
// net-pay credit is what the net-pay orders pay, its contribution liabilities are the
// REK-1 lines, its claim the slips' refunded pay. A line missing or turned by hand, or
// split rows that no longer add up to their line, unbalance it, and the check names
// the difference and what no line took.

#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "ledger/transfer.h"
#include "ledger/written_voucher.h"
#include "payments/month.h"
#include "payroll/engine/calculation_run.h"
#include "payroll/engine/run_settings.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "payroll/sheet.h"
#include "payslips/run.h"
#include "platform/core/daycount.h"
#include "platform/core/job.h"
#include "platform/store/jobrun.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <optional>

using namespace ledger;
using mz::Decimal;

namespace {

constexpr data::Period kJune{2012, 6};

class GeneratedMonth : public fixtures::CompanyTest {
protected:
    GeneratedMonth()
    {
        // Contributions beyond the law's five and four: an employee's withheld (305), one
        // charged only on unpaid absence (306), an employer's (406).
        addContribution(305, "2", "0.500", false);
        addContribution(306, "2", "1.000", true);
        addContribution(406, "1", "0.700", false);
        fixtures::addGeneratedWorkers(*store, 300);
        DELAVCI w;
        mz::Transaction tx(*store);
        for (mz::Cursor c = store->read(DELAVCI::KEY_SIFRA); c.next(w);) {
            w.TOCKE = Decimal::parse("7.50");
            store->put(w);
        }
        for (qint32 i = 0; i < 300; i += 29) { // a loan for every 29th worker
            KREDIT k;
            k.DELAVEC = fixtures::kFirstGeneratedWorker + i;
            k.IDKREDITORJA = fixtures::kCreditor;
            k.PARTIJAKREDITA = QStringLiteral("KR-%1").arg(k.DELAVEC);
            k.STEVILOOBROKOV1 = 10;
            k.OBROK1 = Decimal::fromUnits(4000 + i * 37, 2);
            k.STEVILOOBROKOV = 10;
            k.ZNESEKKREDITA = Decimal(k.OBROK1) * 10;
            k.STEVILOPREOSTALIH = 10;
            k.ZNESEKPREOSTALIH = k.ZNESEKKREDITA;
            store->add(k);
        }
        tx.commit();
    }

    void addContribution(qint16 code, const char *side, const char *rate, bool onlyUnpaidAbsence)
    {
        PRISPEVKI p;
        p.SIFRA = code;
        p.NAZIV = QStringLiteral("Prispevek %1").arg(code);
        p.TIP = side;
        p.PROCENT = Decimal::parse(rate);
        p.NEPLACANAODSOTNOST = onlyUnpaidAbsence ? 1 : 0;
        store->add(p);
    }

    PLACA header(quint8 kind)
    {
        PLACA h;
        h.LETO = kJune.year;
        h.MESEC = quint8(kJune.month);
        payroll::primeNewHeader(*store, h, payroll::HeaderSettings::current());
        h.TIP = kind;
        h.STEVILODNI = 21;
        h.MINIMALNAPLACA = Decimal::parse("763.06");
        h.SPLOSNAOLAJSAVAZNESEK = Decimal::parse("270.07");
        payroll::applyHoursFromDays(h, payroll::HeaderSettings::current());
        return h;
    }

    // The regular month: each kind of input on some of the rows, then the calculation
    // (with `settings`: those instead of the settings file's), after `more` on each row.
    void calculateRegularMonth(const std::function<void(OBRACUN &)> &more = {},
                               const std::optional<payroll::RunSettings> &settings = {})
    {
        PLACA h = header(1);
        store->add(h);
        ASSERT_EQ(payroll::prepareMonth(*ctx, kJune.year, kJune.month).outcome, payroll::PreparationResult::Done);
        mz::Transaction tx(*store);
        OBRACUN row;
        for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(row);) {
            const qint32 id = row.ID;
            const Decimal base = Decimal::fromUnits(110000 + (id * 4391) % 90000, 2);
            if (id % 7 == 1) { // sick within 30 days
                row.K060_URE = Decimal(16);
                row.K061_URE = Decimal(8);
                row.K062_URE = Decimal(8);
                row.K060_OSNOVA = row.K061_OSNOVA = row.K062_OSNOVA = base;
                row.K069 = Decimal::fromUnits(700 + id % 300, 2);
            }
            if (id % 7 == 4) { // sick beyond 30 days, refunded
                row.K063_URE = Decimal(40 + id % 60);
                row.K064_URE = Decimal(8);
                row.K065_URE = Decimal(16);
                row.K063_OSNOVA = row.K064_OSNOVA = row.K065_OSNOVA = base;
            }
            if (id % 9 == 2) {
                row.K000A = Decimal::fromUnits(1500 + (id * 733) % 9000, 2);
                row.K000 = row.K000A;
            }
            if (id % 17 == 5) {
                row.K020 = Decimal::fromUnits(2000 + (id * 911) % 20000, 2);
                row.K020_URE = Decimal(16);
            }
            if (id % 4 == 0)
                row.PREVOZNADELOKM = 150 + id % 200;
            if (id % 5 == 0)
                row.STEVILOMALIC = quint8(15 + id % 7);
            if (id % 6 == 1) {
                row.STEVILODNEVNIC = 2;
                row.STEVILOPOLDNEVNIC = 1;
                row.STEVILOZNIZANIHDNEVNIC = 1;
            }
            if (id % 8 == 3)
                row.STEVILOKILOMETROV = 80 + id % 300;
            if (id % 10 == 7)
                row.K076 = Decimal::fromUnits(5540 + id % 1000, 2);
            if (id % 12 == 5) {
                row.K081 = Decimal::fromUnits(46000, 2);
                row.K082 = Decimal::fromUnits(69000, 2);
                row.K083 = Decimal::fromUnits(81000, 2);
                row.K084 = Decimal::fromUnits(250000 + id, 2);
                row.K085 = Decimal::fromUnits(45000, 2);
                row.K086 = Decimal::fromUnits(3333 + id, 2);
            }
            if (more)
                more(row);
            store->put(row);
        }
        tx.commit();
        if (!settings) {
            ASSERT_TRUE(payroll::CalculationRun(*ctx, kJune.year, kJune.month).run());
            return;
        }
        payroll::CalculationRun run(*ctx, kJune.year, kJune.month);
        mz::JobControl job;
        ASSERT_TRUE(run.prepare(job));
        mz::Transaction calculation(*store);
        ASSERT_TRUE(run.calculate(*settings, job));
        calculation.commit();
    }

    void paySlips()
    {
        payslips::RunInput input;
        input.period = kJune;
        input.paymentDate = QDate(2012, 7, 5);
        input.company = fixtures::kCompany;
        mz::Transaction tx(*store);
        ASSERT_EQ(payslips::PayslipRun(*ctx, input).run(), payslips::PayslipRun::Done);
        tx.commit();
    }

    // The month's recapitulation: the first line of each code, (company, employees).
    std::map<QString, std::pair<Decimal, Decimal>> recapitulation()
    {
        std::map<QString, std::pair<Decimal, Decimal>> out;
        PLACAREKAPITULACIJA r;
        for (mz::Cursor c = store->read(PLACAREKAPITULACIJA::KEY_LETOMESECKODA, kJune.rows()); c.next(r);)
            out.try_emplace(QString(r.KODA).trimmed(), Decimal(r.ZNESEKPODJETJE), Decimal(r.ZNESEKZAPOSLENI));
        return out;
    }

    void prepare(int type)
    {
        mz::JobControl control;
        PreparationInput in{kJune, type, "Ana", QDateTime(QDate(2012, 7, 4), QTime(10, 0))};
        const mz::JobResult r = mz::runJob(
            *store, [&](mz::Store &s, mz::JobControl &c) { return preparePosting(s, c, in); }, control);
        ASSERT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
    }

    // A sum of amounts (stored in cents) the statement reads.
    Decimal sum(const char *sql, const QVariantList &values = {})
    {
        QSqlQuery q = store->exec(QString::fromLatin1(sql), values);
        return q.next() ? Decimal::fromUnits(q.value(0).toLongLong(), 2) : Decimal();
    }
    // The June slips' items of `codes`: the sum of their gross (or net) column.
    Decimal items(const QStringList &codes, const char *column = "BRUTO")
    {
        return sum(qPrintable(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM POSTAVKELISTA WHERE LETO = 2012 AND "
                                             "MESEC = 6 AND KODA IN ('%2')")
                                  .arg(QLatin1String(column), codes.join(QStringLiteral("', '")))));
    }
    // June's REK-1 lines of `code` (whichever side files it, or the side `side` of who bears
    // it: "2" the workers, "1" the employer), or of every code (0).
    Decimal rek1(int code = 0, const char *side = nullptr)
    {
        return sum("SELECT COALESCE(SUM(ZNESEKPLACILO), 0) FROM POSTAVKEREK WHERE LETO = 2012 AND MESEC = 6 "
                   "AND TIP IN ('1', '2') AND (? = 0 OR SIFRA = ?) AND (? = '' OR TIP = ?)",
                   {code, code, QString::fromLatin1(side ? side : ""), QString::fromLatin1(side ? side : "")});
    }
    // Those of `codes` together.
    Decimal rek1(std::initializer_list<int> codes)
    {
        Decimal out;
        for (const int code : codes)
            out += rek1(code);
        return out;
    }
    // The posting line's debit or credit (0 without the line).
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
    // The voucher's contribution liabilities (every line 31x and 41x) against the REK-1
    // lines: each of the law's codes on its own line of who bears it (305 and 306 the
    // workers' on 315 and 316, the employer's on 417 and 418), the others together on 319
    // and 419, what the workers bear on the 31x lines and what the employer bears on the
    // 41x, and every line filed owed once.
    void expectLiabilitiesAsFiled(int type, const Decimal &otherWorkers, const Decimal &otherEmployers)
    {
        for (const int code : {301, 302, 303, 304, 305, 306}) {
            const QByteArray line = QByteArray::number(code + 10);
            EXPECT_EQ(creditOf(type, line.constData()), rek1(code, "2")) << code;
        }
        for (const int code : {401, 402, 403, 404, 405, 406}) {
            const QByteArray line = QByteArray::number(code + 10);
            EXPECT_EQ(creditOf(type, line.constData()), rek1(code)) << code;
        }
        EXPECT_EQ(creditOf(type, "417"), rek1(305, "1"));
        EXPECT_EQ(creditOf(type, "418"), rek1(306, "1"));
        EXPECT_EQ(creditOf(type, "319"), otherWorkers);
        EXPECT_EQ(creditOf(type, "419"), otherEmployers);
        Decimal workers, employer;
        for (const char *line : {"311", "312", "313", "314", "315", "316", "319"})
            workers += creditOf(type, line);
        for (const char *line : {"411", "412", "413", "414", "415", "416", "417", "418", "419"})
            employer += creditOf(type, line);
        EXPECT_EQ(workers, rek1(0, "2"));
        EXPECT_EQ(employer, rek1(0, "1"));
    }
};

TEST_F(GeneratedMonth, TheRegularPaysVoucherBalancesAsPreparedAndAsWritten)
{
    calculateRegularMonth();
    paySlips();
    const auto recap = recapitulation();
    // The month holds everything the property is about.
    for (const char *code : {"060", "061", "063", "064", "065", "000", "199", "301", "302", "303", "304",
                             "305", "306", "401", "402", "403", "404", "405", "406", "070", "071", "072",
                             "073", "074", "075", "076", "081", "082", "083", "084", "085", "086"}) {
        ASSERT_TRUE(recap.count(code)) << code;
        EXPECT_FALSE(recap.at(code).first.isZero() && recap.at(code).second.isZero()) << code;
    }

    addDefaultLines(*store, RegularPay);
    addDefaultLines(*store, HolidayAllowance);
    // Every line that can be split is, so the written voucher's lines are the split rows.
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE TIP = 1 AND KODA IN "
                "('110', '410', '770', '771', '772', '775', '776', '781', '060')");
    prepare(RegularPay);
    const VoucherBalance balance = voucherBalance(*store);
    EXPECT_TRUE(balance.balanced()) << "debit " << balance.debit.toString(2).toStdString() << ", credit "
                                    << balance.credit.toString(2).toStdString();
    EXPECT_TRUE(balance.untaken.isEmpty()) << balance.untaken.join(' ').toStdString();
    EXPECT_TRUE(untakenCodes(*store, kJune, RegularPay).isEmpty());
    // The refund is a claim, not an expense: 110 is the gross less the sick pay of both kinds.
    const auto amount = [this](const char *code) {
        PLACAKNJIZENJE l;
        EXPECT_TRUE(findLine(*store, RegularPay, code, l)) << code;
        return std::pair{Decimal(l.DEBET), Decimal(l.KREDIT)};
    };
    Decimal sick, refunded;
    for (const char *code : {"060", "061", "062"})
        sick += recap.count(code) ? recap.at(code).first : Decimal();
    for (const char *code : {"063", "064", "065"})
        refunded += recap.at(code).first;
    EXPECT_EQ(amount("063"), std::pair(refunded, Decimal()));
    EXPECT_EQ(amount("110").first, recap.at("110").first - sick - refunded);

    const auto [debit, credit] = ledgertest::writtenVoucher(*store, kJune, balance);
    EXPECT_EQ(debit, credit);
    EXPECT_EQ(debit, balance.debit);
}

TEST_F(GeneratedMonth, TheHolidayAllowancesVoucherBalancesWithItsContributions)
{
    // Allowances around the untaxed amount, so some carry contributions.
    PLACA h = header(2);
    h.REGRESBREZ = Decimal::parse("763.06");
    store->add(h);
    {
        mz::Transaction tx(*store);
        DELAVCI w;
        for (mz::Cursor c = store->read(DELAVCI::KEY_SIFRA, mz::Where().eq("STATUS", 1)); c.next(w);) {
            OBRACUN r;
            r.ID = w.ID;
            r.K026 = Decimal::fromUnits(50000 + (w.ID * 7919) % 60000, 2);
            r.BOD = r.K026;
            r.K196 = Decimal(r.K026) * Decimal::parse("0.16");
            r.REGRESPROCENTDAVKA = Decimal(16);   // the rate it was taxed at, as the calculation leaves it
            store->add(r);
        }
        payroll::recordSheetPeriod(*store, kJune.year, kJune.month, payroll::SheetState::Calculated);
        tx.commit();
    }
    paySlips();
    const auto recap = recapitulation();
    for (const char *code : {"110", "360", "196", "301", "305", "401", "406"})
        ASSERT_TRUE(recap.count(code) && !(recap.at(code).first + recap.at(code).second).isZero()) << code;

    addDefaultLines(*store, RegularPay);
    addDefaultLines(*store, HolidayAllowance);
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE TIP = 2 AND KODA = '110'");
    prepare(HolidayAllowance);
    const VoucherBalance balance = voucherBalance(*store);
    EXPECT_TRUE(balance.balanced()) << "debit " << balance.debit.toString(2).toStdString() << ", credit "
                                    << balance.credit.toString(2).toStdString();
    EXPECT_FALSE(balance.debit.isZero());
    const auto [debit, credit] = ledgertest::writtenVoucher(*store, kJune, balance);
    EXPECT_EQ(debit, credit);
    EXPECT_EQ(debit, balance.debit);
}

TEST_F(GeneratedMonth, AMissingOrTurnedLineUnbalancesItAndTheCheckSaysWhat)
{
    calculateRegularMonth();
    paySlips();
    const auto recap = recapitulation();
    addDefaultLines(*store, RegularPay);

    // Without line 416 the employer's 406 is debited in 410 and credited nowhere.
    PLACAKNJIZENJE gone;
    ASSERT_TRUE(findLine(*store, RegularPay, "416", gone));
    deleteLine(*store, gone);
    prepare(RegularPay);
    VoucherBalance balance = voucherBalance(*store);
    EXPECT_EQ(balance.difference(), recap.at("406").first);
    EXPECT_EQ(balance.untaken, QStringList{"406"});
    const QString question = unbalancedQuestion(balance);
    EXPECT_TRUE(question.contains(QStringLiteral("razlika %1").arg(balance.difference().toDisplay(2))))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("s kodami 406 ne prevzame"))) << question.toStdString();
    addDefaultLines(*store, RegularPay);

    // Line 112 turned to credit by hand: the gross on credit twice; no code is missing,
    // the sides are for the clerk to check.
    PLACAKNJIZENJE turned;
    ASSERT_TRUE(findLine(*store, RegularPay, "112", turned));
    turned.DEBET_KREDIT = Credit;
    store->put(turned);
    prepare(RegularPay);
    balance = voucherBalance(*store);
    EXPECT_EQ(balance.difference(), -(recap.at("110").first * 2));
    EXPECT_TRUE(balance.untaken.isEmpty());
    EXPECT_TRUE(unbalancedQuestion(balance).contains(QStringLiteral("stran (debet ali kredit)")));

    // A transfer agreed for another difference than the voucher's writes nothing.
    TransferInput in;
    in.period = kJune;
    in.difference = Decimal();
    mz::JobControl control;
    const QByteArray before = fixtures::contentDigest(*store);
    const mz::JobResult r = mz::runJob(
        *store, [&](mz::Store &s, mz::JobControl &c) { return writeVoucher(s, c, in); }, control);
    ASSERT_NE(r.valueAs<TransferResult>(), nullptr);
    EXPECT_EQ(r.valueAs<TransferResult>()->outcome, TransferResult::Refused);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
}

TEST_F(GeneratedMonth, EveryAmountIsPostedAsTheSlipsOrdersAndReturnsHaveIt)
{
    // Both special bases (305 only on the unpaid difference, 306 only on unpaid absence:
    // the employer's), an employer's contribution coded below 300, deductions paid to
    // others, workers on three cost places, the gross worked out from hours ("Vnos BOD" 0) so that sick pay below the
    // minimum wage leaves an unpaid difference.
    store->exec("UPDATE PRISPEVKI SET NEIZPLACANARAZLIKA = 1 WHERE SIFRA = 305");
    addContribution(250, "1", "0.700", false);
    store->exec("UPDATE DELAVCI SET SIFRAMESTA = ID % 3 + 1");
    payroll::RunSettings settings = payroll::RunSettings::current();
    settings.calc.vnosBod = 0;
    settings.calc.vrednostTocke = Decimal::parse("0.9000000");
    calculateRegularMonth(
        [](OBRACUN &row) {
            const qint32 id = row.ID;
            if (id % 11 == 3) { // on disability pay most of the month, paid below the minimum wage
                row.K001_URE = Decimal(8);
                row.K066_URE = Decimal(150);
                row.K066 = Decimal::fromUnits(30000 + id, 2);
            }
            if (id % 13 == 6)
                row.K301 = Decimal::fromUnits(4444 + id, 2);
            if (id % 10 == 4) {
                row.K401 = Decimal::fromUnits(2666, 2);
                row.K402 = Decimal::fromUnits(1777, 2);
            }
            if (id % 15 == 7) // withheld for others, beside the union dues and levies
                row.K080 = Decimal::fromUnits(1250 + id, 2);
            if (id % 19 == 8)
                row.K200 = Decimal::fromUnits(9000 + id, 2);
        },
        settings);
    paySlips();
    // The month holds everything the property is about.
    EXPECT_GT(sum("SELECT SUM(NEIZPLACANARAZLIKA) FROM OBRACUN"), Decimal());
    EXPECT_GT(sum("SELECT SUM(NEPLACANAODSOTNOST) FROM OBRACUN"), Decimal());
    for (const char *code : {"066", "063", "301", "401", "402"})
        ASSERT_GT(items({code}, code[0] == '0' ? "BRUTO" : "NETO"), Decimal()) << code;
    for (const char *code : {"080", "190", "191", "192", "200"})
        ASSERT_GT(items({code}, "NETO"), Decimal()) << code;
    for (const int code : {305, 306, 250, 406})
        ASSERT_GT(rek1(code), Decimal()) << code;

    addDefaultLines(*store, RegularPay);
    addDefaultLines(*store, HolidayAllowance);
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE TIP = 1 AND KODA IN "
                "('110', '410', '770', '771', '772', '775', '776', '781', '060')");
    prepare(RegularPay);
    const VoucherBalance balance = voucherBalance(*store);
    EXPECT_TRUE(balance.balanced()) << "debit " << balance.debit.toString(2).toStdString() << ", credit "
                                    << balance.credit.toString(2).toStdString();
    EXPECT_TRUE(balance.splitApart.isEmpty()) << balance.splitApart.join(' ').toStdString();
    EXPECT_TRUE(untakenCodes(*store, kJune, RegularPay).isEmpty());

    // The contributions: owed as filed; the employer's cost every line the employer bears
    // (its own side and the special bases) with the payroll tax.
    expectLiabilitiesAsFiled(RegularPay, Decimal(), rek1(250));
    EXPECT_EQ(debitOf(RegularPay, "410"),
              rek1() - rek1({301, 302, 303, 304}) + sum("SELECT SUM(DAVEKNAPLACE) FROM LISTA"));
    // The refunded pay is claimed as the slips have it, disability pay on its own line.
    EXPECT_EQ(debitOf(RegularPay, "063"), items({"063", "064", "065"}));
    EXPECT_EQ(debitOf(RegularPay, "066"), items({"066"}));
    EXPECT_EQ(debitOf(RegularPay, "063") + debitOf(RegularPay, "066"), sum("SELECT SUM(REFUNDACIJA) FROM OBRACUN"));
    // Other costs refunded and the premiums: expense and liability.
    for (const auto &[expense, liability, item] : QList<std::tuple<const char *, const char *, const char *>>{
             {"301", "800", "301"}, {"401", "915", "401"}, {"402", "916", "402"}}) {
        EXPECT_EQ(debitOf(RegularPay, expense), items({item}, "NETO")) << item;
        EXPECT_EQ(creditOf(RegularPay, liability), items({item}, "NETO")) << item;
    }

    // As written: balanced, and its net pay, allowances and other costs are what the
    // net-pay orders pay; what else is withheld from the net pay is owed on its own line.
    const auto [debit, credit] = ledgertest::writtenVoucher(*store, kJune, balance);
    EXPECT_EQ(debit, credit);
    EXPECT_EQ(debit, balance.debit);
    EXPECT_EQ(creditOf(RegularPay, "360") + creditOf(RegularPay, "710") + creditOf(RegularPay, "800"),
              ledgertest::netPayOrders(*store, kJune));
    for (const char *code : {"080", "190", "191", "192", "200"})
        EXPECT_EQ(creditOf(RegularPay, code), items({code}, "NETO")) << code;
}

TEST_F(GeneratedMonth, TheHolidayAllowancesVoucherOwesItsContributionsAsFiledAndPaysItsNet)
{
    // No contribution on a special base: which of them a holiday allowance withholds is
    // the calculation's to settle (kind 2 withholds them on the allowance, its REK-1 lines
    // file them on the special bases only).
    store->exec("UPDATE PRISPEVKI SET NEPLACANAODSOTNOST = 0, NEIZPLACANARAZLIKA = 0");
    addContribution(250, "1", "0.700", false);
    addContribution(307, "2", "0.300", false); // withheld, under a code of no line of its own
    PLACA h = header(2);
    h.REGRESBREZ = Decimal::parse("763.06");
    store->add(h);
    {
        // Allowances around the untaxed amount, taxed at each row's own average rate.
        mz::Transaction tx(*store);
        DELAVCI w;
        for (mz::Cursor c = store->read(DELAVCI::KEY_SIFRA, mz::Where().eq("STATUS", 1)); c.next(w);) {
            OBRACUN r;
            r.ID = w.ID;
            r.K026 = Decimal::fromUnits(50000 + (w.ID * 7919) % 60000, 2);
            r.REGRESPROCENTDAVKA = Decimal::fromUnits(1000 + w.ID % 1000, 2);
            store->add(r);
        }
        payroll::recordSheetPeriod(*store, kJune.year, kJune.month, payroll::SheetState::Prepared);
        tx.commit();
    }
    ASSERT_TRUE(payroll::CalculationRun(*ctx, kJune.year, kJune.month).run());
    paySlips();
    ASSERT_GT(sum("SELECT SUM(NAKAZILO) FROM LISTA"), Decimal());
    ASSERT_GT(rek1(250), Decimal());
    ASSERT_GT(rek1(307), Decimal());

    addDefaultLines(*store, HolidayAllowance);
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE TIP = 2 AND KODA = '110'");
    prepare(HolidayAllowance);
    const VoucherBalance balance = voucherBalance(*store);
    EXPECT_TRUE(balance.balanced()) << "debit " << balance.debit.toString(2).toStdString() << ", credit "
                                    << balance.credit.toString(2).toStdString();
    expectLiabilitiesAsFiled(HolidayAllowance, rek1(307), rek1(250));
    EXPECT_EQ(debitOf(HolidayAllowance, "410"), rek1() - rek1({301, 302, 303, 304, 305, 306, 307}));
    const auto [debit, credit] = ledgertest::writtenVoucher(*store, kJune, balance);
    EXPECT_EQ(debit, credit);
    EXPECT_EQ(creditOf(HolidayAllowance, "360"), ledgertest::netPayOrders(*store, kJune));
}

TEST_F(GeneratedMonth, TheCheckAsksWhenTheLinesAsWrittenDoNotBalance)
{
    addContribution(250, "1", "0.700", false);
    calculateRegularMonth();
    paySlips();
    addDefaultLines(*store, RegularPay);
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE TIP = 1 AND KODA IN ('110', '410')");
    prepare(RegularPay);
    ASSERT_TRUE(voucherBalance(*store).balanced());

    // The split rows of line 410 no longer add up to the line (a row typed over, an
    // amount typed into the line): the lines carry their amounts, the voucher the rows'.
    const Decimal line410 = debitOf(RegularPay, "410");
    store->exec("UPDATE PLACAKNJIZENJE SET DEBET = DEBET - 78871 WHERE TIP = 1 AND KODA = '410'");
    store->exec("UPDATE PLACAKNJIZENJE SET DEBET = DEBET + 78871 WHERE TIP = 1 AND KODA = '112'");
    QSqlQuery sums = store->exec("SELECT SUM(DEBET) - SUM(KREDIT) FROM PLACAKNJIZENJE");
    ASSERT_TRUE(sums.next());
    EXPECT_EQ(sums.value(0).toLongLong(), 0); // the posting lines alone still say equal
    sums.finish();
    const VoucherBalance balance = voucherBalance(*store);
    EXPECT_FALSE(balance.balanced());
    EXPECT_EQ(balance.difference(), Decimal::parse("788.71"));
    EXPECT_EQ(balance.splitApart, QStringList{"410"});
    const QString question = unbalancedQuestion(balance);
    EXPECT_TRUE(question.contains(QStringLiteral("razlika 788,71"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("se ne ujema z zneskom knjižb s kodami 410")))
        << question.toStdString();

    // Agreed for no difference, nothing is written; agreed for this one, the voucher is
    // written with its header on the lines it holds.
    TransferInput in;
    in.period = kJune;
    in.difference = Decimal();
    mz::JobControl control;
    const QByteArray before = fixtures::contentDigest(*store);
    mz::JobResult r = mz::runJob(
        *store, [&](mz::Store &s, mz::JobControl &c) { return writeVoucher(s, c, in); }, control);
    ASSERT_NE(r.valueAs<TransferResult>(), nullptr);
    EXPECT_EQ(r.valueAs<TransferResult>()->outcome, TransferResult::Refused);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
    const auto [debit, credit] = ledgertest::writtenVoucher(*store, kJune, balance);
    EXPECT_EQ(debit - credit, Decimal::parse("788.71"));
    QSqlQuery header = store->exec("SELECT DEBET, KREDIT FROM TEMELNICA");
    ASSERT_TRUE(header.next());
    EXPECT_EQ(Decimal::fromUnits(header.value(0).toLongLong(), 2), debit);
    EXPECT_EQ(Decimal::fromUnits(header.value(1).toLongLong(), 2), credit);
    EXPECT_NE(line410, Decimal());
}

} // namespace
