/*
 * Tests writeHtml by writing small laid-out reports into a temporary folder and reading the result
 * back from disk. One test checks the file names, the links between pages and the text that lands
 * on each page. The other writes over an earlier output, first with a shorter report and then with
 * a write cut off by a file size limit. Both take their documents from one helper, whose row count
 * decides the number of pages.
 */
#include "qtenv.h"
#include "sample.h"

#include "fixtures/fulldisk.h"
#include "platform/report/htmlwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace mz::report;
using namespace mz::report::test;

namespace {

QString read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// At 24 rows a page, 50 rows make three pages and 30 make two. The logo goes on page index 1, so n
// must be at least 25 or there is no second page to hold it.
Document sample(int n)
{
    Report<Row> r({"R_PlacilneListe", "Izplačilna lista", "Plačilna lista"}, fromVector(rows(n)));
    basicLayout(r);
    BandWriter writer;
    RunControl control;
    r.layout(writer, control);
    Document doc = writer.finish();
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::red);
    doc.pages[1].items.push_back(ImageItem{{150, 10, 20, 20}, logo});
    return doc;
}

} // namespace

TEST(HtmlWriter, PageFilesWithNavigationAndFolders)
{
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeHtml(sample(50), dir.filePath("izpis.html"), {}, &error)) << error.toStdString();

    QDir d(dir.path());
    EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"izpis.html", "izpis_Files", "izpis_Images"}));
    EXPECT_EQ(QDir(d.filePath("izpis_Files")).entryList(QDir::Files),
              (QStringList{"Stran_1.html", "Stran_2.html", "Stran_3.html"}));
    EXPECT_EQ(QDir(d.filePath("izpis_Images")).entryList(QDir::Files).size(), 1);

    const QString second = read(d.filePath("izpis_Files/Stran_2.html"));
    for (const char *text : {"Prva", "Zadnja", "Naslednja", "Prejšnja", "Izberi stran", "Stran_3", "Preberi stran"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(second.contains("href=\"Stran_1.html\">Prva<"));
    EXPECT_TRUE(second.contains("href=\"Stran_3.html\">Naslednja<"));
    EXPECT_TRUE(second.contains("href=\"Stran_1.html\">Prejšnja<"));
    EXPECT_TRUE(second.contains("src=\"../izpis_Images/"));
    EXPECT_TRUE(second.contains(QStringLiteral("Plačilna lista č š ž Č Š Ž")));
    // Page one holds rows 1 to 24, so page two has to start at 25.
    EXPECT_TRUE(second.contains("Vrstica 25"));
    EXPECT_FALSE(second.contains("Vrstica 24<"));
    // The last page has nowhere further to go.
    const QString third = read(d.filePath("izpis_Files/Stran_3.html"));
    EXPECT_FALSE(third.contains(">Naslednja</a>"));
    EXPECT_TRUE(third.contains("Stran 3 od 3"));

    // The chosen file opens on the first page and links into the page folder.
    const QString main = read(d.filePath("izpis.html"));
    // The angle bracket ends the match right after the number; without it Vrstica 10 would pass
    // for row 1.
    EXPECT_TRUE(main.contains("Vrstica 1<"));
    EXPECT_TRUE(main.contains("href=\"izpis_Files/Stran_2.html\">Naslednja<"));
}

TEST(HtmlWriter, ReplacesAnEarlierOutputOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("izpis.html");
    ASSERT_TRUE(writeHtml(sample(50), path));
    // A shorter report in its place leaves no page of the longer one behind.
    ASSERT_TRUE(writeHtml(sample(30), path));
    EXPECT_EQ(QDir(dir.filePath("izpis_Files")).entryList(QDir::Files),
              (QStringList{"Stran_1.html", "Stran_2.html"}));

    // The disk takes only small files: the new output fails half-way and the earlier one stays whole.
    const QString before = read(path);
    QString error;
    // The limit is lifted as soon as the call returns, so the checks below run without it.
    const bool written = fixtures::onAFullDisk(4096, [&] { return writeHtml(sample(50), path, {}, &error); });

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(QDir(dir.filePath("izpis_Files")).entryList(QDir::Files),
              (QStringList{"Stran_1.html", "Stran_2.html"}));
    // Hidden entries are listed too, so a leftover work folder with a dot name would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"izpis.html", "izpis_Files", "izpis_Images"}));
}
