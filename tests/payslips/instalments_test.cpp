// The loan instalments of the program's own run: how a real run advances plain and
// graduated loans month by month, what a test run writes and leaves, the remaining
// count on the items, and that neither a second run of a month nor the deletion of a
// month's run leaves a loan advanced twice or at all.

#include "payslip_fixture.h"

#include "payslips/deletion.h"
#include "payslips/instalments.h"

#include <QSqlQuery>

using namespace payslipstest;
using payslips::PayslipRun;

namespace {

struct Stages {
    int counts[4];
    const char *instalments[4];
};

class Instalments : public Month {
protected:
    // Worker 4's only loan, replaced by one with these stages.
    void graduatedLoan(const Stages &s)
    {
        store->removeWhere(KREDIT::table(), {});
        KREDIT k;
        k.DELAVEC = fixtures::kWorkerLoan;
        k.IDKREDITORJA = fixtures::kCreditor;
        k.PARTIJAKREDITA = "KR-G";
        k.STOPNJEVANO = 1;
        qint16 *counts[] = {&k.STEVILOOBROKOV1, &k.STEVILOOBROKOV2, &k.STEVILOOBROKOV3, &k.STEVILOOBROKOV4};
        mz::Fixed<11, 2> *amounts[] = {&k.OBROK1, &k.OBROK2, &k.OBROK3, &k.OBROK4};
        mz::Decimal total;
        for (int i = 0; i < 4; ++i) {
            *counts[i] = qint16(s.counts[i]);
            *amounts[i] = dec(s.instalments[i]);
            k.STEVILOOBROKOV += s.counts[i];
            total += dec(s.instalments[i]) * s.counts[i];
        }
        k.ZNESEKKREDITA = total;
        k.STEVILOPREOSTALIH = k.STEVILOOBROKOV;
        k.ZNESEKPREOSTALIH = total;
        store->add(k);
    }

    // A real or test run of a month; a month after June gets June's header and the
    // sheet is taken as calculated for it.
    void runMonth(qint32 month, bool testRun = false)
    {
        PLACA h;
        h.LETO = kYear;
        h.MESEC = quint8(month);
        if (!store->fetch(PLACA::KEY_LETOMESEC, h)) {
            h = header();
            h.MESEC = quint8(month);
            store->add(h);
        }
        payroll::recordSheetPeriod(*store, kYear, month, payroll::SheetState::Calculated);
        payslips::RunInput in = input(testRun);
        in.period.month = month;
        ASSERT_EQ(run(&in), PayslipRun::Done);
    }

