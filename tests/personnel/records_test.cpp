// The personnel reports over the fixture company: the workers' records (only the
// active, by name, each followed by its contracts and then its permits) and the working
// time of one month (a group per worker, no totals), each also as a PDF read back.

#include "fixtures/company_folder.h"
#include "fixtures/report_text.h"
#include "personnel/staffreport.h"
#include "personnel/worktimereport.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"

namespace {

// Fixed so that the date printed on the report, 03.07.2012, is known in advance.
const QDateTime kStarted(QDate(2012, 7, 3), QTime(10, 15, 0));

// Every text of every page, in the order placed.
QStringList texts(data::listing::ListingReport &report)
{
    // The writer must have the report's own page and margins, since they decide where its pages
    // break.
    mz::report::BandWriter writer(report.info().page, report.info().margins);
    mz::report::RunControl control;
    report.layout(writer, control);
    EXPECT_EQ(report.error(), QString());
    QStringList out;
    // The loop reads pages as a data member, which keeps even a Document returned by value alive
    // until the loop ends. A reference handed out by a member function would not do so before
    // C++23.
    for (const mz::report::Page &p : writer.finish().pages)
        out << p.texts();
    return out;
}

// The texts of `all` that are one of `wanted`, in their order.
QStringList only(const QStringList &all, const QStringList &wanted)
{
    // Compares whole texts and keeps repeats, so the result shows both the order and how often a
    // text was placed. The order of the wanted list has no influence.
    QStringList out;
    for (const QString &t : all)
        if (wanted.contains(t))
            out << t;
    return out;
}

// The PDF's text as pdftotext reads it; its first page left as a PNG under `name`.
QString pdfText(data::listing::ListingReport &report, const QString &pdf, const char *name)
{
    // The report has to be written first: both the picture and the text are taken from the
    // finished file.
    EXPECT_EQ(mz::report::runReport(report, {mz::report::Destination::Pdf, pdf}).status,
              mz::report::RunResult::Status::Done);
    EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_PRINT_OUTPUT_DIR "/") + QLatin1String(name))) << name;
    return fixtures::pdfText(pdf);
}

class StaffReport : public fixtures::CompanyTest {
protected:
    // Builds a new report from the store's path on each call, so a test makes its changes to the
    // store before calling it.
    std::unique_ptr<data::listing::ListingReport> report()
    {
        return personnel::staffReport(store->path(), {fixtures::kCompany, kStarted});
    }
    // Applies the change to the fetched row and puts the whole row back, so fields the change does
    // not touch keep their values. If the worker is missing, the ASSERT returns before the change
    // is run.
    void setWorker(qint32 id, const std::function<void(DELAVCI &)> &change)
    {
        DELAVCI w;
        w.ID = id;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
        change(w);
        store->put(w);
    }
};

