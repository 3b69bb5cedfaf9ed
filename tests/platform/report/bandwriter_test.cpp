/*
 * Lays out small reports over sample rows and checks the pages that come out: where they break,
 * what the footers total, where items land and when pages reach a sink. A test declares bands,
 * groups and sums on a Report; run(), or the test itself, passes it to a BandWriter through
 * layout() and takes the Document from finish(). Footer lambdas hold sums by reference, so a
 * printed figure is the sum at the moment its band is printed. Expected totals rest on row n
 * having the amount n.
 */
#include "qtenv.h"
#include "sample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace mz::report;
using namespace mz::report::test;
using ::testing::ElementsAre;

namespace {

Document run(Report<Row> &r)
{
    BandWriter writer(r.info().page, r.info().margins);
    RunControl control;
    r.layout(writer, control);
    return writer.finish();
}

// Texts of the page that start with `prefix`.
QStringList textsStarting(const Page &p, const QString &prefix)
{
    QStringList out;
    for (const QString &t : p.texts())
        if (t.startsWith(prefix))
            out << t;
    return out;
}

double topOf(const Page &p, const QString &text)
{
    // Measures the first match; -1 marks a missing text, so the comparison fails instead of
    // reading an empty result.
    auto found = p.find(text);
    return found.empty() ? -1 : found.front()->box.top();
}

} // namespace

// Body of an A4 page: 10 mm top margin + 20 mm header, footer 10 mm above
// the 10 mm bottom margin: 30..277 mm, room for 24 details of 10 mm.
TEST(BandWriter, BreaksThePageWhenTheNextBandDoesNotFit)
{
    Report<Row> r({"R_Test", "Izpis", "Test"}, fromVector(rows(50)));
    basicLayout(r);
    Document doc = run(r);

    // An ASSERT, because the lines below index pages 0 to 2 and would read past the end if one
    // were missing.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(textsStarting(doc.pages[0], "Vrstica").size(), 24);
    EXPECT_EQ(textsStarting(doc.pages[1], "Vrstica").size(), 24);
    EXPECT_EQ(textsStarting(doc.pages[2], "Vrstica").size(), 2);
    EXPECT_EQ(textsStarting(doc.pages[1], "Vrstica").front(), "Vrstica 25");
    // Bands start 10 mm from the left and top edges; the first detail below the header.
    EXPECT_DOUBLE_EQ(doc.pages[1].find("Vrstica 25").front()->box.left(), 10.0);
    EXPECT_DOUBLE_EQ(topOf(doc.pages[1], QStringLiteral("Plačilna lista č š ž Č Š Ž")), 10.0);
    EXPECT_DOUBLE_EQ(topOf(doc.pages[1], "Vrstica 25"), 30.0);
    // The footer sits at the bottom of every page, also on the last, short one.
    EXPECT_DOUBLE_EQ(doc.pages[2].findContaining("Stran").front()->box.top(), 277.0);
}

TEST(BandWriter, BandThatFillsThePageExactlyStaysOnIt)
{
    // 247 mm of body: 19 bands of 13 mm fit to the millimetre.
    struct Case { double height; int rows; int pages; int onFirst; };
    // The 20th band of 13 mm would end at 260 mm and moves on. A band of 300 mm is higher than the
    // body itself; it is still printed, one to a page, without an empty page before it.
    for (Case c : {Case{13, 19, 1, 19}, Case{13, 20, 2, 19}, Case{247, 2, 2, 1}, Case{300, 2, 2, 1}}) {
        SCOPED_TRACE(c.height);
        Report<Row> r({"R_Test", "Izpis", "Test"}, fromVector(rows(c.rows)));
        // Empty header and footer bands take their height but add no text: 297 mm less 20 of
        // margins and 30 of bands leaves 247, and texts() counts details alone.
        r.pageHeader(20, [](Band &, const Row &) {});
        r.pageFooter(10, [](Band &, const Row &) {});
        r.detail(c.height, [](Band &b, const Row &x) { b.text(0, 0, 50, 5, x.name); });
        Document doc = run(r);
        EXPECT_EQ(doc.pageCount(), c.pages);
        EXPECT_EQ(doc.pages[0].texts().size(), c.onFirst);
    }
}