    // Every loan as text: paid count and amount, the stages, remaining count and amount.
    QStringList loans()
    {
        QStringList out;
        KREDIT k;
        for (mz::Cursor c = store->read(KREDIT::KEY_DELAVEC); c.next(k);)
            out << QStringLiteral("%1 %2 paid %3/%4 stages %5x%6 %7x%8 %9x%10 %11x%12 left %13/%14")
                       .arg(k.DELAVEC)
                       .arg(k.PARTIJAKREDITA)
                       .arg(k.STEVILOPLACANIH)
                       .arg(money(k.ZNESEKPLACANIH))
                       .arg(k.STEVILOOBROKOV1)
                       .arg(money(k.OBROK1))
                       .arg(k.STEVILOOBROKOV2)
                       .arg(money(k.OBROK2))
                       .arg(k.STEVILOOBROKOV3)
                       .arg(money(k.OBROK3))
                       .arg(k.STEVILOOBROKOV4)
                       .arg(money(k.OBROK4))
                       .arg(k.STEVILOPREOSTALIH)
                       .arg(money(k.ZNESEKPREOSTALIH));
        return out;
    }
    // The month's "199" items: instalment and remaining count.
    QStringList loanItems(qint32 month = kMonth)
    {
        return lines<POSTAVKELISTA>(POSTAVKELISTA::KEY_LETOMESECDELAVECKODA, [](const POSTAVKELISTA &p) {
            return p.KODA == QLatin1String("199")
                       ? QStringLiteral("%1 %2 %3 left %4").arg(p.ID).arg(p.PARTIJAKREDITA, money(p.NETO)).arg(p.PREOSTALIHOBROKOVKREDITA)
                       : QString();
        }, month).filter(QRegularExpression("."));
    }
};

TEST_F(Instalments, GraduatedStagesMoveUpWhenTheCurrentOneIsUsedUp)
{
    const struct {
        Stages before;
        const char *afterOneRun;
    } cases[] = {
        {{{1, 3, 0, 0}, {"50.00", "40.00", "0.00", "0.00"}},
         "4 KR-G paid 1/50.00 stages 3x40.00 0x0.00 0x0.00 0x0.00 left 3/120.00"},
        {{{1, 2, 5, 4}, {"50.00", "40.00", "30.00", "20.00"}},
         "4 KR-G paid 1/50.00 stages 2x40.00 5x30.00 4x20.00 0x0.00 left 11/310.00"},
        {{{3, 1, 0, 0}, {"50.00", "40.00", "0.00", "0.00"}},
         "4 KR-G paid 1/50.00 stages 2x50.00 1x40.00 0x0.00 0x0.00 left 3/140.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.afterOneRun);
        graduatedLoan(c.before);
        runMonth(kMonth);
        EXPECT_EQ(loans(), QStringList{c.afterOneRun});
        EXPECT_EQ(loanItems().size(), 1);
        EXPECT_TRUE(loanItems()[0].startsWith("4 KR-G 50.00"));
        // Forget June's advance before the next case.
        store->removeWhere(KREDITPREMIK::table(), {});
    }
}

TEST_F(Instalments, AGraduatedLoanUsedUpTakesNothingMore)
{
    graduatedLoan({{1, 3, 0, 0}, {"50.00", "40.00", "0.00", "0.00"}});
    for (qint32 month : {6, 7, 8, 9})
        runMonth(month);
    EXPECT_EQ(loans(), QStringList{"4 KR-G paid 4/170.00 stages 0x0.00 0x0.00 0x0.00 0x0.00 left 0/0.00"});
    EXPECT_EQ(loanItems(9), QStringList{"4 KR-G 40.00 left 0"});

    runMonth(10);
    EXPECT_TRUE(loanItems(10).isEmpty());
    EXPECT_EQ(store->count(PLACAZBIR::table(), mz::Where().eq("LETO", kYear).eq("MESEC", 10).eq("KODA", "199")), 0);
    EXPECT_EQ(loans(), QStringList{"4 KR-G paid 4/170.00 stages 0x0.00 0x0.00 0x0.00 0x0.00 left 0/0.00"});
}

TEST_F(Instalments, APlainLoanKeepsItsInstalmentAndShowsWhatIsLeft)
{
    runMonth(kMonth);
    runMonth(7);
    EXPECT_EQ(loans(),
              QStringList{"4 KR-2012-0042 paid 2/200.00 stages 12x100.00 0x0.00 0x0.00 0x0.00 left 10/1000.00"});
    EXPECT_EQ(loanItems(), QStringList{"4 KR-2012-0042 100.00 left 11"});
    EXPECT_EQ(loanItems(7), QStringList{"4 KR-2012-0042 100.00 left 10"});
}

TEST_F(Instalments, ATestRunWritesTheSameButLeavesTheLoans)
{
    graduatedLoan({{1, 3, 0, 0}, {"50.00", "40.00", "0.00", "0.00"}});
    const QStringList before = loans();

    runMonth(kMonth, true);
    EXPECT_EQ(loans(), before);
    EXPECT_EQ(loanItems(), QStringList{"4 KR-G 50.00 left 4"});
    const QStringList testTotals = totals();
    EXPECT_EQ(store->count(KREDITPREMIK::table()), 0);

    // The real run afterwards takes the same instalment; its item counts it as paid.
    runMonth(kMonth);
    EXPECT_EQ(loanItems(), QStringList{"4 KR-G 50.00 left 3"});
    EXPECT_EQ(totals(), testTotals);
    EXPECT_EQ(loans(), QStringList{"4 KR-G paid 1/50.00 stages 3x40.00 0x0.00 0x0.00 0x0.00 left 3/120.00"});

    // A test run of a month already run for real gives the month's instalments back.
    runMonth(kMonth, true);
    EXPECT_EQ(loans(), before);
    EXPECT_EQ(loanItems(), QStringList{"4 KR-G 50.00 left 4"});
}

TEST_F(Instalments, RemainingCountOnTheItemNeverBelowZero)
{
    // 12 instalments, 3 repaid before the payroll, 9 through it; graduated, so that
    // its stage still has instalments to take.
    KREDIT k;
    k.DELAVEC = fixtures::kWorkerLoan;
    ASSERT_TRUE(store->fetch(KREDIT::KEY_DELAVEC, k));
    k.STOPNJEVANO = 1;
    k.STEVILOPREJPLACANIH = 3;
    k.STEVILOPLACANIH = 9;
    store->put(k);

    runMonth(kMonth, true);
    EXPECT_EQ(loanItems(), QStringList{"4 KR-2012-0042 100.00 left 0"});
    runMonth(kMonth);
    EXPECT_EQ(loanItems(), QStringList{"4 KR-2012-0042 100.00 left 0"});
}

TEST_F(Instalments, ARunAgainOrADeletedRunLeavesNoInstalmentTakenTwice)
{
    // Worker 4 has a graduated loan about to move to its next stage and a plain one.
    graduatedLoan({{1, 3, 0, 0}, {"50.00", "40.00", "0.00", "0.00"}});
    KREDIT plain;
    plain.DELAVEC = fixtures::kWorkerLoan;
    plain.IDKREDITORJA = 2;
    plain.PARTIJAKREDITA = "KR-P";
    plain.STEVILOOBROKOV1 = 6;
    plain.OBROK1 = dec("25.00");
    plain.STEVILOOBROKOV = 6;
    plain.ZNESEKKREDITA = dec("150.00");
    plain.STEVILOPREOSTALIH = 6;
    plain.ZNESEKPREOSTALIH = dec("150.00");
    store->add(plain);
    const QStringList before = loans();

    runMonth(kMonth);
    const QStringList afterJune = loans();
    ASSERT_NE(afterJune, before);
    const QStringList juneMonth = everything();
    runMonth(kMonth);
    EXPECT_EQ(loans(), afterJune);
    EXPECT_EQ(everything(), juneMonth);

    // July on top; June run again keeps July's instalments taken once.
    runMonth(7);
    const QStringList afterJuly = loans();
    EXPECT_EQ(afterJuly, QStringList({"4 KR-G paid 2/90.00 stages 2x40.00 0x0.00 0x0.00 0x0.00 left 2/80.00",
                                      "4 KR-P paid 2/50.00 stages 6x25.00 0x0.00 0x0.00 0x0.00 left 4/100.00"}));
    runMonth(kMonth);
    EXPECT_EQ(loans(), afterJuly);

    // A deletion that fails halfway keeps July's instalments taken.
    store->exec("CREATE TRIGGER stop_recap BEFORE DELETE ON PLACAREKAPITULACIJA "
                "BEGIN SELECT RAISE(ABORT, 'zapis je zaklenjen'); END");
    EXPECT_THROW(payslips::deleteRun(*store, {kYear, 7}), mz::StoreError);
    EXPECT_EQ(loans(), afterJuly);
    store->exec("DROP TRIGGER stop_recap");

    // Deleting July and June gives back both months' instalments.
    payslips::deleteRun(*store, {kYear, 7});
    EXPECT_EQ(loans(), afterJune);
    payslips::deleteRun(*store, {kYear, kMonth});
    EXPECT_EQ(loans(), before);
    EXPECT_EQ(store->count(KREDITPREMIK::table()), 0);
}

TEST_F(Instalments, UndoFollowsLaterChangesToTheLoan)
{
    graduatedLoan({{2, 3, 0, 0}, {"50.00", "40.00", "0.00", "0.00"}});
    runMonth(kMonth);

    // The clerk changes the loan's amount in the loan list after the run, and its row
    // is stored anew; the row it had now holds another worker's loan.
    KREDIT k;
    k.DELAVEC = fixtures::kWorkerLoan;
    ASSERT_TRUE(store->fetch(KREDIT::KEY_DELAVEC, k));
    const qint64 oldRow = k.rowId;
    k.ZNESEKKREDITA = dec("300.00");
    k.STEVILOPREOSTALIH = 5;
    k.ZNESEKPREOSTALIH = dec("250.00");
    store->remove(k);
    KREDIT other;
    other.DELAVEC = fixtures::kWorkerMonthly;
    other.IDKREDITORJA = fixtures::kCreditor;
    other.PARTIJAKREDITA = "KR-G";
    store->add(other);
    ASSERT_EQ(other.rowId, oldRow);
    store->add(k);

    payslips::undoLoanAdvances(*store, kYear, kMonth);
    // One instalment less paid, given back to the first stage; the remaining count and
    // amount worked out anew from the changed loan.
    EXPECT_EQ(loans(), QStringList({"1 KR-G paid 0/0.00 stages 0x0.00 0x0.00 0x0.00 0x0.00 left 0/0.00",
                                    "4 KR-G paid 0/0.00 stages 2x50.00 3x40.00 0x0.00 0x0.00 left 5/300.00"}));
    EXPECT_EQ(store->count(KREDITPREMIK::table()), 0);
}

} // namespace
