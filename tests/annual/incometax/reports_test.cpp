// The workers' annual statements, the company list and the print-out of VIR.DAT over a
// small year: the page model (groups, sums, numbering, what is left out) and the PDFs
// read back as text.

#include "annual/incometax/reports/reports.h"
#include "annual/incometax/taxfiles.h"
#include "fixtures/company_folder.h"
#include "fixtures/incometax.h"
#include "fixtures/qt_application.h"
#include "fixtures/report_text.h"
#include "platform/core/codepage.h"
#include "platform/report/chain.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace annual::incometax;
using fixtures::dec;

namespace {

::testing::Environment *const qtEnvironment =
    fixtures::addQtApplication<QGuiApplication>("annual_incometax_report_tests");

// Checks three reports against a small hand-made year: the statements per worker, the company list
// and the print of VIR.DAT. Most checks take the page model that layOut catches from the report
// chain, so texts can be counted and their order compared; printed() makes real PDFs and reads
// them back for letters and currency. The fixture writes items and totals separately, and the
// statements need items while the company list works from the totals. The figures in the fixture
// are chosen so that each expected sum can be followed by hand.
constexpr qint32 kYear = 2012;
// 62 characters: each report shows them whole, smaller or on two lines.
const QString kLongText = QStringLiteral("Dohodki iz delovnega razmerja, izplačani v letu, z nadomestili");

// The pages a report lays out (nothing when it printed nothing), and how its run ended.
struct Laid {
    mz::report::Document doc;
    mz::report::RunResult result;
    // The texts the report chain would have shown to the user, such as the one for an empty
    // report.
    QStringList notices;

    // A page that does not exist gives an empty list, so a report with too few pages fails the
    // comparison instead of reading past the end.
    QStringList page(int i) const { return i < doc.pageCount() ? doc.pages[i].texts() : QStringList(); }
};

Laid layOut(mz::report::ReportJob &job)
{
    struct Chooser : mz::report::DestinationChooser {
        std::optional<mz::report::DestinationChoice> choose(const mz::report::ReportInfo &) override
        {
            return mz::report::DestinationChoice{mz::report::Destination::Preview, {}};
        }
    } chooser;
    Laid laid;
    // When a report has nothing to print, output() is not called and the document stays as
    // constructed, with no pages.
    struct Pages : mz::report::PageOutput {
        mz::report::Document *into;
        bool output(const mz::report::Document &doc, const mz::report::ReportInfo &, mz::report::Destination) override
        {
            *into = doc;
            return true;
        }
    } pages;
    // Has to be set before the run, because output() writes through this pointer. The document is
    // copied, so the result does not depend on the one the chain passes in.
    pages.into = &laid.doc;
    // Of a notice only its second argument, the text, is kept.
    laid.result = mz::report::runReport(
        job, mz::report::ChainServices{
                 &chooser, nullptr, &pages, [&](const QString &, const QString &text) { laid.notices << text; }, {}});
    return laid;
}

// The report's PDF as text; its first page also as a PNG named `png` beside the tests.
QString printed(mz::report::ReportJob &job, const QString &pdf, const QString &png = {})
{
    // Goes straight to the given PDF path, with no destination to choose. The status check does
    // not stop the test, so the text comparison that follows still runs and reports.
    const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Done);
    if (!png.isEmpty()) {
        EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_REPORT_OUTPUT_DIR "/") + png)) << png.toStdString();
    }
    return fixtures::pdfText(pdf);
}

