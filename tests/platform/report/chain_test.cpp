/*
 * Takes reports through runReport(), from the choice of destination to a written file or shown
 * pages, and checks the status, the page count, the notices and what is left on disk. Fixture
 * feeds 50 sample rows through a filter and lends out fakes for the chooser, the progress window,
 * the page output and the notices, which record how they are used. Called with services alone,
 * runReport() asks the chooser; given a DestinationChoice, it does not. Names proposed for saved
 * copies are checked apart from any run.
 */
#include "qtenv.h"
#include "sample.h"

#include "fixtures/fulldisk.h"
#include "platform/report/chain.h"
#include "platform/report/pdfwriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

using namespace mz::report;
using namespace mz::report::test;
using Status = RunResult::Status;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct FakeChooser : DestinationChooser {
    // Left unset, it plays a clerk who cancels the choice of destination.
    std::optional<DestinationChoice> answer;
    std::function<void()> onChoose;
    int asked = 0;
    std::optional<DestinationChoice> choose(const ReportInfo &) override
    {
        ++asked;
        if (onChoose)
            onChoose();
        return answer;
    }
};

struct FakeProgress : ProgressView {
    // Kept from open(), so that the source can cancel in the middle of a run as a user at the
    // window would.
    std::function<void()> cancel;
    QString openedFor;
    std::vector<int> percents;
    int opened = 0, closed = 0;
    bool onCallerThread = true;
    void open(const ReportInfo &info, std::function<void()> c) override
    {
        ++opened;
        openedFor = info.name;
        cancel = std::move(c);
    }
    void setPercent(int p) override
    {
        // Once false it stays false: a single call from another thread is enough to fail the test
        // at its end.
        onCallerThread = onCallerThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        percents.push_back(p);
    }
    void close() override { ++closed; }
};

struct FakePages : PageOutput {
    std::vector<std::pair<Destination, int>> shown;
    bool output(const Document &doc, const ReportInfo &, Destination d) override
    {
        shown.emplace_back(d, doc.pageCount());
        return true;
    }
};

struct Notices {
    QStringList seen;
    Notifier notifier()
    {
        return [this](const QString &caption, const QString &text) { seen << caption + " / " + text; };
    }
};

// 50 rows, 24 a page; the filter keeps rows up to `keepUpTo`; the run is
// cancelled while row `cancelAt` is read (0: never).
struct Fixture {
    FakeChooser chooser;
    FakeProgress progress;
    FakePages pages;
    Notices notices;
    // Atomic, because the source may be read on another thread than the one that runs the test.
    std::atomic<int> read{0};
    Report<Row> report{{"R_PlacilneListe", "Izplačilna lista", "Plačilna lista"}};

