// The pay-code reviews' items: the period as one range of runs and the code ranges of
// both reviews (codes as numbers for every worker, as texts for one worker), names
// through the item's slip, tolars in euros, and both printed reviews with their running
// sums, to PDF and read back.

#include "payitems_fixture.h"
#include "reports/reviews/payitems.h"
#include "reports/runprints/runprints_fixture.h"

#include <QSqlQuery>

#include <set>

using data::listing::Selection;
using reports::reviews::PayItemRow;
using reports::reviews::WorkerCodes;

namespace {

// The code range travels in the selection's recipient and toRecipient fields, as numbers. Left
// out, it runs from 0 to 999, which takes in each code of the fixture. Month 13 is allowed and
// stands for a further run.
Selection period(int fromMonth, int fromYear, int toMonth, int toYear, qint32 fromCode = 0, qint32 toCode = 999)
{
    Selection s;
    s.fromYear = fromYear;
    s.fromMonth = fromMonth;
    s.toYear = toYear;
    s.toMonth = toMonth;
    s.recipient = fromCode;
    s.toRecipient = toCode;
    return s;
}

// Here the codes are texts of their own beside the period, so "1" and "001" are different bounds.
// The numeric range inside `p` keeps whatever period() put there.
WorkerCodes ofWorker(qint32 worker, const Selection &p, const QString &from, const QString &to)
{
    return {p, worker, from, to};
}

// Each test gets the fixture's items through SetUp, which writes to `store` at once, so the store
// has to exist before SetUp runs. The helpers turn a filter into the rows, runs or codes it lists,
// so that both reviews can be checked against the same expected lists.
class PayItems : public fixtures::CompanyTest {
protected:
    void SetUp() override { reviewstest::addPayCodeItems(*store); }