// The year: worker 1 with two items of 1101 (self-contributions and union dues on the
// total) and one of 1102 without a date and with foreign tax; worker 2, a non-resident,
// with one item of 1101. Totals equal their items.
class IncomeTaxReports : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        // All rows go in as one transaction, which has to be committed at the end of SetUp; the
        // reports are given the store's path and not this open store.
        mz::Transaction tx(*store);
        for (const auto &[code, text] : {std::pair{1101, kLongText}, std::pair{1102, QStringLiteral("Bonitete")},
                                         std::pair{1103, QStringLiteral("Regres za letni dopust")}}) {
            // Code 1103 gets a description but no item or total here; one test uses it for a total
            // typed without items.
            PREJEMEK pre;
            pre.SIFRA = code;
            pre.OPIS = text;
            store->add(pre);
        }
        DELAVCI w = worker(fixtures::kWorkerHourly);
        // Sets this worker apart from the others, so the test can show that the statement's
        // heading is the same for both.
        w.BREZSPLOSNEOLAJSAVE = 1;
        store->put(w);
        // The two items of 1101 add up to the total written below: 2 x 1500.00 = 3000.00, 2 x
        // 331.50 = 663.00 and 2 x 150.00 = 300.00.
        addItem(fixtures::kWorkerMonthly, 1101, 1, QDate(2012, 2, 5), "1500.00", "0", "331.50", "150.00", "0");
        addItem(fixtures::kWorkerMonthly, 1101, 2, QDate(2012, 3, 5), "1500.00", "0", "331.50", "150.00", "0");
        // An empty date, and a foreign tax above a thousand, which shows where the reports set a
        // thousands point and where they do not.
        addItem(fixtures::kWorkerMonthly, 1102, 3, QDate(), "50.00", "0", "0", "0", "1234.56");
        addItem(fixtures::kWorkerHourly, 1101, 1, QDate(2012, 2, 5), "900.00", "10.00", "198.90", "45.00", "0");
        // The last two amounts, 12.34 and 5.00, stand on the total alone; addItem has no
        // counterpart for them.
        addTotal(fixtures::kWorkerMonthly, 1101, "3000.00", "0", "663.00", "300.00", "0", "12.34", "5.00");
        addTotal(fixtures::kWorkerMonthly, 1102, "50.00", "0", "0", "0", "1234.56");
        addTotal(fixtures::kWorkerHourly, 1101, "900.00", "10.00", "198.90", "45.00", "0");
        tx.commit();
    }

    // Adds the row directly and does not touch any total. Whoever adds an item here has to see to
    // a matching addTotal, or statement and list will show different sums.
    void addItem(qint32 worker, qint32 code, int month, const QDate &date, const char *gross, const char *costs,
                 const char *contributions, const char *advance, const char *abroad)
    {
        DOHODNINAPOSTAVKA i;
        i.LETO = kYear;
        i.MESEC = quint8(month);
        i.ID_DELAVEC = worker;
        i.ID_PREJEMEK = code;
        i.DATUM = date;
        i.BRUTO = dec(gross);
        i.STROSKI = dec(costs);
        i.PRISPEVKI = dec(contributions);
        i.AKONTACIJA = dec(advance);
        i.AKONTACIJATUJINA = dec(abroad);
        store->add(i);
    }

    // Self-contributions and dues default to zero; a statement leaves out their lines for such a
    // total.
    void addTotal(qint32 worker, qint32 code, const char *gross, const char *costs, const char *contributions,
                  const char *advance, const char *abroad, const char *self = "0", const char *dues = "0")
    {
        DOHODNINA d;
        d.LETO = kYear;
        d.ID_DELAVEC = worker;
        d.ID_PREJEMEK = code;
        d.BRUTO = dec(gross);
        d.STROSKI = dec(costs);
        d.PRISPEVKI = dec(contributions);
        d.AKONTACIJA = dec(advance);
        d.AKONTACIJATUJINA = dec(abroad);
        d.SAMOPRISPEVKI = dec(self);
        d.SINDIKATCLANARINA = dec(dues);
        store->add(d);
    }
};

