// The statements of the payments on the page model: each of the six over a fixture
// payment (title, heading, recipient label, every row's text, percent and amount), the
// management contract's two bands, the formats and the company line as a table of
// edge cases, a number naming no payment, a cancelled destination, and each statement
// as a PDF read back (its first page left as a PNG in the build tree).

#include "fixtures/company_folder.h"
#include "fixtures/qt_application.h"
#include "fixtures/report_text.h"
#include "otherincome/statements.h"
#include "platform/core/text.h"
#include "platform/report/chain.h"

#include <QGuiApplication>
#include <algorithm>

using fixtures::dec;
using mz::report::Document;
using mz::report::Page;
using mz::report::TextItem;
using namespace otherincome;

// The initialiser runs before main, so the Qt application is registered with googletest before the
// first test starts. Laying out text and writing PDFs need a QGuiApplication, but no widgets.
inline ::testing::Environment *const qtEnvironment =
    fixtures::addQtApplication<QGuiApplication>("otherincome_statements_tests");

namespace {

using fixtures::lineOf;

class Statements : public fixtures::CompanyTest {
protected:
    // googletest calls this before each test, so the payments are there when a test body begins.
    void SetUp() override
    {
        fixtures::addOtherIncome(*store);
        fixtures::addManagementContracts(*store);
    }
    // Lays a statement out into a document without a destination, so the tests can read its texts
    // directly. The kind has to be one that statementOf knows, as its result is dereferenced
    // unchecked. The statement opens the store by path, on a connection of its own.
    Document print(quint8 kind, qint32 id)
    {
        PaymentStatement s(*statementOf(kind), store->path(), id);
        mz::report::BandWriter w(s.info().page, s.info().margins);
        mz::report::RunControl control;
        s.layout(w, control);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a document.
        EXPECT_EQ(s.error(), QString());
        return w.finish();
    }
    Page page(quint8 kind, qint32 id)
    {
        const Document d = print(kind, id);
        EXPECT_EQ(d.pageCount(), 1);
        // An empty document gives an empty page, so the caller's checks fail one by one instead of
        // reading past the end of the list.
        return d.empty() ? Page{} : d.pages[0];
    }
    // Fetches, edits and stores one payment. The change is made outside a transaction, so a
    // statement printed afterwards on its own connection sees it. A failed ASSERT ends this
    // helper, not the test that called it.
    void change(qint32 id, const std::function<void(DRUGIPREJEMKI &)> &edit)
    {
        DRUGIPREJEMKI d;
        d.ID = id;
        ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, d));
        edit(d);
        store->put(d);
    }
};

