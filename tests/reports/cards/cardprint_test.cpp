// The worker card's and the combined card's printed pages, to PDF and read back with
// pdftotext, their first pages left as PNGs; a worker without rows prints nothing.

#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"
#include "reports/cards/cardreport.h"
#include "reports/cards/combinedcard.h"
#include "reports/runprints/runprints_fixture.h"

using namespace reports::cards;

namespace {

// Each test puts known rows into the store, takes a fresh mark, has card rows written under it and
// checks the text of the report made from them. SetUp supplies the runs and slips both tests
// share. The worker card is built by a job and read back through the store's path, while the
// combined card is first computed in memory and then written as print lines. The mark ties a
// report to its rows, so writing and reading must use the same one.
class CardPrint : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        // Empties the three tables first, so the sums expected below rest only on the rows added
        // here.
        store->removeWhere(POSTAVKELISTA::table(), {});
        store->removeWhere(PLACA::table(), {});
        store->removeWhere(LISTA::table(), {});
        fixtures::addReviewSlips(*store);
        // Only four runs get a header, which limits the worker card to them; the combined card
        // still sums all 13 slips.
        for (int m : {1, 2, 3, 13}) {
            PLACA p;
            p.LETO = 2011;
            p.MESEC = quint8(m);
            p.TIP = 1;
            store->add(p);
        }
    }
};

TEST_F(CardPrint, AWorkersCard)
{
    fixtures::RecordedJob job;
    const qint32 mark = newCardMark(*store);
    ASSERT_EQ(mz::runJob(*store, [&](mz::Store &s, mz::JobControl &c) { return buildCards(s, {2011, 1, 15}, mark, c); },
                         job)
                  .outcome,
              mz::JobResult::Done);
    // A fixed print time, so that the date and time on the page can be compared as text.
    CardReportInput in{{2011, 1, 15}, fixtures::kWorkerMonthly, mark, fixtures::kCompany,
                       QDateTime(QDate(2013, 1, 7), QTime(9, 30, 5))};
    auto report = cardReport(store->path(), in);
    EXPECT_EQ(report->info().printJobName, QStringLiteral("Karton delavca"));
    EXPECT_EQ(report->info().progressTitle, QStringLiteral("Potek..."));
    EXPECT_EQ(report->info().dialogTitle, QStringLiteral("Izberi tiskalnik"));
    EXPECT_TRUE(report->info().page.landscape());
    const QString text = runprintstest::pdfText(*report, path("karton.pdf"), QStringLiteral("R_KartonDelavcev_stran1"));
    for (const char *heading : {"Karton delavca", "Januar", "December", "Ostalo 1", "Ostalo 3", "Skupaj", "07.01.2013",
                                "09:30:05", "Stran 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    // the "001" row: January's gross 1.010,15 and the further run's 1.131,35 (only the
    // runs with a header count)
    EXPECT_TRUE(text.contains(QStringLiteral("1.010,15"))) << text.toStdString();
    // A slip's gross is 1.000,05 + 10,10 x month: 1.010,15 for month 1 and 1.131,35 for month 13.
    EXPECT_TRUE(text.contains(QStringLiteral("1.131,35")));

    // a worker without rows: the chain's empty report
    in.worker = 0;
    auto empty = cardReport(store->path(), in);
    EXPECT_EQ(mz::report::runReport(*empty, {mz::report::Destination::Pdf, path("prazno.pdf")}).status,
              mz::report::RunResult::Status::Empty);
}

TEST_F(CardPrint, TheCombinedCard)
{
    fixtures::RecordedJob job;
    const CombinedSpan span{2011, 1, 15, fixtures::kWorkerMonthly};
    const CombinedFigures f = combinedCard(*store, span, job);
    const qint32 mark = newCardMark(*store);
    writeCombinedLines(*store, span.worker, mark, f);
    auto report = combinedReport(store->path(), span, mark);
    EXPECT_EQ(report->info().printJobName, QStringLiteral("Obrazec_PL"));
    const QString text =
        runprintstest::pdfText(*report, path("zdruzeni.pdf"), QStringLiteral("R_ZdruzeniKartonDelavcev_stran1"));
    // (pdftotext reads two blanks between words as one)
    for (const CombinedCategory &c : combinedCategories())
        EXPECT_TRUE(text.simplified().contains(c.text.simplified())) << c.text.toStdString();
    for (const char *t : {"KARTON DELAVCA", "Čakanje", "Bolniška", "Nadomeščanje", "000 001", "Ure", "Znesek"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // 13 slips of 160 hours and their gross 13.000,65 + 10,10 x 91
    EXPECT_TRUE(text.contains(QStringLiteral("2.080,00")));
    // 91 is 1 + 2 + ... + 13, the month numbers summed: 13.000,65 + 919,10 = 13.919,75.
    EXPECT_TRUE(text.contains(QStringLiteral("13.919,75"))) << text.toStdString();
    // Deleted only after pdfText has made the PDF, since the report prints these lines.
    deleteCard(*store, mark);
}

} // namespace
