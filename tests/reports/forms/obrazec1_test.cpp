// The monthly pay forms Obrazec 1, 1-Z and 1-ZAP/M on the page: every line at its row with
// its code from its own field, whole units rounded half away from zero and counts with
// cents, the month as stored, the control total and the kind of payout as stored, the
// currency of the run, the tolar runs of 2006 that 1-ZAP/M prints in euros, and the three
// forms as PDFs.

#include "forms_fixture.h"
#include "reports/forms/obrazec1.h"

using namespace reports::forms;
using formstest::FormPages;
using formstest::textsAt;

namespace {

// Puts the three forms through the same checks by means of a table of their columns, and then
// tests apart what only some of them do. A test stores a run, prints it and looks for a text at
// the column given by the case and the row given by the form's own line list. The columns, codes
// and amounts are written out here, so they do not follow a change in the forms. A line without a
// field is a heading and has neither code nor value. Both loops over the lines must skip headings
// alike, or the numbering of the amounts would drift.
struct FormCase {
    const char *name;
    formstest::Maker make;
    const QList<FormLine> &(*lines)();
    double textX, aopX, wholeX, centsX;
    double monthX, monthY;
    QStringList codes;
};

QStringList codes(int from, int to, std::initializer_list<int> more = {})
{
    QStringList out;
    // Spells a code the way the forms print it, one digit to a box: 8 becomes "0 0 8" and 28
    // becomes "0 2 8". The leading zero is fixed, so this holds for numbers up to 99.
    auto code = [](int n) { return QStringLiteral("0 %1 %2").arg(n / 10).arg(n % 10); };
    for (int n = from; n <= to; ++n)
        out << code(n);
    for (int n : more)
        out << code(n);
    return out;
}

// Obrazec 1-Z goes from code 6 straight to 8, hence the extra code. Only 1-ZAP/M sets whole units
// and cents in different columns, 125 and 128.
const FormCase kForms[] = {
    {"Obrazec 1", obrazec1Report, obrazec1Lines, 6, 102, 125, 125, 108, 42, codes(1, 11)},
    {"Obrazec 1-Z", obrazec1ZReport, obrazec1ZLines, 6, 102, 125, 125, 93, 12, codes(1, 6, {8})},
    {"Obrazec 1-ZAP/M", obrazec1ZapMReport, obrazec1ZapMLines, 13, 108, 125, 128, 53, 26, codes(1, 28)},
};

// Both kinds of cents share one column, so the test is for whole units alone.
double valueX(const FormCase &f, const FormLine &l) { return l.figure == Figure::Whole ? f.wholeX : f.centsX; }

TEST(FormFigures, WholeUnitsAndCents)
{
    struct Case {
        const char *value;
        Figure figure;
        const char *printed;
    };
    // The empty cell is decided after rounding: 0.40 in whole units rounds to 0 and prints
    // nothing, just like a true zero. Only CentsShowZero writes a zero out.
    const Case cases[] = {
        {"1234.70", Figure::Whole, "1.235"}, {"1234.50", Figure::Whole, "1.235"}, {"1234.49", Figure::Whole, "1.234"},
        {"-1234.50", Figure::Whole, "-1.235"}, {"0.40", Figure::Whole, ""},     {"0", Figure::Whole, ""},
        {"12.50", Figure::Cents, "12,50"},     {"-3.10", Figure::Cents, "-3,10"}, {"0", Figure::Cents, ""},
        {"0", Figure::CentsShowZero, "0,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(figureText(fixtures::dec(c.value), c.figure), QString::fromUtf8(c.printed)) << c.value;
}

TEST_F(FormPages, EveryLineAtItsRowWithItsCode)
{
    for (const FormCase &f : kForms) {
        SCOPED_TRACE(f.name);
        const QList<FormLine> &lines = f.lines();
        // Line n holds n thousand and 234,50 (whole units) or n,50 (cents): a field
        // wired to the wrong line, or a wrong rounding, shows at once. 2012: nothing converted.
        store->removeWhere(PLACA::table(), mz::Where());
        addRun(2012, 13, [&](PLACA &p) {
            // Counts just the lines that have a field, so that headings take no number. The
            // checking loop below counts in the same way.
            int n = 0;
            for (const FormLine &l : lines)
                if (l.field) {
                    ++n;
                    p.*l.field = l.figure == Figure::Whole ? fixtures::dec("234.50") + mz::Decimal(n * 1000)
                                                           : fixtures::dec("0.50") + mz::Decimal(n);
                }
        });
        const mz::report::Page p = print(f.make, 2012, 13).pages.at(0);
        int n = 0;
        QStringList codes;
        for (const FormLine &l : lines) {
            if (!l.field) {
                // A heading is looked up by its first row of text only.
                EXPECT_EQ(textsAt(p, 10 + f.textX, 10 + l.texts[0].y), QStringList{l.texts[0].text});
                continue;
            }
            ++n;
            // Trimmed for the comparison with the case's codes, while the page is searched for the
            // code with its blanks as the line holds it.
            codes << l.aop.trimmed();
            const QString expected = l.figure == Figure::Whole ? QStringLiteral("%1.235").arg(n) : QStringLiteral("%1,50").arg(n);
            EXPECT_EQ(textsAt(p, 10 + f.aopX, 10 + l.aopRow), QStringList{l.aop}) << n;
            EXPECT_EQ(textsAt(p, 10 + valueX(f, l), 10 + l.valueRow), QStringList{expected}) << l.aop.toStdString();
        }
        // Compares the codes in their order on the form, so a line that is missing, added or moved
        // fails here even when its own cell is right.
        EXPECT_EQ(codes, f.codes);
        // A further run of the year prints its month as it stands.
        EXPECT_EQ(textsAt(p, 10 + f.monthX, 10 + f.monthY), QStringList{"13"});
        EXPECT_EQ(textsAt(p, 10 + f.monthX + 10, 10 + f.monthY), QStringList{"2012"});
    }
}

TEST_F(FormPages, AllZeroLeavesEveryValueCellEmpty)
{
    addRun(2012, 6);
    for (const FormCase &f : kForms) {
        const mz::report::Page p = print(f.make, 2012, 6).pages.at(0);
        for (const FormLine &l : f.lines()) {
            if (!l.field)
                continue;
            // A list with one empty text means that the cell is on the page and blank. A cell left
            // out altogether would give an empty list and fail.
            EXPECT_EQ(textsAt(p, 10 + valueX(f, l), 10 + l.valueRow), QStringList{QString()})
                << f.name << " " << l.aop.toStdString();
        }
    }
}

const FormLine &zapMLine(const char *aop)
{
    for (const FormLine &l : obrazec1ZapMLines())
        if (l.aop.trimmed() == QLatin1String(aop))
            return l;
    // Static because the function returns a reference, which must outlive the call when no line
    // has the code.
    static const FormLine none;
    return none;
}

TEST_F(FormPages, ZapMPrintsTolarRunsOf2006InEuros)
{
    struct Case {
        int year, month;
        const char *line001, *line002, *line004;
    };
    const Case cases[] = {
        {2006, 11, "2.396.400", "1.000,00", "12,50"},
        {2006, 12, "10.000", "4,17", "12,50"},
        {2006, 13, "10.000", "4,17", "12,50"},
        {2007, 1, "2.396.400", "1.000,00", "12,50"},
    };
    const FormLine &l001 = zapMLine("0 0 1"), &l002 = zapMLine("0 0 2"), &l004 = zapMLine("0 0 4");
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.year).arg(c.month).toStdString());
        // The runs of earlier cases stay in the store, since each case has a year and month of its
        // own.
        addRun(c.year, c.month, [](PLACA &p) {
            p.AOP001 = fixtures::dec("2396400.00");
            p.AOP002 = fixtures::dec("1000.00");
            p.AOP004 = fixtures::dec("12.50");
        });
        // Printed twice, the same both times: the stored row is never changed.
        for (int time = 0; time < 2; ++time) {
            const mz::report::Page p = print(obrazec1ZapMReport, c.year, c.month).pages.at(0);
            EXPECT_EQ(textsAt(p, 10 + 125, 10 + l001.valueRow), QStringList{c.line001});
            EXPECT_EQ(textsAt(p, 10 + 128, 10 + l002.valueRow), QStringList{c.line002});
            EXPECT_EQ(textsAt(p, 10 + 128, 10 + l004.valueRow), QStringList{c.line004});
        }
        // The key is read from the row passed in, so year and month are set before the fetch fills
        // in the rest.
        PLACA stored;
        stored.LETO = c.year;
        stored.MESEC = quint8(c.month);
        ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, stored));
        EXPECT_EQ(stored.AOP001.toDisplay(2), QStringLiteral("2.396.400,00"));
        EXPECT_EQ(stored.AOP002.toDisplay(2), QStringLiteral("1.000,00"));
    }
    // The thirteen amounts convert, the fifteen counts and hours do not.
    QStringList converted;
    // The codes are collected in the order of the form with their blanks taken out, "0 0 1"
    // becoming "001", so the comparison below also fixes their order.
    for (const FormLine &l : obrazec1ZapMLines())
        if (l.converted)
            converted << l.aop.trimmed().remove(u' ');
    EXPECT_EQ(converted, (QStringList{"001", "002", "003", "007", "009", "011", "012", "013", "017", "018", "019", "020",
                                      "024"}));
}