// The amounts follow from one another in the fixture. For rent 111, 40 % of 1.000 is 400, the base
// is 600, 25 % of it is 150, and 850 is left. For contract 131 the 6 % and the special tax are
// taken from the gross 500 (30 and 125), the income tax from the base 450 (112,50).
TEST_F(Statements, EachStatementPrintsItsRowsAsStored)
{
    using Rows = QList<QStringList>;   // each row: text, then what follows on its line
    // In a row, the first text finds the line and the rest is what has to follow it: an optional
    // percent, then the amount. A row with one text is a heading or a remark with nothing after
    // it.
    const struct {
        quint8 kind;
        qint32 id;
        const char *title, *heading, *label;
        Rows rows;
    } cases[] = {
        {1, 111, "Obračun najemnine", "Obračun najemnine:", "Najemodajalec:",
         {{"1.  Bruto znesek najemnine", "1.000,00"},
          {"2.  Normirani stroški", "40,00%", "400,00"},
          {"3.  Osnova za dohodnino", "600,00"},
          {"4.  Dohodnina", "25,00%", "150,00"},
          {"5.  Neto znesek za izplačilo najemodajalcu", "850,00"}}},
        {2, 121, "Obračun AH", "Avtorski honorar", "Avtor:",
         {{"1.  Bruto znesek ", "800,00"},
          {"2.  Normirani stroški", "10,00%", "80,00"},
          {"3.  Osnova za dohodnino", "720,00"},
          {"4.  Dohodnina", "25,00%", "180,00"},
          {"5.  Neto znesek za izplačilo ", "620,00"}}},
        // row 9 is the stored total (0 in the fixture), not rows 6 to 8 added up
        {3, 131, "Podjemna pogodba", "Podjemna pogodba ", "Izvajalec:",
         {{"I.   OBVEZNOSTI IZ PODJEMNE POGODBE"},
          {"1.  Bruto znesek podjemne pogodbe", "500,00"},
          {"2.  Normirani stroški", "10,00%", "50,00"},
          {"3.  Osnova za dohodnino", "450,00"},
          {"4.  Dohodnina", "25,00%", "112,50"},
          {"5.  Neto znesek za izplačilo ", "387,50"},
          {"II.  OBVEZNOSTI OD PODJEMNE POGODBE"},
          {"6.  Prispevek za nesreče pri delu za IPZ:", "6,00%", "30,00"},
          {"7.  Prispevek za nesreče pri delu za zdravstveno varstvo:", "4,27"},
          {"8.  Posebni davek na prejemke:", "25,00%", "125,00"},
          {"9.  Obveznosti skupaj:", "0,00"}}},
        {4, 141, "Izplačilo dobička", "Izplačilo dobička", "Izvajalec:",
         {{"1.  Bruto znesek ", "2.000,00"},
          {"2.  Osnova za davek", "2.000,00"},
          {"3.  Davek", "20,00%", "400,00"},
          {"4.  Neto znesek za izplačilo", "1.600,00"}}},
        // the flag clear: five rows and no benefits, though some are stored
        {5, fixtures::kManagementJune, "Pogodba o poslovodenju", "Pogodba o poslovodenju", "Izvajalec:",
         {{"1.  Bruto znesek ", "1.500,00"},
          {"2.  Osnova za davek", "1.400,00"},
          {"3.  Davek", "25,00%", "350,00"},
          {"4.  Neto znesek za izplačilo", "1.000,00"},
          {"5.  Prispevki za socialno varnost", "6,00%", "88,50"},
          {"Dohodek ni pretežni dohodek prejemnika."}}},
        {6, 161, "Obračun dohodka normiranci", "Obračun dohodka / normiranci:", "Izvajalec:",
         {{"1.  Bruto znesek dohodka", "3.000,00"},
          {"2.  Normirani stroški", "70,00%", "2.100,00"},
          {"3.  Osnova za dohodnino", "900,00"},
          {"4.  Dohodnina", "25,00%", "225,00"},
          {"5.  Neto znesek za izplačilo ", "2.775,00"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const StatementTexts &texts = *statementOf(c.kind);
        EXPECT_EQ(texts.title, QString::fromUtf8(c.title));
        const Document d = print(c.kind, c.id);
        EXPECT_EQ(d.title, QString::fromUtf8(c.title));
        ASSERT_EQ(d.pageCount(), 1);
        const Page &p = d.pages[0];
        // The month and the year of the payment stand on the heading's line.
        EXPECT_EQ(lineOf(p, QString::fromUtf8(c.heading)), (QStringList{"6", "2012"}));
        // Only checks that one text follows the label; whose name it is comes up in the PDF test.
        EXPECT_EQ(lineOf(p, QString::fromUtf8(c.label)).size(), 1);
        EXPECT_EQ(lineOf(p, "Opis"), QStringList{QString::fromUtf8("Znesek v €")});
        // For a row of one text, mid(1) is empty, so an amount printed beside a heading would fail
        // here.
        for (const QStringList &r : c.rows)
            EXPECT_EQ(lineOf(p, r[0]), r.mid(1)) << r[0].toStdString();
        EXPECT_TRUE(p.find(QString::fromUtf8("Žig")).size() == 1);
        EXPECT_FALSE(p.find("Podpis odgovorne osebe:").empty());
        EXPECT_FALSE(p.find("Datum:").empty());
    }
    // the number in grey, the management contract's in three groups of three
    const Page rent = page(1, 111);
    // ASSERT, because front() on an empty result in the next line would be undefined.
    ASSERT_FALSE(rent.find("111").empty());
    EXPECT_TRUE(rent.find("111").front()->colour.isValid());
    // The number is filled up to nine digits and split into threes, so 501 becomes 000 000 501.
    EXPECT_FALSE(page(5, fixtures::kManagementJune).find("000 000 501").empty());
}

TEST_F(Statements, AMainIncomeManagementPaymentPrintsNineRowsAndItsRemark)
{
    // The flag switches to the longer band. The gross base is the income plus both benefits: 1.500
    // + 20 + 5,50 = 1.525,50. The tax base is left alone: with the reliefs taken off it would be
    // 1.163,43, yet row 6 prints 1.400,00, so the statement prints stored amounts and does not
    // recalculate.
    change(fixtures::kManagementJune, [](DRUGIPREJEMKI &d) {
        d.POSLOVODENJEPRETEZNIDOHODEK = 1;
        d.BRUTOOSNOVA = dec("1525.50");
        d.OLAJSAVASPLOSNA = dec("262.07");
        d.OLAJSAVAVZDRZEVANICLANI = dec("100");
    });
    const Page p = page(5, fixtures::kManagementJune);
    const QList<QStringList> rows{
        {"1.  Bruto znesek ", "1.500,00"},
        {"2.  Bonitete", "20,00"},
        {"3.  Bruto osnova", "1.525,50"},
        {QString::fromUtf8("4.  Splošna olajšava"), "262,07"},
        {QString::fromUtf8("5.  Olajšava vzdrževani člani"), "100,00"},
        {"6.  Osnova za davek", "1.400,00"},
        {"7.  Akontacija dohodnine", "350,00"},
        {"8.  Neto znesek za izplačilo", "1.000,00"},
        {"9.  Prispevki za socialno varnost", "6,00%", "88,50"},
    };
    // The Bonitete line holds just the first benefit, 20,00; the others are printed below it.
    for (const QStringList &r : rows)
        EXPECT_EQ(lineOf(p, r[0]), r.mid(1)) << r[0].toStdString();
    // the five benefits one under the other
    const auto benefits = p.find("2.  Bonitete");
    // Has to hold before front() is used for the position; y grows downwards, so a larger y lies
    // lower on the page.
    ASSERT_EQ(benefits.size(), 1u);
    EXPECT_EQ(p.find("5,50").size(), 1u);
    EXPECT_GT(p.find("5,50").front()->box.y(), benefits.front()->box.y());
    // Five benefits are printed: 20,00, 5,50 and three of zero, which appear as 0,00 and are not
    // left blank.
    EXPECT_EQ(p.find("0,00").size(), 3u);
    EXPECT_FALSE(p.find("Dohodek je pretežni dohodek prejemnika.").empty());
    EXPECT_TRUE(p.find("25,00%").empty());   // no tax rate on the main-income band
}

TEST_F(Statements, FormatsAndTheCompanyLineAsATableOfEdgeCases)
{
    // Each case edits up to four records and checks the one page printed from them. Postal codes
    // are filled to four digits, so 123 gives 0123. The company address is cut at 60 characters:
    // 50 of the street plus the 10 of ", 1000 Lju". The post office's code takes five places,
    // hence the space before 1000.
    const struct {
        const char *name;
        std::function<void(DRUGIPREJEMKI &, PODJETJE &, DELAVCI &, POSTA &)> edit;
        std::function<void(const Page &)> check;
    } cases[] = {
        {"thousands and a minus",
         [](auto &d, auto &, auto &, auto &) { d.DOHODEK = dec("1234.5"), d.NETO = dec("-1234.5"); },
         [](const Page &p) {
             // Amounts have two decimals, a comma before them and a dot between thousands; the
             // minus stands directly in front.
             EXPECT_EQ(lineOf(p, "1.  Bruto znesek najemnine"), QStringList{"1.234,50"});
             EXPECT_EQ(lineOf(p, "5.  Neto znesek za izplačilo najemodajalcu"), QStringList{"-1.234,50"});
         }},
        {"income 0",
         [](auto &d, auto &, auto &, auto &) {
             d.DOHODEK = 0, d.NORMIRANISTROSKI = 0, d.DAVCNAOSNOVA = 0, d.DAVEKSPLOSNO = 0, d.NETO = 0;
             d.NORMIRANISTROSKIPROCENT = 0;
         },
         [](const Page &p) {
             // The five are income, costs, base, tax and net. The costs percent prints as 0,00%
             // and is not among them, since find compares whole texts.
             EXPECT_EQ(p.find("0,00").size(), 5u);
             EXPECT_EQ(lineOf(p, "2.  Normirani stroški"), (QStringList{"0,00%", "0,00"}));
         }},
        {"company postal code 123",
         [](auto &, auto &c, auto &, auto &) { c.NASLOVULICA = "Cesta 1", c.SIFRAPOSTA = "123", c.NASELJE = "Kraj"; },
         [](const Page &p) { EXPECT_FALSE(p.find("Cesta 1, 0123 Kraj").empty()); }},
        {"address cut to 60",
         [](auto &, auto &c, auto &, auto &) { c.NASLOVULICA = QString(50, u'x'), c.SIFRAPOSTA = "1000"; },
         [](const Page &p) { EXPECT_EQ(lineOf(p, QString::fromUtf8("Sedež:")), QStringList{QString(50, u'x') + ", 1000 Lju"}); }},
        {"empty street",
         [](auto &, auto &c, auto &, auto &) { c.NASLOVULICA = "", c.SIFRAPOSTA = "2000", c.NASELJE = "Maribor"; },
         [](const Page &p) { EXPECT_FALSE(p.find(", 2000 Maribor").empty()); }},
        {"post office cut to 40, code in five places",
         [](auto &, auto &, auto &, auto &post) { post.NAZIV = QString(45, u'P'); },
         [](const Page &p) { EXPECT_FALSE(p.find(" 1000 " + QString(40, u'P')).empty()); }},
        {"month 0 blank", [](auto &d, auto &, auto &, auto &) { d.MESEC = 0; },
         [](const Page &p) { EXPECT_EQ(lineOf(p, QString::fromUtf8("Obračun najemnine:")), (QStringList{"", "2012"})); }},
        {"recipient missing",
         [](auto &d, auto &, auto &, auto &) { d.SDELAVEC = 999; },
         [](const Page &p) {
             // A number that names no worker still prints the statement: the labels stay, each
             // with one empty text after it.
             EXPECT_EQ(lineOf(p, "Najemodajalec:"), QStringList{""});
             EXPECT_EQ(lineOf(p, "Naslov:"), QStringList{""});
             EXPECT_EQ(lineOf(p, QString::fromUtf8("EMŠO:")), QStringList{""});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A transaction for each case, so that one case's edits do not reach the next. It also
        // rolls back when an ASSERT leaves the test early.
        mz::Transaction tx(*store);
        DRUGIPREJEMKI d;
        d.ID = 111;
        ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, d));
        PODJETJE company;
        company.SIFRA = fixtures::kCompany;
        ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, company));
        DELAVCI worker;
        // The records are followed from one to the next, payment to worker to post office, before
        // the edit runs. The case with worker 999 therefore still finds a worker here, and the
        // link breaks only once the payment is stored.
        worker.ID = d.SDELAVEC;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, worker));
        POSTA post;
        post.SIFRA = worker.POSTA;
        ASSERT_TRUE(store->fetch(POSTA::KSIFRA, post));
        // The edit works on copies in memory; the four puts below make it visible to readStatement
        // on this connection.
        c.edit(d, company, worker, post);
        store->put(d);
        store->put(company);
        store->put(worker);
        store->put(post);
        // the statement reads on a connection of its own: printed from this one
        const auto row = readStatement(*store, 111);
        ASSERT_TRUE(row.has_value());
        mz::report::BandWriter w;
        // The statement is printed as a single band of fixed height. statementOf(1) goes with
        // payment 111, which is a rent.
        w.print({kStatementHeight, [&](mz::report::Band &b) { printStatement(b, *statementOf(1), *row); }});
        const Document doc = w.finish();
        ASSERT_EQ(doc.pageCount(), 1);
        c.check(doc.pages[0]);
        // tx rolls back
    }
}