TEST(BandWriter, PageFooterCarriesRunningTotalAndPageOfPages)
{
    Report<Row> r({"R_Test", "Izpis", "Test"}, fromVector(rows(50)));
    basicLayout(r);
    Document doc = run(r);

    ASSERT_EQ(doc.pageCount(), 3);
    // 1 + ... + 24, 1 + ... + 48, 1 + ... + 50
    const QStringList want[] = {{"Stran 1 od 3", "Skupaj 300"}, {"Stran 2 od 3", "Skupaj 1176"},
                                {"Stran 3 od 3", "Skupaj 1275"}};
    // Row 25 does not fit on page 1 and must stay out of its total: 300, not 325.
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(doc.pages[p].find(want[p][0]).size(), 1) << p;
        EXPECT_EQ(doc.pages[p].find(want[p][1]).size(), 1) << p;
    }
}

TEST(BandWriter, GroupTotalsRestartAtEachBreakAndRunningTotalDoesNot)
{
    // W0: 1+2+3, W1: 4+5+6, W2: 7+8
    Report<Row> r({"R_Test", "Izpis", "Test"}, fromVector(rows(8, 3)));
    auto &total = r.sum([](const Row &x) { return x.amount; });
    auto &worker = r.group([](const Row &x) { return x.worker; });
    auto &workerTotal = worker.sum([](const Row &x) { return x.amount; });
    auto &count = worker.sum([](const Row &) { return 1; });
    worker.header(8, [](Band &b, const Row &x) { b.text(0, 0, 50, 5, "Delavec " + x.worker); });
    // The footer gets a row of the group that is ending, not the first row of the next; otherwise
    // the total of W0 would be printed under W1.
    worker.footer(8, [&](Band &b, const Row &x) {
        b.text(0, 0, 120, 5, QStringLiteral("Skupaj %1: %2 (%3), vse %4").arg(x.worker).arg(workerTotal.value())
                                 .arg(count.value()).arg(total.value()));
    });
    r.detail(5, [](Band &b, const Row &x) { b.text(0, 0, 50, 5, x.name); });
    Document doc = run(r);

    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_THAT(textsStarting(doc.pages[0], "Skupaj"),
                ElementsAre("Skupaj W0: 6 (3), vse 6", "Skupaj W1: 15 (3), vse 21", "Skupaj W2: 15 (2), vse 36"));
    EXPECT_THAT(textsStarting(doc.pages[0], "Delavec"), ElementsAre("Delavec W0", "Delavec W1", "Delavec W2"));
    // Header, its rows, footer, in that order.
    const QStringList all = doc.pages[0].texts();
    EXPECT_EQ(all.indexOf("Delavec W1"), all.indexOf("Skupaj W0: 6 (3), vse 6") + 1);
    EXPECT_EQ(all.indexOf("Vrstica 4"), all.indexOf("Delavec W1") + 1);
}

