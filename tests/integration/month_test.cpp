// A whole month of the fixture company through the program's own steps, as a clerk
// goes: the header, the preparation, the calculation, the pay slips, and the deletion
// of the run again.

#include "codelists/account.h"
#include "codelists/identifiers.h"
#include "codelists/reference.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "payments/month.h"
#include "payroll/engine/calculation_run.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "payroll/sheet.h"
#include "payslips/deletion.h"
#include "payslips/instalments.h"
#include "payslips/print/slipreport.h"
#include "payslips/run.h"
#include "taxreturns/efiling/rek1.h"
#include "taxreturns/efiling/written_file.h"

#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

using mz::Decimal;

namespace {

class WholeMonth : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        // Points for every active worker, so the month has hour amounts.
        DELAVCI w;
        for (mz::Cursor c = store->read(DELAVCI::KEY_SIFRA); c.next(w);) {
            w.TOCKE = Decimal::parse("7.50");
            store->put(w);
        }
    }

    void addHeader(int month)
    {
        PLACA h;
        h.LETO = 2012;
        h.MESEC = quint8(month);
        payroll::primeNewHeader(*store, h, payroll::HeaderSettings::current());
        h.TIP = 1;
        h.STEVILODNI = 21;
        h.DNIPRAZNIKI = 0;
        h.MINIMALNAPLACA = Decimal::parse("763.06");
        h.SPLOSNAOLAJSAVAZNESEK = Decimal::parse("270.07");
        payroll::applyHoursFromDays(h, payroll::HeaderSettings::current());
        store->add(h);
    }
    void prepareAndCalculate(int month)
    {
        ASSERT_EQ(payroll::prepareMonth(*ctx, 2012, month).outcome, payroll::PreparationResult::Done);
        payroll::CalculationRun run(*ctx, 2012, month);
        ASSERT_TRUE(run.run());
    }
    payslips::PayslipRun::Outcome paySlips(int month)
    {
        payslips::RunInput input;
        input.period.year = 2012;
        input.period.month = month;
        input.paymentDate = QDate(2012, month + 1, 5);
        input.company = fixtures::kCompany;
        mz::Transaction tx(*store);
        payslips::PayslipRun run(*ctx, input);
        const auto outcome = run.run();
        tx.commit();
        return outcome;
    }
    qint16 instalmentsPaid()
    {
        KREDIT loan;
        store->fetchFirst(loan, mz::Where().eq("DELAVEC", fixtures::kWorkerLoan));
        return loan.STEVILOPLACANIH;
    }
    // Every printed contribution total is the sum of the lines printed under it: a
    // slip's employer and employee totals the sums of its lines (and the net the gross
    // less those and the tax), a REK-1 line the sum of the slips' lines of its
    // contribution, the recapitulation's lines and subtotals the same amounts.
    void expectContributionTotalsAddUp(int month)
    {
        const mz::Where run = mz::Where().eq("LETO", 2012).eq("MESEC", month);
        std::map<qint32, std::pair<Decimal, Decimal>> slipLines;   // worker: employer's, employee's
        std::map<std::pair<QString, qint16>, Decimal> codeLines;   // (side, code): over the slips
        POSTAVKELISTAPRISPEVKI plp;
        for (mz::Cursor c = store->read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, run); c.next(plp);) {
            auto &[employer, employee] = slipLines[plp.ID];
            (plp.TIP == QLatin1String("1") ? employer : employee) += plp.ZNESEK;
            codeLines[{plp.TIP, plp.SIFRA}] += plp.ZNESEK;
        }
        Decimal employerTotal, employeeTotal;
        LISTA lis;
        int slips = 0;
        for (mz::Cursor c = store->read(LISTA::KEY_LETOMESEC, run); c.next(lis); ++slips) {
            EXPECT_EQ(slipLines[lis.ID].first, Decimal(lis.PRISPEVKINAPLACO)) << "slip " << lis.ID;
            EXPECT_EQ(slipLines[lis.ID].second, Decimal(lis.PRISPEVKIIZPLACE)) << "slip " << lis.ID;
            EXPECT_EQ(Decimal(lis.BOD) - lis.PRISPEVKIIZPLACE - lis.DOHODNINA, Decimal(lis.NETO)) << "slip " << lis.ID;
            employerTotal += lis.PRISPEVKINAPLACO;
            employeeTotal += lis.PRISPEVKIIZPLACE;
        }
        EXPECT_EQ(qint64(slips), qint64(slipLines.size()));

        POSTAVKEREK por;
        std::map<QString, const PLACAREKAPITULACIJA *> recap;
        QList<PLACAREKAPITULACIJA> recapRows;
        PLACAREKAPITULACIJA pr;
        for (mz::Cursor c = store->read(PLACAREKAPITULACIJA::KEY_LETOMESECSORT, run); c.next(pr);)
            recapRows << pr;
        for (const PLACAREKAPITULACIJA &l : std::as_const(recapRows))
            recap.try_emplace(l.KODA.trimmed(), &l);
        int rek1 = 0;
        for (mz::Cursor c = store->read(POSTAVKEREK::KEY_LETOMESECTIPID, run); c.next(por); ++rek1) {
            const Decimal sum = codeLines[{por.TIP, por.SIFRA}];
            EXPECT_EQ(Decimal(por.ZNESEKPLACILO), sum) << "REK-1 line " << por.TIP.toStdString() << "/" << por.SIFRA;
            EXPECT_EQ(Decimal(por.ZNESEKOBRAC), sum) << "REK-1 line " << por.TIP.toStdString() << "/" << por.SIFRA;
            const PLACAREKAPITULACIJA *l = recap[QString::number(por.SIFRA)];
            ASSERT_NE(l, nullptr) << por.SIFRA;
            EXPECT_EQ(Decimal(por.TIP == QLatin1String("1") ? l->ZNESEKPODJETJE : l->ZNESEKZAPOSLENI), sum)
                << "recapitulation line " << por.SIFRA;
        }
        EXPECT_EQ(qint64(rek1), qint64(codeLines.size()));
        ASSERT_TRUE(recap["410"] && recap["310"] && recap["320"]);
        EXPECT_EQ(Decimal(recap["410"]->ZNESEKPODJETJE), employerTotal);
        EXPECT_EQ(Decimal(recap["310"]->ZNESEKZAPOSLENI) + recap["320"]->ZNESEKZAPOSLENI, employeeTotal);
    }

    qint64 rowsOf(const mz::TableDef &t, int month)
    {
        return store->count(t, mz::Where().eq("LETO", 2012).eq("MESEC", month));
    }
};

