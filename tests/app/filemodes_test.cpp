// Who may read what the program writes, for every kind of file, under the usual umask
// and a strict one: reports, exports and settings elsewhere get what the umask gives,
// the database, its folder's settings and income-tax files and the archives are the owner's alone
// whatever it gives - the group's too only in a folder the group may write to - and a
// file replaced keeps its own mode, a data folder's own gaining those rights.

#include "annual/incometax/taxfiles.h"
#include "common/maintenance.h"
#include "payslips/print/signaturelist.h"
#include "platform/core/inifile.h"
#include "platform/core/safefile.h"
#include "platform/report/pagemodel.h"
#include "platform/report/pdfwriter.h"
#include "platform/store/store.h"
#include "platform/ui/list/sheet.h"
#include "platform/xml/xmlwriter.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct Umask {
    mode_t old;
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
};

mz::list::Sheet sheet()
{
    mz::list::Sheet s;
    s.title = "Plače";
    s.headings << "Ime";
    s.formats << mz::list::Format::text();
    s.texts << QStringList{"Novak"};
    s.values << QVariantList{"Novak"};
    return s;
}

struct Kind {
    const char *what;
    bool payroll;   // the whole payroll: private
    // Writes the kind's file into `folder` and returns its path (empty on failure).
    std::function<QString(const QString &folder)> write;
};

const Kind kKinds[] = {
    {"settings", false,
     [](const QString &folder) {
         const QString path = QDir(folder).filePath("Mezdovar.INI");
         mz::IniFile(path).write("Splosno", "Ur na dan", "8");
         return path;
     }},
    {"data folder's settings", true,
     [](const QString &folder) {
         { mz::Store s(QDir(folder).filePath("mezdovar.db")); }   // the folder's database opened here
         const QString path = QDir(folder).filePath("UPN.ini");
         static int written = 0;   // a new value each time: an unchanged one is not written
         mz::IniFile(path).write("Virman15", "ZgornjiOdmik", ++written);
         return path;
     }},
    {"income-tax file in the data folder", true,
     [](const QString &folder) {
         { mz::Store s(QDir(folder).filePath("mezdovar.db")); }   // the folder's database opened here
         using namespace annual::incometax;
         const QString path = QDir(folder).filePath("VIR.DAT");
         TaxFile written;
         const auto build = [](const TaxFileLines &out) {
             out("1\r\n");
             return TaxFile{};
         };
         QString error;
         return writeTaxFile(path, build, &written, &error) ? path : QString();
     }},
    {"database", true,
     [](const QString &folder) {
         const QString path = QDir(folder).filePath("mezdovar.db");
         mz::Store s(path);
         s.exec("CREATE TABLE T (X INTEGER)");
         return path;
     }},
    {"archive", true,
     [](const QString &folder) {
         QTemporaryDir data;
         { mz::Store(data.filePath("mezdovar.db")).exec("CREATE TABLE T (X INTEGER)"); }
         return common::archiveDataFolder(data.filePath("mezdovar.db"), folder);
     }},
    {"PDF", false,
     [](const QString &folder) {
         const QString path = QDir(folder).filePath("plače.pdf");
         return mz::report::writePdf(mz::report::Document{}, path, mz::report::PdfInfo{}) ? path : QString();
     }},
    {"CSV", false,
     [](const QString &folder) {
         const QString path = QDir(folder).filePath("izvoz.csv");
         return mz::list::writeCsv(sheet(), path) ? path : QString();
     }},
    {"XLSX", false,
     [](const QString &folder) {
         const QString path = QDir(folder).filePath("izvoz.xlsx");
         return mz::list::writeXlsx(sheet(), path) ? path : QString();
     }},
    {"XML", false,
     [](const QString &folder) {
         const QString path = QDir(folder).filePath("REK1.XML");
         mz::xml::XmlWriter w;
         if (w.createXmlFile(path) != 0)
             return QString();
         w.addElement("REK", "1");
         return w.closeXmlFile() == 0 ? path : QString();
     }},
    {"RTF", false,
     [](const QString &folder) {
         const QString path = QDir(folder).filePath("Exported.doc");
         payslips::print::R_Podpisni_List report(QString(), 2012, 6, 1);
         return mz::writeFileSafely(path, payslips::print::signatureListRtf(report), nullptr) ? path : QString();
     }},
};

} // namespace

TEST(FileModes, EveryKindUnderAUsualAndAStrictUmask)
{
    struct Case {
        mode_t umask;
        int folder;                 // the folder's mode
        int usual, payroll;         // the new file's mode
    } cases[] = {
        {022, 0755, 0644, 0600},
        {077, 0700, 0600, 0600},
        {077, 0755, 0600, 0600},
        {002, 0775, 0664, 0660},    // a folder set up for the clerks' group
        {022, 02770, 0644, 0660},
        {077, 02770, 0600, 0660},   // a hardened desktop's umask in that folder
    };
    for (const Case &c : cases) {
        for (const Kind &k : kKinds) {
            SCOPED_TRACE(testing::Message() << k.what << ", umask 0" << std::oct << c.umask << ", folder 0" << c.folder);
            QTemporaryDir dir;
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(c.folder)), 0);
            Umask mask(c.umask);
            const QString path = k.write(dir.path());
            ASSERT_FALSE(path.isEmpty());
            EXPECT_EQ(modeOf(path), k.payroll ? c.payroll : c.usual);
            if (QFile::exists(path + "-wal")) {
                EXPECT_EQ(modeOf(path + "-wal"), k.payroll ? c.payroll : c.usual);
            }
        }
    }
}

TEST(FileModes, AFileReplacedKeepsItsMode)
{
    for (const Kind &k : kKinds) {
        if (QByteArray(k.what) == "archive" || QByteArray(k.what) == "database")
            continue;   // an archive is always new; a database is never replaced by a file
        SCOPED_TRACE(k.what);
        QTemporaryDir dir;
        Umask mask(022);
        const QString path = k.write(dir.path());
        ASSERT_FALSE(path.isEmpty());
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        ASSERT_EQ(k.write(dir.path()), path);
        EXPECT_EQ(modeOf(path), 0640);
    }
}

// A data folder's own file replaced keeps its mode and gains what the folder's database
// has (one an older version made its owner's alone becomes the group's in a shared folder).
TEST(FileModes, ADataFoldersOwnFileReplacedGainsTheRightsOfItsDatabase)
{
    const struct {
        int folder, before, after;
    } cases[] = {
        {02770, 0600, 0660},
        {02770, 0644, 0664},
        {0700, 0600, 0600},
        {0700, 0640, 0640},
    };
    const Kind &settings = kKinds[1];
    ASSERT_EQ(QByteArray(settings.what), "data folder's settings");
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "folder 0" << std::oct << c.folder << ", file 0" << c.before);
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(c.folder)), 0);
        Umask mask(077);
        const QString path = settings.write(dir.path());
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        ASSERT_EQ(settings.write(dir.path()), path);
        EXPECT_EQ(modeOf(path), c.after);
    }
}
