// What the statistical forms share: the company row each reads and its two address
// lines, the run of the year and month asked for, and how the report chain ends a form
// (no run, the destination cancelled, a cancel after a page).

#include "forms_fixture.h"
#include "platform/report/chain.h"
#include "reports/forms/obrazec3.h"
#include "reports/forms/obrazecpl.h"

#include <QDir>
#include <QFileInfo>

using namespace reports::forms;
using formstest::FormPages;
using mz::report::RunResult;

namespace {

// Lays out forms from a store that each test fills for itself, and checks what comes before and
// after the lines of a form. The tests go from the company row and its address lines, through the
// choice of the run, to the status, notices and files that the report chain leaves. company() and
// setCompany() work on the first stored company row, so a test that removes or reorders rows
// changes what they reach. Pages are read back by label or by position, with 10 added to a form's
// own coordinates to get the place on the page.
class FrameTest : public FormPages {
protected:
    PODJETJE company()
    {
        PODJETJE cfg;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns the row.
        EXPECT_TRUE(store->fetchFirst(cfg, mz::Where()));
        return cfg;
    }
    void setCompany(const QString &street, const QString &postalCode, const QString &place)
    {
        // The whole row is read first, so that the fields other than the three address ones go
        // back as they were.
        PODJETJE cfg = company();
        cfg.NASLOVULICA = street;
        cfg.SIFRAPOSTA = postalCode;
        cfg.NASELJE = place;
        store->put(cfg);
    }
};

TEST_F(FrameTest, AddressLinesOfTheTwoFamilies)
{
    const QString street50 = QStringLiteral("Cesta 1. slovenskega tabora in narodnih herojev 15");
    // The place has 53 characters, so the Obrazec 1 line is expected to hold its first 50, while
    // the Obrazec 3 line does not show the typed place.
    const QString place50 = QStringLiteral("Šmarje pri Jelšah in okolica ob Sotli in Mestinjščici");
    ASSERT_EQ(street50.size(), 50);
    struct Case {
        const char *what;
        QString street, postalCode, place;
        bool companyMissing;
        QString obrazec3, obrazec1;
    };
    // The Obrazec 3 line takes the town from the post office and fills the postal code to nine
    // characters: 1000 gets five blanks, SI-1000 gets two. The Obrazec 1 line takes the place
    // typed in the row and prints the code as a four-digit number, so SI-1000 and a missing row
    // both give 0000. The unknown code 9999 therefore loses its town in the first line only.
    const Case cases[] = {
        {"the fixture company", "Tržaška cesta 12", "1000", "Ljubljana", false, "Tržaška cesta 12, 1000     Ljubljana",
         "Tržaška cesta 12, 1000 Ljubljana"},
        {"a blank street", "", "2000", "Maribor", false, ", 2000     Maribor", ", 2000 Maribor"},
        {"a 50-character street and a long place", street50, "1000", place50, false,
         street50 + ", 1000     Ljubljana", street50 + ", 1000 " + place50.left(50)},   // whole: the forms fit them
        {"a postal code that is not a number", "Tržaška cesta 12", "SI-1000", "Ljubljana", false,
         "Tržaška cesta 12, SI-1000  ", "Tržaška cesta 12, 0000 Ljubljana"},
        {"a post office not found", "Tržaška cesta 12", "9999", "Ljubljana", false, "Tržaška cesta 12, 9999     ",
         "Tržaška cesta 12, 9999 Ljubljana"},
        {"no company row", {}, {}, {}, true, ",          ", ", 0000 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Once the row is removed setCompany() has nothing to change, so the case without a
        // company has to stay last.
        if (c.companyMissing)
            store->removeWhere(PODJETJE::table(), mz::Where());
        else
            setCompany(c.street, c.postalCode, c.place);
        const FormCompany o3 = readFormCompany(*store, Form::Obrazec3, fixtures::kCompany);
        EXPECT_EQ(postOfficeAddress(o3.cfg, o3.post), c.obrazec3);
        for (Form f : {Form::Obrazec1, Form::Obrazec1Z, Form::Obrazec1ZapM}) {
            const FormCompany o1 = readFormCompany(*store, f, fixtures::kCompany);
            EXPECT_EQ(placeAddress(o1.cfg), c.obrazec1);
        }
    }
}

TEST_F(FrameTest, Obrazec3ReadsTheCompanyByItsCodeTheOthersTheFirstRow)
{
    // Company 1 stored after company 2: the first row in stored order is the other one.
    PODJETJE ours = company();
    // `ours` keeps the values after its row is gone and is added back below. The order of the two
    // add() calls decides which company is the first row.
    store->remove(ours);
    PODJETJE other;
    other.SIFRA = 2;
    other.NAZIV = QStringLiteral("Druga firma d.o.o.");
    store->add(other);
    store->add(ours);
    addRun(2012, 6);
    // Both prints pass the same company code in their run. Only Obrazec 3 follows it past the
    // first row.
    const auto o3 = print(obrazec3Report, 2012, 6).pages.at(0);
    EXPECT_EQ(formstest::textsAt(o3, 10 + 56, 10 + 45), QStringList{"Kovinar d.o.o."});
    const auto pl = print(obrazecPlReport, 2012, 6).pages.at(0);
    EXPECT_EQ(runprintstest::lineOf(pl, QStringLiteral("Pravna oseba:")), QStringList{"Druga firma d.o.o."});
}

TEST_F(FrameTest, PrintsOnlyTheRunAskedFor)
{
    // The months on both sides carry amounts of their own, so a print that took a neighbouring run
    // would show 500,00 or 700,00.
    addRun(2012, 5, [](PLACA &p) { p.OBR_PL1 = fixtures::dec("500"); });
    addRun(2012, 6, [](PLACA &p) { p.OBR_PL1 = fixtures::dec("600"); });
    addRun(2012, 7, [](PLACA &p) { p.OBR_PL1 = fixtures::dec("700"); });
    const mz::report::Document d = print(obrazecPlReport, 2012, 6);
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(runprintstest::lineOf(d.pages[0], QStringLiteral("1. Bruto plače z nadomestili, ki bremenijo delodajalca")),
              QStringList{"600,00"});
}

// The chain's windows, faked: the destination answer, the progress window's cancel and
// the notices.
struct Chooser : mz::report::DestinationChooser {
    // Without a value the question counts as cancelled.
    std::optional<mz::report::DestinationChoice> answer;
    std::optional<mz::report::DestinationChoice> choose(const mz::report::ReportInfo &) override { return answer; }
};
struct Progress : mz::report::ProgressView {
    std::function<void()> cancel;
    // Keeps the chain's own cancel function, so that a band can call it while the form is being
    // laid out. It is empty until the chain opens the window.
    void open(const mz::report::ReportInfo &, std::function<void()> c) override { cancel = std::move(c); }
    void setPercent(int) override {}
    void close() override {}
};

TEST_F(FrameTest, HowTheChainEndsAForm)
{
    addRun(2012, 6);
    Chooser chooser;
    Progress progress;
    QStringList notices;
    const mz::report::ChainServices services{&chooser, &progress, nullptr,
                                             [&](const QString &caption, const QString &text) {
                                                 notices << caption + " / " + text;
                                             },
                                             {}};
    const QString pdf = path("obrazec.pdf");
    chooser.answer = mz::report::DestinationChoice{mz::report::Destination::Pdf, pdf};

    // No run of the month asked for.
    auto none = obrazec3Report(store->path(), FormRun{2012, 8, fixtures::kCompany, QDate(2013, 1, 10)});
    EXPECT_EQ(mz::report::runReport(*none, services).status, RunResult::Status::Empty);
    EXPECT_EQ(notices, QStringList{" Obvestilo / Izpis je prazen.|Ni ničesar za tisk ali predogled."});
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // The destination cancelled: the database is not even opened, nothing is said.
    notices.clear();
    chooser.answer.reset();
    // The folder `ni` does not exist, so an attempt to open a store there would show as an error
    // in the report or as a new folder.
    const QString nowhere = path("ni/mezdovar.db");
    auto cancelled = obrazec3Report(nowhere, FormRun{2012, 6, fixtures::kCompany, QDate(2013, 1, 10)});
    EXPECT_EQ(mz::report::runReport(*cancelled, services).status, RunResult::Status::DestinationCancelled);
    EXPECT_EQ(cancelled->error(), QString());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(QDir(path("ni")).exists());

    // Cancelled once a page is out: a form printed over two pages, the second stopped.
    chooser.answer = mz::report::DestinationChoice{mz::report::Destination::Pdf, pdf};
    auto twoPages = formReport(Form::Obrazec3, store->path(), FormRun{2012, 6, fixtures::kCompany, QDate(2013, 1, 10)},
                               [&progress](FormReport &r, auto) {
                                   // Two bands of 255 do not fit on one page, so the second is
                                   // laid out on page two, and the cancel it calls comes when page
                                   // one is already complete.
                                   r.detail(255, [](mz::report::Band &b, const PLACA &) { b.text(0, 0, 50, 5, "1"); });
                                   r.detail(255, [&progress](mz::report::Band &b, const PLACA &) {
                                       b.text(0, 0, 50, 5, "2");
                                       progress.cancel();
                                   });
                               });
    EXPECT_EQ(mz::report::runReport(*twoPages, services).status, RunResult::Status::Cancelled);
    EXPECT_EQ(notices, QStringList{" Obvestilo / Izpis je bil prekinjen."});
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

} // namespace
