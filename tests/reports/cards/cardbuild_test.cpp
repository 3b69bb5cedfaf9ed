// The worker card's build: the cell rule (which column, which items count, the gross
// left out of the summary rows, the tax rows' amounts), the span read worker by worker
// on the year's key, a card of months the program paid agreeing with their slips,
// builds of two clerks side by side, a build cancelled or failing half-way, and the
// rows left by a copy that ended.

#include "fixtures/company_folder.h"
#include "fixtures/othercopy.h"
#include "fixtures/recorded_job.h"
#include "payroll/engine/calculation_run.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "payslips/run.h"
#include "platform/store/jobrun.h"
#include "reports/cards/cardbuild.h"

#include "readplans.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <array>

#include <map>
#include <tuple>

#include <fcntl.h>
#include <unistd.h>

using namespace reports::cards;
using mz::Decimal;

namespace {

constexpr qint32 kYear = 2012;

class CardBuild : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        store->removeWhere(PLACA::table(), {});
        store->removeWhere(POSTAVKELISTA::table(), {});
        store->removeWhere(LISTA::table(), {});
    }

    void run(qint32 month, quint8 kind)
    {
        PLACA p;
        p.LETO = kYear;
        p.MESEC = quint8(month);
        p.TIP = kind;
        store->add(p);
    }
    void item(qint32 worker, qint32 month, const char *code, const char *bruto = "100.05", const char *neto = "70.15",
              const char *hours = "8", const char *tax = "0")
    {
        POSTAVKELISTA i;
        i.LETO = kYear;
        i.MESEC = quint8(month);
        i.ID = worker;
        i.KODA = QString::fromLatin1(code);
        i.BRUTO = fixtures::dec(bruto);
        i.NETO = fixtures::dec(neto);
        i.KOLICINA = fixtures::dec(hours);
        i.DOHODNINA = fixtures::dec(tax);
        store->add(i);
    }
    mz::JobResult build(const CardSpan &span, qint32 mark, mz::JobControl &job, mz::Store *s = nullptr)
    {
        return mz::runJob(
            s ? *s : *store, [&](mz::Store &st, mz::JobControl &c) { return buildCards(st, span, mark, c); }, job);
    }
    std::optional<KARTONDELAVCA> row(qint32 mark, qint32 worker, const QString &code)
    {
        KARTONDELAVCA r;
        r.GRADNJA = mark;
        r.ID_DELAVEC = worker;
        r.KODA = code;
        if (!store->fetch(KARTONDELAVCA::KEY_ID_KODA, r))
            return std::nullopt;
        return r;
    }
    qint64 rows(qint32 mark) { return store->count(KARTONDELAVCA::table(), mz::Where().eq("GRADNJA", mark)); }
    // The codes of a worker's rows in key order.
    QStringList codes(qint32 mark, qint32 worker)
    {
        QStringList out;
        KARTONDELAVCA r;
        for (mz::Cursor c =
                 store->read(KARTONDELAVCA::KEY_ID_KODA, mz::Where().eq("GRADNJA", mark).eq("ID_DELAVEC", worker));
             c.next(r);)
            out << r.KODA.trimmed();
        return out;
    }
};

Decimal cell(const KARTONDELAVCA &r, const char *group, int column)
{
    const mz::RecordBuffer &row = r;
    return row.value(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(column)).value<Decimal>();
}