TEST(BandWriter, GroupOnNewPageStartsEachSlipOnItsOwnPage)
{
    Report<Row> r({"R_Test", "Izpis", "Test"}, fromVector(rows(8, 3)));
    basicLayout(r);
    auto &worker = r.group([](const Row &x) { return x.worker; }).newPage();
    auto &workerTotal = worker.sum([](const Row &x) { return x.amount; });
    worker.footer(10, [&](Band &b, const Row &x) {
        b.text(0, 0, 80, 5, QStringLiteral("Plačilo %1: %2").arg(x.worker).arg(workerTotal.value()));
    });
    Document doc = run(r);

    // Rows 1-3, 4-6 and 7-8 make three pages: the break comes between groups, with no blank page
    // before the first.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_THAT(textsStarting(doc.pages[0], "Vrstica"), ElementsAre("Vrstica 1", "Vrstica 2", "Vrstica 3"));
    EXPECT_THAT(textsStarting(doc.pages[1], "Plačilo"), ElementsAre("Plačilo W1: 15"));
    EXPECT_THAT(textsStarting(doc.pages[2], "Plačilo"), ElementsAre("Plačilo W2: 15"));
    // Running total in the footer of every slip's page; the last one is the report's total.
    EXPECT_THAT(textsStarting(doc.pages[0], "Skupaj"), ElementsAre("Skupaj 6"));
    EXPECT_THAT(textsStarting(doc.pages[1], "Skupaj"), ElementsAre("Skupaj 21"));
    EXPECT_THAT(textsStarting(doc.pages[2], "Skupaj"), ElementsAre("Skupaj 36"));
    EXPECT_EQ(doc.pages[2].find("Stran 3 od 3").size(), 1);
}

TEST(BandWriter, NestedGroupsCloseInnerBeforeOuter)
{
    struct Rec { int dept; int worker; qint64 amount; };
    std::vector<Rec> recs{{1, 1, 10}, {1, 1, 20}, {1, 2, 5}, {2, 2, 7}};
    Report<Rec> r({"R_Test", "Izpis", "Test"}, fromVector(recs));
    // Groups nest in the order they are declared: dept is the outer one, worker the inner.
    auto &dept = r.group([](const Rec &x) { return x.dept; });
    auto &deptSum = dept.sum([](const Rec &x) { return x.amount; });
    // In the last two records worker stays 2 while dept goes from 1 to 2, so it takes the outer
    // break to end the inner group there.
    auto &worker = r.group([](const Rec &x) { return x.worker; });
    auto &workerSum = worker.sum([](const Rec &x) { return x.amount; });
    // The footer of dept is registered before that of worker, yet "D1" and "D2" are printed before
    // "O1": nesting sets the order, not registration.
    dept.footer(5, [&](Band &b, const Rec &x) { b.text(0, 0, 50, 5, QStringLiteral("O%1=%2").arg(x.dept).arg(deptSum.value())); });
    worker.footer(5, [&](Band &b, const Rec &x) { b.text(0, 0, 50, 5, QStringLiteral("D%1=%2").arg(x.worker).arg(workerSum.value())); });
    BandWriter writer;
    RunControl control;
    r.layout(writer, control);
    Document doc = writer.finish();

    ASSERT_EQ(doc.pageCount(), 1);
    // The worker 2 of department 1 and of department 2 are separate groups.
    EXPECT_THAT(doc.pages[0].texts(), ElementsAre("D1=30", "D2=5", "O1=35", "D2=7", "O2=7"));
}

TEST(BandWriter, NoRecordsNoPages)
{
    Report<Row> r({"R_Test", "Izpis", "Test"}, fromVector(std::vector<Row>{}));
    basicLayout(r);
    // The footer would print "x" if a group were closed without having had a row.
    r.group([](const Row &x) { return x.worker; }).footer(5, [](Band &b, const Row &) { b.text(0, 0, 5, 5, "x"); });
    EXPECT_TRUE(run(r).empty());
}

TEST(BandWriter, LandscapePageAndItemsInMillimetres)
{
    ReportInfo info{"R_Test", "Izpis", "Test", PageSetup::a4(Orientation::Landscape)};
    Report<Row> r(info, fromVector(rows(1)));
    r.detail(20, [](Band &b, const Row &) {
        // Items are placed from the band's own corner; 277 is the page width of 297 less two
        // margins of 10.
        b.fill(0, 0, 277, 6);
        b.box(0, 0, 277, 20, 0.3);
        b.line(0, 6, 277, 6);
    });
    Document doc = run(r);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].size, QSizeF(297, 210));
    ASSERT_EQ(doc.pages[0].items.size(), 3);
    // The 10 mm margins are added on the page: 0, 0 becomes 10, 10 and the line's end 277, 6
    // becomes 287, 16. Items keep the order of drawing, so each index has a known type for
    // std::get.
    EXPECT_EQ(std::get<FillItem>(doc.pages[0].items[0]).rect, QRectF(10, 10, 277, 6));
    EXPECT_EQ(std::get<BoxItem>(doc.pages[0].items[1]).rect, QRectF(10, 10, 277, 20));
    EXPECT_EQ(std::get<LineItem>(doc.pages[0].items[2]).to, QPointF(287, 16));
}