TEST_F(FormPages, Obrazec1ZPrintsItsStoredTotalAndKindOfPayout)
{
    // The stored total 3502.00 includes the 500.00 of AOP07, which this form does not show. A
    // total added up from the printed lines would come out as 3.002 and give itself away.
    addRun(2012, 6, [](PLACA &p) {
        p.AOP01 = fixtures::dec("2.00");
        p.AOP02 = fixtures::dec("3000.00");
        p.AOP07 = fixtures::dec("500.00");
        p.AOP11 = fixtures::dec("3502.00");   // lines 1 to 6 make 3.002
        p.VRSTAIZPLACILA = QStringLiteral("I");
    });
    // A run without a kind of payout, for the blank cell checked below.
    addRun(2012, 7);
    // The total is taken as the last line of the form. The check of its code stops the test if
    // another line ever comes after it.
    const FormLine &total = obrazec1ZLines().last();
    ASSERT_EQ(total.aop, QStringLiteral("0 0 8"));
    const mz::report::Page june = print(obrazec1ZReport, 2012, 6).pages.at(0);
    EXPECT_EQ(textsAt(june, 10 + 125, 10 + total.valueRow), QStringList{"3.502"});
    EXPECT_EQ(textsAt(june, 10 + 66, 10 + 78), QStringList{"I"});
    EXPECT_EQ(june.find(QStringLiteral("500")).size(), 0u);   // no line 7 of Obrazec 1 here
    const mz::report::Page july = print(obrazec1ZReport, 2012, 7).pages.at(0);
    EXPECT_EQ(textsAt(july, 10 + 66, 10 + 78), QStringList{QString()});
    EXPECT_EQ(july.find(QStringLiteral("01 234 56 78")).size(), 2u);   // the telephone, twice
    EXPECT_EQ(july.find(QStringLiteral("Tržaška cesta 12, 1000 Ljubljana")).size(), 1u);
}