// One item per worker, so every case is a card of its own: where its amounts land on
// its code's row and on its summary row.
TEST_F(CardBuild, TheCellRule)
{
    run(1, 1);
    run(5, 2);
    run(12, 1);
    run(13, 1);
    run(14, 2);
    run(15, 1);
    run(16, 1);
    run(51, 1);
    // month 7 has no run
    const struct {
        const char *what;
        int month;
        const char *code;
        int column;
        bool counts; // the item adds into its rows
        const char *summary;
        bool summaryGross; // the summary row takes its gross
    } cases[] = {
        {"January, regular", 1, "001", 1, true, "999", true},
        {"December", 12, "001", 12, true, "999", true},
        {"further run 13: Ostalo 1", 13, "001", 13, true, "999", true},
        {"further run 14 of kind 2, holiday allowance: Ostalo 2", 14, "026", 14, true, "998", true},
        {"further run 15: Ostalo 3", 15, "001", 15, true, "999", true},
        {"run 16: Ostalo 3", 16, "001", 15, true, "999", true},
        {"run 51: Ostalo 3", 51, "001", 15, true, "999", true},
        {"benefits in kind: no gross on 999", 1, "000", 1, true, "999", false},
        {"payroll tax: no gross on 999", 1, "197", 1, true, "999", false},
        {"holiday allowance in a regular run", 1, "026", 1, true, "999", true},
        {"kind 2 without 026: rows of zeros", 5, "001", 5, false, "998", true},
        {"no run: rows of zeros", 7, "001", 7, false, "998", true},
        {"no run, holiday allowance: counts under 998", 7, "026", 7, true, "998", true},
    };
    qint32 worker = 100;
    for (const auto &c : cases)
        item(worker++, c.month, c.code);
    fixtures::RecordedJob job;
    const mz::JobResult r = build({kYear, 1, 99}, 7, job);
    ASSERT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();

    const Decimal bod = fixtures::dec("100.05"), neto = fixtures::dec("70.15"), hours = fixtures::dec("8");
    worker = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto card = row(7, worker, QString::fromLatin1(c.code));
        const auto summary = row(7, worker, QString::fromLatin1(c.summary));
        ++worker;
        ASSERT_TRUE(card && summary);
        EXPECT_EQ(codes(7, worker - 1), (QStringList{QString::fromLatin1(c.code), QString::fromLatin1(c.summary)}));
        for (int col : {c.column, 16}) {
            EXPECT_EQ(cell(*card, "BOD", col), c.counts ? bod : Decimal()) << col;
            EXPECT_EQ(cell(*card, "NETO", col), c.counts ? neto : Decimal()) << col;
            EXPECT_EQ(cell(*card, "KOLICINA", col), c.counts ? hours : Decimal()) << col;
            EXPECT_EQ(cell(*summary, "BOD", col), c.counts && c.summaryGross ? bod : Decimal()) << col;
            EXPECT_EQ(cell(*summary, "NETO", col), c.counts ? neto : Decimal()) << col;
            EXPECT_EQ(cell(*summary, "KOLICINA", col), c.counts ? hours : Decimal()) << col;
        }
        // nothing anywhere else
        Decimal others;
        for (int col = 1; col <= 15; ++col)
            if (col != c.column)
                others += cell(*card, "BOD", col) + cell(*summary, "NETO", col);
        EXPECT_EQ(others, Decimal());
    }
}

// Items of one worker add up per code and month; the span 1 to 15 leaves out 16 and above
// and another year.
TEST_F(CardBuild, AddsUpTheSpanOnly)
{
    run(3, 1);
    run(16, 1);
    item(1, 3, "001", "10.05", "7.05", "1");
    item(1, 3, "001", "20.10", "14.10", "2");
    item(1, 3, "040", "5.00", "3.50", "1");
    item(1, 16, "001", "999.99", "1", "1");
    POSTAVKELISTA other;
    other.LETO = kYear + 1;
    other.MESEC = 3;
    other.ID = 1;
    other.KODA = QStringLiteral("001");
    other.BRUTO = fixtures::dec("50");
    store->add(other);
    fixtures::RecordedJob job;
    const mz::JobResult built = build({kYear, 1, 15}, 3, job);
    ASSERT_EQ(built.outcome, mz::JobResult::Done);
    ASSERT_NE(built.valueAs<qint64>(), nullptr);
    EXPECT_EQ(*built.valueAs<qint64>(), 3);                     // the items of the span read
    EXPECT_EQ(job.steps.last().first, job.steps.last().second); // the progress at its end
    EXPECT_EQ(codes(3, 1), (QStringList{"001", "040", "999"}));
    EXPECT_EQ(cell(*row(3, 1, "001"), "BOD", 3), fixtures::dec("30.15"));
    EXPECT_EQ(cell(*row(3, 1, "001"), "KOLICINA", 16), fixtures::dec("3"));
    EXPECT_EQ(cell(*row(3, 1, "999"), "BOD", 16), fixtures::dec("35.15"));
    EXPECT_EQ(cell(*row(3, 1, "999"), "NETO", 3), fixtures::dec("24.65"));
    // "Od Mesec:" above "Do Mesec:": nothing
    fixtures::RecordedJob none;
    ASSERT_EQ(build({kYear, 5, 2}, 4, none).outcome, mz::JobResult::Done);
    EXPECT_EQ(rows(4), 0);
}