TEST_F(StaffReport, ActiveWorkersByNameEachWithItsContractsThenItsPermits)
{
    // the inactive worker's contract and a permit of another worker beside worker 1's
    DELOVNEPOGODBE gone;
    gone.SDELAVEC = fixtures::kWorkerInactive;
    gone.VRSTAPOGODBE = "Pogodba neaktivnega";
    store->add(gone);
    DELOVNODOVOLJENJE other;
    other.SDELAVEC = fixtures::kWorkerLoan;
    other.VRSTADOVOLJENJA = "Dovoljenje Zupan";
    store->add(other);

    const QStringList all = texts(*report());
    // The filter also names texts that must not appear, such as "Krajnc Marko" and "Pogodba
    // neaktivnega". Were one printed, it would pass the filter and break the comparison; left out
    // of this list, it would go unnoticed.
    const QStringList blocks{"Horvat Peter",         "Kovač Marija",       "Krajnc Marko",     "Novak Janez",
                             "Zupan Ana",            "POGODBA O ZAPOSLITVI", "DELOVNO DOVOLJENJE", "Nedoločen čas",
                             "Določen čas", "Osebno delovno",    "Dovoljenje Zupan", "Pogodba neaktivnega"};
    // The heading is repeated for each contract, so Novak Janez has it twice before his permit's
    // heading. The added permit must come under Zupan Ana and not in his block.
    EXPECT_EQ(only(all, blocks),
              (QStringList{"Horvat Peter", "Kovač Marija", "Novak Janez", "POGODBA O ZAPOSLITVI", "Nedoločen čas",
                           "POGODBA O ZAPOSLITVI", "Določen čas", "DELOVNO DOVOLJENJE", "Osebno delovno",
                           "Zupan Ana", "DELOVNO DOVOLJENJE", "Dovoljenje Zupan"}));
    // worker 1's code lists by name, his second contract's clause and worker 3's other
    // employer marked
    for (const char *t : {"000 001", "1000 Ljubljana", "705 Slovenija", "Srednja strokovna izobrazba", "12.05.1975",
                          "Gradnje d.d.", "Povečan obseg dela", "31.12.2012", "40"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;
    // Counted exactly, so a mark printed for somebody else would fail as well.
    EXPECT_EQ(all.count(QStringLiteral("X")), 2);
    EXPECT_TRUE(all.contains(QStringLiteral("Evidenca zaposlenih delavcev")));
    EXPECT_TRUE(all.contains(QStringLiteral("03.07.2012")));
}

TEST_F(StaffReport, CodesThatNameNoRowPrintWithoutTheirNames)
{
    // The three codes have no row in their code lists. The worker must still be printed, with the
    // bare code where a name would follow it.
    setWorker(fixtures::kWorkerLoan, [](DELAVCI &w) {
        w.POSTA = "9999";
        w.SIFRADRZAVA = 999;
        w.SIFRAIZOBRAZBE = 77;
    });
    const QStringList all = texts(*report());
    // On a string list, contains() needs an equal text, so this also proves that nothing was
    // appended to the code. The filter() further down matches part of a text instead.
    EXPECT_TRUE(all.contains(QStringLiteral("9999")));   // no place after the code
    EXPECT_TRUE(all.contains(QStringLiteral("999")));
    EXPECT_EQ(all.filter(QStringLiteral("1000 Ljubljana")).size(), 3);   // workers 1, 2 and 3
}

// Name and address are joined by a comma and a space only if both hold something besides white
// space. Blankness is judged on the trimmed text, but what is printed stays untrimmed: "  Kovinar"
// and "  Ptuj" give "  Kovinar,   Ptuj", with three spaces after the comma.
TEST_F(StaffReport, OtherEmployerIsItsNameAndAddressThatAreNotBlank)
{
    struct Case {
        qint32 worker;
        const char *name, *address, *printed;
    } const cases[] = {
        {fixtures::kWorkerMonthly, "Lesnina", "Maribor", "Lesnina, Maribor"},
        {fixtures::kWorkerHourly, "\n", "Celje", "Celje"},   // a line break alone is blank
        {fixtures::kWorkerFlatRate, "Gradnje d.d.", "\t", "Gradnje d.d."},
        {fixtures::kWorkerLoan, "  Kovinar", "  Ptuj", "  Kovinar,   Ptuj"},
    };
    // All four workers are changed before the one layout, so a single report covers the four
    // cases.
    for (const Case &c : cases)
        setWorker(c.worker, [&](DELAVCI &w) {
            w.DRUGIDELODAJALEC = c.name;
            w.NASLOVDRUGIDELODAJALEC = c.address;
        });
    const QStringList all = texts(*report());
    for (const Case &c : cases)
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.printed))) << c.printed;
    // This is what a join would print if it tested only for an empty string, because a line break
    // is not empty.
    EXPECT_FALSE(all.contains(QStringLiteral("\n, Celje")));
}

TEST_F(StaffReport, NoActiveWorkerIsAnEmptyReport)
{
    // These must be all the active workers of the fixture company; one added there has to be added
    // here too, or the report would no longer be empty.
    for (qint32 id : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate, fixtures::kWorkerLoan})
        setWorker(id, [](DELAVCI &w) { w.STATUS = 0; });
    auto r = report();
    EXPECT_EQ(mz::report::runReport(*r, {mz::report::Destination::Pdf, path("prazno.pdf")}).status,
              mz::report::RunResult::Status::Empty);
}

TEST_F(StaffReport, PdfReadBack)
{
    auto r = report();
    // The progress window takes its texts from the report's info, so they are checked without
    // running a window.
    EXPECT_EQ(r->info().name, QStringLiteral("R_KE_Delavci"));
    EXPECT_EQ(r->info().progressText, QStringLiteral("Kadrovska evidenca - Delavci"));
    EXPECT_EQ(r->info().progressTitle, QStringLiteral("Potek..."));
    EXPECT_EQ(r->info().cancelText, QStringLiteral("Prekliči"));
    const QString out = pdfText(*r, path("delavci.pdf"), "R_KE_Delavci_stran1");
    for (const char *t : {"Evidenca zaposlenih delavcev", "Novak Janez", "Zupan Ana", "POGODBA O ZAPOSLITVI",
                          "DELOVNO DOVOLJENJE", "Kraj rojstva"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(t))) << t << "\n" << out.toStdString();
}