TEST_F(WholeMonth, FromTheHeaderToThePaySlipsAndBack)
{
    addHeader(5);
    addHeader(6);
    prepareAndCalculate(5);
    ASSERT_EQ(paySlips(5), payslips::PayslipRun::Done);
    EXPECT_EQ(instalmentsPaid(), 1);
    prepareAndCalculate(6);

    // The slips of May cannot be taken from a sheet calculated for June.
    EXPECT_EQ(paySlips(5), payslips::PayslipRun::SheetNotCalculated);
    ASSERT_EQ(paySlips(6), payslips::PayslipRun::Done);
    ASSERT_EQ(paySlips(6), payslips::PayslipRun::Done); // run again: the loan advances once
    EXPECT_EQ(instalmentsPaid(), 2);

    // Every active worker has a slip whose net is the calculation's.
    EXPECT_EQ(rowsOf(LISTA::table(), 6), fixtures::kActiveWorkers);
    OBRACUN row;
    for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(row);) {
        LISTA slip;
        slip.LETO = 2012;
        slip.MESEC = 6;
        slip.ID = row.ID;
        ASSERT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, slip)) << row.ID;
        EXPECT_EQ(Decimal(slip.BOD), Decimal(row.BOD)) << row.ID;
        EXPECT_EQ(Decimal(slip.NETO), Decimal(row.NETO)) << row.ID;
        EXPECT_EQ(Decimal(slip.DOHODNINA), Decimal(row.DOHODNINA)) << row.ID;
    }
    EXPECT_GT(rowsOf(POSTAVKELISTA::table(), 6), 0);
    EXPECT_GT(rowsOf(PLACAREKAPITULACIJA::table(), 6), 0);

    // Deleting June leaves May whole.
    const qint64 maySlips = rowsOf(LISTA::table(), 5), mayItems = rowsOf(POSTAVKELISTA::table(), 5);
    payslips::deleteRun(*store, {2012, 6});
    for (const mz::TableDef *t : {&LISTA::table(), &POSTAVKELISTA::table(), &POSTAVKELISTAPRISPEVKI::table(),
                                  &PLACA::table(), &PLACAREKAPITULACIJA::table()})
        EXPECT_EQ(rowsOf(*t, 6), 0) << t->name.toStdString();
    EXPECT_EQ(rowsOf(LISTA::table(), 5), maySlips);
    EXPECT_EQ(instalmentsPaid(), 1); // June's instalment given back
    EXPECT_EQ(rowsOf(POSTAVKELISTA::table(), 5), mayItems);
}