// Counts how often each figure appears on a page, because the same amount can stand on the item,
// in the code's sums and in the worker's total. A missing or doubled line changes the count even
// where the text itself is right.
TEST_F(IncomeTaxReports, AStatementGroupsAWorkersItemsByCodeWithTheCodesSumsAndOneTotal)
{
    // a total typed by hand without items: its worker gets no statement
    addTotal(fixtures::kWorkerFlatRate, 1103, "700.00", "0", "0", "0", "0");
    auto job = workerStatements(store->path(), kYear, QDate(2013, 2, 5));
    const Laid laid = layOut(*job);
    ASSERT_EQ(laid.result.status, mz::report::RunResult::Status::Done);
    ASSERT_EQ(laid.doc.pageCount(), 2);   // the second worker starts a new page

    const QStringList first = laid.page(0);
    for (const QString &e : {QStringLiteral("Kovinar d.o.o."), QStringLiteral("Tržaška cesta 12"),
                             QStringLiteral("05.02.2013"), QStringLiteral("Novak Janez"),
                             QStringLiteral("Povzetek obračuna dohodkov, izplačanih v obdobju od 01.01. do 31.12. 2012 "
                                            "za REZIDENTE RS:"),
                             QStringLiteral("v eurih na dve decimalni mesti"),
                             QStringLiteral("Bonitete"), QStringLiteral("05.02.12"), QStringLiteral("05.03.12")})
        EXPECT_TRUE(first.contains(e)) << e.toStdString();
    // The page keeps the two lines as separate texts, so they are joined with a space before the
    // search.
    EXPECT_TRUE(first.join(u' ').contains(kLongText));   // whole, on two lines
    EXPECT_FALSE(first.contains(QStringLiteral("Kovač Marija")));
    // One for each item; the footer with the sums does not repeat the code.
    EXPECT_EQ(first.count(QStringLiteral("1101")), 2);
    EXPECT_EQ(first.count(QStringLiteral("1102")), 1);
    // 1101's footer: its sums with the total's self-contributions and dues; 1102's only its sums
    EXPECT_EQ(first.count(QStringLiteral("3.000,00")), 1);
    // Both places show the same figure because the item of 1102 has no contributions.
    EXPECT_EQ(first.count(QStringLiteral("663,00")), 2);    // 1101's and the worker's
    // Once, although the worker has two codes: 1102's total has no such amount, so its footer goes
    // without the line.
    EXPECT_EQ(first.count(QStringLiteral("Dodatno.zdrav.zavarovanje:")), 1);
    EXPECT_EQ(first.count(QStringLiteral("12,34")), 1);
    EXPECT_EQ(first.count(QStringLiteral("Članarina sindikatom:")), 1);
    EXPECT_EQ(first.count(QStringLiteral("5,00")), 1);
    // the worker's one total over both codes; foreign tax without thousands points
    EXPECT_EQ(first.count(QStringLiteral("SKUPAJ:")), 1);
    // 3000.00 of code 1101 plus 50.00 of code 1102.
    EXPECT_EQ(first.count(QStringLiteral("3.050,00")), 1);
    EXPECT_EQ(first.count(QStringLiteral("1234,56")), 3);   // item, code sum, worker total
    EXPECT_EQ(first.count(QStringLiteral("300,00")), 2);    // 1101's and the worker's advance
    const qsizetype skupaj = first.indexOf(QStringLiteral("SKUPAJ:"));
    // The worker's total has to come after the last code group, not after each one.
    EXPECT_GT(skupaj, first.lastIndexOf(QStringLiteral("Bonitete")));

    const QStringList second = laid.page(1);
    EXPECT_TRUE(second.contains(QStringLiteral("Kovač Marija")));
    EXPECT_TRUE(second.contains(QStringLiteral("Povzetek obračuna dohodkov, izplačanih v obdobju od 01.01. do 31.12. "
                                               "2012 za REZIDENTE RS:")));   // also for a non-resident
    EXPECT_FALSE(second.contains(QStringLiteral("Dodatno.zdrav.zavarovanje:")));
    EXPECT_FALSE(second.contains(QStringLiteral("Članarina sindikatom:")));
    // With a single item, the item, the code's sum and the worker's total are all 900,00.
    EXPECT_EQ(second.count(QStringLiteral("900,00")), 3);   // item, code, worker
    EXPECT_EQ(second.count(QStringLiteral("SKUPAJ:")), 1);
    // Looks for the worker whose total was typed without items, on every page and not just a third
    // one.
    for (int p = 0; p < laid.doc.pageCount(); ++p)
        EXPECT_FALSE(laid.page(p).contains(QStringLiteral("Horvat Peter")));
}

// The lines of a page that start with a line number, as the words of each.
QList<QStringList> numberedLines(const mz::report::Page &page)
{
    // A text of exactly three digits opens a new line, and whatever follows belongs to it. Texts
    // before the first number, the page header, are dropped; codes such as 1101 have four digits
    // and do not open a line.
    QList<QStringList> out;
    for (const QString &t : page.texts()) {
        static const QRegularExpression number(QStringLiteral("^\\d{3}$"));
        if (number.match(t).hasMatch())
            out << QStringList{t};
        else if (!out.isEmpty())
            out.last() << t;
    }
    return out;
}

