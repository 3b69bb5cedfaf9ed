// The disabled-workers quota statement: the run's stored figures whatever its kind, line 6's
// base from the setting as it is today beside the stored line 7, the first company of the
// table, a run that is not stored, and the PDF read back.

#include "reports/runprints/quotareport.h"
#include "platform/core/daycount.h"
#include "runprints_fixture.h"

using mz::report::Document;
using mz::report::Page;
using reports::runprints::QuotaStatementInput;
using runprintstest::lineOf;

namespace {

class QuotaPages : public fixtures::CompanyTest {
protected:
    struct Figures {
        int month;
        int kind;
        qint32 payouts, disabled, quota;
        const char *share;
        qint32 unfilled;
        const char *minimumPay, *due;
    };

    void addRun(const Figures &f)
    {
        PLACA p;
        p.LETO = 2012;
        p.MESEC = quint8(f.month);
        p.TIP = quint8(f.kind);
        p.REK1_3 = QStringLiteral("junij 2012");
        p.REK1_5 = mz::dayNumber(QDate(2012, 7, 5));
        p.STEVILOIZPLACIL = f.payouts;
        p.STEVILOINVALIDOV = f.disabled;
        p.KVOTAINVALIDOV = f.quota;
        p.DELEZKVOTEINVALIDI = fixtures::dec(f.share);
        p.KVOTAOBRACUN = f.unfilled;
        p.MINIMALNAPLACA = fixtures::dec(f.minimumPay);
        p.ZNESEKKVOTEINVALIDI = fixtures::dec(f.due);
        store->add(p);
    }

