// The signature list: its pages (thirty slips of a further run of the year, marked and
// not, one worker gone from the worker master), the PDF of the calculated June, the
// Word and Excel documents read back, and what a failed document leaves behind.

#include "data/globals/glo.h"
#include "fixtures/fulldisk.h"
#include "fixtures/report_text.h"
#include "fixtures/xlsx.h"
#include "payslips/payslip_fixture.h"
#include "payslips/print/signaturelist.h"
#include "platform/report/chain.h"
#include "platform/report/textfit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using mz::report::Destination;
using mz::report::Document;
using payslips::print::R_Podpisni_List;

namespace {

constexpr int kRun = 13;
constexpr int kSlips = 30;

// Thirty slips of month 13: names chosen so that the slip's name order differs from
// the code order; every third marked; code 9030 has no worker.
class SignaturePages : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        mz::Transaction tx(*store);
        for (int i = 1; i <= kSlips; ++i) {
            const qint32 code = 9000 + i;
            const QString name = QStringLiteral("Delavec %1").arg(kSlips - i + 1, 2, 10, QLatin1Char('0'));
            LISTA l;
            l.LETO = 2012;
            l.MESEC = kRun;
            l.ID = code;
            l.IME = name;
            l.STATUS = i % 3 == 0 ? 1 : 0;
            store->add(l);
            if (i == kSlips)
                continue;
            DELAVCI d;
            d.ID = code;
            d.IME = name;
            store->add(d);
        }
        tx.commit();
    }
    Document print(R_Podpisni_List &r)
    {
        mz::report::BandWriter writer(r.info().page, r.info().margins);
        mz::report::RunControl control;
        r.layout(writer, control);
        EXPECT_TRUE(r.error().isEmpty()) << r.error().toStdString();
        return writer.finish();
    }
    static int signatureLines(const mz::report::Page &p)
    {
        int n = 0;
        for (const auto &it : p.items)
            if (const auto *l = std::get_if<mz::report::LineItem>(&it); l && std::abs(l->from.x() - 108.0) < 0.01)
                ++n;
        return n;
    }
};

TEST_F(SignaturePages, TwentyNineLinesAPageEveryPageWithItsHeader)
{
    R_Podpisni_List r(store->path(), 2012, kRun, fixtures::kCompany);
    const Document doc = print(r);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(signatureLines(doc.pages[0]), 29);
    EXPECT_EQ(signatureLines(doc.pages[1]), 1);
    for (int p = 0; p < 2; ++p) {
        const auto &page = doc.pages[size_t(p)];
        for (const char *t : {"Plača za:", "2012", "13", "Šifra", "Delavec"})
            EXPECT_FALSE(page.find(QString::fromUtf8(t)).empty()) << t << " on page " << p + 1;
        EXPECT_FALSE(page.find(QStringLiteral("Stran %1").arg(p + 1)).empty());
    }
    // By the name on the slip, marked or not; the gone worker by the slip's own code and name.
    ASSERT_EQ(r.rows().size(), size_t(kSlips));
    EXPECT_EQ(r.rows().front().name, QStringLiteral("Delavec 01"));
    EXPECT_EQ(r.rows().front().code, 9030);
    EXPECT_EQ(r.rows().back().name, QStringLiteral("Delavec 30"));
    EXPECT_FALSE(doc.pages[0].find(QStringLiteral("9 030")).empty());
    EXPECT_EQ(payslips::print::groupedCode(1234567), QStringLiteral("1 234 567"));
}

// A name as long as the worker's name field takes (60 characters) prints whole before
// the signature line: smaller, then on two lines, never cut at its box.
TEST_F(SignaturePages, ALongNamePrintsWholeBeforeTheSignatureLine)
{
    const QString longest = QStringLiteral("Wolkensteinová-Żmigrodzka Bartholomäus Maximilian Władysława");
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW WWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    ASSERT_EQ(longest.size(), 60);
    ASSERT_EQ(wide.size(), 60);
    R_Podpisni_List r(store->path(), 2012, kRun, fixtures::kCompany);
    print(r);
    for (const QString &name : {longest, wide, QStringLiteral("Delavec 01")}) {
        SCOPED_TRACE(name.toStdString());
        r.setRows(QStringLiteral("Podjetje"), {{1, name}});
        mz::report::BandWriter writer(r.info().page, r.info().margins);
        mz::report::RunControl control;
        r.layoutRows(writer, control);
        const Document doc = writer.finish();
        ASSERT_EQ(doc.pageCount(), 1);
        double signatureLine = 0;
        for (const auto &it : doc.pages[0].items)
            if (const auto *l = std::get_if<mz::report::LineItem>(&it); l && std::abs(l->from.x() - 108.0) < 0.01)
                signatureLine = l->from.x();
        ASSERT_GT(signatureLine, 0);
        QStringList parts;
        for (const auto &it : doc.pages[0].items) {
            const auto *t = std::get_if<mz::report::TextItem>(&it);
            if (!t || t->box.top() < 45 || t->text == QStringLiteral("1") || t->text.startsWith(QStringLiteral("Stran")))
                continue; // the head, the code, the footer
            parts << t->text;
            // every part fits its box, and the box ends before the signature line
            EXPECT_LE(mz::report::textWidth(t->text, t->font), t->box.width() + 0.01) << t->text.toStdString();
            EXPECT_LT(t->box.right(), signatureLine) << t->text.toStdString();
        }
        EXPECT_EQ(parts.join(u' '), name);
    }
}