    Fixture(int keepUpTo, int cancelAt)
    {
        auto all = std::make_shared<std::vector<Row>>(rows(50));
        // The source captures this, and services() hands out pointers to the members, so a Fixture
        // has to outlive its run.
        report.setSource({[this, all, keepUpTo, cancelAt](std::stop_token stop) -> std::optional<Row> {
                              // Rows the filter drops are skipped inside the loop, so the stop
                              // request is checked before each row; otherwise a cancelled run with
                              // no passing row would read on through all 50.
                              while (std::size_t(read) < all->size() && !stop.stop_requested()) {
                                  const Row &r = (*all)[read++];
                                  // read has already moved on, so it equals the number of the row
                                  // just taken. That row is still returned if it passes the
                                  // filter; the stop request is looked at before the next one.
                                  if (read == cancelAt)
                                      progress.cancel();
                                  if (r.amount <= keepUpTo)
                                      return r;
                              }
                              return std::nullopt;
                          },
                          50});
        basicLayout(report);
    }
    ChainServices services() { return {&chooser, &progress, &pages, notices.notifier(), {}}; }
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ReportChain, OutcomeAndNoticeByHowTheRunEnds)
{
    // The leading blank belongs to the caption and the bar to the text; both are compared as the
    // notifier got them.
    const QString empty = " Obvestilo / Izpis je prazen.|Ni ničesar za tisk ali predogled.";
    const QString cancelled = " Obvestilo / Izpis je bil prekinjen.";
    struct Case {
        const char *what;
        bool destinationCancelled;
        int keepUpTo;
        int cancelAt;
        Status status;
        QStringList notices;
        int pages;
    };
    // Row 30 comes after the first page of 24 rows, row 5 before it. Both runs end as Cancelled,
    // but the notice differs: with no page finished the clerk is told that the printout is empty,
    // not that it was interrupted.
    const Case cases[] = {
        {"destination cancelled", true, 50, 0, Status::DestinationCancelled, {}, 0},
        {"all rows", false, 50, 0, Status::Done, {}, 3},
        {"no row passes the filter", false, 0, 0, Status::Empty, {empty}, 0},
        {"cancelled after the first page", false, 50, 30, Status::Cancelled, {cancelled}, 0},
        {"cancelled before the first page", false, 50, 5, Status::Cancelled, {empty}, 0},
        {"cancelled before any row passed", false, 0, 5, Status::Cancelled, {empty}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("izpis.pdf");
        {
            // An earlier file lies at the target, to show that a run ending without success leaves
            // it alone. The block closes it before the run starts.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("prejsnji izpis");
        }
        Fixture f(c.keepUpTo, c.cancelAt);
        if (!c.destinationCancelled)
            f.chooser.answer = DestinationChoice{Destination::Pdf, path};
        f.chooser.onChoose = [&f] { EXPECT_EQ(f.read, 0) << "a record was read before the destination"; };

        const RunResult r = runReport(f.report, f.services());

        EXPECT_EQ(f.chooser.asked, 1);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.pages, c.pages);
        EXPECT_EQ(f.notices.seen, c.notices);
        if (c.status == Status::Done) {
            EXPECT_TRUE(contents(path).startsWith("%PDF"));
            EXPECT_EQ(r.path, path);
        } else {
            EXPECT_EQ(contents(path), "prejsnji izpis");
        }
        if (c.destinationCancelled) {
            EXPECT_EQ(f.read, 0);
            EXPECT_EQ(f.progress.opened, 0);
        } else {
            // Opened and closed once also when the run is cancelled or finds no row, so no window
            // is left standing.
            EXPECT_EQ(f.progress.opened, 1);
            EXPECT_EQ(f.progress.closed, 1);
        }
        // Nothing of the run is left beside the file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"izpis.pdf"});
    }
}

TEST(ReportChain, PreviewAndPrinterGetTheLaidOutPages)
{
    for (Destination d : {Destination::Preview, Destination::Printer}) {
        Fixture f(50, 0);
        f.chooser.answer = DestinationChoice{d, {}};
        const RunResult r = runReport(f.report, f.services());
        EXPECT_EQ(r.status, Status::Done);
        // One call with the whole document of 3 pages, not a call for each page.
        EXPECT_EQ(f.pages.shown, (std::vector<std::pair<Destination, int>>{{d, 3}}));
        EXPECT_THAT(f.notices.seen, IsEmpty());
    }
}

TEST(ReportChain, ProgressWindowFollowsTheWorkerOnTheCallersThread)
{
    Fixture f(50, 0);
    const RunResult r = runReport(f.report, DestinationChoice{Destination::Preview, {}}, f.services());
    EXPECT_EQ(r.status, Status::Done);
    EXPECT_EQ(f.chooser.asked, 0);
    EXPECT_EQ(f.progress.openedFor, "R_PlacilneListe");
    EXPECT_TRUE(f.progress.onCallerThread);
    ASSERT_FALSE(f.progress.percents.empty());
    EXPECT_EQ(f.progress.percents.back(), 100);
    // Equal values may follow each other, but the percentage may not fall.
    EXPECT_TRUE(std::is_sorted(f.progress.percents.begin(), f.progress.percents.end()));
}

