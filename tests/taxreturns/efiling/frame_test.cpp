// The e-filing frame over the test company: the envelope and head byte for byte, the
// failures that must leave an existing file as it was, the schema check, the tax
// number's digits and the namespaces from the settings file.

#include "fixtures/company_folder.h"
#include "fixtures/files.h"
#include "fixtures/fulldisk.h"
#include "taxreturns/efiling/test_return.h"

#include "platform/core/inifile.h"
#include "platform/store/store.h"
#include "platform/xml/schema.h"
#include "taxreturns/efiling/frame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace taxreturns::efiling;
using efilingtest::TestReturn;

namespace {

struct Company : fixtures::CompanyFolder {
    void change(const std::function<void(PODJETJE &)> &f)
    {
        PODJETJE c;
        c.SIFRA = fixtures::kCompany;
        ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, c));
        f(c);
        store->put(c);
    }
};

struct Answer : ExportEvents {
    bool replace = true;
    int asked = 0;
    std::function<void()> whileAsked;
    bool confirmReplace(const QString &) override
    {
        ++asked;
        if (whileAsked)
            whileAsked();
        return replace;
    }
};

// The file's identity: a file replaced by another has a new one.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

PODJETJE companyIn(mz::Store &store)
{
    PODJETJE c;
    c.SIFRA = fixtures::kCompany;
    EXPECT_TRUE(store.fetch(PODJETJE::KEY_SIFRA, c));
    return c;
}

using fixtures::entries;
using fixtures::readAll;

void writeFile(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(fixtures::writeFile(path, bytes)); }

const char kGolden[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Envelope xmlns=\"http://edavki.durs.si/Documents/Schemas/REK_1_5.xsd\" "
    "xmlns:edp=\"http://edavki.durs.si/Documents/Schemas/EDP-Common-1.xsd\" "
    "xmlns:podo=\"http://edavki.durs.si/Documents/Schemas/PODO-Common-1.xsd\">\n"
    "  <edp:Header>\n"
    "    <edp:taxpayer>\n"
    "      <edp:taxNumber>50223054</edp:taxNumber>\n"
    "      <edp:taxpayerType>PO</edp:taxpayerType>\n"
    "      <edp:name>A &amp; B &lt;ČŠŽ&gt; D.O.O.</edp:name>\n"
    "      <edp:address1>TRŽAŠKA CESTA 12</edp:address1>\n"
    "      <edp:city>LJUBLJANA</edp:city>\n"
    "      <edp:invalidskoPodjetje>false</edp:invalidskoPodjetje>\n"
    "      <edp:activityCode>25.620    </edp:activityCode>\n"
    "    </edp:taxpayer>\n"
    "  </edp:Header>\n"
    "  <edp:Signatures/>\n"
    "  <body>\n"
    "    <edp:bodyContent/>\n"
    "    <REK>\n"
    "      <REK_1>\n"
    "        <DocumentTypeID>O</DocumentTypeID>\n"
    "        <DocumentTypeName>Original</DocumentTypeName>\n"
    "        <F008_ResponsiblePerson>Janez Novak</F008_ResponsiblePerson>\n"
    "        <F009_PhoneNumber>01 234 56 78</F009_PhoneNumber>\n"
    "        <F10_IncomeType>1001</F10_IncomeType>\n"
    "        <F10a_AvgType>false</F10a_AvgType>\n"
    "        <Body>1</Body>\n"
    "      </REK_1>\n"
    "    </REK>\n"
    "  </body>\n"
    "</Envelope>\n";

} // namespace

TEST(EfilingFrame, EnvelopeAndHeadByteForByte)
{
    Company co;
    co.change([](PODJETJE &c) {
        c.NAZIV = QString::fromUtf8("A & B <čšž> d.o.o.");
        c.DAVCNASTEVILKA = "SI 5022 3054";
    });
    const QString path = co.dir.filePath("REK1.XML");
    TestReturn ret;
    Answer clerk;
    const ExportResult r = exportReturn(*co.store, ret, path, Namespaces{}, clerk);
    ASSERT_EQ(r.outcome, ExportResult::Written) << r.notice.text.toStdString();
    EXPECT_EQ(r.notice.caption, QStringLiteral("XML datoteka!"));
    EXPECT_EQ(r.notice.text, QStringLiteral("Podatki REK1 (REK1)|je uspešno izvožen v datoteko:||%1.|").arg(path));
    EXPECT_EQ(clerk.asked, 0);

    const QByteArray bytes = readAll(path);
    EXPECT_EQ(QString::fromUtf8(bytes), QString::fromUtf8(kGolden));
    EXPECT_TRUE(bytes.contains("&lt;\xC4\x8C\xC5\xA0\xC5\xBD&gt;"));   // Č Š Ž, two bytes each

    // Read back, the name is the company's, upper-cased and whole.
    QXmlStreamReader reader(bytes);
    QString name;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("edp:name"))
            name = reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(name, QString::fromUtf8("A & B <ČŠŽ> D.O.O."));
}