// Loans as a clerk enters them, through four months of calculation and pay slips: a
// loan that is not graduated stops once its instalments are paid, and the loan list's
// remainder follows what was paid; one entered without a count of instalments is a
// standing deduction; deleting the months gives every loan back as it was.
TEST_F(WholeMonth, LoansStopWhenRepaidAndShowWhatIsStillOwed)
{
    store->removeWhere(KREDIT::table(), {});
    const struct {
        qint32 worker;
        const char *what;
        int graduated, count, before;
        const char *lent, *repaidBefore, *instalment;
        // Each month from June to September: the item "199" with its "Še obrokov"
        // (blank without one), then the loan's remaining count and amount.
        const char *months[4];
    } cases[] = {
        // clang-format off
        {fixtures::kWorkerMonthly, "3 x 60.00", 0, 3, 0, "180.00", "0.00", "60.00",
         {"60.00 left 2 | 2/120.00", "60.00 left 1 | 1/60.00", "60.00 left 0 | 0/0.00", " | 0/0.00"}},
        {fixtures::kWorkerHourly, "5 x 60.00, two repaid before", 0, 5, 2, "300.00", "120.00", "60.00",
         {"60.00 left 2 | 2/120.00", "60.00 left 1 | 1/60.00", "60.00 left 0 | 0/0.00", " | 0/0.00"}},
        {fixtures::kWorkerFlatRate, "standing 60.00", 0, 0, 0, "0.00", "0.00", "60.00",
         {"60.00 left 0 | 0/0.00", "60.00 left 0 | 0/0.00", "60.00 left 0 | 0/0.00", "60.00 left 0 | 0/0.00"}},
        {fixtures::kWorkerLoan, "graduated 1 x 50.00, 2 x 40.00", 1, 3, 0, "130.00", "0.00", "50.00",
         {"50.00 left 2 | 2/80.00", "40.00 left 1 | 1/40.00", "40.00 left 0 | 0/0.00", " | 0/0.00"}},
        // clang-format on
    };
    for (const auto &c : cases) {
        KREDIT k;
        k.DELAVEC = c.worker;
        k.IDKREDITORJA = fixtures::kCreditor;
        k.PARTIJAKREDITA = QStringLiteral("KR-%1").arg(c.worker);
        k.STOPNJEVANO = quint8(c.graduated);
        k.STEVILOOBROKOV = c.count;
        k.STEVILOPREJPLACANIH = c.before;
        k.ZNESEKKREDITA = Decimal::parse(c.lent);
        k.ZNESEKPREJPLACANIH = Decimal::parse(c.repaidBefore);
        k.OBROK1 = Decimal::parse(c.instalment);
        if (c.graduated) {
            k.STEVILOOBROKOV1 = 1;
            k.STEVILOOBROKOV2 = 2;
            k.OBROK2 = Decimal::parse("40.00");
        } else {
            k.STEVILOOBROKOV1 = qint16(std::max(c.count - c.before, 1));
        }
        // The loan list stores a new loan's remainder as lent less repaid.
        k.STEVILOPREOSTALIH = c.count - c.before;
        k.ZNESEKPREOSTALIH = Decimal(k.ZNESEKKREDITA) - k.ZNESEKPREJPLACANIH;
        store->add(k);
    }
    const auto loanOf = [&](qint32 worker) {
        KREDIT k;
        EXPECT_TRUE(store->fetchFirst(k, mz::Where().eq("DELAVEC", worker)));
        return k;
    };
    const auto slipOf = [&](qint32 worker, int month) {
        LISTA slip;
        slip.LETO = 2012;
        slip.MESEC = quint8(month);
        slip.ID = worker;
        EXPECT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, slip));
        return slip;
    };

    std::map<qint32, QStringList> seen, payBeforeLoans;
    std::map<std::pair<qint32, int>, QString> loanAfter; // (worker, month): the loan's row
    const auto rowText = [](const KREDIT &k) {
        return QStringLiteral("%1 %2/%3 %4/%5 %6x%7")
            .arg(k.STEVILOPLACANIH)
            .arg(Decimal(k.ZNESEKPLACANIH).toString(2))
            .arg(k.STEVILOPREOSTALIH)
            .arg(Decimal(k.ZNESEKPREOSTALIH).toString(2))
            .arg(k.STEVILOOBROKOV1)
            .arg(Decimal(k.OBROK1).toString(2));
    };
    for (const auto &c : cases)
        loanAfter[{c.worker, 5}] = rowText(loanOf(c.worker));
    for (int month : {6, 7, 8, 9}) {
        addHeader(month);
        prepareAndCalculate(month);
        ASSERT_EQ(paySlips(month), payslips::PayslipRun::Done);
        for (const auto &c : cases) {
            QString item;
            Decimal taken;
            POSTAVKELISTA pli;
            for (mz::Cursor cur = store->read(POSTAVKELISTA::KEY_LETOMESEC,
                                              mz::Where().eq("LETO", 2012).eq("MESEC", month).eq("ID", c.worker));
                 cur.next(pli);)
                if (pli.KODA == QLatin1String("199")) {
                    item += QStringLiteral("%1 left %2")
                                .arg(Decimal(pli.NETO).toString(2))
                                .arg(pli.PREOSTALIHOBROKOVKREDITA);
                    taken += pli.NETO;
                }
            const KREDIT k = loanOf(c.worker);
            seen[c.worker] << QStringLiteral("%1 | %2/%3")
                                  .arg(item)
                                  .arg(k.STEVILOPREOSTALIH)
                                  .arg(Decimal(k.ZNESEKPREOSTALIH).toString(2));
            loanAfter[{c.worker, month}] = rowText(k);
            // What is paid out before the loans: a month without an instalment pays it
            // out whole.
            const LISTA slip = slipOf(c.worker, month);
            payBeforeLoans[c.worker] << (Decimal(slip.NAKAZILO) + taken).toString(2);
        }
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(seen[c.worker], QStringList(std::begin(c.months), std::end(c.months)));
        // September pays out what August paid before its instalments.
        ASSERT_EQ(payBeforeLoans[c.worker].size(), 4);
        EXPECT_EQ(payBeforeLoans[c.worker][3], payBeforeLoans[c.worker][2]);
    }

    // Deleting the months from the last one back gives each loan back as it was before.
    for (int month : {9, 8, 7, 6}) {
        payslips::deleteRun(*store, {2012, month});
        for (const auto &c : cases)
            EXPECT_EQ(rowText(loanOf(c.worker)), (loanAfter[{c.worker, month - 1}])) << c.what << " month " << month;
    }
}