TEST_F(SignaturePages, RtfInArial8WithSlovenianLetters)
{
    R_Podpisni_List r(store->path(), 2012, kRun, fixtures::kCompany);
    print(r);
    r.setRows(QStringLiteral("Podjetje"), {{1, QStringLiteral("Čebelar Šime Žužek")}});
    const QByteArray rtf = payslips::print::signatureListRtf(r);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Arial"));
    EXPECT_TRUE(rtf.contains("\\f0\\fs16"));
    EXPECT_EQ(rtf.count("\n"), rtf.count("\r\n"));
    // \uN? back to letters
    QString decoded;
    const QString text = QString::fromLatin1(rtf);
    QRegularExpression u(QStringLiteral("\\\\u(-?\\d+)\\?"));
    int at = 0;
    for (auto m = u.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        decoded += text.mid(at, match.capturedStart() - at) + QChar(char16_t(match.captured(1).toInt()));
        at = match.capturedEnd();
    }
    decoded += text.mid(at);
    EXPECT_TRUE(decoded.contains(QStringLiteral("Čebelar Šime Žužek")));
    EXPECT_TRUE(decoded.contains(QStringLiteral("Plača za: 2012 13")));
    EXPECT_TRUE(decoded.contains(QStringLiteral("\\clbrdrb")));
}

// The Word list's rows are tall enough to sign, at least the printed list's rows (8 mm,
// 29 to a page), and its head row repeats on every page.
TEST_F(SignaturePages, WordRowsAreAsTallAsThePrintedOnesAndTheHeadRowRepeats)
{
    R_Podpisni_List r(store->path(), 2012, kRun, fixtures::kCompany);
    const Document doc = print(r);
    const QString rtf = QString::fromLatin1(payslips::print::signatureListRtf(r));
    QStringList rowDefinitions;
    for (auto m = QRegularExpression(QStringLiteral("\\\\trowd([^\r\n]*)")).globalMatch(rtf); m.hasNext();)
        rowDefinitions << m.next().captured(1);
    ASSERT_EQ(rowDefinitions.size(), kSlips + 1);   // the head row and one a slip
    // the printed list's row: the distance between two signature lines on its first page
    QList<double> lines;
    for (const auto &it : doc.pages[0].items)
        if (const auto *l = std::get_if<mz::report::LineItem>(&it); l && std::abs(l->from.x() - 108.0) < 0.01)
            lines << l->from.y();
    ASSERT_GE(lines.size(), 2);
    const double printedRowMm = lines[1] - lines[0];
    EXPECT_NEAR(printedRowMm, 8.0, 0.01);
    const QRegularExpression height(QStringLiteral("\\\\trrh(-?\\d+)"));
    for (int i = 0; i < rowDefinitions.size(); ++i) {
        const auto m = height.match(rowDefinitions[i]);
        ASSERT_TRUE(m.hasMatch()) << "row " << i;
        const int twips = m.captured(1).toInt();
        EXPECT_GE(twips, printedRowMm / 25.4 * 1440.0) << "row " << i;   // "at least", not an exact height
        EXPECT_EQ(rowDefinitions[i].contains(QStringLiteral("\\trhdr")), i == 0) << "row " << i;
    }
}