TEST(ReportChain, RunsFromCodeWithoutAnyWindow)
{
    QTemporaryDir dir;
    Fixture f(50, 0);
    const RunResult r = runReport(f.report, DestinationChoice{Destination::Html, dir.filePath("izpis.html")});
    EXPECT_EQ(r.status, Status::Done);
    EXPECT_EQ(r.pages, 3);
    EXPECT_TRUE(QFile::exists(dir.filePath("izpis_Files/Stran_3.html")));

    // A run that cannot write tells why.
    Fixture g(50, 0);
    const RunResult bad = runReport(g.report, DestinationChoice{Destination::Pdf, dir.filePath("ni/izpis.pdf")});
    EXPECT_EQ(bad.status, Status::Failed);
    EXPECT_FALSE(bad.error.isEmpty());
}

// A PDF is written page by page as the pages are laid out: the file is the one written
// from the whole document, and a disk that refuses it half-way leaves the old file as it
// was and nothing beside it.
TEST(ReportChain, PdfWrittenAsLaidOutIsTheWholeDocumentsAndSafeOnAFullDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("izpis.pdf");
    Fixture f(50, 0);
    const RunResult r = runReport(f.report, DestinationChoice{Destination::Pdf, path});
    ASSERT_EQ(r.status, Status::Done) << r.error.toStdString();
    EXPECT_EQ(r.pages, 3);
    Fixture g(50, 0);
    // The second way to the same file: without a sink the writer keeps its pages, and pdfBytes()
    // turns the finished document into a PDF in one go.
    BandWriter writer(g.report.info().page, g.report.info().margins);
    RunControl control;
    g.report.layout(writer, control);
    // The two files are made at different moments, so their dates are blanked to "(D:)" before
    // comparing.
    const QRegularExpression date(QStringLiteral("\\(D:[^)]*\\)"));
    // Latin-1 turns each byte into one character, so binary parts are compared exactly too.
    EXPECT_EQ(QString::fromLatin1(contents(path)).replace(date, "(D:)"),
              QString::fromLatin1(pdfBytes(writer.finish(), PdfInfo::forReport("R_PlacilneListe"))).replace(date, "(D:)"));

    // The disk takes no more than a few hundred bytes per file.
    const QByteArray before = contents(path);
    Fixture h(50, 0);
    // The good file of the first run is the old file here; a write that fails part-way must not
    // replace it.
    const RunResult full =
        fixtures::onAFullDisk(512, [&] { return runReport(h.report, DestinationChoice{Destination::Pdf, path}); });
    EXPECT_EQ(full.status, Status::Failed);
    EXPECT_TRUE(full.error.contains(QDir::toNativeSeparators(path))) << full.error.toStdString();
    EXPECT_EQ(contents(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"izpis.pdf"});
}

// A saved copy is proposed under the report's file name, else its title, never the
// procedure's name unless it has nothing else; a file name never holds a folder.
TEST(ProposedFileName, FromWhatTheClerkReads)
{
    ReportInfo info(QStringLiteral("R_Rek_1"), QStringLiteral("Izpis"), QStringLiteral("REK-1 obrazec"));
    EXPECT_EQ(proposedFileName(info, QStringLiteral("pdf")), QStringLiteral("REK-1 obrazec.pdf"));
    info.fileName = QStringLiteral("REK-1 2012/11: \"popravek\"");
    // The slash, the colon and both quotation marks each become a hyphen, while blanks stay. With
    // fileName set, the title is no longer used.
    EXPECT_EQ(proposedFileName(info, QStringLiteral("html")), QStringLiteral("REK-1 2012-11- -popravek-.html"));
    EXPECT_EQ(proposedFileName(ReportInfo(QStringLiteral("R_X"), {}, {}), QStringLiteral("pdf")),
              QStringLiteral("R_X.pdf"));
}
