// The preparation of a month's posting amounts over recapitulation lines written for the
// case (the company's and the employees' columns), and the split by cost place over pay
// slips written straight into the store; then the fixture's June after its real
// pay-slip run, whose split rows add up to their lines.

#include "fixtures/company_folder.h"
#include "fixtures/recorded_job.h"
#include "june_slips.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "platform/store/jobrun.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <map>

using namespace ledger;
using fixtures::dec;
using mz::Decimal;

namespace {

constexpr data::Period kJune{2012, 6};

class Preparation : public fixtures::CompanyTest {
protected:
    Preparation()
    {
        addDefaultLines(*store, RegularPay);
        addDefaultLines(*store, HolidayAllowance);
    }
    void recap(const char *code, const char *company, const char *employees = "0", data::Period p = kJune)
    {
        PLACAREKAPITULACIJA r;
        r.LETO = p.year;
        r.MESEC = p.storedMonth();
        r.KODA = code;
        r.ZNESEKPODJETJE = dec(company);
        r.ZNESEKZAPOSLENI = dec(employees);
        store->add(r);
    }
    PreparationResult prepare(int type, data::Period p = kJune)
    {
        mz::JobControl control;
        PreparationInput in{p, type, "Ana", QDateTime(QDate(2012, 7, 3), QTime(10, 30, 15))};
        const mz::JobResult r = mz::runJob(
            *store, [&](mz::Store &s, mz::JobControl &c) { return preparePosting(s, c, in); }, control);
        EXPECT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
        const PreparationResult *out = r.valueAs<PreparationResult>();
        return out ? *out : PreparationResult{};
    }
    // "debit/credit" of line (type, code).
    QString amounts(int type, const char *code)
    {
        PLACAKNJIZENJE l;
        if (!findLine(*store, type, code, l))
            return "<none>";
        return Decimal(l.DEBET).toString(2) + "/" + Decimal(l.KREDIT).toString(2);
    }
    // Every split row as "type code place amount".
    QStringList splitRows()
    {
        QStringList out;
        PLACAKNJIZENJESM r;
        for (mz::Cursor c = store->read(PLACAKNJIZENJESM::KEY_TIP_KODA); c.next(r);)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.TIP)
                       .arg(QString(r.KODA))
                       .arg(r.SIFRAMESTA)
                       .arg(Decimal(r.ZNESEK).toString(2));
        return out;
    }
    void split(int type, const char *code)
    {
        PLACAKNJIZENJE l;
        ASSERT_TRUE(findLine(*store, type, code, l));
        l.SM = 1;
        store->put(l);
    }
    void slip(qint32 worker, const char *gross, const char *employer = "0", const char *payrollTax = "0",
              data::Period p = kJune)
    {
        LISTA s;
        s.LETO = p.year;
        s.MESEC = p.storedMonth();
        s.ID = worker;
        s.BOD = dec(gross);
        s.PRISPEVKINAPLACO = dec(employer);
        s.DAVEKNAPLACE = dec(payrollTax);
        store->add(s);
    }
    void item(qint32 worker, const char *code, const char *gross, const char *net, data::Period p = kJune)
    {
        POSTAVKELISTA i;
        i.LETO = p.year;
        i.MESEC = p.storedMonth();
        i.ID = worker;
        i.KODA = code;
        i.BRUTO = dec(gross);
        i.NETO = dec(net);
        store->add(i);
    }
    // A REK-1 line of the month: side ("1" the employer's, "2" the worker's), code, amount.
    void rek1(const char *side, qint16 code, const char *amount, data::Period p = kJune)
    {
        POSTAVKEREK r;
        r.LETO = p.year;
        r.MESEC = p.storedMonth();
        r.TIP = side;
        r.SIFRA = code;
        r.ZNESEKOBRAC = r.ZNESEKPLACILO = dec(amount);
        store->add(r);
    }
    // A contribution of the list beside the fixture's law: side, rate, and whether it is
    // charged only on unpaid absence.
    void contribution(qint16 code, const char *side, bool onlyUnpaidAbsence)
    {
        PRISPEVKI p;
        p.SIFRA = code;
        p.NAZIV = QStringLiteral("Prispevek %1").arg(code);
        p.TIP = side;
        p.PROCENT = dec("1.000");
        p.NEPLACANAODSOTNOST = onlyUnpaidAbsence ? 1 : 0;
        store->add(p);
    }
    // A slip's contribution line.
    void slipContribution(qint32 worker, const char *side, qint16 code, const char *amount)
    {
        POSTAVKELISTAPRISPEVKI c;
        c.LETO = kJune.year;
        c.MESEC = kJune.storedMonth();
        c.ID = worker;
        c.TIP = side;
        c.SIFRA = code;
        c.ZNESEK = dec(amount);
        store->add(c);
    }
    void placeWorker(qint32 worker, qint16 place)
    {
        DELAVCI w = this->worker(worker);
        w.SIFRAMESTA = place;
        store->put(w);
    }
};