TEST_F(SignaturePages, WorkbookWithCaptionsRowsFormatPageAndFooter)
{
    R_Podpisni_List r(store->path(), 2012, kRun, fixtures::kCompany);
    print(r);
    const QString path = dir.filePath("ExcelReport.xlsx");
    QString error;
    ASSERT_TRUE(payslips::print::writeSignatureListXlsx(r, path, &error)) << error.toStdString();
    const QString sheet = fixtures::toolOutput("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    const QString strings = fixtures::toolOutput("unzip", {"-p", path, "xl/sharedStrings.xml"});
    const QString styles = fixtures::toolOutput("unzip", {"-p", path, "xl/styles.xml"});
    const QString workbook = fixtures::toolOutput("unzip", {"-p", path, "xl/workbook.xml"});
    for (const char *t : {"Šifra", "Delavec", "Podpis", "Plača za:", "Delavec 01"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(sheet.count(QRegularExpression(QStringLiteral("<c r=\"A\\d+\"[^>]*><v>90"))), kSlips);
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"### ###\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("paperSize=\"9\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("Stran &amp;P")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("_xlnm.Print_Titles")));
}

// The workbook prints as the program's own list: A4 upright in the list's margins, one
// page wide (the names and the signature column on the same page), the head row on
// every page, the rows and the print area the list's; its columns fitted, all headed.
TEST_F(SignaturePages, TheWorkbookPrintsOnePageWideWithItsHeadRowOnEveryPage)
{
    R_Podpisni_List r(store->path(), 2012, kRun, fixtures::kCompany);
    print(r);
    const QString path = dir.filePath("ExcelReport.xlsx");
    QString error;
    ASSERT_TRUE(payslips::print::writeSignatureListXlsx(r, path, &error)) << error.toStdString();
    const fixtures::Xlsx x = fixtures::readXlsx(path);
    ASSERT_FALSE(x.sheetXml.isEmpty()) << "unzip is missing";
    EXPECT_TRUE(x.sheetXml.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<pageSetup [^>]*fitToHeight=\"0\""))
                    .match(x.sheetXml)
                    .hasMatch());
    EXPECT_FALSE(QRegularExpression(QStringLiteral("<pageSetup [^>]*fitToWidth=\"(?!1\")"))
                     .match(x.sheetXml)
                     .hasMatch())
        << "one page wide";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<pageSetup [^>]*orientation=\"portrait\""))
                    .match(x.sheetXml)
                    .hasMatch());
    const auto margins = QRegularExpression(QStringLiteral("<pageMargins left=\"([\\d.]+)\" right=\"([\\d.]+)\" "
                                                           "top=\"([\\d.]+)\" bottom=\"([\\d.]+)\""))
                             .match(x.sheetXml);
    ASSERT_TRUE(margins.hasMatch()) << x.sheetXml.toStdString();
    const auto printed = payslips::print::signatureListInfo().margins;
    EXPECT_NEAR(margins.captured(1).toDouble() * 25.4, printed.left, 0.1);
    EXPECT_NEAR(margins.captured(2).toDouble() * 25.4, printed.right, 0.1);
    EXPECT_NEAR(margins.captured(3).toDouble() * 25.4, printed.top, 0.1);
    EXPECT_NEAR(margins.captured(4).toDouble() * 25.4, printed.bottom, 0.1);
    // the head row (row 4) repeated; the print area from A1 to the last slip's signature cell
    EXPECT_TRUE(x.workbookXml.contains(QStringLiteral("'Podpisni list'!$4:$4"))) << x.workbookXml.toStdString();
    EXPECT_TRUE(x.workbookXml.contains(QStringLiteral("_xlnm.Print_Area")));
    EXPECT_TRUE(x.workbookXml.contains(QStringLiteral("'Podpisni list'!$A$1:$C$%1").arg(4 + kSlips)))
        << x.workbookXml.toStdString();
    // every slip's row at least as tall as the printed list's 8 mm
    const auto heights = QRegularExpression(QStringLiteral("<row r=\"(\\d+)\"[^>]* ht=\"([\\d.]+)\"")).globalMatch(x.sheetXml);
    int tall = 0;
    for (auto m = heights; m.hasNext();) {
        const auto h = m.next();
        EXPECT_GE(h.captured(2).toDouble() / 72.0 * 25.4, 8.0 - 0.01) << "row " << h.captured(1).toStdString();
        ++tall;
    }
    EXPECT_EQ(tall, kSlips);
    EXPECT_EQ(x.row(3), (QStringList{"Šifra", "Delavec", "Podpis"}));
    ASSERT_EQ(x.widths.size(), 3);
    EXPECT_GE(x.widths[1], double(QStringLiteral("Delavec 01").size()));
}

