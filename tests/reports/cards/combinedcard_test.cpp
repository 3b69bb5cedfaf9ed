// The combined worker card: which lines each pay code feeds, the three sums of lines,
// the span read (further runs in, other workers and an empty span out), and its print
// lines written and deleted beside a worker card of the same worker.

#include "fixtures/company_folder.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"
#include "readplans.h"
#include "reports/cards/cardbuild.h"
#include "reports/cards/combinedcard.h"

#include <QMap>

using namespace reports::cards;
using mz::Decimal;

namespace {

constexpr qint32 kYear = 2012;

class CombinedCard : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        store->removeWhere(POSTAVKELISTA::table(), {});
        store->removeWhere(LISTA::table(), {});
    }
    void item(qint32 worker, qint32 month, const QString &code, const char *hours = "8", const char *bruto = "100")
    {
        POSTAVKELISTA i;
        i.LETO = kYear;
        i.MESEC = quint8(month);
        i.ID = worker;
        i.KODA = code;
        i.KOLICINA = fixtures::dec(hours);
        i.BRUTO = fixtures::dec(bruto);
        store->add(i);
    }
    CombinedFigures compute(qint32 worker, int from = 1, int to = 15)
    {
        fixtures::RecordedJob job;
        return combinedCard(*store, {kYear, from, to, worker}, job);
    }
};

// (hours, amount) of the lines named, every other line 0.
using Lines = QMap<int, std::pair<int, int>>;

TEST_F(CombinedCard, EachCodeFeedsItsLines)
{
    const struct {
        const char *code;
        Lines lines;
    } cases[] = {
        {"001", {{1, {8, 100}}, {13, {8, 100}}, {19, {8, 100}}, {20, {0, 100}}}},
        {"003", {{3, {0, 100}}}},
        {"020", {{13, {8, 100}}, {19, {8, 100}}, {20, {0, 100}}}},
        {"012", {}},
        {"040", {{14, {8, 100}}, {20, {0, 100}}}},
        {"041", {{14, {0, 100}}, {20, {0, 100}}}},
        {"047", {{16, {0, 100}}, {17, {0, 100}}, {19, {0, 100}}, {20, {0, 100}}}},
        {"060", {{15, {8, 100}}, {17, {8, 100}}, {19, {8, 100}}, {20, {0, 100}}}},
        {"063", {{16, {8, 100}}, {17, {8, 100}}, {19, {8, 100}}, {20, {0, 100}}}},
        {"066", {{18, {8, 100}}, {19, {8, 100}}, {20, {0, 100}}}},
        {"026", {{21, {0, 100}}}},
        {"000", {{22, {0, 100}}}},
        {"006", {{4, {8, 100}}, {13, {8, 100}}, {19, {8, 100}}, {20, {0, 100}}}},
        {"009", {{7, {0, 100}}, {13, {8, 100}}, {19, {8, 100}}, {20, {0, 100}}}},
    };
    qint32 worker = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        item(worker, 3, QString::fromLatin1(c.code));
        const CombinedFigures f = compute(worker++);
        for (int line = 1; line <= kCombinedLines; ++line) {
            const auto want = c.lines.value(line, {0, 0});
            EXPECT_EQ(f.hours[size_t(line - 1)], Decimal(want.first)) << "hours of line " << line;
            EXPECT_EQ(f.amounts[size_t(line - 1)], Decimal(want.second)) << "amount of line " << line;
        }
    }
}

// The three sums over a worker with regular work, overtime, sick pay and disability pay.
TEST_F(CombinedCard, TheSumsOfLines)
{
    item(1, 1, "001", "100", "1000.05");
    item(1, 1, "040", "10", "200.10");
    item(1, 1, "042", "0", "30.15");
    item(1, 2, "061", "16", "150.20");
    item(1, 2, "064", "24", "240.25");
    item(1, 2, "047", "0", "50.30");
    item(1, 3, "066", "8", "80.35");
    const CombinedFigures f = compute(1);
    EXPECT_EQ(f.hours[18], fixtures::dec("148"));       // 100 + 16 + 24 + 8
    EXPECT_EQ(f.amounts[18], fixtures::dec("1521.15")); // 1000,05 + 440,75 + 80,35
    EXPECT_EQ(f.amounts[19], fixtures::dec("1751.40")); // and the overtime 230,25
    EXPECT_EQ(f.amounts[16], fixtures::dec("440.75"));
    EXPECT_EQ(f.hours[16], fixtures::dec("40"));
}