TEST_F(WholeMonth, ContributionTotalsAreTheSumsOfTheirLines)
{
    addHeader(6);
    prepareAndCalculate(6);
    ASSERT_EQ(paySlips(6), payslips::PayslipRun::Done);
    expectContributionTotalsAddUp(6);

    // The month's REK-1 file declares as calculated (and as paid) what the slips' lines hold.
    std::map<qint16, Decimal> byCode;
    Decimal employer, employee;
    POSTAVKELISTAPRISPEVKI plp;
    for (mz::Cursor c = store->read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, mz::Where().eq("LETO", 2012).eq("MESEC", 6));
         c.next(plp);) {
        byCode[plp.SIFRA] += plp.ZNESEK;
        (plp.TIP == QLatin1String("1") ? employer : employee) += plp.ZNESEK;
    }
    taxreturns::efiling::Rek1File file(2012, 6);
    ASSERT_EQ(efilingtest::exportInto(*this, file, "REK1.XML").outcome, taxreturns::efiling::ExportResult::Written);
    const auto e = efilingtest::parsed(efilingtest::written(*this, "REK1.XML"));
    const auto amount = [&](const QString &element) { return Decimal::parse(e.value(element).trimmed()); };
    int lines = 0;
    for (const auto &[code, sum] : byCode) {
        const QString group = QStringLiteral("F%1%2").arg(code / 100 == 3 ? 50 : 60).arg(code % 100);
        if (code % 100 > 6)
            continue;
        ++lines;
        EXPECT_EQ(amount(group + "O"), sum) << group.toStdString();
        EXPECT_EQ(amount(group + "Z"), sum) << group.toStdString();
    }
    EXPECT_EQ(lines, 9);
    EXPECT_GT(employee, Decimal(0));
    EXPECT_EQ(amount("F507O"), employee);
    EXPECT_EQ(amount("F507Z"), employee);
    EXPECT_EQ(amount("F607O"), employer);
    EXPECT_EQ(amount("F607Z"), employer);
}