// The list prints one numbered line per total and goes on counting through the sums per code.
TEST_F(IncomeTaxReports, TheCompanyListNumbersItsTotalsAndThenOneTotalPerCodeInTheOrderMet)
{
    auto job = companyList(store->path(), kYear, QDate(2013, 2, 5));
    const Laid laid = layOut(*job);
    ASSERT_EQ(laid.doc.pageCount(), 1);
    const QList<QStringList> lines = numberedLines(laid.doc.pages[0]);
    const QString whole = kLongText;   // on one line, set smaller
    const QString w1 = worker(fixtures::kWorkerMonthly).DAVCNA;
    const QString w2 = worker(fixtures::kWorkerHourly).DAVCNA;
    const QList<QStringList> expected = {
        {"001", w1, "Novak Janez", " R ", "1101", whole, "3.000,00", "663,00", "300,00"},
        {"002", w1, "Novak Janez", " R ", "1102", "Bonitete", "50,00", "1234,56"},
        {"003", w2, "Kovač Marija", " R ", "1101", whole, "900,00", "10,00", "198,90", "45,00"},
        {"004", "Skupaj:", "1101", whole, "3.900,00", "10,00", "861,90", "345,00"},
        {"005", "Skupaj:", "1102", "Bonitete", "50,00", "1.234,56"},
    };
    // Stops the test on a different number of lines, because the loop indexes both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QStringList got = lines[i];
        // Empty texts are dropped before comparing, so the expected lines list just what can be
        // read.
        got.removeAll(QString());
        EXPECT_EQ(got, expected[i]) << got.join(u'|').toStdString();
    }
    const QStringList texts = laid.page(0);
    for (const char *e : {"Naziv izplačevalca:", "Matična številka:", "Datum izpisa:", "05.02.2013",
                          "Povzetek obračuna dohodkov, izplačanih v obdobju od 01.01. do 31.12. 2012",
                          "v eurih na dve decimalni mesti", "Zap.", "Priimek in ime", "Oznaka", "Vrsta dohodka"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(e))) << e;
    EXPECT_FALSE(texts.contains(QStringLiteral("za REZIDENTE RS:")));
}

TEST_F(IncomeTaxReports, ACodeFirstMetWithALaterWorkerComesLastAndAnEmptyYearPrintsTheHeaderAndTwoRules)
{
    // Leaves 1102 for the first worker and 1101 for the second, so the order in which codes are
    // met differs from their numeric order. The items stay, since the list takes its lines from
    // the totals.
    store->exec(QStringLiteral("DELETE FROM DOHODNINA WHERE ID_DELAVEC = %1 AND ID_PREJEMEK = 1101")
                    .arg(fixtures::kWorkerMonthly));
    auto job = companyList(store->path(), kYear, QDate(2013, 2, 5));
    const Laid laid = layOut(*job);
    ASSERT_EQ(laid.doc.pageCount(), 1);
    QStringList order;
    for (const QStringList &l : numberedLines(laid.doc.pages[0]))
        order << l[0] + u' ' + (l.contains(QStringLiteral("1101")) ? QStringLiteral("1101") : QStringLiteral("1102"));
    // The sums follow as 1102, 1101: in the order the lines met the codes, not sorted by number.
    EXPECT_EQ(order, (QStringList{"001 1102", "002 1101", "003 1102", "004 1101"}));

    auto none = companyList(store->path(), 2013, QDate(2014, 2, 5));
    const Laid empty = layOut(*none);
    // A year without totals still counts as a finished list with one page, unlike the statements
    // below, which end as Empty.
    EXPECT_EQ(empty.result.status, mz::report::RunResult::Status::Done);
    ASSERT_EQ(empty.doc.pageCount(), 1);
    EXPECT_TRUE(empty.page(0).contains(QStringLiteral("Naziv izplačevalca:")));
    EXPECT_TRUE(numberedLines(empty.doc.pages[0]).isEmpty());
    int rules = 0;
    // Page items are variants of several kinds; only the drawn lines are counted.
    for (const auto &item : empty.doc.pages[0].items)
        if (std::holds_alternative<mz::report::LineItem>(item))
            ++rules;
    EXPECT_EQ(rules, 2 + 2);   // the header's two and the list's two

    // the statements of a year without items: the empty-report notice
    auto statements = workerStatements(store->path(), 2013, QDate(2014, 2, 5));
    const Laid nothing = layOut(*statements);
    EXPECT_EQ(nothing.result.status, mz::report::RunResult::Status::Empty);
    // Exactly one notice, and nothing else is shown to the user.
    EXPECT_EQ(nothing.notices, QStringList{mz::report::noticeText(mz::report::Notice::Empty)});
}

