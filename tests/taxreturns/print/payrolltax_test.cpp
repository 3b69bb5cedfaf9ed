// The payroll-tax return on the page model: four brackets of a 2007 month, the tolar
// runs of 2006 printed in euros, blank totals, month names; and the PDF read back.

#include "fixtures/report_text.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "return_fixture.h"
#include "taxreturns/print/payrolltax.h"

using mz::report::Document;
using mz::report::Page;
using returntest::count;
using returntest::dec;
using returntest::lineOf;
using taxreturns::print::readPayrollTax;

namespace {

// Stores monthly tax totals in a test company and checks what the printed return makes of them.
// Rows go in through the fixture's helper, are read back as a form for one year and month, and are
// laid out by a band writer into a page model whose texts the tests look up by line label. The
// last test instead runs the whole report job to a PDF and searches the extracted text. A form
// exists only when its month has rows, so rows must be stored before printing.
class PayrollTaxPages : public returntest::Company {
protected:
    // Amounts come in as text and go through dec, so a case reads as the figures it stores. The
    // default code is the one the return picks up; a row under another code, such as 900, stays
    // out of it.
    void total(int year, int month, qint32 bracket, const char *from, const char *to, const char *count,
               const char *base, const char *rate, const char *tax, const char *code = "197")
    {
        PLACAZBIR z;
        z.LETO = year;
        z.MESEC = quint8(month);
        z.KODA = QString::fromLatin1(code);
        z.SIFRA = bracket;
        z.NAZIV = QStringLiteral("Davek na izplačane plače");
        z.ZACETNAPLACA = dec(from);
        z.KONCNAPLACA = dec(to);
        z.KOLICINA = dec(count);
        z.OSNOVA = dec(base);
        z.STOPNJA = dec(rate);
        z.ZNESEK = dec(tax);
        store->add(z);
    }
    Document print(int year, int month)
    {
        mz::report::BandWriter w(taxreturns::print::payrollTaxInfo().page, taxreturns::print::payrollTaxInfo().margins);
        const auto form = readPayrollTax(*store, year, month, fixtures::kCompany);
        // An ASSERT cannot be used in a function that returns a value, so a missing form is
        // recorded as a failure and the writer is finished with nothing printed.
        EXPECT_TRUE(form.has_value()) << year << "/" << month;
        if (form)
            taxreturns::print::printPayrollTax(w, *form);
        return w.finish();
    }
};

TEST_F(PayrollTaxPages, BracketLinesInOrderWithTheirSums)
{
    // Stored out of order on purpose, 3, 1, 2, 4, so that brackets printed in order cannot come
    // from the order of insertion.
    total(2007, 3, 3, "2000.00", "4000.00", "1", "2500.00", "4.00", "100.00");
    total(2007, 3, 1, "0.00", "1000.00", "2", "1500.00", "0.00", "0.00");
    total(2007, 3, 2, "1000.00", "2000.00", "3", "4500.00", "2.50", "112.50");
    total(2007, 3, 4, "4000.00", "999999999.99", "1", "5000.00", "6.00", "300.00");
    total(2007, 3, 1, "0", "0", "0", "0", "0", "9.99", "900");   // another code
    total(2007, 4, 1, "0", "0", "0", "0", "0", "7.77");          // another month
    const Document d = print(2007, 3);
    ASSERT_EQ(d.pageCount(), 1);
    const Page &p = d.pages[0];
    QStringList brackets;
    for (const QString &t : p.texts())
        if (t == "1" || t == "2" || t == "3" || t == "4")
            brackets << t;
    // Counts print with decimals, as in 3,00, so a text that is a bare digit is a bracket's label
    // and not a figure.
    EXPECT_EQ(brackets, QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(lineOf(p, "2"), QStringList({"1.000,00", "2.000,00", "3,00", "4.500,00", "2,50%", "112,50"}));
    // Count 2+3+1+1 = 7, base 1500+4500+2500+5000 = 13500, tax 0+112.50+100+300 = 512.50; the two
    // stray rows would show up here as well.
    EXPECT_EQ(lineOf(p, "S K U P A J :"), QStringList({"7,00", "13.500,00", "512,50"}));
    EXPECT_EQ(lineOf(p, "ZA MESEC:"), QStringList({"Marec", "LETO:", "2007"}));
    EXPECT_EQ(count(p, "9,99") + count(p, "7,77"), 0);
    EXPECT_EQ(lineOf(p, "Naziv davčenga zavezanca:"), QStringList{"Kovinar d.o.o."});
}

TEST_F(PayrollTaxPages, TolarRunsOf2006FromDecemberPrintInEuros)
{
    // The months on both sides of the converted stretch are included: November 2006 and January
    // 2007 print as stored. Run 13 of 2006 is converted too, but has no month name.
    const struct { int year, month; const char *name; bool euros; } cases[] = {
        {2006, 11, "November", false}, {2006, 12, "December", true}, {2006, 13, "", true}, {2007, 1, "Januar", false},
    };
    for (const auto &c : cases) {
        // Chosen to divide evenly by 239.64: 239640 gives 1000, 359460 gives 1500 and 5391.90
        // gives 22.50. The count and the rate are not money and stay as they are.
        total(c.year, c.month, 1, "0.00", "239640.00", "2", "359460.00", "1.50", "5391.90");
        total(c.year, c.month, 2, "239640.00", "479280.00", "1", "300000.00", "2.00", "6000.00");
        const Page p = print(c.year, c.month).pages.at(0);
        EXPECT_EQ(lineOf(p, "1"), c.euros ? QStringList({"0,00", "1.000,00", "2,00", "1.500,00", "1,50%", "22,50"})
                                          : QStringList({"0,00", "239.640,00", "2,00", "359.460,00", "1,50%", "5.391,90"}))
            << c.year << "/" << c.month;
        // 300000 / 239.64 = 1.251,877... and 6000 / 239.64 = 25,037...: the sums are of the printed lines.
        EXPECT_EQ(lineOf(p, "S K U P A J :"), c.euros ? QStringList({"3,00", "2.751,88", "47,54"})
                                                      : QStringList({"3,00", "659.460,00", "11.391,90"}))
            << c.year << "/" << c.month;
        EXPECT_EQ(lineOf(p, "ZA MESEC:").first(), QString::fromLatin1(c.name));
    }
}

TEST_F(PayrollTaxPages, ZeroTotalsAndNoRows)
{
    // With a row of nothing but zeros the form still exists: its count total prints as 0,00 while
    // base and tax stay blank.
    total(2012, 6, 0, "0", "0", "0", "0", "0", "0");
    EXPECT_EQ(lineOf(print(2012, 6).pages.at(0), "S K U P A J :"), QStringList({"0,00", "", ""}));
    EXPECT_FALSE(readPayrollTax(*store, 2012, 7, fixtures::kCompany).has_value());
    // The job for a month without rows ends as Empty, which a caller can tell from a failure.
    taxreturns::print::R_Davek_Na_Vudar none(store->path(), 2012, 7, fixtures::kCompany);
    EXPECT_EQ(mz::report::runReport(none, {mz::report::Destination::Pdf, dir.filePath("prazno.pdf")}).status,
              mz::report::RunResult::Status::Empty);
}

TEST_F(PayrollTaxPages, PdfReadBack)
{
    // The company's name is replaced by one with č and š, to see that such letters survive the way
    // into the PDF and back. The row is fetched first so that its other fields are kept.
    PODJETJE cfg;
    cfg.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, cfg));
    cfg.NAZIV = QStringLiteral("Kovinarstvo Čebašek d.o.o.");
    store->put(cfg);
    total(2007, 3, 1, "0.00", "1000.00", "2", "1500.00", "0.00", "0.00");
    total(2007, 3, 2, "1000.00", "2000.00", "3", "4500.00", "2.50", "112.50");
    taxreturns::print::R_Davek_Na_Vudar job(store->path(), 2007, 3, fixtures::kCompany);
    const QString pdf = dir.filePath("davek.pdf");
    const auto result = mz::report::runReport(job, {mz::report::Destination::Pdf, pdf});
    // Stops here when no PDF was made, since the text checks below would only repeat that failure.
    ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
    const QString text = fixtures::pdfText(pdf);
    for (const char *t : {"OBRAČUN DAVKA NA IZPLAČANE PLAČE", "Kovinarstvo Čebašek d.o.o.", "112,50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // The spaced-out letters come back from the PDF run together.
    EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("SKUPAJ:")));
    EXPECT_TRUE(returntest::leavePng(pdf, QStringLiteral("R_Davek_Na_Vudar_stran1")));
}

} // namespace