// Many workers over several months, added in no order: the items come back month by
// month, each worker's rows found again from month to month. Every cell equals the
// sum of the worker's items of its code and month, and each worker has one row per
// code plus the summaries of the kinds of run it was paid in.
TEST_F(CardBuild, EveryWorkersItemsAddUpInTheirOwnRowsOverTheMonths)
{
    run(1, 1);
    run(2, 1);
    run(3, 2); // another kind of run: only its holiday allowance counts, on "998"
    run(4, 1);
    const char *const codeOf[] = {"001", "026", "040"};
    std::map<std::tuple<qint32, QString, int>, Decimal> gross; // worker, code, column
    for (int i = 0; i < 4 * 3 * 60; ++i) {
        const int n = (i * 149) % (4 * 3 * 60);
        const qint32 worker = 500 - n % 60 * 7; // ids not in the order added
        const int month = 1 + n / 60 / 3, c = n / 60 % 3;
        const QString code = QString::fromLatin1(codeOf[c]);
        const Decimal amount = Decimal::fromUnits(100 + n, 2);
        item(worker, month, codeOf[c], qPrintable(amount.toString(2)), "1", "1");
        if (month != 3 || code == QLatin1String("026")) {
            gross[{worker, code, month}] += amount;
            gross[{worker, code, 16}] += amount;
            gross[{worker, month == 3 ? QStringLiteral("998") : QStringLiteral("999"), month}] += amount;
            gross[{worker, month == 3 ? QStringLiteral("998") : QStringLiteral("999"), 16}] += amount;
        }
    }
    fixtures::RecordedJob job;
    ASSERT_EQ(build({kYear, 1, 15}, 5, job).outcome, mz::JobResult::Done);
    EXPECT_EQ(rows(5), 60 * 5);
    for (qint32 worker = 500; worker > 500 - 60 * 7; worker -= 7) {
        ASSERT_EQ(codes(5, worker), (QStringList{"001", "026", "040", "998", "999"})) << worker;
        for (const QString code : {"001", "026", "040", "998", "999"})
            for (int column : {1, 2, 3, 4, 5, 16})
                EXPECT_EQ(cell(*row(5, worker, code), "BOD", column), (gross[{worker, code, column}]))
                    << worker << ' ' << qPrintable(code) << ' ' << column;
    }
}

// The tax base ("195") and the income tax ("196") carry their amount in the item's tax
// field: their rows show it under the gross, the summary rows' gross leaves it out (it
// is not pay), and in a run of another kind they count no more than any other code.
TEST_F(CardBuild, TheTaxRowsShowTheTaxUnderTheGross)
{
    run(1, 1);
    run(2, 1);
    run(7, 2);
    item(1, 1, "001", "1000.00", "650.00", "160");
    item(1, 1, "195", "0", "0", "0", "800.00");
    item(1, 1, "196", "0", "0", "0", "120.50");
    item(1, 2, "196", "0", "0", "0", "119.50");
    item(1, 2, "196", "0", "0", "0", "10.00"); // a second advance of the month
    item(1, 7, "196", "0", "0", "0", "33.00"); // the holiday allowance's run: not counted
    fixtures::RecordedJob job;
    ASSERT_EQ(build({kYear, 1, 15}, 8, job).outcome, mz::JobResult::Done);
    EXPECT_EQ(codes(8, 1), (QStringList{"001", "195", "196", "998", "999"}));
    const KARTONDELAVCA base = *row(8, 1, "195"), tax = *row(8, 1, "196"), regular = *row(8, 1, "999");
    EXPECT_EQ(cell(base, "BOD", 1), fixtures::dec("800.00"));
    EXPECT_EQ(cell(base, "BOD", 16), fixtures::dec("800.00"));
    EXPECT_EQ(cell(tax, "BOD", 1), fixtures::dec("120.50"));
    EXPECT_EQ(cell(tax, "BOD", 2), fixtures::dec("129.50"));
    EXPECT_EQ(cell(tax, "BOD", 7), Decimal());
    EXPECT_EQ(cell(tax, "BOD", 16), fixtures::dec("250.00"));
    EXPECT_EQ(cell(tax, "NETO", 16), Decimal());
    EXPECT_EQ(cell(regular, "BOD", 16), fixtures::dec("1000.00"));
    EXPECT_EQ(cell(regular, "NETO", 16), fixtures::dec("650.00"));
}