TEST_F(FormPages, WholeUnitsNoteFollowsTheRunsYear)
{
    // The year alone changes the note: whole tolars without stotini for 2006, whole euros without
    // cents for 2012. Both runs are of June, so the month plays no part.
    for (auto [year, note] : {std::pair{2006, "zneski v SIT brez stotinov"}, std::pair{2012, "zneski v EUR brez centov"}}) {
        addRun(year, 6);
        for (formstest::Maker make : {obrazec1Report, obrazec1ZReport})
            EXPECT_EQ(print(make, year, 6).pages.at(0).find(QString::fromUtf8(note)).size(), 1u) << year;
        // 1-ZAP/M prints cents as well as whole units and carries no such note in either year.
        EXPECT_EQ(print(obrazec1ZapMReport, year, 6).pages.at(0).findContaining(QStringLiteral("zneski v")).size(), 0u);
    }
}

TEST_F(FormPages, Obrazec1AgencyBoxAndSectionsAtTheirRows)
{
    addRun(2012, 6);
    const mz::report::Page p = print(obrazec1Report, 2012, 6).pages.at(0);
    struct Place {
        double x, y;
        const char *text;
    };
    // Places are given in the form's own coordinates, and the loop below adds 10 to both for the
    // page.
    const Place places[] = {
        {145, 2, "OBRAZEC  1"},
        {47, 11, "Izpolni Agencija Republike Slovenije za javnopravne evidence in storitve"},
        {5, 17, "Sedež:"},
        {140, 17, "Kodeks 25:"},
        {5, 23, "Vrsta obdelave:"},
        {140, 23, "Kodeks 31:"},
        {5, 29, "Mesec, za katerega se plače izplačujejo:"},
        {19, 42, "Izplačilo akontacij plač za mesec"},
        {56, 58, "Tržaška cesta 12, 1000 Ljubljana"},
        {6, 95, "A.  ZAPOSLENI, ZA KATERE VELJAJO DOLOČILA KP"},
        {6, 126, "B.  ZAPOSLENI, ZA KATERE NE VELJAJO KOLEKTIVNE POGODBE"},
        {6, 145, "C. PLAČA IZ NASLOVA USPEŠNOSTI POSLOVANJA"},
    };
    for (const Place &at : places)
        EXPECT_EQ(textsAt(p, 10 + at.x, 10 + at.y), QStringList{QString::fromUtf8(at.text)}) << at.text;
    // The agency's box: its frame and the rule under its heading.
    bool frame = false, rule = false;
    // The box and the rule are compared in page coordinates. The box starts at 14 and is 162 wide,
    // so its right edge is at 176, where the rule also ends. The rule at 25 lies 5 below the top
    // edge at 20.
    for (const auto &item : p.items) {
        if (const auto *b = std::get_if<mz::report::BoxItem>(&item))
            frame = frame || b->rect == QRectF(14, 20, 162, 26);
        if (const auto *l = std::get_if<mz::report::LineItem>(&item))
            rule = rule || (l->from == QPointF(14, 25) && l->to == QPointF(176, 25));
    }
    EXPECT_TRUE(frame);
    EXPECT_TRUE(rule);
}