TEST(EfilingFrame, TheTownIsThePlaceTypedElseThePostOfficesName)
{
    struct Case {
        const char *place, *postCode;
        const char *city;
    };
    const Case cases[] = {
        {"Šmarje pri Jelšah", "1000", "ŠMARJE PRI JELŠAH"},   // typed: kept
        {"", "1000", "LJUBLJANA"},                             // blank: the post office of 1000
        {"", "9999", ""},                                      // no such post office
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place + std::string(" / ") + c.postCode);
        Company co;
        co.change([&](PODJETJE &cfg) {
            cfg.NASELJE = QString::fromUtf8(c.place);
            cfg.SIFRAPOSTA = QString::fromUtf8(c.postCode);
        });
        const QString path = co.dir.filePath("REK1.XML");
        TestReturn ret;
        Answer clerk;
        ASSERT_EQ(exportReturn(*co.store, ret, path, Namespaces{}, clerk).outcome, ExportResult::Written);
        const QString xml = QString::fromUtf8(readAll(path));
        const QString city = QString::fromUtf8(c.city);
        const bool shown = city.isEmpty() ? xml.contains(QStringLiteral("<edp:city/>"))
                                                || xml.contains(QStringLiteral("<edp:city></edp:city>"))
                                          : xml.contains(QStringLiteral("<edp:city>%1</edp:city>").arg(city));
        EXPECT_TRUE(shown) << xml.toStdString();
    }
}

TEST(EfilingFrame, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    struct Case {
        const char *what;
        std::function<void(Company &, TestReturn &, Answer &)> arrange;
        ExportResult::Outcome outcome;
        QString text;
        int bodyCalls;
    };
    const QString notFound = QStringLiteral("Nisem našel podatkov za pripravo datoteke");
    const QString badType = QStringLiteral(
        "Podatki REK1 (REK1)|ni uspešno izvožen v datoteko:||"
        "Podatek : <taxpayerType> mora biti v naslednjem seznamu ( PO, FO, FOD, SP) .|");
    const Case cases[] = {
        {"row missing", [](Company &, TestReturn &r, Answer &) { r.rowThere = false; }, ExportResult::NotFound,
         notFound, 0},
        {"taxpayer po", [](Company &co, TestReturn &, Answer &) { co.change([](PODJETJE &c) { c.VRSTAZAVEZANCA = "po"; }); },
         ExportResult::Refused, badType, 0},
        {"no company", [](Company &co, TestReturn &, Answer &) { co.store->removeWhere(PODJETJE::table(), {}); },
         ExportResult::Refused, badType, 0},
        {"body throws", [](Company &, TestReturn &r, Answer &) { r.throwHalfway = true; }, ExportResult::Failed,
         QStringLiteral("Podatki REK1 (REK1)|ni uspešno izvožen v datoteko:||body failed halfway.|"), 1},
        {"replace declined", [](Company &, TestReturn &, Answer &a) { a.replace = false; }, ExportResult::Declined,
         QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Company co;
        QTemporaryDir out;
        const QString path = out.filePath("REK1.XML");
        writeFile(path, "the return sent last month");
        TestReturn ret;
        Answer clerk;
        c.arrange(co, ret, clerk);
        const ExportResult r = exportReturn(*co.store, ret, path, Namespaces{}, clerk);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.notice.text, c.text);
        EXPECT_EQ(ret.bodyCalls, c.bodyCalls);
        EXPECT_EQ(readAll(path), QByteArray("the return sent last month"));
        EXPECT_EQ(entries(out.path()), QStringList{"REK1.XML"});
    }
}