// The card reads the span's items a group of workers at a time: the group's codes on
// the year's key by worker, then its items month by month on the months' key, from
// the group's first worker to its last. Nothing is sorted (and so nothing held but the
// group's own rows), and no month is read whole for every group.
TEST_F(CardBuild, ReadsTheItemsAGroupOfWorkersAtATime)
{
    run(1, 1);
    run(2, 1);
    for (qint32 w = 1; w <= 3; ++w) {
        item(w, 1, "001");
        item(w, 2, "001");
    }
    fixtures::RecordedJob job;
    mz::JobResult r;
    // (the count of the span's items for the progress is left out: it reads the months' key)
    const auto plans = cardstest::readPlans(
        *store, "POSTAVKELISTA",
        [&] {
            r = build({kYear, 1, 15}, 9, job);
        },
        false);
    ASSERT_EQ(r.outcome, mz::JobResult::Done);
    ASSERT_GE(plans.size(), 2u);
    bool groups = false, months = false;
    for (const auto &[sql, plan] : plans) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
        groups = groups || plan.find("POSTAVKELISTA__KEY_LETO_ID_KODA (LETO=? AND ID>?)") != std::string::npos;
        months = months || plan.find("(LETO=? AND MESEC=? AND ID>? AND ID<?)") != std::string::npos;
        EXPECT_TRUE(plan.find("(LETO=? AND ID>?)") != std::string::npos ||
                    plan.find("(LETO=? AND MESEC=? AND ID>? AND ID<?)") != std::string::npos)
            << plan;
    }
    EXPECT_TRUE(groups && months);
}

// More workers than one group of the build holds, with codes far apart and each paid
// in some months only: every worker's rows are there once, in the same place of the
// table's order as worker and code, each holding the worker's own items.
TEST_F(CardBuild, AYearOfManyWorkers)
{
    run(1, 1);
    run(2, 1);
    run(3, 2);
    constexpr int kWorkers = 1300;
    std::map<qint32, std::map<QString, std::array<Decimal, 17>>> gross; // worker, code, column
    mz::Transaction tx(*store);
    for (int n = 0; n < kWorkers; ++n) {
        const qint32 worker = 7 + (n * 7919) % kWorkers * 3; // codes not in the order added, gaps between
        for (int month = 1; month <= 3; ++month) {
            if ((worker + month) % 4 == 0)
                continue; // not paid this month
            const QString code = month == 3 && worker % 2 ? QStringLiteral("026") : QStringLiteral("001");
            const Decimal amount = Decimal::fromUnits(worker * 10 + month, 2);
            item(worker, month, qPrintable(code), qPrintable(amount.toString(2)), "0", "1");
            const bool counts = month != 3 || code == QLatin1String("026");
            const QString summary = month == 3 ? QStringLiteral("998") : QStringLiteral("999");
            for (int column : {month, 16}) {
                gross[worker][code][size_t(column)] += counts ? amount : Decimal();
                gross[worker][summary][size_t(column)] += counts ? amount : Decimal();
            }
        }
    }
    tx.commit();
    fixtures::RecordedJob job;
    ASSERT_EQ(build({kYear, 1, 15}, 6, job).outcome, mz::JobResult::Done);
    qint64 rowsExpected = 0;
    for (const auto &[worker, codes] : gross)
        rowsExpected += qint64(codes.size());
    EXPECT_EQ(rows(6), rowsExpected);
    // Written in the order of worker and code, as the key reads them.
    std::vector<std::pair<qint32, QString>> written, keyOrder;
    KARTONDELAVCA r;
    for (mz::Cursor c = store->readFileOrder(KARTONDELAVCA::table()); c.next(r);)
        written.emplace_back(r.ID_DELAVEC, r.KODA.trimmed());
    for (mz::Cursor c = store->read(KARTONDELAVCA::KEY_ID_KODA, mz::Where().eq("GRADNJA", 6)); c.next(r);) {
        keyOrder.emplace_back(r.ID_DELAVEC, r.KODA.trimmed());
        const auto &expected = gross[r.ID_DELAVEC][r.KODA.trimmed()];
        for (int column : {1, 2, 3, 16})
            ASSERT_EQ(cell(r, "BOD", column), expected[size_t(column)])
                << r.ID_DELAVEC << ' ' << qPrintable(r.KODA) << ' ' << column;
    }
    EXPECT_EQ(written, keyOrder);
}