// With a page sink each page leaves the writer as soon as it is closed, the same page it
// would have kept; a page showing the page count waits, with those after it, until the
// count is known.
TEST(BandWriter, PagesGoToTheSinkAsTheyCloseUnlessTheyShowThePageCount)
{
    struct Sink : PageSink {
        std::vector<Page> pages;
        void page(const Page &p) override { pages.push_back(p); }
    };
    for (const bool pageOfPages : {false, true}) {
        SCOPED_TRACE(pageOfPages ? "page N of M" : "page N");
        auto layOut = [pageOfPages](Report<Row> &r) {
            r.pageHeader(20, [](Band &b, const Row &) { b.text(0, 0, 190, 8, QStringLiteral("Glava")); });
            r.detail(10, [](Band &b, const Row &x) { b.text(0, 0, 100, 10, x.name); });
            r.pageFooter(10, [pageOfPages](Band &b, const Row &) {
                // The total is not known yet when this band is printed, so pageCount() has to give
                // text that is filled in later; a page holding it cannot go out at once.
                b.text(0, 0, 60, 5, pageOfPages ? QStringLiteral("Stran %1 od %2").arg(b.pageNumber()).arg(Band::pageCount())
                                                : QStringLiteral("Stran %1").arg(b.pageNumber()));
            });
        };
        Report<Row> kept({"R_Test", "Izpis", "Test"}, fromVector(rows(60)));
        layOut(kept);
        const Document whole = run(kept);
        ASSERT_EQ(whole.pageCount(), 3);

        // The sink's count of pages when each row is read.
        Sink sink;
        std::vector<std::size_t> sentWhenRead;
        auto all = rows(60);
        Report<Row> streamed({"R_Test", "Izpis", "Test"},
                             {[&, i = std::size_t(0)](std::stop_token) mutable -> std::optional<Row> {
                                  if (i >= all.size())
                                      return std::nullopt;
                                  // Noted before the row is handed over: entry i tells how many
                                  // pages had gone out when row i + 1 was read.
                                  sentWhenRead.push_back(sink.pages.size());
                                  return all[i++];
                              },
                              60});
        layOut(streamed);
        BandWriter writer(streamed.info().page, streamed.info().margins);
        // Has to be set before layout(), because pages are sent while rows are still being read.
        writer.setPageSink(&sink);
        RunControl control;
        streamed.layout(writer, control);
        EXPECT_EQ(writer.pageCount(), 3);
        // Index 26 is row 27, past the 24 rows of page 1, and index 50 is row 51, past the 48 of
        // two pages. With the page count shown, nothing may have gone out at either point.
        EXPECT_EQ(sentWhenRead[26], pageOfPages ? 0u : 1u);   // row 27: the first page is closed
        EXPECT_EQ(sentWhenRead[50], pageOfPages ? 0u : 2u);
        // The sink has had the pages, so the document is empty; pages held back for the count must
        // have reached the sink by now as well.
        EXPECT_TRUE(writer.finish().empty());
        ASSERT_EQ(sink.pages.size(), 3u);
        for (std::size_t p = 0; p < 3; ++p)
            EXPECT_EQ(sink.pages[p].texts(), whole.pages[p].texts()) << p;
        EXPECT_EQ(sink.pages[2].findContaining("Stran").front()->text,
                  pageOfPages ? QStringLiteral("Stran 3 od 3") : QStringLiteral("Stran 3"));
    }
}