TEST(EfilingFrame, AFullDiskKeepsTheOldFileAndSaysSo)
{
    for (const rlim_t limit : {rlim_t(0), rlim_t(600)}) {   // the document is about 1,300 bytes
        SCOPED_TRACE(limit);
        Company co;
        QTemporaryDir out;
        const QString path = out.filePath("REK1.XML");
        writeFile(path, "the return sent last month");
        TestReturn ret;
        Answer clerk;
        const ExportResult r =
            fixtures::onAFullDisk(limit, [&] { return exportReturn(*co.store, ret, path, Namespaces{}, clerk); });
        EXPECT_EQ(r.outcome, ExportResult::Failed);
        EXPECT_EQ(r.notice.caption, QStringLiteral("XML datoteka!"));
        EXPECT_EQ(r.notice.kind, Notice::Warning);
        EXPECT_EQ(r.notice.text, QStringLiteral("Podatki REK1 (REK1)|ni izvožen.||Datoteke %1 ni mogoče zapisati: "
                                                "datoteka je prevelika. Prejšnja vsebina datoteke je ostala nespremenjena.")
                                     .arg(path));
        EXPECT_EQ(readAll(path), QByteArray("the return sent last month"));
        EXPECT_EQ(entries(out.path()), QStringList{"REK1.XML"});
    }
}

TEST(EfilingFrame, TheProgramsOwnDataIsNeverATarget)
{
    Company co;
    const QString db = co.store->path();
    co.change([](PODJETJE &c) { c.NAZIV = "Written since the last checkpoint"; });
    ASSERT_TRUE(QFile::exists(db + "-wal"));
    ASSERT_TRUE(QFile::exists(db + "-shm"));
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(co.dir.filePath("hard.xml")).constData()), 0);
    ASSERT_TRUE(QFile::link(db, co.dir.filePath("soft.xml")));
    const ino_t inodes[] = {inodeOf(db), inodeOf(db + "-wal"), inodeOf(db + "-shm")};

    for (const QString &path : {db, db + "-wal", db + "-shm", co.dir.filePath("hard.xml"), co.dir.filePath("soft.xml")}) {
        SCOPED_TRACE(path.toStdString());
        TestReturn ret;
        Answer clerk;
        const ExportResult r = exportReturn(*co.store, ret, path, Namespaces{}, clerk);
        EXPECT_EQ(r.outcome, ExportResult::Failed);
        EXPECT_EQ(r.notice.text, QStringLiteral("Podatki REK1 (REK1)|ni izvožen.||Datoteke %1 ni mogoče zapisati: je del "
                                                "podatkov programa (%2), ki so v uporabi. Prejšnja vsebina datoteke je "
                                                "ostala nespremenjena.")
                                     .arg(path, QFileInfo(db).canonicalFilePath()));
        EXPECT_EQ(clerk.asked, 0);
        EXPECT_EQ(ret.bodyCalls, 0);
    }
    EXPECT_EQ(inodeOf(db), inodes[0]);
    EXPECT_EQ(inodeOf(db + "-wal"), inodes[1]);
    EXPECT_EQ(inodeOf(db + "-shm"), inodes[2]);
    mz::Store again(db);
    EXPECT_EQ(companyIn(again).NAZIV, QStringLiteral("Written since the last checkpoint"));
}

TEST(EfilingFrame, OtherCopiesWriteWhileTheExportAsksAndReads)
{
    Company co;
    const QString path = co.dir.filePath("REK1.XML");
    writeFile(path, "old");
    mz::Store other(co.store->path(), 300);   // another copy, giving up after 0.3 s

    // The clerk leaves the question open while the other copy saves; the other copy
    // saves again while the body is written, and the export keeps the picture it began with.
    TestReturn ret;
    Answer clerk;
    clerk.whileAsked = [&] {
        PODJETJE c = companyIn(other);
        c.TELEFON = "02 000 00 00";
        other.put(c);
    };
    QString nameRead;
    ret.duringBody = [&](ExportContext &c) {
        PODJETJE mine = companyIn(other);
        mine.NAZIV = "Renamed meanwhile";
        other.put(mine);
        nameRead = companyIn(c.store).NAZIV;
    };
    const ExportResult r = exportReturn(*co.store, ret, path, Namespaces{}, clerk);
    ASSERT_EQ(r.outcome, ExportResult::Written) << r.notice.text.toStdString();
    EXPECT_EQ(clerk.asked, 1);
    EXPECT_TRUE(readAll(path).contains("<edp:taxpayer>"));
    EXPECT_TRUE(readAll(path).contains("02 000 00 00"));          // saved before the picture began
    EXPECT_NE(nameRead, QStringLiteral("Renamed meanwhile"));     // saved after it
    EXPECT_EQ(companyIn(*co.store).NAZIV, QStringLiteral("Renamed meanwhile"));

    // Another copy in the middle of a long job: the export reads past it.
    other.begin();
    PODJETJE held = companyIn(other);
    held.NAZIV = "uncommitted";
    other.put(held);
    TestReturn again;
    const ExportResult r2 = exportReturn(*co.store, again, path, Namespaces{}, clerk);
    other.rollback();
    EXPECT_EQ(r2.outcome, ExportResult::Written) << r2.notice.text.toStdString();
    EXPECT_FALSE(readAll(path).contains("UNCOMMITTED"));
}