    // Reads the source until next() gives nothing, then compares the number of rows delivered with
    // the count the source reports. Since runs() and codes() go through here, that check covers
    // their filters too.
    std::vector<PayItemRow> rows(const mz::Where &where)
    {
        std::vector<PayItemRow> out;
        auto source = reports::reviews::payItemRows(*store, where);
        while (auto r = source.next({}))
            out.push_back(*r);
        EXPECT_EQ(source.count, qint64(out.size()));
        return out;
    }
    // "yyyy/mm" of the runs listed, each once, in the list's order.
    QStringList runs(const mz::Where &where)
    {
        // A run is added where it first appears and the list is not sorted, so comparing it with
        // the expected runs also tests the order of the rows. The month is padded to two digits to
        // match months().
        QStringList out;
        for (const PayItemRow &r : rows(where)) {
            const QString run = QStringLiteral("%1/%2").arg(r.year).arg(r.month, 2, 10, QLatin1Char('0'));
            if (!out.contains(run))
                out << run;
        }
        return out;
    }
    QStringList codes(const mz::Where &where)
    {
        // The set drops repeats and sorts the codes as texts. Expected lists must therefore be
        // ascending, and the order of the rows plays no part here.
        std::set<QString> seen;
        for (const PayItemRow &r : rows(where))
            seen.insert(r.code);
        return QStringList(seen.begin(), seen.end());
    }
};

// Builds expected runs in the same form as PayItems::runs(): year 2011 with {3, 13} gives
// "2011/03" and "2011/13". The two formats have to stay alike.
QStringList months(int year, std::initializer_list<int> ms)
{
    QStringList out;
    for (int m : ms)
        out << QStringLiteral("%1/%2").arg(year).arg(m, 2, 10, QLatin1Char('0'));
    return out;
}

TEST_F(PayItems, BothReviewsReadThePeriodAsOneRangeOfRuns)
{
    // The cases tell one continuous range from a month range applied in each year. From 11/2011 to
    // 2/2012 the first month is greater than the last, so months between 11 and 2 would match
    // nothing. From 3/2011 to 5/2012 months 3 to 5 of each year would lose everything from June
    // 2011 to February 2012.
    const struct {
        const char *what;
        Selection period;
        QStringList runs;
    } cases[] = {
        {"one month", period(3, 2011, 3, 2011), months(2011, {3})},
        {"across the new year, the further run between", period(11, 2011, 2, 2012),
         months(2011, {11, 12, 13}) + months(2012, {1, 2})},
        {"every month between, not a month range in each year", period(3, 2011, 5, 2012),
         months(2011, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) + months(2012, {1, 2, 3, 4, 5})},
        {"a further run inside the range", period(12, 2011, 13, 2011), months(2011, {12, 13})},
        {"a further run outside the range", period(1, 2012, 12, 2012), months(2012, {1, 2, 3, 4, 5, 6})},
        {"a reversed range", period(5, 2012, 3, 2012), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Code "001" is on each of the fixture's slips, so the runs listed are the runs that have
        // slips. The numeric review gets 1 to 1 and the worker's review "001" to "001", which must
        // give the same runs.
        Selection only001 = c.period;
        only001.recipient = only001.toRecipient = 1;
        EXPECT_EQ(runs(reports::reviews::payCodeItems(only001)), c.runs);
        EXPECT_EQ(runs(reports::reviews::workerCodeItems(ofWorker(fixtures::kWorkerMonthly, c.period, "001", "001"))),
                  c.runs);
    }
}

TEST_F(PayItems, CodeRanges)
{
    // Ends with month 13 so that further runs of 2012 would count, and starts in 2011, which
    // leaves out the tolar slips of 2006.
    const Selection all = period(1, 2011, 13, 2012);
    // Zero is a code like the others, not a missing bound: 0 to 0 lists "000" alone. A range whose
    // first code is above its last lists nothing and is not turned round.
    const struct {
        const char *what;
        qint32 from, to;
        QStringList codes;
    } numeric[] = {
        {"0 to 0", 0, 0, {"000"}},
        {"1 to 3", 1, 3, {"001", "002", "003"}},
        {"\"070\" is 70", 50, 80, {"070"}},
        {"first above last", 5, 1, {}},
    };
    for (const auto &c : numeric) {
        SCOPED_TRACE(c.what);
        Selection s = all;
        s.recipient = c.from;
        s.toRecipient = c.to;
        EXPECT_EQ(codes(reports::reviews::payCodeItems(s)), c.codes);
    }

    // Texts compare character by character: "001", "003" and "070" start with "0" and sort before
    // "1", while "100" lies between "1" and "999". Two blank bounds admit none of the fixture's
    // codes, and worker 0 does not mean every worker.
    const struct {
        const char *what;
        qint32 worker;
        const char *from, *to;
        QStringList codes;
    } texts[] = {
        {"one worker's codes only", fixtures::kWorkerHourly, "001", "003", {"001", "002", "003"}},
        {"compared as texts: \"1\" admits \"100\", not \"001\"", fixtures::kWorkerMonthly, "1", "999", {"100"}},
        {"first above last", fixtures::kWorkerMonthly, "003", "001", {}},
        {"blank codes, as the window opens", fixtures::kWorkerMonthly, "", "", {}},
        {"worker 0", 0, "000", "999", {}},
    };
    for (const auto &c : texts) {
        SCOPED_TRACE(c.what);
        const auto where = reports::reviews::workerCodeItems(ofWorker(c.worker, all, c.from, c.to));
        EXPECT_EQ(codes(where), c.codes);
        // The codes alone would not show a stranger's rows, because both workers have items "002"
        // and "003"; so the worker of each row is checked as well.
        for (const PayItemRow &r : rows(where))
            EXPECT_EQ(r.worker, c.worker);
    }
}

TEST_F(PayItems, NamesThroughTheSlipAndTolarsInEuros)
{
    // June 2012, code "002": only kWorkerHourly's item without a slip; listed for every
    // worker with an empty name, and nobody's in the review of one worker
    const auto orphan = rows(reports::reviews::payCodeItems(period(6, 2012, 6, 2012, 2, 2)));
    // Stops the test here if the count is wrong, since the next lines read the first row.
    ASSERT_EQ(orphan.size(), 1u);
    EXPECT_EQ(orphan[0].worker, fixtures::kWorkerHourly);
    EXPECT_EQ(orphan[0].name, QString());
    EXPECT_TRUE(rows(reports::reviews::workerCodeItems(
                         ofWorker(fixtures::kWorkerHourly, period(6, 2012, 6, 2012), "000", "999")))
                    .empty());
    // March 2012, code "001": the gone worker's slip gives no name, the others theirs
    for (const PayItemRow &r : rows(reports::reviews::payCodeItems(period(3, 2012, 3, 2012, 1, 1))))
        EXPECT_EQ(r.name.isEmpty(), r.worker == fixtures::kGoneWorker) << r.worker;

    // April 2006: 250.000,00 SIT is 1.043,23 EUR (250000 / 239,64); March 2006: 1,00 SIT is 0,00
    const auto tolars = rows(reports::reviews::payCodeItems(period(3, 2006, 4, 2006, 1, 1)));
    // The two rows come in order of their runs, March before April, and the checks below rely on
    // it. March's 1,00 / 239,64 is about 0,004 and rounds to zero.
    ASSERT_EQ(tolars.size(), 2u);
    EXPECT_EQ(tolars[0].gross, mz::Decimal());
    EXPECT_EQ(tolars[1].gross, fixtures::dec("1043.23"));
    EXPECT_EQ(tolars[1].net, fixtures::dec("1043.23"));
}

// The sums of the first `n` items "005" as stored (all of them in 2011).
std::pair<mz::Decimal, mz::Decimal> firstSums(mz::Store &store, int n)
{
    // Taken in the order of insertion, which is the order the pages are expected to follow. The
    // first two items have gross 111,05 and 112,15 and net 71,05 and 70,05, so for n = 2 the sums
    // are 223,20 and 141,10.
    QSqlQuery q = store.exec(QStringLiteral("SELECT BRUTO, NETO FROM POSTAVKELISTA WHERE KODA = '005' ORDER BY rowid"));
    mz::Decimal gross, net;
    for (int i = 0; i < n && q.next(); ++i) {
        // The columns hold whole cents: 11105 becomes 111,05. With fewer than n rows the loop
        // simply ends and the sums cover what there is.
        gross += mz::Decimal::fromUnits(q.value(0).toLongLong(), 2);
        net += mz::Decimal::fromUnits(q.value(1).toLongLong(), 2);
    }
    return {gross, net};
}

TEST_F(PayItems, ThePayCodeReportCarriesRunningSumsToItsLastPage)
{
    auto report = reports::reviews::payCodeReport(store->path(), period(5, 2011, 5, 2011, 5, 5));
    // These texts are compared letter for letter, case included: the dialog title has a capital
    // "T" here and a small one in the worker's review.
    const auto &info = report->info();
    EXPECT_EQ(info.name, QStringLiteral("R_P022_Koda"));
    EXPECT_EQ(info.progressTitle, QStringLiteral("Napredovanje..."));
    EXPECT_EQ(info.progressText, QString());
    EXPECT_EQ(info.cancelText, QStringLiteral("Prekliči"));
    EXPECT_EQ(info.printJobName, QStringLiteral("Izpis kode plač"));
    EXPECT_EQ(info.title, QStringLiteral("Izpis kod plače"));
    EXPECT_EQ(info.dialogTitle, QStringLiteral("Izberi Tiskalnik"));

    const mz::report::Document doc = runprintstest::layOut(*report);
    ASSERT_EQ(doc.pages.size(), 3u); // 51 items to a page
    // How many items have been printed by the foot of each page: 51, 51 + 51, and 120 with the
    // last 18. "Skupaj:" must show the sum so far, not the sum of its own page.
    const int upTo[] = {51, 102, reviewstest::kManyItems};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const auto &page = doc.pages[p];
        EXPECT_FALSE(page.find(QStringLiteral("Izpis za kodo plače")).empty());
        EXPECT_FALSE(page.find(QStringLiteral("Stran %1").arg(p + 1)).empty());
        // The range was given as the number 5 but is printed as three digits.
        EXPECT_EQ(runprintstest::lineOf(page, QStringLiteral("Za območje kod (od - do)")),
                  (QStringList{"005", "005"}));
        const auto [gross, net] = firstSums(*store, upTo[p]);
        EXPECT_EQ(runprintstest::lineOf(page, QStringLiteral("Skupaj:")),
                  (QStringList{data::listing::amountText(gross), data::listing::amountText(net)}));
    }
    EXPECT_EQ(runprintstest::lineOf(doc.pages[0], QStringLiteral("Od meseca in leta:")),
              (QStringList{"05", "2011", "do meseca in leta:", "05", "2011"}));

    auto again = reports::reviews::payCodeReport(store->path(), period(5, 2011, 5, 2011, 5, 5));
    // The layout checks above work on the document in memory; here a second report of the same
    // period goes to PDF, and its text must hold the last page and the sum of all 120 items.
    const QString text = runprintstest::pdfText(*again, path("koda.pdf"), QStringLiteral("R_P022_Koda_stran1"));
    for (const char *t : {"Izpis za kodo plače", "Stran 3", "Skupaj:", "Bruto znesek", "Količina"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(text.contains(data::listing::amountText(firstSums(*store, reviewstest::kManyItems).first)));

    // nothing passes: the chain's empty report
    auto empty = reports::reviews::payCodeReport(store->path(), period(11, 2011, 2, 2011));
    // The period runs from November back to February of one year, so no item passes, and the run
    // must end as Empty.
    EXPECT_EQ(mz::report::runReport(*empty, {mz::report::Destination::Pdf, path("prazno.pdf")}).status,
              mz::report::RunResult::Status::Empty);
}

TEST_F(PayItems, TheWorkersReportNamesTheCompanyOnEveryPage)
{
    PODJETJE company;
    // The key field is filled before fetch(), which looks the record up by that key and completes
    // it; the worker below is read the same way.
    company.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, company));
    const QString name = mz::rightTrimmed(company.NAZIV);
    DELAVCI worker;
    worker.ID = fixtures::kWorkerMonthly;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, worker));

    // The whole year with its further run, yet the items "005" are all in May, so the same 120
    // items fill three pages.
    const WorkerCodes w = ofWorker(fixtures::kWorkerMonthly, period(1, 2011, 13, 2011), "005", "005");
    auto report = reports::reviews::workerCodeReport(store->path(), w, fixtures::kCompany);
    const auto &info = report->info();
    EXPECT_EQ(info.name, QStringLiteral("R_VudarDelavecKoda"));
    EXPECT_EQ(info.progressText, QStringLiteral("Kodea za delavca in obdobje"));
    EXPECT_EQ(info.title, QStringLiteral("Kode za delavca in obdobje"));
    EXPECT_EQ(info.printJobName, QStringLiteral("Izpis kode plač"));
    EXPECT_EQ(info.dialogTitle, QStringLiteral("Izberi tiskalnik"));

    const mz::report::Document doc = runprintstest::layOut(*report);
    ASSERT_EQ(doc.pages.size(), 3u);
    for (const auto &page : doc.pages) {
        // Only the first 50 characters of the name are looked for on the page; a shorter name is
        // compared whole.
        EXPECT_FALSE(page.find(name.left(50)).empty());
        // The heading repeats the period asked for, 01 to 13, not the single run in which items
        // were found.
        EXPECT_EQ(runprintstest::lineOf(page, QStringLiteral("Od meseca in leta:")),
                  (QStringList{"01", "2011", "do meseca in leta:", "13", "2011"}));
    }
    const auto [gross, net] = firstSums(*store, reviewstest::kManyItems);
    // The last page must carry the sums of all the items, not just of those printed on it.
    EXPECT_EQ(runprintstest::lineOf(doc.pages[2], QStringLiteral("Skupaj:")),
              (QStringList{data::listing::amountText(gross), data::listing::amountText(net)}));

    auto again = reports::reviews::workerCodeReport(store->path(), w, fixtures::kCompany);
    const QString text =
        runprintstest::pdfText(*again, path("delavec.pdf"), QStringLiteral("R_VudarDelavecKoda_stran1"));
    for (const QString &t : {name, mz::rightTrimmed(worker.IME), QStringLiteral("Izpis za kodo plače"),
                             QStringLiteral("Stran 2")})
        EXPECT_TRUE(text.contains(t)) << t.toStdString();
}

} // namespace
