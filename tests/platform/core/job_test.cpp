#include "platform/core/job.h"

#include <gtest/gtest.h>

namespace {

// Keeps every text a window would have been given ("" leaves the last one standing).
class TextsSeen : public mz::JobControl {
public:
    QStringList texts;
    qint64 calls = 0;

protected:
    void shown(qint64, qint64, const QString &text) override
    {
        ++calls;
        if (!text.isEmpty())
            texts << text;
    }
};

TEST(JobProgress, TheCountIsShownAtEveryPercentAndAlwaysAtTheEnd)
{
    struct Case { qint64 total; qint64 textsShown; };
    // 1,000 rows: the first row (0 %) and one text per percent after it, the last at
    // 100 %; 150 rows: every percent is reached once; 7 rows: every row.
    const Case cases[] = {{1000, 101}, {150, 101}, {7, 7}, {1, 1}};
    for (const Case &c : cases) {
        TextsSeen job;
        for (qint64 done = 1; done <= c.total; ++done)
            job.progressCount(done, c.total);
        EXPECT_EQ(job.calls, c.total) << c.total;
        EXPECT_EQ(job.texts.size(), c.textsShown) << c.total;
        EXPECT_EQ(job.texts.last(), QStringLiteral("%1 / %1").arg(c.total));
        EXPECT_EQ(job.done(), c.total);
    }
}

TEST(JobProgress, ASecondCountOnTheSameJobStartsItsOwnText)
{
    TextsSeen job;
    for (qint64 done = 1; done <= 300; ++done)
        job.progressCount(done, 300);
    // The next count of the same size starts again at 1 %; one of another size at once.
    job.progressCount(1, 80);
    EXPECT_EQ(job.texts.last(), QStringLiteral("1 / 80"));
    job.progressCount(3, 300);
    EXPECT_EQ(job.texts.last(), QStringLiteral("3 / 300"));
    // An unknown total shows every count.
    job.progressCount(5, 0);
    job.progressCount(6, 0);
    EXPECT_EQ(job.texts.last(), QStringLiteral("6 / 0"));
}

} // namespace
