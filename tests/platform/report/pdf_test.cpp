/*
 * Tests writePdf by writing a document to a temporary folder and looking at the file from outside,
 * through its extracted text and the output of pdfinfo and pdffonts. It covers the text and
 * document properties, embedded fonts, the page orientation, and an existing file that must
 * outlive a failed write.
 */
#include "qtenv.h"
#include "sample.h"

#include "fixtures/fulldisk.h"
#include "fixtures/report_text.h"
#include "platform/report/pdfwriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mz::report;
using namespace mz::report::test;

namespace {

Document sampleDocument(int n)
{
    // The layout has to run into the writer before finish hands over the pages.
    Report<Row> r({"R_PlacilneListe", "Izplačilna lista", "Plačilna lista"}, fromVector(rows(n)));
    basicLayout(r);
    BandWriter writer;
    RunControl control;
    r.layout(writer, control);
    return writer.finish();
}

} // namespace

TEST(PdfWriter, KeepsSlovenianLettersAsTextAndNamesTheReport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("izpis.pdf");
    QString error;
    ASSERT_TRUE(writePdf(sampleDocument(50), path, PdfInfo::forReport("R_PlacilneListe"), &error)) << error.toStdString();

    const QString text = fixtures::pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Plačilna lista č š ž Č Š Ž"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Stran 3 od 3"));
    // The rows carry the amounts 1 to 50, so the sum is 50 * 51 / 2 = 1275.
    EXPECT_TRUE(text.contains("Skupaj 1275"));

    const QString info = fixtures::toolOutput("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+R_PlacilneListe\\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Subject:\\s+R_PlacilneListe\\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+mezdovar\\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Mezdovar\\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)"))) << info.toStdString();

    // Fonts embedded.
    const QString fonts = fixtures::toolOutput("pdffonts", {path});
    EXPECT_TRUE(fonts.contains("DejaVu")) << fonts.toStdString();
    // In a pdffonts row the columns emb, sub and uni stand before the object number. Only a "no"
    // followed by two more flags and a number matches, so it is the emb column that is tested;
    // "yes no yes 12" does not match.
    EXPECT_FALSE(fonts.contains(QRegularExpression(" no +(yes|no) +(yes|no) +\\d+")));
}

TEST(PdfWriter, LandscapePagesStayLandscape)
{
    Document doc;
    TextItem landscape;
    landscape.box = {10, 10, 100, 10};
    landscape.text = "Ležeče";
    // The page size is in millimetres: 297 mm is 841.9 points and 210 mm is 595.3, which gives the
    // 842 x 595 below.
    doc.pages.push_back(Page{{297, 210}, {landscape}});
    QTemporaryDir dir;
    const QString path = dir.filePath("lezece.pdf");
    ASSERT_TRUE(writePdf(doc, path, PdfInfo::forReport("R_Test")));
    EXPECT_TRUE(fixtures::toolOutput("pdfinfo", {path}).contains(QRegularExpression("Page size:\\s+842 x 595")));
}

TEST(PdfWriter, ExistingFileSurvivesAFailedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("izpis.pdf");
    {
        // The inner block closes the file, so its bytes are on disk before writePdf starts.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("prejsnji izpis");
    }
    // The disk takes no more than a few hundred bytes per file: the new file fails half-way.
    QString error;
    const bool written =
        fixtures::onAFullDisk(512, [&] { return writePdf(sampleDocument(3), path, PdfInfo::forReport("R_Test"), &error); });

    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString(); // the clerk's message
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "prejsnji izpis");
    // A partial file left under another visible name would make this two.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}