// Three cases with little or nothing to print. The first two go through the report chain with a
// fake chooser and a fake output, to show which notice comes and that no document is handed over.
TEST_F(Statements, NoPaymentNoCompanyAndACancelledDestination)
{
    struct Chooser : mz::report::DestinationChooser {
        bool cancel = false;
        // No value means the user cancelled. Otherwise the choice is a preview, which ends in the
        // page output below, where it can be counted.
        std::optional<mz::report::DestinationChoice> choose(const mz::report::ReportInfo &) override
        {
            if (cancel)
                return std::nullopt;
            return mz::report::DestinationChoice{mz::report::Destination::Preview, {}};
        }
    } chooser;
    // Counts the documents instead of showing them, so 0 proves that the chain stopped before
    // output.
    struct Pages : mz::report::PageOutput {
        int documents = 0;
        bool output(const Document &, const mz::report::ReportInfo &, mz::report::Destination) override
        {
            ++documents;
            return true;
        }
    } pages;
    QStringList notices;
    // Holds pointers to the chooser and the output and a reference to the notices, so these have
    // to outlive both runs. It also means that setting cancel later takes effect without building
    // the services again.
    mz::report::ChainServices services{
        &chooser, nullptr, &pages, [&](const QString &, const QString &text) { notices << text; }, {}};

    // No payment has the number 4711. The chain reports an empty result with the standard notice,
    // although the chooser would have given a destination.
    PaymentStatement none(*statementOf(3), store->path(), 4711);
    auto result = mz::report::runReport(none, services);
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Empty);
    EXPECT_EQ(notices, QStringList{mz::report::noticeText(mz::report::Notice::Empty)});
    EXPECT_EQ(pages.documents, 0);

    // Payment 131 exists, so nothing but the cancelling can stop this run. The user did it on
    // purpose, so no notice is due.
    chooser.cancel = true;
    notices.clear();
    PaymentStatement cancelled(*statementOf(3), store->path(), 131);
    result = mz::report::runReport(cancelled, services);
    EXPECT_EQ(result.status, mz::report::RunResult::Status::DestinationCancelled);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(pages.documents, 0);

    // no company row: blank company lines, the address only its separators
    store->removeWhere(PODJETJE::table(), mz::Where());
    // The address is put together from empty parts: no street, the comma, a code filled up to
    // 0000, a space and no town.
    const Page p = page(1, 111);
    EXPECT_EQ(lineOf(p, "Ime zavezanca:"), QStringList{""});
    EXPECT_EQ(lineOf(p, QString::fromUtf8("Sedež:")), QStringList{", 0000 "});
}