// The reading before the question is kept when nothing was written while the clerk was
// asked; a save by this copy or by another one is read and checked again.
TEST(EfilingFrame, AReplacedFileIsReadAgainOnlyWhenTheDataChangedWhileAsked)
{
    struct Counting : TestReturn {
        int checks = 0;
        taxreturns::efiling::Notice check(mz::Store &s, const PODJETJE &company) override
        {
            ++checks;
            return TestReturn::check(s, company);
        }
    };
    enum Saver { Nobody, ThisCopy, OtherCopy };
    const struct {
        Saver saver;
        int checks;
    } cases[] = {{Nobody, 1}, {ThisCopy, 2}, {OtherCopy, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.saver));
        Company co;
        const QString path = co.dir.filePath("REK1.XML");
        writeFile(path, "old");
        mz::Store other(co.store->path(), 300);
        Counting ret;
        Answer clerk;
        clerk.whileAsked = [&] {
            if (c.saver == Nobody)
                return;
            mz::Store &by = c.saver == ThisCopy ? *co.store : other;
            PODJETJE company = companyIn(by);
            company.TELEFON = "02 000 00 00";
            by.put(company);
        };
        const ExportResult r = exportReturn(*co.store, ret, path, Namespaces{}, clerk);
        ASSERT_EQ(r.outcome, ExportResult::Written) << r.notice.text.toStdString();
        EXPECT_EQ(clerk.asked, 1);
        EXPECT_EQ(ret.checks, c.checks);
        EXPECT_EQ(readAll(path).contains("02 000 00 00"), c.saver != Nobody);
    }
}

TEST(EfilingFrame, AFolderThatCannotBeWrittenIsAFailureNamingTheFile)
{
    Company co;
    QTemporaryDir out;
    writeFile(out.filePath("plain"), "x");
    const QString paths[] = {out.filePath("missing/REK1.XML"), out.filePath("plain/REK1.XML")};
    for (const QString &path : paths) {
        TestReturn ret;
        Answer clerk;
        const ExportResult r = exportReturn(*co.store, ret, path, Namespaces{}, clerk);
        EXPECT_EQ(r.outcome, ExportResult::Failed);
        EXPECT_EQ(r.notice.caption, QStringLiteral("XML datoteka!"));
        EXPECT_EQ(r.notice.text, QStringLiteral("Podatki REK1 (REK1)|ni izvožen.||Datoteke %1 ni mogoče zapisati: %2. "
                                                "Prejšnja vsebina datoteke je ostala nespremenjena.")
                                     .arg(path, path.contains("missing") ? "mape ni" : "del poti ni mapa"));
        EXPECT_EQ(ret.bodyCalls, 0);
    }
    // A folder the clerk may read but not write (not enforceable for the superuser).
    if (geteuid() != 0) {
        const QString path = out.filePath("REK1.XML");
        writeFile(path, "old");
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        TestReturn ret;
        Answer clerk;
        const ExportResult r = exportReturn(*co.store, ret, path, Namespaces{}, clerk);
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(r.outcome, ExportResult::Failed);
        EXPECT_EQ(readAll(path), QByteArray("old"));
    }
    QStringList left{"plain"};
    if (geteuid() != 0)
        left.prepend("REK1.XML");
    EXPECT_EQ(entries(out.path()), left);

    // A folder standing at the path cannot be replaced.
    QDir(out.path()).mkdir("REK2.XML");
    TestReturn ret;
    Answer clerk;
    const ExportResult r = exportReturn(*co.store, ret, out.filePath("REK2.XML"), Namespaces{}, clerk);
    EXPECT_EQ(r.notice.text, QStringLiteral("Napaka pri odstranjevanju stare datoteke"));
    EXPECT_TRUE(QFileInfo(out.filePath("REK2.XML")).isDir());
}

TEST(EfilingFrame, AConfirmedReplacementPutsTheNewFileInPlace)
{
    Company co;
    const QString path = co.dir.filePath("REK1.XML");
    writeFile(path, "old");
    TestReturn ret;
    Answer clerk;
    EXPECT_EQ(exportReturn(*co.store, ret, path, Namespaces{}, clerk).outcome, ExportResult::Written);
    EXPECT_EQ(clerk.asked, 1);
    EXPECT_TRUE(readAll(path).startsWith("<?xml"));
}

