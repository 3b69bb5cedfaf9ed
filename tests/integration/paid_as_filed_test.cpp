// The generated June and the holiday allowance after it, with one more worker whose
// employment ended on 15 March, read back as a tax inspector and an accountant would:
// for every run what the slips pay is what the items carry, the REK-1 lines and file
// declare, the recapitulation sums, the orders pay and the voucher books. The leaver is
// in no month after his last day but in the allowance of his year, and his allowance,
// which has no June pay to take its rate from, is paid in no part until the clerk says
// how it is taxed or that it is not paid with this run.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/generated_month.h"
#include "fixtures/recorded_job.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "ledger/transfer.h"
#include "ledger/written_voucher.h"
#include "payroll/engine/calculation_run.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/untaxedallowance.h"
#include "payslips/run.h"
#include "platform/core/daycount.h"
#include "platform/core/inifile.h"
#include "platform/store/jobrun.h"
#include "taxreturns/efiling/rek1.h"
#include "taxreturns/efiling/written_file.h"

#include <QSet>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using mz::Decimal;

namespace {

constexpr qint32 kLeaver = 500;
const QDate kLeaversLastDay(2012, 3, 15);

class PaidAsFiled : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        // Without the two contributions no REK-1 line takes, so that every file is written.
        fixtures::addGeneratedMonthCompany(*this, false);
        fixtures::addGeneratedWorkers(*store, 1, kLeaver);
        DELAVCI w;
        w.ID = kLeaver;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
        w.IME = QStringLiteral("Odhajač Jure");
        w.DATUMODHODA = mz::dayNumber(kLeaversLastDay);
        w.TOCKE = Decimal::parse("7.50");
        store->put(w);
        ledger::addDefaultLines(*store, ledger::RegularPay);
        ledger::addDefaultLines(*store, ledger::HolidayAllowance);
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedJune(*this));
    }

    Decimal sum(const QString &sql, data::Period p)
    {
        QSqlQuery q = store->exec(sql, {p.year, int(p.storedMonth())});
        return q.next() ? Decimal::fromUnits(q.value(0).toLongLong(), 2) : Decimal();
    }
    qint64 count(const QString &sql, data::Period p, qint32 worker)
    {
        QSqlQuery q = store->exec(sql, {p.year, int(p.storedMonth()), worker});
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // What the leaver has of run `p`: slips, items and contribution lines with an amount.
    qint64 leaversRows(data::Period p)
    {
        return count("SELECT COUNT(*) FROM LISTA WHERE LETO = ? AND MESEC = ? AND ID = ?", p, kLeaver) +
               count("SELECT COUNT(*) FROM POSTAVKELISTA WHERE LETO = ? AND MESEC = ? AND ID = ? AND "
                     "(BRUTO <> 0 OR NETO <> 0 OR PRISPEVKI <> 0 OR DOHODNINA <> 0)",
                     p, kLeaver) +
               count("SELECT COUNT(*) FROM POSTAVKELISTAPRISPEVKI WHERE LETO = ? AND MESEC = ? AND ID = ? AND "
                     "ZNESEK <> 0",
                     p, kLeaver);
    }

    PLACA header(data::Period p)
    {
        PLACA h;
        h.LETO = p.year;
        h.MESEC = p.storedMonth();
        EXPECT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, h));
        return h;
    }

    payslips::PayslipRun::Outcome paySlips(data::Period p, QString *refusal = nullptr)
    {
        payslips::RunInput input;
        input.period = p;
        input.paymentDate = fixtures::kNetPayDate;
        input.periodText = p.text();
        input.company = fixtures::kCompany;
        mz::Transaction tx(*store);
        payslips::PayslipRun run(*ctx, input);
        const payslips::PayslipRun::Outcome outcome = run.run();
        tx.commit();
        if (refusal)
            *refusal = run.state().untaxedAllowances;
        return outcome;
    }

    // The run's orders paid to the accounts of the contributions and of the income-tax
    // advance (row 2 of the orders' settings).
    Decimal contributionAndTaxOrders(data::Period p)
    {
        QSet<QString> accounts;
        PRISPEVKI pri;
        for (mz::Cursor c = store->read(PRISPEVKI::KEY_SIFRA); c.next(pri);)
            accounts << QString(pri.TRANSRACUN).remove(QLatin1Char(' '));
        VIRMANINASTAVITEV tax;
        tax.ID = 2;
        if (store->fetch(VIRMANINASTAVITEV::KEY_ID, tax))
            accounts << QString(tax.TRANSRACUN).remove(QLatin1Char(' '));
        Decimal paid;
        NALOGI nal;
        for (mz::Cursor c = store->read(NALOGI::KSTEVILKA); c.next(nal);)
            if (nal.IZVOR == 1 && nal.IZVORLETO == p.year && nal.IZVORMESEC == int(p.storedMonth()) &&
                accounts.contains(QString(nal.PREJEMNIKRACUN).remove(QLatin1Char(' '))))
                paid += nal.ZNESEK;
        return paid;
    }

    Decimal voucherLine(int type, const char *code, bool debit)
    {
        PLACAKNJIZENJE l;
        if (!ledger::findLine(*store, type, QString::fromLatin1(code), l))
            return Decimal();
        return debit ? Decimal(l.DEBET) : Decimal(l.KREDIT);
    }

    // Everything run `p` says, each against what its slips pay.
    void expectPaidAsFiled(data::Period p)
    {
        SCOPED_TRACE(p.text().toStdString());
        const bool regular = p.month <= 12;
        const QString ofRun = QStringLiteral(" WHERE LETO = ? AND MESEC = ?");
        const qint64 slips = store->count(LISTA::table(), p.rows());
        const Decimal gross = sum("SELECT COALESCE(SUM(BOD), 0) FROM LISTA" + ofRun, p);
        const Decimal net = sum("SELECT COALESCE(SUM(NETO), 0) FROM LISTA" + ofRun, p);
        const Decimal paidOut = sum("SELECT COALESCE(SUM(NAKAZILO), 0) FROM LISTA" + ofRun, p);
        const Decimal tax = sum("SELECT COALESCE(SUM(DOHODNINA), 0) FROM LISTA" + ofRun, p);
        const Decimal withheld = sum("SELECT COALESCE(SUM(PRISPEVKIIZPLACE), 0) FROM LISTA" + ofRun, p);
        const Decimal employer =
            sum("SELECT COALESCE(SUM(PRISPEVKINAPLACO + NEIZPLACANARAZLIKAPRISPEVKI + NEPLACANAODSOTNOSTPRISPEVKI), 0) "
                "FROM LISTA" +
                    ofRun,
                p);
        ASSERT_GT(slips, 0);
        ASSERT_GT(gross, Decimal());

        // Items: the gross, the allowance and the tax the slips carry.
        Decimal itemsGross;
        POSTAVKELISTA pli;
        for (mz::Cursor c = store->read(POSTAVKELISTA::KEY_LETOMESEC, p.rows()); c.next(pli);) {
            const payroll::PayCode *code = payroll::findPayCode(QString(pli.KODA).trimmed());
            if (code && code->recap == payroll::RecapGroup::GrossPay)
                itemsGross += pli.BRUTO;
        }
        if (regular) {
            EXPECT_EQ(itemsGross, gross);
        } else {
            EXPECT_EQ(sum("SELECT COALESCE(SUM(BRUTO), 0) FROM POSTAVKELISTA" + ofRun + " AND KODA = '026'", p), gross);
        }
        EXPECT_EQ(sum("SELECT COALESCE(SUM(DOHODNINA), 0) FROM POSTAVKELISTA" + ofRun + " AND KODA = '196'", p), tax);
        EXPECT_EQ(sum("SELECT COALESCE(SUM(ZNESEK), 0) FROM POSTAVKELISTAPRISPEVKI" + ofRun + " AND TIP = '2'", p),
                  withheld);

        // REK-1 lines, as the slips' contribution lines.
        EXPECT_EQ(sum("SELECT COALESCE(SUM(ZNESEKPLACILO), 0) FROM POSTAVKEREK" + ofRun + " AND TIP = '2'", p),
                  withheld);
        EXPECT_EQ(sum("SELECT COALESCE(SUM(ZNESEKPLACILO), 0) FROM POSTAVKEREK" + ofRun + " AND TIP = '1'", p),
                  employer);
        EXPECT_EQ(Decimal(header(p).REK1_20), tax);

        // The REK-1 file: an item per slip, their income, contributions and tax the slips'.
        taxreturns::efiling::Rek1File file(p.year, p.storedMonth());
        const auto written = efilingtest::exportInto(*this, file, "REK1.XML");
        ASSERT_EQ(written.outcome, taxreturns::efiling::ExportResult::Written) << written.notice.text.toStdString();
        const auto filed = efilingtest::parsed(efilingtest::written(*this, "REK1.XML"));
        auto total = [&](const char *element) {
            Decimal s;
            for (const QString &v : filed.values(QString::fromLatin1(element)))
                s += Decimal::parse(v.trimmed());
            return s;
        };
        EXPECT_EQ(filed.values("podo:A001").size(), slips);
        const Decimal benefits =
            sum("SELECT COALESCE(SUM(BRUTO), 0) FROM POSTAVKELISTA" + ofRun + " AND KODA = '000'", p);
        EXPECT_EQ(total("podo:A052"), gross + benefits);
        // (What the employer bears on the unpaid difference and absence of an employee's
        // contribution is filed on the employee's lines 505 and 506.)
        EXPECT_EQ(total("podo:A075O") + total("podo:A086O"), withheld + employer);
        EXPECT_EQ(total("F507Z") + total("F607Z"), withheld + employer);
        EXPECT_EQ(total("podo:A091O"), tax);
        EXPECT_EQ(total("F406Z"), tax);
        if (!regular) {
            EXPECT_EQ(total("F113"), gross);
        }

        // The recapitulation.
        auto recap = [&](const char *code, bool employees) {
            return sum(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM PLACAREKAPITULACIJA")
                               .arg(employees ? QStringLiteral("ZNESEKZAPOSLENI") : QStringLiteral("ZNESEKPODJETJE")) +
                           ofRun + QStringLiteral(" AND TRIM(KODA) = '%1'").arg(QLatin1String(code)),
                       p);
        };
        EXPECT_EQ(recap("360", true), net);
        EXPECT_EQ(recap("310", true) + recap("320", true), withheld);
        EXPECT_EQ(recap("410", false), employer);
        if (!regular) {
            EXPECT_EQ(recap("110", false), gross);
        }

        // The orders: the net pay as the slips pay it, the contributions and the tax as filed.
        store->removeWhere(NALOGI::table(), {}); // the orders of this run alone, as prepared now
        const Decimal netPayOrders = ledgertest::netPayOrders(*store, p);
        EXPECT_EQ(netPayOrders, paidOut);
        EXPECT_EQ(contributionAndTaxOrders(p), withheld + employer + tax);

        // The voucher: balanced, owing what is filed and paid.
        const int type = regular ? ledger::RegularPay : ledger::HolidayAllowance;
        mz::JobControl control;
        const ledger::PreparationInput in{p, type, "Ana", QDateTime(QDate(2012, 7, 4), QTime(10, 0))};
        const mz::JobResult prepared = mz::runJob(
            *store, [&](mz::Store &s, mz::JobControl &c) { return ledger::preparePosting(s, c, in); }, control);
        ASSERT_EQ(prepared.outcome, mz::JobResult::Done) << prepared.error.toStdString();
        const ledger::VoucherBalance balance = ledger::voucherBalance(*store);
        EXPECT_TRUE(balance.balanced());
        Decimal contributions;
        for (const char *line : {"311", "312", "313", "314", "315", "316", "319", "411", "412", "413", "414", "415",
                                 "416", "417", "418", "419"})
            contributions += voucherLine(type, line, false);
        EXPECT_EQ(contributions, withheld + employer);
        EXPECT_EQ(voucherLine(type, "360", false) + voucherLine(type, "710", false) + voucherLine(type, "800", false),
                  netPayOrders);
        EXPECT_EQ(voucherLine(type, "196", false), tax);
        if (!regular) {
            EXPECT_EQ(voucherLine(type, "110", true), gross);
            EXPECT_EQ(voucherLine(type, "360", false), net);
        }
    }
};