TEST_F(Statements, EachStatementAsAPdfHoldsTheCompanyTheRecipientAndTheNet)
{
    // Where recipient is null, the name is taken from the stored worker. Payment 123 spells it out
    // to show that the ü survives the way into the PDF and back.
    const struct {
        quint8 kind;
        qint32 id;
        const char *recipient, *net;
    } cases[] = {
        {1, 111, nullptr, "850,00"}, {2, 123, "Müller Hans", "775,00"}, {3, 131, nullptr, "387,50"},
        {4, 141, nullptr, "1.600,00"}, {5, fixtures::kManagementJune, nullptr, "1.000,00"}, {6, 161, nullptr, "2.775,00"},
    };
    PODJETJE company;
    company.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, company));
    for (const auto &c : cases) {
        const StatementTexts &texts = *statementOf(c.kind);
        SCOPED_TRACE(texts.procedure.toStdString());
        // Read here on the test's own connection to get the expected name; the statement reads the
        // payment again for itself.
        const auto row = readStatement(*store, c.id);
        ASSERT_TRUE(row.has_value());
        PaymentStatement s(texts, store->path(), c.id);
        const QString pdf = path(texts.procedure + ".pdf");
        // With a fixed destination there is no chooser to ask. The file is named after the
        // procedure, so the six statements do not overwrite one another.
        const auto result = mz::report::runReport(s, {mz::report::Destination::Pdf, pdf});
        // ASSERT, because without a finished file there would be no PDF to read in the next step.
        ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
        const QString text = fixtures::pdfText(pdf);
        // Trailing blanks of the stored name are cut off, as they need not come back in the text
        // read from the PDF.
        EXPECT_TRUE(text.contains(mz::rightTrimmed(company.NAZIV))) << text.toStdString();
        const QString recipient = c.recipient ? QString::fromUtf8(c.recipient) : mz::rightTrimmed(row->worker.IME);
        // An empty name would be found in any text, so the check below would pass without proving
        // anything.
        EXPECT_FALSE(recipient.isEmpty());
        EXPECT_TRUE(text.contains(recipient)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.net))) << text.toStdString();
        EXPECT_TRUE(fixtures::leavePng(pdf, QStringLiteral(MZ_PRINT_OUTPUT_DIR) + "/" + texts.procedure));
    }
}

} // namespace
