#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/sheet.h"

#include "fixtures/fulldisk.h"
#include "fixtures/xlsx.h"
#include "list_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace mz::list::test {
namespace {

Sheet smallSheet()
{
    Sheet s;
    s.title = "Plače";
    s.headings << "Ime" << "Znesek" << "Datum";
    s.formats << Format::text() << Format::amount() << Format::date();
    s.texts << QStringList{"Novak; Ana", "1.234,56", "07.03.2026"}
            << QStringList{"Rekel je \"da\"", "", ""};
    s.values << QVariantList{"Novak; Ana", QVariant::fromValue(Decimal::parse("1234.56")), QDate(2026, 3, 7)}
             << QVariantList{"Rekel je \"da\"", QVariant::fromValue(Decimal()), QDate()};
    return s;
}

QByteArray unzip(const QString &file, const QString &member)
{
    QProcess p;
    p.start("unzip", {"-p", file, member});
    EXPECT_TRUE(p.waitForFinished(10000));
    return p.readAllStandardOutput();
}

TEST(ListSheet, CsvHasBomSemicolonsCrLfAndQuotesOnlyWhereNeeded)
{
    const QByteArray bytes = csvBytes(smallSheet());
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              "Ime;Znesek;Datum\r\n"
              "\"Novak; Ana\";1.234,56;07.03.2026\r\n"
              "\"Rekel je \"\"da\"\"\";;\r\n");
}

TEST(ListSheet, CsvTextsThatASpreadsheetWouldRunAsFormulasGetAnApostropheAndNoRawControlCharacter)
{
    struct Case {
        const char *text;
        const char *field;
    } cases[] = {
        {"=HYPERLINK(\"http://x\";\"klik\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"klik\"\")\""},
        {"+386 1 234", "'+386 1 234"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "' x"},
        {"\x1b[1m", "'[1m"},
        {"Novak = Ana", "Novak = Ana"},
        // no control character is written raw: a tab as a blank, the rest left out
        {"Novak\x1b[31mAna\x07\x7f", "Novak[31mAna"},
        {"Novak\tAna", "Novak Ana"},
        {"Novak\r\nAna", "\"Novak\r\nAna\""},
        {"", ""},
    };
    for (const Case &c : cases) {
        Sheet s;
        s.headings << "Ime" << "Znesek";
        s.formats << Format::text() << Format::amount();
        s.texts << QStringList{QString::fromUtf8(c.text), "-1.234,56"};
        EXPECT_EQ(QString::fromUtf8(csvBytes(s).mid(3)),
                  QStringLiteral("Ime;Znesek\r\n%1;-1.234,56\r\n").arg(QString::fromUtf8(c.field)))
            << c.text;
    }
}

TEST(ListSheet, ClipboardIsTabSeparatedWithHeadings)
{
    Sheet s = smallSheet();
    s.texts[1][0] = "dve\tvrstici\nv celici";
    EXPECT_EQ(clipboardText(s), "Ime\tZnesek\tDatum\n"
                                "Novak; Ana\t1.234,56\t07.03.2026\n"
                                "dve vrstici v celici\t\t\n");
}