// A row whose hours were set to 0 after its amounts were worked out (with no total hours
// in the header the worker's form leaves the amounts as they are), its gross typed in
// ("Vnos BOD" 1): the calculation counts the amounts of regular work and of the holiday
// in the gross, and every one is an item of his slip, so that the items, the REK-1, the
// recapitulation, the orders and the voucher all carry what the slip pays.
TEST_F(PaidAsFiled, AmountsOfHourCodesWithoutHoursAreItemsOfTheSlip)
{
    const data::Period june = fixtures::kGeneratedJune;
    mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "1");
    const qint32 worker = fixtures::kFirstGeneratedWorker + 1;
    OBRACUN row;
    row.ID = worker;
    ASSERT_TRUE(store->fetch(OBRACUN::KEY_ID, row));
    row.K001 = Decimal::parse("952.38");
    row.K001_URE = 0;
    row.K006 = Decimal::parse("47.62");
    row.K006_URE = 0;
    store->put(row);
    ASSERT_NO_FATAL_FAILURE(fixtures::rerunGeneratedRun(*this, june));
    expectPaidAsFiled(june);

    LISTA slip;
    slip.LETO = june.year;
    slip.MESEC = june.storedMonth();
    slip.ID = worker;
    ASSERT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, slip));
    EXPECT_GT(Decimal(slip.BOD), Decimal::parse("1000.00")); // with seniority on them
    for (const auto &[code, amount] : {std::pair{"001", "952.38"}, std::pair{"006", "47.62"}}) {
        SCOPED_TRACE(code);
        POSTAVKELISTA item;
        item.LETO = june.year;
        item.MESEC = june.storedMonth();
        item.ID = worker;
        item.KODA = QString::fromLatin1(code);
        ASSERT_TRUE(store->fetch(POSTAVKELISTA::KEY_LETOMESECDELAVECKODA, item));
        EXPECT_EQ(Decimal(item.BRUTO), Decimal::parse(amount));
        EXPECT_EQ(Decimal(item.KOLICINA), Decimal());
    }
}