// A document that cannot be written: the target's message, an earlier file untouched,
// nothing opened and no temporary file left.
TEST_F(SignaturePages, FailedDocumentsLeaveTheOldFileAndOpenNothing)
{
    struct Case {
        const char *what;
        int target;          // 0 Word, 1 Excel
        const char *folder;  // "" the test's folder, "missing" one that does not exist
        bool full;           // the disk takes no more than a few hundred bytes
        bool targetIsFolder; // the chosen name is a folder: nothing can replace it
        QString message;
    };
    const QString wordInit = QStringLiteral("Dokumenta za Word ni bilo mogoče ustvariti");
    const QString wordCreate = QStringLiteral("Dokumenta za Word ni bilo mogoče zapisati");
    const QString excelInit = QStringLiteral("Delovnega zvezka za Excel ni bilo mogoče ustvariti");
    const QString excelCreate = QStringLiteral("Delovnega zvezka za Excel ni bilo mogoče zapisati");
    const Case cases[] = {
        {"word, folder missing", 0, "missing", false, false, wordInit},
        {"word, name is a folder", 0, "", false, true, wordInit},
        {"word, disk full", 0, "", true, false, wordCreate},
        {"excel, folder missing", 1, "missing", false, false, excelInit},
        {"excel, disk full", 1, "", true, false, excelCreate},
        {"excel, name is a folder", 1, "", false, true, excelCreate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir out;
        const QString folder = *c.folder ? out.filePath(QString::fromLatin1(c.folder)) : out.path();
        const QString path = folder + (c.target == 0 ? QStringLiteral("/Exported.doc") : QStringLiteral("/ExcelReport.xlsx"));
        if (c.targetIsFolder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (!*c.folder) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("prejsnji seznam");
        }
        R_Podpisni_List r(store->path(), 2012, kRun, fixtures::kCompany);
        QStringList notices, opened;
        mz::report::ChainServices services;
        services.notify = [&](const QString &caption, const QString &text) { notices << caption + "|" + text; };
        services.openDocument = [&](const QString &p) { opened << p; };
        auto run = [&] { return mz::report::runReport(r, {Destination::Document, path, c.target}, services); };
        const auto result = c.full ? fixtures::onAFullDisk(300, run) : run();
        EXPECT_EQ(result.status, mz::report::RunResult::Status::Failed);
        ASSERT_FALSE(notices.isEmpty());
        EXPECT_TRUE(notices.first().contains(c.message)) << notices.first().toStdString();
        if (c.target == 1) {
            EXPECT_TRUE(notices.first().startsWith(QStringLiteral("Napaka pri izpisu v Excel|")));
        }
        EXPECT_TRUE(opened.isEmpty());
        if (*c.folder) {
            // nothing stands there afterwards: the check after writing says so
            ASSERT_EQ(notices.size(), 2);
            EXPECT_TRUE(notices[1].contains(QStringLiteral("ni bilo mogoče odpreti, datoteka ne obstaja")));
        } else if (!c.targetIsFolder) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("prejsnji seznam"));
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
        if (c.targetIsFolder) {
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
        }
    }
    // Written: opened once, no message.
    QTemporaryDir out;
    for (int target : {0, 1}) {
        R_Podpisni_List r(store->path(), 2012, kRun, fixtures::kCompany);
        QStringList notices, opened;
        mz::report::ChainServices services;
        services.notify = [&](const QString &caption, const QString &text) { notices << text; };
        services.openDocument = [&](const QString &p) { opened << p; };
        const QString path = out.filePath(target == 0 ? "Exported.doc" : "ExcelReport.xlsx");
        const auto result = mz::report::runReport(r, {Destination::Document, path, target}, services);
        EXPECT_EQ(result.status, mz::report::RunResult::Status::Done);
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_EQ(opened, QStringList{path});
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

class PrintedSignatures : public payslipstest::Month {};

TEST_F(PrintedSignatures, PdfOfTheJuneRun)
{
    run();
    R_Podpisni_List r(store->path(), payslipstest::kYear, payslipstest::kMonth, fixtures::kCompany);
    const QString pdf = dir.filePath("R_Podpisni_List.pdf");
    const auto result = mz::report::runReport(r, {Destination::Pdf, pdf});
    ASSERT_EQ(result.status, mz::report::RunResult::Status::Done) << result.error.toStdString();
    const QString text = fixtures::pdfText(pdf);
    PODJETJE cfg;
    cfg.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, cfg));
    EXPECT_TRUE(text.contains(mz::rightTrimmed(cfg.NAZIV))) << text.toStdString();
    for (const char *t : {"Plača za:", "2012", "06", "Šifra", "Delavec"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    LISTA l;
    DELAVCI d;
    for (mz::Cursor c = store->read(LISTA::KEY_LETOMESEC, mz::Where().eq("LETO", 2012).eq("MESEC", 6)); c.next(l);) {
        d.ID = l.ID;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, d));
        EXPECT_TRUE(text.contains(mz::rightTrimmed(d.IME))) << QString(d.IME).toStdString();
    }
    EXPECT_TRUE(
        fixtures::leavePng(pdf, QStringLiteral(MZ_PRINT_OUTPUT_DIR) + QStringLiteral("/R_Podpisni_List_stran1")));
}

} // namespace