// Two clerks build at once on two connections: each card keeps its own rows, closing one
// leaves the other's, and after both nothing remains.
TEST_F(CardBuild, TwoBuildsKeepTheirOwnCards)
{
    run(1, 1);
    run(2, 1);
    item(1, 1, "001");
    item(1, 2, "001", "200.00");
    mz::Store other(store->path());
    const qint32 a = newCardMark(*store);
    const qint32 b = newCardMark(other);
    fixtures::RecordedJob ja, jb;
    ASSERT_EQ(build({kYear, 1, 1}, a, ja).outcome, mz::JobResult::Done);
    ASSERT_EQ(build({kYear, 1, 2}, b, jb, &other).outcome, mz::JobResult::Done);
    EXPECT_EQ(cell(*row(a, 1, "001"), "BOD", 16), fixtures::dec("100.05"));
    EXPECT_EQ(cell(*row(b, 1, "001"), "BOD", 16), fixtures::dec("300.05"));
    EXPECT_EQ(deleteCard(*store, a), 2);
    EXPECT_EQ(rows(a), 0);
    EXPECT_EQ(rows(b), 2);
    EXPECT_EQ(deleteCard(other, b), 2);
    EXPECT_EQ(store->count(KARTONDELAVCA::table()), 0);
}

// A build stopped half-way leaves none of its rows: cancelled by the clerk, or failing
// while it writes them.
TEST_F(CardBuild, AStoppedBuildLeavesNoRows)
{
    run(1, 1);
    for (qint32 w = 1; w <= 5; ++w)
        item(w, 1, "001");
    fixtures::RecordedJob cancelled(5);
    EXPECT_EQ(build({kYear, 1, 15}, 11, cancelled).outcome, mz::JobResult::Cancelled);
    EXPECT_EQ(rows(11), 0);

    store->exec(QStringLiteral("CREATE TRIGGER card_full BEFORE INSERT ON \"KARTONDELAVCA\" "
                               "WHEN (SELECT COUNT(*) FROM \"KARTONDELAVCA\") >= 3 "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    fixtures::RecordedJob failing;
    const mz::JobResult r = build({kYear, 1, 15}, 12, failing);
    EXPECT_EQ(r.outcome, mz::JobResult::Failed);
    EXPECT_EQ(rows(12), 0);
    store->exec(QStringLiteral("DROP TRIGGER card_full"));
}

// Rows a copy left when it ended with its card shown: gone after a start alone in the
// folder, kept while another copy works there (it may be showing them).
TEST_F(CardBuild, ACopyAloneClearsTheCardsLeft)
{
    run(1, 1);
    item(1, 1, "001");
    fixtures::RecordedJob job;
    ASSERT_EQ(build({kYear, 1, 15}, 21, job).outcome, mz::JobResult::Done);
    const QString folder = dir.path();
    const int otherCopy = fixtures::holdFolderAsAnotherCopy(folder);
    ASSERT_GE(otherCopy, 0);
    clearLeftCards(*store, folder);
    EXPECT_EQ(rows(21), 2);
    ::close(otherCopy);
    clearLeftCards(*store, folder);
    EXPECT_EQ(store->count(KARTONDELAVCA::table()), 0);
}

} // namespace

namespace {

// Months the program pays itself: header, preparation, calculation and pay slips, as a
// clerk goes through them.
class CardOfPaidMonths : public fixtures::CompanyTest {
protected:
    void pay(int month)
    {
        PLACA h;
        h.LETO = kYear;
        h.MESEC = quint8(month);
        payroll::primeNewHeader(*store, h, payroll::HeaderSettings::current());
        h.TIP = 1;
        h.STEVILODNI = 21;
        h.MINIMALNAPLACA = Decimal::parse("763.06");
        payroll::applyHoursFromDays(h, payroll::HeaderSettings::current());
        store->add(h);
        ASSERT_EQ(payroll::prepareMonth(*ctx, kYear, month).outcome, payroll::PreparationResult::Done);
        ASSERT_TRUE(payroll::CalculationRun(*ctx, kYear, month).run());
        payslips::RunInput input;
        input.period = {kYear, month};
        input.paymentDate = QDate(kYear, month + 1, 5);
        input.company = fixtures::kCompany;
        mz::Transaction tx(*store);
        ASSERT_EQ(payslips::PayslipRun(*ctx, input).run(), payslips::PayslipRun::Done);
        tx.commit();
    }
};

// A card of months the program paid agrees with their slips: each worker's row "195"
// shows the slips' tax base and row "196" their income tax, month by month and in all.
TEST_F(CardOfPaidMonths, TheTaxRowsEqualTheSlipsTaxBaseAndTax)
{
    DELAVCI w;
    for (mz::Cursor c = store->read(DELAVCI::KEY_SIFRA); c.next(w);) {
        w.TOCKE = Decimal::parse("7.50");
        store->put(w);
    }
    for (int month : {1, 2, 3})
        pay(month);
    const qint32 mark = newCardMark(*store);
    fixtures::RecordedJob job;
    ASSERT_EQ(mz::runJob(
                  *store,
                  [&](mz::Store &s, mz::JobControl &c) {
                      return buildCards(s, {kYear, 1, 15}, mark, c);
                  },
                  job)
                  .outcome,
              mz::JobResult::Done);

    std::map<qint32, std::array<Decimal, 17>> base, tax; // worker: by column, 16 the year
    LISTA slip;
    for (mz::Cursor c = store->read(LISTA::KEY_LETOMESEC, mz::Where().eq("LETO", kYear)); c.next(slip);)
        for (int column : {int(slip.MESEC), 16}) {
            base[slip.ID][size_t(column)] += slip.OSNOVADOHODNINA;
            tax[slip.ID][size_t(column)] += slip.DOHODNINA;
        }
    ASSERT_GE(base.size(), 3u);
    Decimal taxed;
    for (const auto &[worker, months] : base) {
        SCOPED_TRACE(worker);
        KARTONDELAVCA baseRow, taxRow;
        baseRow.GRADNJA = taxRow.GRADNJA = mark;
        baseRow.ID_DELAVEC = taxRow.ID_DELAVEC = worker;
        baseRow.KODA = QStringLiteral("195");
        taxRow.KODA = QStringLiteral("196");
        const bool hasBase = store->fetch(KARTONDELAVCA::KEY_ID_KODA, baseRow);
        const bool hasTax = store->fetch(KARTONDELAVCA::KEY_ID_KODA, taxRow);
        for (int column : {1, 2, 3, 16}) {
            EXPECT_EQ(hasBase ? cell(baseRow, "BOD", column) : Decimal(), months[size_t(column)]) << column;
            EXPECT_EQ(hasTax ? cell(taxRow, "BOD", column) : Decimal(), tax[worker][size_t(column)]) << column;
        }
        taxed += tax[worker][16];
    }
    EXPECT_GT(taxed, Decimal(100)); // the months did tax their pay
}

} // namespace