TEST_F(PaidAsFiled, AnAllowanceWithoutARateIsPaidInNoPartAndEveryRunPaysWhatItFiles)
{
    // June: the leaver, whose last day was 15 March, is not in it.
    EXPECT_EQ(leaversRows(fixtures::kGeneratedJune), 0);
    EXPECT_EQ(store->count(OBRACUN::table(), mz::Where().eq("ID", kLeaver)), 0);
    expectPaidAsFiled(fixtures::kGeneratedJune);

    // The holiday allowance, 700.00 to every worker employed in the year up to June, taxed
    // at the rate of June's pay: he has none, so the calculation stops before any row,
    // naming him, and the pay-slip run makes no slip of the run.
    ASSERT_NO_FATAL_FAILURE(fixtures::prepareGeneratedHolidayRun(*this));
    const data::Period holiday = fixtures::kGeneratedHoliday;
    const QString refusal = payroll::untaxableAllowancesText({QStringLiteral("Odhajač Jure")}, header(holiday));
    {
        fixtures::RecordedJob job;
        EXPECT_FALSE(payroll::CalculationRun(*ctx, holiday.year, holiday.month).run(job));
        ASSERT_EQ(job.notices().size(), 1);
        EXPECT_EQ(job.notices().first().text, refusal);
    }
    QString said;
    EXPECT_EQ(paySlips(holiday, &said), payslips::PayslipRun::AllowanceNotTaxed);
    EXPECT_EQ(said, refusal);
    EXPECT_EQ(store->count(LISTA::table(), holiday.rows()), 0);
    EXPECT_EQ(store->count(POSTAVKEREK::table(), holiday.rows()), 0);

    // The clerk's two ways on: the allowance not paid to him with this run, or the rate he
    // is taxed at typed into his row.
    const struct {
        const char *what;
        const char *allowance, *percent;
    } ways[] = {
        {"no allowance with this run", "0.00", "0.00"},
        {"taxed at the rate typed in", "700.00", "18.50"},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        OBRACUN row;
        row.ID = kLeaver;
        ASSERT_TRUE(store->fetch(OBRACUN::KEY_ID, row));
        row.K026 = Decimal::parse(way.allowance);
        row.REGRESPROCENTDAVKA = Decimal::parse(way.percent);
        store->put(row);
        ASSERT_NO_FATAL_FAILURE(fixtures::rerunGeneratedRun(*this, holiday));
        LISTA slip;
        slip.LETO = holiday.year;
        slip.MESEC = holiday.storedMonth();
        slip.ID = kLeaver;
        ASSERT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, slip));
        EXPECT_EQ(Decimal(slip.BOD), Decimal::parse(way.allowance));
        // 200.00 above the free 500.00 bears 22.10 % of contributions.
        const Decimal taxable = Decimal(slip.BOD) - slip.PRISPEVKIIZPLACE;
        EXPECT_EQ(Decimal(slip.DOHODNINA), (taxable * Decimal::parse(way.percent) / 100).roundPlaces(2));
        EXPECT_EQ(Decimal(slip.NETO), taxable - slip.DOHODNINA);
        expectPaidAsFiled(holiday);
    }

    // The second part after it takes his rate again.
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    expectPaidAsFiled(fixtures::kGeneratedSecondPart);
}

} // namespace