// Months 13 and up are the further runs of the year, read as far as "Do Mesec:"; an item
// counts without its slip; other workers and other years are left; a reversed span
// gives zeros.
TEST_F(CombinedCard, TheSpan)
{
    item(1, 1, "001", "8", "10");
    item(1, 13, "001", "8", "20");
    item(1, 15, "001", "8", "40");
    item(1, 16, "001", "8", "80");
    item(2, 1, "001", "8", "1000");
    POSTAVKELISTA other;
    other.LETO = kYear - 1;
    other.MESEC = 5;
    other.ID = 1;
    other.KODA = QStringLiteral("001");
    other.BRUTO = fixtures::dec("5000");
    store->add(other);
    fixtures::RecordedJob job;
    const CombinedFigures f = combinedCard(*store, {kYear, 1, 15, 1}, job);
    EXPECT_EQ(f.amounts[0], fixtures::dec("70"));
    EXPECT_EQ(job.steps.first(), (std::pair<qint64, qint64>{0, 3})); // the bar counts the worker's items
    EXPECT_EQ(compute(1, 13, 13).amounts[0], fixtures::dec("20"));
    const CombinedFigures none = compute(1, 5, 2);
    for (int i = 0; i < kCombinedLines; ++i)
        EXPECT_EQ(none.amounts[size_t(i)] + none.hours[size_t(i)], Decimal()) << i;
}

// "F3 Izračun" counts and sums the worker's items through the key by year and worker,
// in one statement that sorts nothing: never along the months' key, which walks the
// whole year's items of every worker to find one worker's.
TEST_F(CombinedCard, ReadsTheWorkersItemsAlongTheKeyByYearAndWorker)
{
    for (qint32 w = 1; w <= 3; ++w)
        item(w, 2, "001");
    const auto plans = cardstest::readPlans(*store, "POSTAVKELISTA", [&] { compute(2); });
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_NE(plans.front().second.find("POSTAVKELISTA__KEY_LETO_ID_KODA (LETO=? AND ID=?)"), std::string::npos)
        << plans.front().second;
    EXPECT_EQ(plans.front().second.find("TEMP B-TREE"), std::string::npos) << plans.front().second;
}

// The print lines of a worker go under their own mark: a worker card of the same worker
// built meanwhile keeps all its rows (pay codes "001"... among them) when they are deleted.
TEST_F(CombinedCard, PrintLinesLeaveAWorkerCardAlone)
{
    PLACA run;
    run.LETO = kYear;
    run.MESEC = 1;
    run.TIP = 1;
    store->add(run);
    item(1, 1, "001");
    item(1, 1, "003");
    fixtures::RecordedJob job;
    const qint32 card = newCardMark(*store);
    ASSERT_EQ(mz::runJob(
                  *store,
                  [&](mz::Store &s, mz::JobControl &c) {
                      return buildCards(s, {kYear, 1, 15}, card, c);
                  },
                  job)
                  .outcome,
              mz::JobResult::Done);
    const qint64 cardRows = store->count(KARTONDELAVCA::table());
    EXPECT_EQ(cardRows, 3);

    const qint32 lines = newCardMark(*store);
    ASSERT_NE(lines, card);
    writeCombinedLines(*store, 1, lines, compute(1));
    EXPECT_EQ(store->count(KARTONDELAVCA::table(), mz::Where().eq("GRADNJA", lines)), kCombinedLines);
    KARTONDELAVCA thirteen;
    thirteen.GRADNJA = lines;
    thirteen.ID_DELAVEC = 1;
    thirteen.KODA = QStringLiteral("013");
    ASSERT_TRUE(store->fetch(KARTONDELAVCA::KEY_ID_KODA, thirteen));
    EXPECT_EQ(thirteen.OPIS.trimmed(), QStringLiteral("I.  Redno delo"));
    EXPECT_EQ(Decimal(thirteen.KOLICINA_1), Decimal(8));
    EXPECT_EQ(Decimal(thirteen.BOD_1), Decimal(100));
    EXPECT_EQ(Decimal(thirteen.BOD_2), Decimal());

    EXPECT_EQ(deleteCard(*store, lines), kCombinedLines);
    EXPECT_EQ(store->count(KARTONDELAVCA::table()), cardRows);
}

} // namespace