    // The share is an input of the statement and not a field of the run. The statement's date, 10
    // July, differs from the payment date of 5 July, so the two cannot be confused on the page.
    Document print(int month, const char *share = "70")
    {
        const QuotaStatementInput in{2012, month, fixtures::dec(share), QDate(2012, 7, 10)};
        auto report = reports::runprints::quotaReport(store->path(), in);
        return runprintstest::layOut(*report);
    }
};

TEST_F(QuotaPages, PrintsTheRunsStoredFiguresWhateverItsKind)
{
    // The figures of the first case fit together: 5 % of 60 payouts is 3, less 1 filled leaves 2,
    // and 2 × 534,14 = 1.068,28.
    const Figures cases[] = {
        // a regular run with an unfilled quota
        {6, 1, 60, 1, 3, "5.00", 2, "763.06", "1068.28"},
        // a holiday-allowance run and a management run hold what the pay-slip run left
        {13, 2, 60, 0, 0, "0.00", 0, "0.00", "0.00"},
        {51, 5, 3, 0, 0, "0.00", 0, "763.06", "0.00"},
        // fewer payouts than the quota's minimum: no quota, stored as such
        {7, 1, 12, 0, 0, "0.00", 0, "763.06", "0.00"},
    };
    // Runs of earlier cases stay in the table, so each print also shows that the month picks the
    // right one.
    for (const Figures &f : cases) {
        addRun(f);
        const Document d = print(f.month);
        ASSERT_EQ(d.pageCount(), 1) << f.month;
        const Page &p = d.pages[0];
        const auto n = [](qint32 v) { return QStringList{QString::number(v)}; };
        EXPECT_EQ(lineOf(p, QStringLiteral("1. Število izplačil")), n(f.payouts)) << f.month;
        EXPECT_EQ(lineOf(p, QStringLiteral("2. Število invalidov")), n(f.disabled)) << f.month;
        EXPECT_EQ(lineOf(p, QStringLiteral("3. Kvota invalidov")), n(f.quota)) << f.month;
        EXPECT_EQ(lineOf(p, QStringLiteral("4. Delež kvote")), QStringList{fixtures::dec(f.share).toDisplay(2) + " %"})
            << f.month;
        EXPECT_EQ(lineOf(p, QStringLiteral("5. Obračunana kvota")), n(f.unfilled)) << f.month;
        EXPECT_EQ(lineOf(p, QStringLiteral("7. Znesek kvote za plačilo")),
                  QStringList{fixtures::dec(f.due).toDisplay(2)})
            << f.month;
        EXPECT_EQ(lineOf(p, QStringLiteral("Število zaposlenih:")), n(f.payouts)) << f.month;
    }
}

TEST_F(QuotaPages, LineSixFollowsTodaysShareWhileLineSevenStaysAsStored)
{
    addRun({6, 1, 60, 1, 3, "5.00", 2, "763.06", "1068.28"});
    // 763,06 × 70 % = 534,142 and × 60 % = 457,836: each to the cent.
    EXPECT_EQ(lineOf(print(6, "70").pages.at(0), QStringLiteral("6. Minimalna plača")),
              (QStringList{"763,06", "70,00 %", "534,14"}));
    // The same stored run printed with another share. 457,836 is rounded up to 457,84, where
    // 534,142 above was rounded down.
    const Page changed = print(6, "60").pages.at(0);
    EXPECT_EQ(lineOf(changed, QStringLiteral("6. Minimalna plača")), (QStringList{"763,06", "60,00 %", "457,84"}));
    // Worked out again at 60 %, the amount would be 2 × 457,84 = 915,68. The stored one has to
    // stay.
    EXPECT_EQ(lineOf(changed, QStringLiteral("7. Znesek kvote za plačilo")), QStringList{"1.068,28"});
}

TEST_F(QuotaPages, HeaderOfTheFirstCompanyAndTheRun)
{
    // A second company chosen in the program does not change whose statement it is.
    PODJETJE other;
    other.SIFRA = 2;
    other.NAZIV = QStringLiteral("Druga firma d.o.o.");
    store->add(other);
    addRun({6, 1, 60, 1, 3, "5.00", 2, "763.06", "1068.28"});
    PODJETJE first;
    // The expected name, account and place are read from the first record, so the test does not
    // repeat the fixture's data.
    ASSERT_TRUE(store->fetchFirst(first, mz::Where()));
    const Page p = print(6).pages.at(0);
    EXPECT_EQ(lineOf(p, QStringLiteral("Pravna oseba:")), QStringList{first.NAZIV.trimmed()});
    EXPECT_EQ(lineOf(p, QStringLiteral("Izplačilo plač za mesec:")), QStringList{"junij 2012"});
    EXPECT_EQ(lineOf(p, QStringLiteral("Datum izplačila:")), QStringList{"05.07.2012"});
    EXPECT_EQ(lineOf(p, QStringLiteral("Transakcijski račun:")), QStringList{mz::rightTrimmed(first.RACUN1)});   // the account whole
    // Place and statement date are printed as one text, and the date is the one handed in, not the
    // payment date.
    EXPECT_EQ(p.find(first.NASELJE.trimmed() + QStringLiteral(", 10.07.2012")).size(), 1u);
    EXPECT_EQ(p.find(QStringLiteral("Druga firma d.o.o.")).size(), 0u);
}

TEST_F(QuotaPages, RunNotStoredIsAnEmptyReport)
{
    // No run is added for month 8, while the rest of the input is valid.
    const QuotaStatementInput in{2012, 8, fixtures::dec("70"), QDate(2012, 7, 10)};
    auto report = reports::runprints::quotaReport(store->path(), in);
    EXPECT_EQ(mz::report::runReport(*report, {mz::report::Destination::Pdf, path("prazno.pdf")}).status,
              mz::report::RunResult::Status::Empty);
}

TEST_F(QuotaPages, PdfReadBack)
{
    PODJETJE cfg;
    ASSERT_TRUE(store->fetchFirst(cfg, mz::Where()));
    cfg.NAZIV = QStringLiteral("Kovinarstvo Čebašek Žužemberk d.o.o.");
    // Stored before the report is built. The new name has Č, š, Ž and ž in it, to see that they
    // can be read back from the PDF.
    store->put(cfg);
    addRun({6, 1, 60, 1, 3, "5.00", 2, "763.06", "1068.28"});
    const QuotaStatementInput in{2012, 6, fixtures::dec("70"), QDate(2012, 7, 10)};
    auto report = reports::runprints::quotaReport(store->path(), in);
    const QString text = runprintstest::pdfText(*report, path("kvota.pdf"), QStringLiteral("R_Kvote_Placa_stran1"));
    for (const char *t : {"OBRAČUN KVOTE ZA INVALIDE", "Kovinarstvo Čebašek Žužemberk d.o.o.", "7. Znesek kvote za plačilo",
                          "2. Število invalidov", "1.068,28", "Žig", "Odgovorna oseba"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

} // namespace