TEST_F(WholeMonth, ContributionTotalsOfAThousandSlipsAreTheSumsOfTheirLines)
{
    fixtures::addGeneratedWorkers(*store, 1000);
    addHeader(6);
    ASSERT_EQ(payroll::prepareMonth(*ctx, 2012, 6).outcome, payroll::PreparationResult::Done);
    // Benefits in kind and unpaid absence on some rows, which widen some contributions' bases.
    {
        mz::Transaction tx(*store);
        OBRACUN row;
        for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(row);) {
            if (row.ID % 9 == 2) {
                row.K000A = Decimal::fromUnits(1000 + (row.ID * 733) % 9000, 2);
                row.K000 = row.K000A;
            }
            if (row.ID % 17 == 5)
                row.K020 = Decimal::fromUnits(2000 + (row.ID * 911) % 20000, 2);
            store->put(row);
        }
        tx.commit();
    }
    ASSERT_TRUE(payroll::CalculationRun(*ctx, 2012, 6).run());
    ASSERT_EQ(paySlips(6), payslips::PayslipRun::Done);
    EXPECT_EQ(rowsOf(LISTA::table(), 6), 1000 + fixtures::kActiveWorkers);
    expectContributionTotalsAddUp(6);
}

// A generated month of 500 workers (children, flat-rate workers, workers without the
// general relief, loans, benefits in kind) from the preparation to the pay slips, with
// the 2012 general and additional reliefs: every printed slip total is the sum of the
// lines printed above it, the reliefs printed are those applied, the recapitulation's
// gross and net lines are the sums over the slips, and the REK-1 lines the sums of the
// slips' contribution lines; every slip's items' contribution column adds up to its
// employee contributions, benefits in kind included once.
TEST_F(WholeMonth, AGeneratedMonthsPrintedTotalsAreTheSumsOfTheirLines)
{
    fixtures::addGeneratedWorkers(*store, 500);
    {
        mz::Transaction tx(*store);
        for (qint32 i = 0; i < 500; i += 23) {   // a loan for every 23rd worker
            KREDIT k;
            k.DELAVEC = fixtures::kFirstGeneratedWorker + i;
            k.IDKREDITORJA = fixtures::kCreditor;
            k.PARTIJAKREDITA = QStringLiteral("KR-%1").arg(k.DELAVEC);
            k.STEVILOOBROKOV1 = 10;
            k.OBROK1 = Decimal::fromUnits(5000 + i * 37, 2);
            k.STEVILOOBROKOV = 10;
            k.ZNESEKKREDITA = Decimal(k.OBROK1) * 10;
            k.STEVILOPREOSTALIH = 10;
            k.ZNESEKPREOSTALIH = k.ZNESEKKREDITA;
            store->add(k);
        }
        tx.commit();
    }
    GLO::NEDODATNASPLOSNAOLAJSAVA = 0;
    GLO::ODDODATNAOLAJSAVA1 = Decimal::parse("0");
    GLO::DODODATNAOLAJSAVA1 = Decimal::parse("885.17");
    GLO::ZNESEKDODATNEOLAJSAVE1 = Decimal::parse("262.07");
    GLO::ODDODATNAOLAJSAVA2 = Decimal::parse("885.17");
    GLO::DODODATNAOLAJSAVA2 = Decimal::parse("1024.02");
    GLO::ZNESEKDODATNEOLAJSAVE2 = Decimal::parse("90.90");
    addHeader(6);
    {
        PLACA h;
        h.LETO = 2012;
        h.MESEC = 6;
        ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, h));
        h.SPLOSNAOLAJSAVAZNESEK = Decimal::parse("269.04");
        store->put(h);
    }
    ASSERT_EQ(payroll::prepareMonth(*ctx, 2012, 6).outcome, payroll::PreparationResult::Done);
    {
        mz::Transaction tx(*store);
        OBRACUN row;
        for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(row);) {
            if (row.ID % 31 == 7) {
                row.K000A = Decimal::fromUnits(1500 + (row.ID * 733) % 9000, 2);
                row.K000 = row.K000A;
            }
            store->put(row);
        }
        tx.commit();
    }
    ASSERT_TRUE(payroll::CalculationRun(*ctx, 2012, 6).run());
    ASSERT_EQ(paySlips(6), payslips::PayslipRun::Done);
    ASSERT_EQ(rowsOf(LISTA::table(), 6), 500 + fixtures::kActiveWorkers);

    const mz::Where run = mz::Where().eq("LETO", 2012).eq("MESEC", 6);
    payslips::print::SlipReader reader(*store);
    Decimal gross, grossLessContributions, net, tax;
    int withChildren = 0, withAdditional = 0, withoutReliefs = 0, withLoans = 0, withBenefits = 0;
    LISTA lis;
    std::vector<LISTA> slips;
    for (mz::Cursor c = store->read(LISTA::KEY_LETOMESEC, run); c.next(lis);)
        slips.push_back(lis);
    std::map<qint32, std::vector<POSTAVKELISTA>> itemsOf;
    POSTAVKELISTA pli;
    for (mz::Cursor c = store->read(POSTAVKELISTA::KEY_LETOMESEC, run); c.next(pli);)
        itemsOf[pli.ID].push_back(pli);
    for (const LISTA &slipRow : slips) {
        const payslips::print::Slip slip = reader.read(slipRow);
        const payslips::print::SlipTotals t = payslips::print::slipTotals(slip);
        SCOPED_TRACE(slipRow.ID);
        // "1. Bruto plača" is the gross, "Skupaj prispevki iz BOD" the contributions.
        EXPECT_EQ(Decimal(t.grossNoBenefits), Decimal(slipRow.BOD));
        EXPECT_EQ(Decimal(t.employeeAmount), Decimal(slipRow.PRISPEVKIIZPLACE));
        // "Osnova za davek": the gross with benefits less the contributions and the reliefs printed.
        Decimal base = Decimal(t.grossNoBenefits) + t.benefits - t.employeeAmount - t.childrenRelief
            - t.additionalRelief - t.relief;
        if (base < Decimal())
            base = Decimal();
        EXPECT_EQ(Decimal(slipRow.OSNOVADOHODNINA), base);
        // "2. Čista plača": the gross less the contributions and the tax printed.
        EXPECT_EQ(Decimal(slipRow.NETO), Decimal(t.grossNoBenefits) - t.employeeAmount - slipRow.DOHODNINA);
        // The payout: the net less the loans, with the allowances less the deductions.
        EXPECT_EQ(Decimal(t.payoutTotal), Decimal(slipRow.NAKAZILO));
        // A worker taxed at a flat rate or without the general relief has none printed.
        if (slip.del.DOHODNINAPAVSAL == 1 || slip.del.BREZSPLOSNEOLAJSAVE == 1) {
            ++withoutReliefs;
            EXPECT_TRUE(Decimal(t.childrenRelief + t.additionalRelief + t.relief).isZero());
        } else {
            EXPECT_EQ(Decimal(t.relief), Decimal::parse("269.04"));
        }
        withChildren += !t.childrenRelief.isZero();
        withAdditional += !t.additionalRelief.isZero();
        withBenefits += !t.benefits.isZero();
        withLoans += Decimal(t.netAfterLoans) != Decimal(slipRow.NETO);
        // The gross items' net and contribution columns add up to each item's gross and,
        // over the slip, to the gross less the slip's contributions.
        Decimal itemsNet;
        for (const payslips::print::SlipItem &i : slip.items) {
            if (payroll::recapGroup(i.row.KODA) != payroll::RecapGroup::GrossPay)
                continue;
            EXPECT_EQ(Decimal(i.row.NETO) + i.row.PRISPEVKI, Decimal(i.row.BRUTO)) << i.row.KODA.toStdString();
            itemsNet += i.row.NETO;
        }
        EXPECT_EQ(itemsNet, Decimal(slipRow.BOD) - slipRow.PRISPEVKIIZPLACE);
        // The items' contribution column adds up to the slip's employee contributions, a
        // benefit in kind's among them once (its item shows none of its own).
        Decimal itemsContributions;
        for (const POSTAVKELISTA &i : itemsOf[slipRow.ID]) {
            itemsContributions += i.PRISPEVKI;
            if (payroll::recapGroup(i.KODA) == payroll::RecapGroup::Benefit) {
                EXPECT_TRUE(Decimal(i.PRISPEVKI).isZero() && Decimal(i.NETO).isZero()) << i.KODA.toStdString();
            }
        }
        EXPECT_EQ(itemsContributions, Decimal(slipRow.PRISPEVKIIZPLACE));
        gross += slipRow.BOD;
        grossLessContributions += Decimal(slipRow.BOD) - slipRow.PRISPEVKIIZPLACE;
        net += slipRow.NETO;
        tax += slipRow.DOHODNINA;
    }
    // The month has every kind the property is about.
    EXPECT_GT(withChildren, 50);
    EXPECT_GT(withAdditional, 20);
    EXPECT_GT(withoutReliefs, 50);
    EXPECT_GT(withLoans, 10);
    EXPECT_GT(withBenefits, 10);

    // The recapitulation's gross line (both columns), tax and net are the slips' sums.
    std::map<QString, PLACAREKAPITULACIJA> recap;
    PLACAREKAPITULACIJA pr;
    for (mz::Cursor c = store->read(PLACAREKAPITULACIJA::KEY_LETOMESECSORT, run); c.next(pr);)
        recap.try_emplace(pr.KODA.trimmed(), pr);
    ASSERT_TRUE(recap.count("110") && recap.count("196") && recap.count("360"));
    EXPECT_EQ(Decimal(recap["110"].ZNESEKPODJETJE), gross);
    EXPECT_EQ(Decimal(recap["110"].ZNESEKZAPOSLENI), grossLessContributions);
    EXPECT_EQ(Decimal(recap["196"].ZNESEKZAPOSLENI), tax);
    EXPECT_EQ(Decimal(recap["360"].ZNESEKZAPOSLENI), net);
    EXPECT_EQ(Decimal(recap["110"].ZNESEKZAPOSLENI) - recap["196"].ZNESEKZAPOSLENI,
              Decimal(recap["360"].ZNESEKZAPOSLENI));

    // Contribution lines: each slip's totals, the REK-1 lines and the recapitulation's.
    expectContributionTotalsAddUp(6);

    // The REK-1 file: each contribution line declares as calculated and as paid the sum
    // of the slips' lines of its code; each worker's item the slip's contributions and
    // tax; every tax number and payment reference in it passes its check.
    std::map<qint16, Decimal> byCode;
    std::map<qint32, std::pair<Decimal, Decimal>> bySlip;   // employee, employer
    Decimal contributions;
    POSTAVKELISTAPRISPEVKI plp;
    for (mz::Cursor c = store->read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, run); c.next(plp);) {
        byCode[plp.SIFRA] += plp.ZNESEK;
        auto &[employee, employer] = bySlip[plp.ID];
        (plp.TIP == QLatin1String("1") ? employer : employee) += plp.ZNESEK;
        contributions += plp.ZNESEK;
    }
    taxreturns::efiling::Rek1File file(2012, 6);
    const taxreturns::efiling::ExportResult exported = efilingtest::exportInto(*this, file, "REK1.XML");
    ASSERT_EQ(exported.outcome, taxreturns::efiling::ExportResult::Written) << exported.notice.text.toStdString();
    const QString xml = efilingtest::written(*this, "REK1.XML");
    const auto e = efilingtest::parsed(xml);
    const auto amount = [&](const QString &element) { return Decimal::parse(e.value(element).trimmed()); };
    for (const auto &[code, sum] : byCode) {
        if (code % 100 > 6)
            continue;
        const QString line = QStringLiteral("F%1%2").arg(code / 100 == 3 ? 50 : 60).arg(code % 100);
        EXPECT_EQ(amount(line + "O"), sum) << line.toStdString();
        EXPECT_EQ(amount(line + "Z"), sum) << line.toStdString();
    }
    for (auto it = e.constBegin(); it != e.constEnd(); ++it) {
        if (it.key().endsWith(QLatin1Char('R')) && it.key().startsWith(QLatin1Char('F'))) {
            // "SI56 0110 0888 2000 003 19 50223054-45004": account, model, reference
            const QStringList words = it.value().simplified().split(QLatin1Char(' '));
            ASSERT_GE(words.size(), 3) << it.value().toStdString();
            const codelists::ReferenceCheck ref = codelists::checkReference(words[words.size() - 2], words.last());
            EXPECT_TRUE(ref.valid) << it.key().toStdString() << ": " << ref.message.toStdString();
        }
    }
    // The workers' items in document order: the tax number opens each.
    struct Item { QString taxNumber; Decimal employee, employer, tax; };
    QList<Item> items;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = r.qualifiedName().toString();
        if (name == QLatin1String("podo:A001"))
            items.append({r.readElementText(), {}, {}, {}});
        else if (!items.isEmpty() && name == QLatin1String("podo:A075O"))
            items.last().employee = Decimal::parse(r.readElementText().trimmed());
        else if (!items.isEmpty() && name == QLatin1String("podo:A086O"))
            items.last().employer = Decimal::parse(r.readElementText().trimmed());
        else if (!items.isEmpty() && name == QLatin1String("podo:A091O"))
            items.last().tax = Decimal::parse(r.readElementText().trimmed());
    }
    ASSERT_EQ(items.size(), qsizetype(slips.size()));
    std::map<QString, const LISTA *> slipOf;
    std::map<QString, qint32> workerOf;
    DELAVCI del;
    for (mz::Cursor c = store->read(DELAVCI::KEY_SIFRA); c.next(del);)
        workerOf[QString(del.DAVCNA).trimmed()] = del.ID;
    for (const LISTA &l : slips)
        for (const auto &[number, id] : workerOf)
            if (id == l.ID)
                slipOf[number] = &l;
    for (const Item &i : items) {
        SCOPED_TRACE(i.taxNumber.toStdString());
        EXPECT_TRUE(codelists::checkTaxNumber(i.taxNumber, false).valid);
        ASSERT_TRUE(slipOf.count(i.taxNumber));
        const LISTA &l = *slipOf[i.taxNumber];
        EXPECT_EQ(i.employee, bySlip[l.ID].first);
        EXPECT_EQ(i.employer, bySlip[l.ID].second);
        EXPECT_EQ(i.tax, Decimal(l.DOHODNINA));
    }

    // The month's orders: the contribution accounts get the slips' contributions, the
    // income-tax account their tax, the banks their payouts; every reference passes
    // its model and holds the tax number once.
    payments::MonthOrderInput in;
    in.period = {2012, 6};
    in.netPayDate = QDate(2012, 7, 5);
    in.contributionsDate = QDate(2012, 7, 16);
    in.today = QDate(2012, 7, 4);
    in.company = fixtures::kCompany;
    in.settings.netPayByBank = true;
    payments::MonthOrderResult orders;
    {
        mz::Transaction tx(*store);
        orders = payments::prepareMonthOrders(*ctx, in);
        tx.commit();
    }
    ASSERT_EQ(orders.outcome, payments::MonthOrderResult::Done);
    for (const payments::RefusedOrder &refused : orders.totals.refused)   // only a bad account may refuse one
        EXPECT_FALSE(codelists::checkAccount(refused.account).valid) << refused.reason.toStdString();
    const auto compact = [](const QString &account) { return QString(account).remove(QLatin1Char(' ')); };
    const QSet<QString> contributionAccounts = {compact("SI56 0110 0888 2000 003"), compact("SI56 0110 0888 3000 073"),
                                                compact("SI56 0110 0888 4000 046"), compact("SI56 0110 0888 5000 019")};
    Decimal toContributions, toTax, toBanks, payouts;
    for (const LISTA &l : slips)
        payouts += l.NAKAZILO;
    NALOGI nal;
    int orderCount = 0;
    for (mz::Cursor c = store->read(NALOGI::KSTEVILKA); c.next(nal);) {
        ++orderCount;
        SCOPED_TRACE(QString(nal.OPIS).toStdString());
        const QString account = compact(nal.PREJEMNIKRACUN);
        if (contributionAccounts.contains(account))
            toContributions += nal.ZNESEK;
        else if (account == compact("SI56 0110 0888 1000 030"))
            toTax += nal.ZNESEK;
        else if (QString(nal.OPIS).startsWith(QStringLiteral("Plače")))
            toBanks += nal.ZNESEK;
        const codelists::ReferenceCheck ref = codelists::checkReference(nal.PREJEMNIKMODEL, nal.PREJEMNIKSKLIC);
        EXPECT_TRUE(ref.valid) << ref.message.toStdString();
        EXPECT_LE(QString(nal.PREJEMNIKSKLIC).count(fixtures::kCompanyTaxNumber), 1);
    }
    EXPECT_GT(orderCount, 6);
    EXPECT_EQ(toContributions, contributions);
    EXPECT_EQ(toTax, tax);
    EXPECT_EQ(toBanks, payouts);
}

} // namespace