TEST(ListSheet, FilesReplaceAnOldOneOnlyWhenWrittenWhole)
{
    QTemporaryDir dir;
    QString error;
    for (const char *name : {"out.csv", "out.xlsx"}) {
        const QString path = dir.filePath(name);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const bool csv = QString(name).endsWith(".csv");
        ASSERT_TRUE(csv ? writeCsv(smallSheet(), path, &error) : writeXlsx(smallSheet(), path, &error))
            << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        EXPECT_EQ(csv ? now : now.left(2), csv ? csvBytes(smallSheet()) : QByteArray("PK")) << name;
    }
    // a file that cannot take the place of its target (a folder of that name): the
    // writer fails and leaves no half-written or temporary file behind
    ASSERT_TRUE(QDir(dir.path()).mkdir("busy.xlsx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("busy.csv"));
    EXPECT_FALSE(writeXlsx(smallSheet(), dir.filePath("busy.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writeCsv(smallSheet(), dir.filePath("busy.csv"), &error));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"out.csv", "out.xlsx"}));
}

// The disk fills up while an export is written (here: the process may not write files
// beyond 2 KB): the old file keeps its content and the message names the file.
TEST(ListSheet, AFullDiskKeepsTheOldExport)
{
    QTemporaryDir dir;
    Sheet big = smallSheet();
    for (int i = 0; i < 400; ++i)
        big.texts.append(big.texts.first()), big.values.append(big.values.first());
    for (const char *name : {"izvoz.csv", "izvoz.xlsx"}) {
        const QString path = dir.filePath(name);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("prejsnji izvoz");
        old.close();
        QString error;
        const bool csv = QString(name).endsWith(".csv");
        const bool written = fixtures::onAFullDisk(
            2048, [&] { return csv ? writeCsv(big, path, &error) : writeXlsx(big, path, &error); });
        EXPECT_FALSE(written) << name;
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("prejsnji izvoz")) << name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"izvoz.csv", "izvoz.xlsx"}));
}

class ListSendTo : public ListTest {};

TEST_F(ListSendTo, TheListsRowsGoToCsvAndSpreadsheetAndReadBack)
{
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    addWorker(1, "Novak Ana");
    addWorker(2, "Kovač Žiga");
    addPay(1, "Novak Ana", Decimal::parse("1234.5"), Decimal(200));
    addPay(2, "Kovač Žiga", Decimal(0), Decimal(0));
    ListModel m(payList(), *ctx);
    m.open();
    const Sheet s = m.sheet({1, 2, 6});   // name, gross (blank at zero), date

    const QString csv = dir.filePath("plače.csv");
    ASSERT_TRUE(writeCsv(s, csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll().mid(3)),
              "Priimek in ime;BOD;Datum\r\n"
              "Kovač Žiga;;\r\n"
              "Novak Ana;1.234,50;02.01.2026\r\n");

    const QString xlsx = dir.filePath("plače.xlsx");
    QString error;
    ASSERT_TRUE(writeXlsx(s, xlsx, &error)) << error.toStdString();
    const QString strings = QString::fromUtf8(unzip(xlsx, "xl/sharedStrings.xml"));
    const QString sheet = QString::fromUtf8(unzip(xlsx, "xl/worksheets/sheet1.xml"));
    const QString styles = QString::fromUtf8(unzip(xlsx, "xl/styles.xml"));
    for (const char *t : {"Priimek in ime", "BOD", "Datum", "Kovač Žiga", "Novak Ana"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(strings.contains("1.234,50")) << "amounts go as numbers";
    // gross as a number in B3, the date as a serial day number in C3 (2 January 2026)
    EXPECT_TRUE(QRegularExpression("<c r=\"B3\"[^>]*><v>1234.5</v>").match(sheet).hasMatch()) << sheet.toStdString();
    EXPECT_TRUE(QRegularExpression("<c r=\"C3\"[^>]*><v>46024</v>").match(sheet).hasMatch()) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("r=\"B2\"")) << "a blank zero stays empty";
    EXPECT_TRUE(styles.contains("#,##0.00"));
    EXPECT_TRUE(styles.contains("<b/>")) << "headings bold";
}

// A rate goes into the workbook as the fraction it is (16,10 % as 0.161) under a percent
// format with the list's places, so that =base*rate is right; amounts stay as they are.
// Every column is as wide as its longest heading line or text.
TEST(ListSheet, RatesAreFractionsUnderAPercentFormatAndColumnsAreFitted)
{
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    Sheet s;
    s.title = "Prispevki";
    s.headings << "Naziv prispevka" << "Stopnja" << "Stopnja\nZZZS" << "Znesek";
    s.formats << Format::text() << Format::percent(2, true) << Format::percent(3) << Format::amount();
    const struct {
        const char *name, *rate, *rate3, *amount;
    } rows[] = {{"PIZ delavec", "15.5", "6.36", "1234.56"},
                {"Zdravstveno zavarovanje delodajalca", "16.1", "0.001", "-7.5"},
                {"Brez stopnje", "0", "100", "0.01"}};
    for (const auto &r : rows) {
        QStringList texts;
        QVariantList values;
        texts << QString::fromUtf8(r.name);
        values << QString::fromUtf8(r.name);
        int c = 1;
        for (const char *v : {r.rate, r.rate3, r.amount}) {
            const Decimal d = Decimal::parse(v);
            texts << s.formats[c++].display(QVariant::fromValue(d));
            values << QVariant::fromValue(d);
        }
        s.texts << texts;
        s.values << values;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("prispevki.xlsx");
    QString error;
    ASSERT_TRUE(writeXlsx(s, path, &error)) << error.toStdString();
    const fixtures::Xlsx x = fixtures::readXlsx(path);
    ASSERT_EQ(x.rows, 4);
    ASSERT_EQ(x.columns, 4);
    EXPECT_EQ(x.row(0), (QStringList{"Naziv prispevka", "Stopnja", "Stopnja\nZZZS", "Znesek"}));
    const struct {
        const char *ref;
        double value;
        const char *format;
    } cells[] = {{"B2", 0.155, "0.00%"},   {"C2", 0.0636, "0.000%"}, {"D2", 1234.56, "#,##0.00"},
                 {"B3", 0.161, "0.00%"},   {"C3", 0.00001, "0.000%"}, {"D3", -7.5, "#,##0.00"},
                 {"C4", 1.0, "0.000%"},    {"D4", 0.01, "#,##0.00"}};
    for (const auto &c : cells) {
        const fixtures::XlsxCell cell = x.cells.value(c.ref);
        EXPECT_FALSE(cell.text) << c.ref;
        EXPECT_DOUBLE_EQ(cell.value.toDouble(), c.value) << c.ref << " " << cell.value.toStdString();
        EXPECT_EQ(cell.format, QString::fromLatin1(c.format)) << c.ref;
    }
    EXPECT_FALSE(x.cells.contains("B4")) << "a zero rate shown blank stays empty";
    // widths: each column set, the long name's wider than the rates', a two-line heading by its longer line
    ASSERT_EQ(x.widths.size(), 4);
    EXPECT_GE(x.widths[0], double(QString::fromUtf8(rows[1].name).size()));
    EXPECT_LT(x.widths[1], x.widths[0]);
    EXPECT_GE(x.widths[2], 8.0);
    EXPECT_LT(x.widths[2], 13.0);
}

// A list sends out neither its own mark column nor a column without a heading: the
// marks stay in the list, a column the list shows unheaded takes its sheet heading,
// and a mark column with a heading (a yes or no of the row) goes out as it shows.
TEST_F(ListTest, TheSheetLeavesTheMarksOutAndHeadsEveryColumn)
{
    addWorker(1, "Novak Ana");
    addWorker(2, "Kovač Žiga");
    addPay(1, "Novak Ana", Decimal(1000), Decimal(100));
    addPay(2, "Kovač Žiga", Decimal(2000), Decimal(200));
    ListDef d = payList();
    d.columns.prepend(Column::computed(QString(), [](Context &) { return QVariant(1); }, Format::mark()));
    d.columns[1].heading.clear();
    d.columns[1].headedInSheet("Šifra");
    d.columns << Column::computed("Izplačano", [](Context &c) { return QVariant(int(c.buf<TST_PAY>().ID == 1)); },
                                  Format::mark());
    ListModel m(std::move(d), *ctx);
    m.open();
    const Sheet all = m.sheet();
    EXPECT_EQ(all.headings, (QStringList{"Šifra", "Priimek in ime", "BOD", "Neto", "Davek", "Procent", "Datum", "Masa",
                                         "Izplačano"}));
    ASSERT_EQ(all.texts.size(), 2);
    EXPECT_EQ(all.texts[0].size(), all.headings.size());
    EXPECT_EQ(toDecimal(all.values[0].first()), Decimal(2));
    EXPECT_EQ(all.texts[0].last(), "");
    EXPECT_EQ(all.texts[1].last(), "X");
    // the columns the clerk shows, in the clerk's order, the mark among them left out
    const Sheet shown = m.sheet({2, 0, 1});
    EXPECT_EQ(shown.headings, (QStringList{"Priimek in ime", "Šifra"}));
}

// A list's workbook prints as a clerk can use it: on A4, one page wide however many
// columns it has (as many pages down as its rows take), the headings on every page;
// upright while its columns fit an upright page, landscape when they do not.
TEST(ListSheet, TheWorkbookPrintsOnePageWideWithItsHeadingsOnEveryPage)
{
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    const struct {
        const char *name;
        int columns, characters;
        const char *orientation;
    } cases[] = {
        {"three narrow columns", 3, 12, "portrait"},
        {"an order list's fifteen columns", 15, 14, "landscape"},
        {"just narrower than an upright page", 6, 16, "portrait"},   // 186 mm of 190
        {"just wider than an upright page", 6, 17, "landscape"},     // 197 mm
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s;
        s.title = "Nalogi";
        for (int col = 0; col < c.columns; ++col) {
            s.headings << QString(c.characters - 2, QChar(u'N'));
            s.formats << Format::text();
        }
        for (int r = 0; r < 120; ++r) {
            s.texts << s.headings;
            s.values << QVariantList(s.headings.begin(), s.headings.end());
        }
        const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(c.columns));
        QString error;
        ASSERT_TRUE(writeXlsx(s, path, &error)) << error.toStdString();
        const fixtures::Xlsx x = fixtures::readXlsx(path);
        EXPECT_EQ(x.page.paperSize, 9);
        EXPECT_EQ(x.page.orientation, QString::fromLatin1(c.orientation));
        EXPECT_TRUE(x.page.fitToPage);
        EXPECT_EQ(x.page.fitToWidth, 1);
        EXPECT_EQ(x.page.fitToHeight, 0);
        EXPECT_EQ(x.page.printTitles, QStringLiteral("Nalogi!$1:$1"));
    }
}

} // namespace
} // namespace mz::list::test