TEST(EfilingFrame, TaxpayerTypes)
{
    // The check keeps the four stored types; the header knows FO, PO and SP only.
    struct TypeCase {
        const char *stored;
        bool passes;
        const char *header;
    } types[] = {{"PO", true, "PO"}, {"FO", true, "FO"}, {"FOD", true, "SP"}, {"SP", true, "SP"},
                 {"FOD ", true, "SP"}, {"po", false, "po"}, {"", false, ""}, {"XX", false, "XX"}};
    for (const auto &t : types) {
        PODJETJE c;
        c.VRSTAZAVEZANCA = t.stored;
        EXPECT_EQ(checkTaxpayerType(c, "REK1").text.isEmpty(), t.passes) << t.stored;
        EXPECT_EQ(headerTaxpayerType(c.VRSTAZAVEZANCA), QString::fromLatin1(t.header)) << t.stored;
    }
}

TEST(EfilingFrame, ShippedSchemaChecksTheFileBeforeItIsPutInPlace)
{
    const char schema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="http://example.test/REK_T.xsd"
           xmlns="http://example.test/REK_T.xsd" elementFormDefault="qualified">
  <xs:element name="Envelope"><xs:complexType><xs:sequence>
    <xs:any namespace="##other" processContents="skip" minOccurs="2" maxOccurs="2"/>
    <xs:element name="body"><xs:complexType><xs:sequence>
      <xs:any namespace="##other" processContents="skip"/>
      <xs:element name="REK"><xs:complexType><xs:sequence>
        <xs:element name="REK_1"><xs:complexType><xs:sequence>
          <xs:element name="DocumentTypeID" type="xs:string"/>
          <xs:element name="DocumentTypeName" type="xs:string"/>
          <xs:element name="F008_ResponsiblePerson" type="xs:string"/>
          <xs:element name="F009_PhoneNumber" type="xs:string"/>
          <xs:element name="F10_IncomeType" type="xs:string"/>
          <xs:element name="F10a_AvgType" type="xs:boolean"/>
          <xs:element name="Body" type="xs:decimal"/>
        </xs:sequence></xs:complexType></xs:element>
      </xs:sequence></xs:complexType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>
)";
    Company co;
    QTemporaryDir schemas;
    writeFile(schemas.filePath("REK_T.xsd"), schema);
    mz::xml::setSchemaFolder(schemas.path());
    Namespaces ns;
    ns.rek1 = QStringLiteral("http://example.test/REK_T.xsd");

    QTemporaryDir out;
    const QString path = out.filePath("REK1.XML");
    TestReturn good;
    Answer clerk;
    EXPECT_EQ(exportReturn(*co.store, good, path, ns, clerk).outcome, ExportResult::Written);

    writeFile(path, "old");
    TestReturn wrong;
    wrong.bodyElement = QStringLiteral("Wrong");
    const ExportResult r = exportReturn(*co.store, wrong, path, ns, clerk);
    mz::xml::setSchemaFolder({});
    EXPECT_EQ(r.outcome, ExportResult::Failed);
    ASSERT_FALSE(r.schemaErrors.isEmpty());
    EXPECT_TRUE(r.schemaErrors.first().startsWith(QLatin1String("vrstica 25:"))) << r.schemaErrors.first().toStdString();
    EXPECT_TRUE(r.notice.text.contains(QLatin1String("Datoteka ne ustreza shemi REK_T.xsd")));
    EXPECT_TRUE(r.notice.text.contains(r.schemaErrors.first()));
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(entries(out.path()), QStringList{"REK1.XML"});
}

TEST(EfilingFrame, NamespacesFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Mezdovar.INI");
    const Namespaces defaults;
    EXPECT_EQ(readNamespaces(ini).rek1, QStringLiteral("http://edavki.durs.si/Documents/Schemas/REK_1_5.xsd"));
    EXPECT_EQ(defaults.rek2, QStringLiteral("http://edavki.durs.si/Documents/Schemas/REK_2_2.xsd"));
    mz::IniFile f(ini);
    f.write("eDavki", "REK_1_5", "https://example.test/REK_1_5.xsd");
    f.write("eDavki", "PODO-Common-1", "  ");
    const Namespaces ns = readNamespaces(ini);
    EXPECT_EQ(ns.rek1, QStringLiteral("https://example.test/REK_1_5.xsd"));
    EXPECT_EQ(ns.podo, defaults.podo);    // blank keeps the default
    EXPECT_EQ(ns.edp, defaults.edp);
}