TEST_F(Preparation, TheRecapitulationBecomesTheLinesAmounts)
{
    const struct {
        const char *what;
        QList<std::tuple<const char *, const char *, const char *>> recapitulation; // code, company, employees
        QList<std::pair<const char *, const char *>> lines;                         // code, "debit/credit"
    } cases[] = {
        {"sick pay comes off the gross",
         {{"110", "1000.00", "0"}, {"060", "100.00", "0"}, {"061", "50.00", "0"}},
         {{"110", "850.00/0.00"},
          {"060", "150.00/0.00"},
          {"111", "0.00/1000.00"},
          {"112", "1000.00/0.00"},
          {"061", "0.00/0.00"}}},
        {"the loan instalments come off the net pay",
         {{"199", "80.00", "0"}, {"110", "1000.00", "0"}, {"196", "0", "300.00"}},
         {{"360", "0.00/620.00"}, {"199", "0.00/80.00"}}},
        {"what else is withheld for others comes off the net pay, owed on its own line",
         {{"110", "1000.00", "0"},
          {"196", "0", "300.00"},
          {"199", "80.00", "80.00"},
          {"080", "1.01", "1.01"},
          {"190", "12.34", "12.34"},
          {"191", "5.00", "5.00"},
          {"192", "2.50", "2.50"},
          {"200", "150.00", "150.00"}},
         {{"360", "0.00/449.15"},
          {"199", "0.00/80.00"},
          {"080", "0.00/1.01"},
          {"190", "0.00/12.34"},
          {"191", "0.00/5.00"},
          {"192", "0.00/2.50"},
          {"200", "0.00/150.00"}}},
        {"the allowances 081 to 089 into 781", {{"084", "40.00", "0"}, {"081", "2.50", "0"}}, {{"781", "42.50/0.00"}}},
        {"the employees' column where a step reads it",
         {{"196", "999.00", "22.00"}, {"917", "33.00", "999.00"}},
         {{"196", "0.00/22.00"}, {"917", "33.00/0.00"}, {"918", "0.00/33.00"}}},
        {"sick pay over 30 days refunded: a claim, off the gross",
         {{"110", "1000.00", "0"}, {"060", "100.00", "0"}, {"063", "10.00", "0"}, {"065", "5.00", "0"}},
         {{"063", "15.00/0.00"}, {"110", "885.00/0.00"}, {"060", "100.00/0.00"}, {"111", "0.00/1000.00"}}},
        {"disability pay refunded: a claim of its own, off the gross",
         {{"110", "1000.00", "0"}, {"063", "10.00", "0"}, {"066", "40.00", "0"}},
         {{"066", "40.00/0.00"}, {"063", "10.00/0.00"}, {"110", "950.00/0.00"}, {"112", "1000.00/0.00"}}},
        {"other costs refunded and the supplementary pension premiums: expense and liability",
         {{"800", "44.44", "44.44"}, {"915", "26.66", "0"}, {"916", "17.77", "0"}},
         {{"301", "44.44/0.00"},
          {"800", "0.00/44.44"},
          {"401", "26.66/0.00"},
          {"915", "0.00/26.66"},
          {"402", "17.77/0.00"},
          {"916", "0.00/17.77"}}},
        {"the recapitulation's contribution lines and totals are not read: the REK-1 lines are",
         {{"110", "1000.00", "0"}, {"301", "0", "99.00"}, {"401", "99.00", "0"}, {"410", "99.00", "0"},
          {"360", "0", "99.00"}},
         {{"311", "0.00/0.00"}, {"411", "0.00/0.00"}, {"410", "0.00/0.00"}, {"360", "0.00/1000.00"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store->removeWhere(PLACAREKAPITULACIJA::table(), {});
        for (const auto &[code, company, employees] : c.recapitulation)
            recap(code, company, employees);
        EXPECT_EQ(prepare(RegularPay).outcome, PreparationResult::Prepared);
        for (const auto &[code, expected] : c.lines)
            EXPECT_EQ(amounts(RegularPay, code), QString(expected)) << code;
    }
}

TEST_F(Preparation, EachContributionIsOwedOnItsLineAndBorneAsTheListSays)
{
    // Withheld from the worker: 301, 305, 299 (no line of its own) and 308 (no longer
    // listed; its REK-1 line says the worker's). Borne by the employer: 406, 250 (the
    // employer's, coded below 300) and 306, 307 (the worker's side, charged only on
    // unpaid absence), each on the employer's side of the liabilities: 306 on a line of
    // its own, not the line of the 306 withheld from the worker.
    contribution(305, "2", false);
    contribution(306, "2", true);
    contribution(307, "2", true);
    contribution(299, "2", false);
    contribution(406, "1", false);
    contribution(250, "1", false);
    recap("110", "1000.00");
    recap("196", "0", "100.00");
    recap("197", "30.00");
    for (const auto &[side, code, amount] : QList<std::tuple<const char *, qint16, const char *>>{
             {"2", 301, "10.00"}, {"2", 305, "3.05"}, {"2", 306, "3.06"}, {"2", 307, "3.07"}, {"2", 299, "2.99"},
             {"2", 308, "3.08"}, {"1", 401, "20.00"}, {"1", 406, "4.06"}, {"1", 250, "2.50"}, {"3", 309, "9.99"}})
        rek1(side, code, amount);
    rek1("1", 401, "77.00", {2012, 7}); // another month's
    prepare(RegularPay);
    const QList<std::pair<const char *, const char *>> expected = {
        {"311", "0.00/10.00"}, {"315", "0.00/3.05"}, {"316", "0.00/0.00"}, {"319", "0.00/6.07"},
        {"411", "0.00/20.00"}, {"416", "0.00/4.06"}, {"417", "0.00/0.00"}, {"418", "0.00/3.06"},
        {"419", "0.00/5.57"},
        // 306 + 307 + 401 + 406 + 250, and the payroll tax
        {"410", "62.69/0.00"}, {"197", "0.00/30.00"},
        // 1000.00 less 10.00 + 3.05 + 2.99 + 3.08 withheld and 100.00 of income tax
        {"360", "0.00/880.88"}};
    for (const auto &[code, amounts] : expected)
        EXPECT_EQ(this->amounts(RegularPay, code), QString(amounts)) << code;
    EXPECT_TRUE(untakenCodes(*store, kJune, RegularPay).isEmpty());

    // The holiday allowance's lines take them the same way.
    prepare(HolidayAllowance);
    for (const auto &[code, amounts] : expected) {
        if (QLatin1String(code) != QLatin1String("197") && QLatin1String(code) != QLatin1String("410")) {
            EXPECT_EQ(this->amounts(HolidayAllowance, code), QString(amounts)) << code;
        }
    }
    EXPECT_EQ(amounts(HolidayAllowance, "410"), "32.69/0.00"); // no payroll tax on the allowance

    // Without its line a contribution is named by its code, and so are the employer's
    // contributions without line 410 and the net pay without line 360.
    for (const char *code : {"419", "418", "410", "360"}) {
        PLACAKNJIZENJE l;
        ASSERT_TRUE(findLine(*store, RegularPay, code, l));
        deleteLine(*store, l);
    }
    EXPECT_EQ(untakenCodes(*store, kJune, RegularPay), (QStringList{"197", "250", "306", "307", "360", "410"}));
}

TEST(ContributionBearer, TheSideAndTheFlagsOfTheContributionDecide)
{
    using Side = payroll::ContributionSide;
    const struct {
        const char *side;
        quint8 unpaidDifference, unpaidAbsence;
        payroll::ContributionSide bearer;
    } cases[] = {
        {"2", 0, 0, Side::Employee},   {"2", 1, 0, Side::Employer}, {"2", 0, 1, Side::Employer},
        {"2", 1, 1, Side::Employer}, {"1", 0, 0, Side::Employer}, {"1", 1, 1, Side::Employer},
        {"3", 0, 0, Side::None},   {" ", 0, 1, Side::None},
    };
    for (const auto &c : cases) {
        PRISPEVKI p;
        p.SIFRA = 305;
        p.TIP = c.side;
        p.NEIZPLACANARAZLIKA = c.unpaidDifference;
        p.NEPLACANAODSOTNOST = c.unpaidAbsence;
        EXPECT_EQ(payroll::contributionBearer(p), c.bearer) << c.side << int(c.unpaidDifference) << int(c.unpaidAbsence);
    }
    // The liability line by who bears the contribution: the worker's lines 3xx, the employer's 4xx.
    const struct {
        qint16 code;
        Side bearer;
        const char *line;
    } lines[] = {
        {301, Side::Employee, "311"},  {305, Side::Employee, "315"}, {306, Side::Employee, "316"},
        {305, Side::Employer, "417"},  {306, Side::Employer, "418"}, {406, Side::Employer, "416"},
        {250, Side::Employer, "419"},  {307, Side::Employer, "419"}, {301, Side::Employer, "419"},
        {1307, Side::Employee, "319"}, {300, Side::Employee, "319"}, {401, Side::Employee, "319"},
        {407, Side::Employer, "419"},
    };
    for (const auto &l : lines)
        EXPECT_EQ(contributionLine(l.code, l.bearer), l.line) << l.code << " " << int(l.bearer);
}

TEST_F(Preparation, TheLoanStaysInTheNetPayWithoutItsLineAndASideSwitchedCollectsOnCredit)
{
    recap("199", "80.00");
    recap("190", "20.00", "20.00");
    recap("200", "50.00", "50.00");
    recap("196", "0", "300.00");
    recap("110", "1000.00");
    // Without their lines the loans and the union dues stay in the net pay, unnamed;
    // the maintenance, with its line, comes off it.
    for (const char *code : {"199", "190"}) {
        PLACAKNJIZENJE gone;
        ASSERT_TRUE(findLine(*store, RegularPay, code, gone));
        deleteLine(*store, gone);
    }
    PLACAKNJIZENJE gross;
    ASSERT_TRUE(findLine(*store, RegularPay, "110", gross));
    gross.DEBET_KREDIT = Credit;
    store->put(gross);
    PLACAKNJIZENJE odd;
    ASSERT_TRUE(findLine(*store, RegularPay, "112", odd));
    odd.DEBET_KREDIT = 3; // no side: takes nothing
    store->put(odd);
    prepare(RegularPay);
    EXPECT_EQ(amounts(RegularPay, "360"), "0.00/650.00");
    EXPECT_EQ(amounts(RegularPay, "200"), "0.00/50.00");
    const QStringList untaken = untakenCodes(*store, kJune, RegularPay);
    EXPECT_FALSE(untaken.contains("199") || untaken.contains("190")) << untaken.join(' ').toStdString();
    EXPECT_EQ(amounts(RegularPay, "110"), "0.00/1000.00");
    EXPECT_EQ(amounts(RegularPay, "112"), "0.00/0.00");
}

TEST_F(Preparation, OnePreparationReplacesEveryAmountOfEveryType)
{
    recap("110", "1000.00");
    recap("196", "0", "150.00");
    prepare(RegularPay);
    const QByteArray once = fixtures::contentDigest(*store);
    prepare(RegularPay);
    // The same amounts again, not doubled (only the record of the preparation is new).
    EXPECT_EQ(amounts(RegularPay, "110"), "1000.00/0.00");
    EXPECT_EQ(amounts(RegularPay, "360"), "0.00/850.00");
    EXPECT_NE(fixtures::contentDigest(*store), once);
    EXPECT_EQ(store->count(PLACAKNJIZENJEPRIPRAVA::table()), 2);

    prepare(HolidayAllowance);
    EXPECT_EQ(amounts(HolidayAllowance, "110"), "1000.00/0.00");
    EXPECT_EQ(amounts(HolidayAllowance, "360"), "0.00/850.00");
    EXPECT_EQ(amounts(HolidayAllowance, "196"), "0.00/150.00");
    EXPECT_EQ(amounts(RegularPay, "110"), "0.00/0.00");
    EXPECT_EQ(amounts(RegularPay, "360"), "0.00/0.00");

    // Type 3 only clears, even a month without its recapitulation.
    split(HolidayAllowance, "110");
    slip(fixtures::kWorkerMonthly, "1000.00");
    prepare(HolidayAllowance);
    ASSERT_FALSE(splitRows().isEmpty());
    EXPECT_EQ(prepare(Supplementary, {2012, 9}).outcome, PreparationResult::Prepared);
    QSqlQuery nonZero = store->exec("SELECT COUNT(*) FROM PLACAKNJIZENJE WHERE DEBET <> 0 OR KREDIT <> 0");
    ASSERT_TRUE(nonZero.next());
    EXPECT_EQ(nonZero.value(0).toInt(), 0);
    EXPECT_TRUE(splitRows().isEmpty());

    // The record names the last preparation.
    PreparationRecord last;
    ASSERT_TRUE(lastPreparation(*store, last));
    EXPECT_EQ(last.period, (data::Period{2012, 9}));
    EXPECT_EQ(last.type, 3);
    PLACAKNJIZENJEPRIPRAVA r;
    r.ID = last.id;
    ASSERT_TRUE(store->fetch(PLACAKNJIZENJEPRIPRAVA::KEY_ID, r));
    EXPECT_EQ(QString(r.UPORABNIK), QString("Ana"));
    EXPECT_EQ(r.DATUM, QDate(2012, 7, 3));
    EXPECT_EQ(r.CAS, 10 * 3600 + 30 * 60 + 15);
}

TEST_F(Preparation, AMonthWithoutItsRecapitulationIsRefusedAndChangesNothing)
{
    recap("110", "1000.00");
    prepare(RegularPay);
    recap("110", "500.00", "0", {2012, 7});
    const QByteArray before = fixtures::contentDigest(*store);
    EXPECT_EQ(prepare(RegularPay, {2012, 8}).outcome, PreparationResult::NoRecapitulation);
    EXPECT_EQ(prepare(HolidayAllowance, {2011, 6}).outcome, PreparationResult::NoRecapitulation);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
    EXPECT_TRUE(noRecapitulationText({2012, 8}).contains("8/2012"));
}

TEST_F(Preparation, FlaggedLinesAreSplitByTheWorkersCurrentCostPlace)
{
    placeWorker(fixtures::kWorkerMonthly, 5);
    placeWorker(fixtures::kWorkerHourly, 5);
    placeWorker(fixtures::kWorkerFlatRate, 0);
    // Line 410's split: the slip's contributions the employer bears and its payroll tax.
    slip(fixtures::kWorkerMonthly, "1000.00", "999.00", "9.00");
    slip(fixtures::kWorkerHourly, "500.00", "999.00");
    slipContribution(fixtures::kWorkerMonthly, "1", 401, "150.00");
    slipContribution(fixtures::kWorkerMonthly, "2", 301, "100.00");
    slipContribution(fixtures::kWorkerHourly, "1", 403, "80.50");
    contribution(306, "2", true);
    slipContribution(fixtures::kWorkerMonthly, "2", 306, "11.00");
    item(fixtures::kWorkerHourly, "060", "100.00", "60.00");
    slip(fixtures::kWorkerFlatRate, "300.00"); // no cost place
    slip(77, "200.00");                        // a worker no longer there
    item(fixtures::kWorkerMonthly, "081", "25.00", "20.00");
    item(fixtures::kWorkerMonthly, "084", "45.00", "40.00");
    item(fixtures::kWorkerMonthly, "072", "9.00", "7.00");
    item(fixtures::kWorkerHourly, "074", "3.00", "3.00");
    // Only the first item of a code counts; codes no pass names never count.
    item(fixtures::kWorkerMonthly, "081", "500.00", "500.00");
    item(fixtures::kWorkerMonthly, "010", "700.00", "700.00");
    // Other months and other runs never count.
    slip(fixtures::kWorkerMonthly, "9999.00", "0", "0", {2012, 7});
    item(fixtures::kWorkerMonthly, "081", "99.00", "99.00", {2012, 5});
    recap("110", "2000.00");
    for (const char *code : {"110", "410", "781", "772", "060"})
        split(RegularPay, code);
    // Moved after the pay run: split on the new place.
    placeWorker(fixtures::kWorkerHourly, 7);
    placeWorker(fixtures::kWorkerHourly, 5);
    prepare(RegularPay);
    EXPECT_EQ(splitRows(), (QStringList{"1 060 5 100.00", "1 110 0 500.00", "1 110 5 1400.00", "1 410 0 0.00",
                                        "1 410 5 250.50", "1 772 5 10.00", "1 781 5 60.00"}));

    placeWorker(fixtures::kWorkerMonthly, 7);
    prepare(RegularPay);
    EXPECT_TRUE(splitRows().contains("1 110 7 1000.00"));
    EXPECT_TRUE(splitRows().contains("1 110 5 400.00"));

    // Unflagged: no rows, even for a code with passes; type 2 splits only 110.
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 0");
    prepare(RegularPay);
    EXPECT_TRUE(splitRows().isEmpty());
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 1");
    prepare(HolidayAllowance);
    EXPECT_EQ(splitRows(), (QStringList{"2 110 0 500.00", "2 110 5 500.00", "2 110 7 1000.00"}));
}

TEST(SplitPasses, EachLineHasItsPassesAndNoOtherHasAny)
{
    const struct {
        int type;
        const char *code;
        int passes;
    } cases[] = {{1, "110", 8}, {1, "410", 1}, {1, "770", 1}, {1, "771", 1}, {1, "772", 3},
                 {1, "775", 1}, {1, "776", 1}, {1, "781", 9}, {1, "060", 3}, {1, "360", 0},
                 {1, "199", 0}, {1, "190", 0}, {2, "110", 1}, {2, "360", 0}, {3, "110", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(splitPasses(c.type, c.code).size(), c.passes) << c.type << " " << c.code;
    EXPECT_EQ(preparationSteps(1).size(), 54);
    EXPECT_EQ(preparationSteps(2).size(), 5);
    EXPECT_TRUE(preparationSteps(3).isEmpty());
}

// The fixture's June through its real pay-slip run, every line that has passes split.
class PreparedJune : public ledger::testing::JuneWithSlips {
protected:
    PreparedJune() { store->exec("UPDATE PLACAKNJIZENJE SET SM = 1"); }
};

TEST_F(PreparedJune, EachSplitLinesRowsAddUpToTheLine)
{
    mz::JobControl control;
    PreparationInput in{kJune, RegularPay, "Ana", QDateTime::currentDateTime()};
    ASSERT_EQ(mz::runJob(
                  *store, [&](mz::Store &s, mz::JobControl &c) { return preparePosting(s, c, in); }, control)
                  .outcome,
              mz::JobResult::Done);
    std::map<QString, Decimal> sums;
    PLACAKNJIZENJESM r;
    for (mz::Cursor c = store->read(PLACAKNJIZENJESM::KEY_TIP_KODA); c.next(r);)
        sums[QString(r.KODA)] += Decimal(r.ZNESEK);
    ASSERT_FALSE(sums.empty());
    // Line 410 sums the REK-1 lines the employer bears, its split the slips' contribution
    // lines the run summed into them.
    EXPECT_TRUE(sums.count("410"));
    for (const auto &[code, sum] : sums) {
        PLACAKNJIZENJE l;
        ASSERT_TRUE(findLine(*store, RegularPay, code, l));
        EXPECT_EQ(sum, Decimal(l.DEBET) + Decimal(l.KREDIT)) << code.toStdString();
    }
    EXPECT_TRUE(sums.count("110"));
}

} // namespace