TEST_F(IncomeTaxReports, PdfsReadBackWithTheirLettersAndTheYearsCurrency)
{
    auto statements = workerStatements(store->path(), kYear, QDate(2013, 2, 5));
    // Letters such as č and ž have to survive the way into the PDF and back, which the page model
    // alone cannot show.
    const QString text = printed(*statements, path("delavci.pdf"), QStringLiteral("R_Dohodnina_Delavci_stran1"));
    for (const char *e : {"Novak Janez", "Kovač Marija", "Tržaška cesta 12", "Davčna številka:", "SKUPAJ:",
                          "Članarina sindikatom:", "3.050,00", "1234,56", "v eurih na dve decimalni mesti",
                          "za REZIDENTE RS:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e << "\n" << text.toStdString();
    auto list = companyList(store->path(), kYear, QDate(2013, 2, 5));
    const QString listText = printed(*list, path("podjetje.pdf"), QStringLiteral("R_Dohodnina_Podjetje"));
    for (const char *e : {"Kovač Marija", "Skupaj:", "3.900,00", "1.234,56", "Matična številka:", "soc. varnost"})
        EXPECT_TRUE(listText.contains(QString::fromUtf8(e))) << e << "\n" << listText.toStdString();

    // a year gathered in tolars says so
    store->exec(QStringLiteral("UPDATE DOHODNINA SET LETO = 2006"));
    // Items and totals have to move to 2006 together, because a statement uses both.
    store->exec(QStringLiteral("UPDATE DOHODNINAPOSTAVKA SET LETO = 2006"));
    auto old = workerStatements(store->path(), 2006, QDate(2007, 2, 5));
    const QString oldText = printed(*old, path("delavci2006.pdf"));
    // One for each worker's page. The data is the same as before, so the currency follows from the
    // year.
    EXPECT_EQ(oldText.count(QStringLiteral("v tolarjih na dve decimalni mesti")), 2);
    EXPECT_FALSE(oldText.contains(QStringLiteral("v eurih")));
    auto oldList = companyList(store->path(), 2006, QDate(2007, 2, 5));
    EXPECT_TRUE(printed(*oldList, path("podjetje2006.pdf")).contains(QStringLiteral("v tolarjih na dve decimalni mesti")));
}

// Compares the printed page with the file's own lines, then checks that printing left the file's
// bytes and its time as they were.
TEST_F(IncomeTaxReports, ThePrintOutShowsEachLineOfVirDatAsItsFirst133CharactersAndChangesNothing)
{
    fixtures::addTaxFileYear(*store);
    const QByteArray bytes = buildVirFile(*store, fixtures::kTaxFileYear).bytes;
    const QString file = path(virFileName());
    {
        // The inner block closes the file, so its content is on disk before the time is set and
        // the report reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Set after the writing, which would itself renew the time. With a fixed moment in the
        // past, any later write to the file would show.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2012, 2, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
    }
    QStringList expected;
    // The file is decoded from code page 1250 and split at CR LF; skipping empty parts drops the
    // one after the last line end. Each printed line is the first 133 characters followed by 12
    // spaces, so a full line comes to 145.
    for (const QString &line : mz::fromCp1250(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        expected << line.left(133) + QString(12, u' ');
    // Guards the comparison: without lines, an empty page would match an empty expectation.
    ASSERT_EQ(expected.size(), 7);

    auto job = virFilePrint(file, store->path(), fixtures::kTaxFileYear);
    const Laid laid = layOut(*job);
    ASSERT_EQ(laid.doc.pageCount(), 1);
    EXPECT_EQ(laid.page(0), expected);
    EXPECT_EQ(job->info().progressText, QStringLiteral("Vsebina VIR.DAT"));
    EXPECT_EQ(job->info().title, QStringLiteral("Vsebina VIR.DAT"));
    // The job made here is a temporary, but it lives until the end of the statement and so through
    // the whole run.
    const QString text = printed(*virFilePrint(file, store->path(), fixtures::kTaxFileYear), path("vir.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Šuštar"))) << text.toStdString();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read again after both the page layout and the PDF, so neither may have changed the content.
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_EQ(QFileInfo(file).lastModified(), QDateTime(QDate(2012, 2, 1), QTime(8, 0)));

    // an empty file, a missing one: nothing to print
    for (const QString &other : {path("EMPTY.DAT"), path("NONE.DAT")}) {
        // Opening for writing creates EMPTY.DAT with no content, and the block closes it again.
        // NONE.DAT is not created, and both have to end in the same notice.
        if (other.endsWith(QStringLiteral("EMPTY.DAT"))) {
            QFile e(other);
            ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        }
        auto none = virFilePrint(other, store->path(), fixtures::kTaxFileYear);
        const Laid nothing = layOut(*none);
        EXPECT_EQ(nothing.result.status, mz::report::RunResult::Status::Empty);
        EXPECT_EQ(nothing.notices, QStringList{mz::report::noticeText(mz::report::Notice::Empty)});
    }
}

} // namespace