class WorkTimeReport : public fixtures::CompanyTest {
protected:
    // Only the month varies; the year is the fixture's.
    std::unique_ptr<data::listing::ListingReport> report(int month)
    {
        return personnel::workTimeReport(store->path(), {fixtures::kYear, month, fixtures::kCompany, kStarted});
    }
};

// Worker 1's two rows must come together although worker 2's was entered between them, so the
// report orders by worker and then by day.
TEST_F(WorkTimeReport, AGroupPerWorkerInWorkerOrderWithoutTotals)
{
    // June: worker 1 on 4.6., worker 2 on 4.6., worker 1 on 5.6., entered in that order
    const QStringList all = texts(*report(6));
    // The date in May is in the filter so that a row of another month would show up as a
    // difference.
    EXPECT_EQ(only(all, {"Delavec:", "000 001", "000 002", "Novak Janez", "Kovač Marija", "04.06.2012", "05.06.2012",
                         "31.05.2012"}),
              (QStringList{"Delavec:", "000 001", "Novak Janez", "04.06.2012", "05.06.2012", "Delavec:", "000 002",
                           "Kovač Marija", "04.06.2012"}));
    // Worker 2 has a single row, so a total under his group would repeat his 8 and his 1 and raise
    // both counts.
    EXPECT_EQ(all.count(QStringLiteral("8")), 6);   // three rows of 8 hours' obligation and work
    EXPECT_EQ(all.count(QStringLiteral("1")), 1);   // worker 2's hour of overtime, and no sum of anything
    EXPECT_EQ(all.count(QStringLiteral("Neopravljene")), 2);
    for (const char *t : {"Leto:", "2012", "Mesec:", "06", "Evidenca porabe časa", "Stran 1"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;

    // May: the one row of that month
    EXPECT_EQ(only(texts(*report(5)), {"04.06.2012", "05.06.2012", "31.05.2012"}), QStringList{"31.05.2012"});
}

// July has no rows, and the outcome must be Empty and not an error.
TEST_F(WorkTimeReport, AMonthWithoutRowsIsAnEmptyReport)
{
    auto r = report(7);
    EXPECT_EQ(mz::report::runReport(*r, {mz::report::Destination::Pdf, path("prazno.pdf")}).status,
              mz::report::RunResult::Status::Empty);
}

// A row must not vanish because its worker cannot be found. Its group keeps its place by number,
// after workers 1 and 2, and 4711 is printed padded to six digits in two groups, 004 711.
TEST_F(WorkTimeReport, ARowOfAMissingWorkerPrintsItsCodeWithoutAName)
{
    DELOVNICAS row;
    row.LETO = fixtures::kYear;
    row.MESEC = 6;
    row.SDELAVEC = 4711;
    row.UREOBVEZNOST = 8;
    store->add(row);
    const QStringList all = texts(*report(6));
    EXPECT_EQ(only(all, {"Delavec:", "000 001", "000 002", "004 711"}),
              (QStringList{"Delavec:", "000 001", "Delavec:", "000 002", "Delavec:", "004 711"}));
}

TEST_F(WorkTimeReport, PdfReadBack)
{
    auto r = report(6);
    // The name, the title and the heading on the page are three different texts: the title says
    // "izrabe delovnega časa", while the page checked below says "porabe časa".
    EXPECT_EQ(r->info().name, QStringLiteral("R_KE_IzrabaDelovnegaCasa"));
    EXPECT_EQ(r->info().title, QStringLiteral("Evidenca izrabe delovnega časa"));
    EXPECT_EQ(r->info().progressText, QStringLiteral("Kadrovska evidenca - Izraba časa"));
    const QString out = pdfText(*r, path("cas.pdf"), "R_KE_IzrabaDelovnegaCasa_stran1");
    for (const char *t : {"Evidenca porabe časa", "Novak Janez", "Kovač Marija", "ure brez plačila"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(t))) << t << "\n" << out.toStdString();
}

} // namespace