TEST_F(FormPages, TheThreeFormsAsPdf)
{
    nameWithDiacritics();
    // The amounts show both ways of printing: 4521.30 reads 4.521 in whole units and 4.521,30 with
    // cents. The total 4524.05 is 2.75 and 4521.30 together, printed as 4.524.
    addRun(2012, 6, [](PLACA &p) {
        p.AOP01 = fixtures::dec("2.75");
        p.AOP02 = fixtures::dec("4521.30");
        p.AOP11 = fixtures::dec("4524.05");
        p.AOP001 = fixtures::dec("4521.30");
        p.AOP002 = fixtures::dec("4521.30");
        p.AOP027 = fixtures::dec("464.00");
        p.VRSTAIZPLACILA = QStringLiteral("R");
    });
    const FormRun run{2012, 6, fixtures::kCompany, QDate(2013, 1, 10)};
    struct Pdf {
        formstest::Maker make;
        const char *file;
        QStringList texts;
    };
    // The texts are written as they are read back from the PDF: the code as 001, without the
    // blanks between its digits, and OBRAZEC 1 with a single blank.
    const Pdf pdfs[] = {
        {obrazec1Report, "R_Obrezec_1",
         {"OBRAZEC 1", "Izplačilo akontacij plač za mesec", "001", "011", "2,75", "4.521", "4.524",
          "zneski v EUR brez centov", "Kontrolni seštevek"}},
        {obrazec1ZReport, "R_Obrezec_1_Z",
         {"OBRAZEC 1-Z", "Vrsta izplačila:", "008", "2,75", "4.521", "4.524", "Telefon:"}},
        {obrazec1ZapMReport, "R_Obrezec_1_ZAP_M",
         {"OBRAZEC 1-ZAP/M", "MESEČNO POROČILO O IZPLAČANIH PLAČAH PRI PRAVNIH OSEBAH", "028", "4.521", "4.521,30",
          "464,00", "NETO PLAČE", "BOŽIČNICA"}},
    };
    for (const Pdf &pdf : pdfs) {
        auto report = pdf.make(store->path(), run);
        const QString text = runprintstest::pdfText(*report, path(QString::fromUtf8(pdf.file) + ".pdf"),
                                                    QString::fromUtf8(pdf.file) + "_stran1");
        // The company's name is looked for in each of the PDFs, because letters such as č and ž
        // can be lost on the way through a font. A failure prints the whole text that was read.
        for (const QString &t : pdf.texts + QStringList{"Kovinarstvo Čebašek Žužemberk d.o.o."})
            EXPECT_TRUE(text.contains(t)) << pdf.file << ": " << t.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace
