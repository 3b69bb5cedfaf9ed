// The M-4 XML packet of a fixture year: the golden packet of three workers, read back
// namespace-aware; the dates of the period; the schema check on the export; and the
// cases that keep the old file byte-identical with no temporary file left.

#include "annual/m4/packet.h"
#include "fixtures/company_folder.h"
#include "fixtures/files.h"
#include "fixtures/fulldisk.h"
#include "fixtures/m4.h"
#include "platform/xml/schema.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace annual::m4;
using taxreturns::efiling::exportDocument;
using taxreturns::efiling::ExportEvents;
using taxreturns::efiling::ExportResult;

namespace {

const PacketNamespaces kNs{QStringLiteral("http://www.zpiz.si/M4/M4PaketUpload"),
                           QStringLiteral("http://www.zpiz.si/M4/M4Obrazec")};

// The clerk answers Yes to replacing a file (or `answer`), and the questions are
// counted; `whileAsked` runs while the question is open.
struct Clerk : ExportEvents {
    int asked = 0;
    bool answer = true;
    std::function<void()> whileAsked;
    bool confirmReplace(const QString &) override
    {
        ++asked;
        if (whileAsked)
            whileAsked();
        return answer;
    }
};

class M4PacketTest : public fixtures::CompanyTest {
protected:
    void SetUp() override { fixtures::addM4Year(*store, 2011); }
    void TearDown() override { mz::xml::setSchemaFolder({}); }

    ExportResult exportTo(const QString &path, qint32 year = 2011)
    {
        M4Packet packet(year, QDate(2012, 3, 5), kNs);
        return exportDocument(*store, packet, path, clerk);
    }

    Clerk clerk;
};

TEST_F(M4PacketTest, ThreeWorkersGiveTheGoldenPacket)
{
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    fixtures::writeFile(path, "last year's packet");
    const ExportResult r = exportTo(path);
    ASSERT_EQ(r.outcome, ExportResult::Written) << r.notice.text.toStdString();
    EXPECT_EQ(r.notice.caption, "XML datoteka!");
    EXPECT_EQ(r.notice.text, QStringLiteral("Podatki M4 (M4)|je uspešno izvožen v datoteko:||%1.|").arg(path));
    EXPECT_EQ(clerk.asked, 1); // replaced once the clerk said so
    const QByteArray written = fixtures::readAll(path);
    EXPECT_EQ(QString::fromUtf8(written),
              QString::fromUtf8(fixtures::readAll(QStringLiteral(GOLDEN_DIR "/M4_2011.XML"))));
    EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});

    // Read back by namespace: each form's id, period end and compensation leaves.
    QXmlStreamReader xml(written);
    QStringList ids, ends, compensation;
    QString packetId, count;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (ns == kNs.form && name == u"Obrazec")
            ids << xml.attributes().value("obrazecId").toString();
        else if (ns == kNs.form && name == u"obdobjeDo")
            ends << xml.readElementText();
        else if (ns == kNs.form && (name.startsWith(u"stUrNadomestilo") || name.startsWith(u"letoNadomestilo")))
            compensation << name.toString() + u'=' + xml.readElementText();
        else if (ns == kNs.packet && name == u"paketIDUpo")
            packetId = xml.readElementText();
        else if (ns == kNs.packet && name == u"stObrazcev")
            count = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(ids, (QStringList{"      1", "      2", "      3"}));
    EXPECT_EQ(ends, (QStringList{"2011-04-30", "2011-02-28", "2011-12-31"}));
    // worker 1 has only its 16 hours; worker 2 none; worker 4 all four
    EXPECT_EQ(compensation, (QStringList{"stUrNadomestilo1=16", "stUrNadomestilo1=24", "letoNadomestilo1=2010",
                                         "stUrNadomestilo2=8", "letoNadomestilo2=2009"}));
    EXPECT_EQ(packetId, QString::fromLatin1(fixtures::kM4RegistrationNumber) + QStringLiteral("2012030501"));
    EXPECT_EQ(count, "      3");
    EXPECT_EQ(written.count("<ob:sifraPrijave>0</ob:sifraPrijave>"), 2);
}

TEST(M4PacketDates, ADayPastTheMonthsEndIsItsLastDay)
{
    const struct {
        int year, month, day;
        const char *date;
    } cases[] = {{2011, 4, 31, "2011-04-30"}, {2011, 2, 31, "2011-02-28"}, {2011, 12, 31, "2011-12-31"},
                 {2012, 2, 31, "2012-02-29"}, {2012, 2, 29, "2012-02-29"}, {2011, 3, 15, "2011-03-15"},
                 {2011, 1, 0, "2011-01-01"},  {2011, 13, 31, "2011-12-31"}};
    for (const auto &c : cases)
        EXPECT_EQ(periodDate(c.year, c.month, c.day), QString::fromLatin1(c.date)) << c.month << "/" << c.day;
}

TEST_F(M4PacketTest, AYearWithoutRowsWritesTheHeaderAlone)
{
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    ASSERT_EQ(exportTo(path, 2013).outcome, ExportResult::Written);
    const QByteArray written = fixtures::readAll(path);
    EXPECT_TRUE(written.contains("<ns1:Glava>"));
    EXPECT_FALSE(written.contains("ob:Obrazec "));
    EXPECT_FALSE(written.contains("stObrazcev"));
}

TEST_F(M4PacketTest, TheShippedSchemaChecksTheExport)
{
    QTemporaryDir schemas;
    mz::xml::setSchemaFolder(schemas.path());
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    fixtures::writeFile(path, "last year's packet");

    // the stand-in schema passes the packet
    ASSERT_TRUE(QFile::copy(QStringLiteral(SCHEMA_DIR "/M4PaketUpload.xsd"), schemas.filePath("M4PaketUpload.xsd")));
    EXPECT_EQ(exportTo(path).outcome, ExportResult::Written);
    const QByteArray good = fixtures::readAll(path);

    // one that wants another header refuses it, and the file stays as it was
    QByteArray strict = fixtures::readAll(schemas.filePath("M4PaketUpload.xsd"));
    strict.replace("name=\"prejemnik\"", "name=\"prejemnikDrug\"");
    ASSERT_TRUE(fixtures::writeFile(schemas.filePath("M4PaketUpload.xsd"), strict));
    const ExportResult r = exportTo(path);
    EXPECT_EQ(r.outcome, ExportResult::Failed);
    EXPECT_FALSE(r.schemaErrors.isEmpty());
    EXPECT_TRUE(r.notice.text.contains("Datoteka ne ustreza shemi M4PaketUpload.xsd")) << r.notice.text.toStdString();
    EXPECT_EQ(fixtures::readAll(path), good);
    EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});
}

TEST_F(M4PacketTest, AMissingWorkerAFullDiskOrAFolderNotWritableKeepTheOldFile)
{
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    auto keptOld = [&](const ExportResult &r, ExportResult::Outcome outcome) {
        EXPECT_EQ(r.outcome, outcome);
        EXPECT_EQ(fixtures::readAll(path), QByteArray("last year's packet"));
        EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});
    };
    fixtures::writeFile(path, "last year's packet");

    store->exec("UPDATE M4 SET ID_DELAVEC = 88 WHERE ID_DELAVEC = 2");
    store->exec("UPDATE M4 SET ID_DELAVEC = 89 WHERE ID_DELAVEC = 4");
    const ExportResult missing = exportTo(path);
    keptOld(missing, ExportResult::Refused);
    EXPECT_EQ(missing.notice.text, "Podatki M4 (M4)|ni uspešno izvožen v datoteko:||Delavca s šifro 000 088 ni med "
                                   "delavci.|Delavca s šifro 000 089 ni med delavci.|");
    store->exec("UPDATE M4 SET ID_DELAVEC = 2 WHERE ID_DELAVEC = 88");
    store->exec("UPDATE M4 SET ID_DELAVEC = 4 WHERE ID_DELAVEC = 89");

    for (const rlim_t limit : {rlim_t(0), rlim_t(600)}) {
        SCOPED_TRACE(limit);
        keptOld(fixtures::onAFullDisk(limit, [&] { return exportTo(path); }), ExportResult::Failed);
    }

    if (geteuid() != 0) { // the superuser writes anywhere
        ASSERT_EQ(chmod(QFile::encodeName(out.path()).constData(), 0500), 0);
        keptOld(exportTo(path), ExportResult::Failed);
        chmod(QFile::encodeName(out.path()).constData(), 0700);
    }
}

TEST_F(M4PacketTest, AReplacedPacketIsTheYearAsItStandsWhenTheClerkHasAnswered)
{
    // The packet is written before the clerk is asked about the old one: a No keeps the
    // old file whole; a figure saved while the question is open is in the packet put in
    // place.
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    fixtures::writeFile(path, "last year's packet");
    clerk.answer = false;
    EXPECT_EQ(exportTo(path).outcome, ExportResult::Declined);
    EXPECT_EQ(fixtures::readAll(path), QByteArray("last year's packet"));
    EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});

    clerk.answer = true;
    clerk.whileAsked = [&] { store->exec("UPDATE M4 SET REDNOURE = 1234 WHERE REDNOURE = 672"); };
    ASSERT_EQ(exportTo(path).outcome, ExportResult::Written);
    EXPECT_EQ(clerk.asked, 2);
    const QByteArray written = fixtures::readAll(path);
    EXPECT_TRUE(written.contains("<ob:stUrRednoDelo>1234</ob:stUrRednoDelo>"));
    EXPECT_FALSE(written.contains("<ob:stUrRednoDelo>672</ob:stUrRednoDelo>"));
    EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});
}

TEST_F(M4PacketTest, WorkersWithoutAGoodEmsoOrWithFiguresOutOfRangeAreNamedAndNothingIsWritten)
{
    // One check over the year's workers names every one the insurer could not take: no
    // EMŠO, an EMŠO whose check digit fails, hours beyond four digits or below zero, a
    // weekly fund beyond two digits; the old file stays whole.
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    fixtures::writeFile(path, "last year's packet");
    store->exec("UPDATE DELAVCI SET EMSO = '' WHERE ID = 1");
    store->exec("UPDATE DELAVCI SET EMSO = '1502980505007' WHERE ID = 2");
    store->exec("UPDATE M4 SET REDNOURE = 65536, NADUREURE = -5, TEDENSKISKLADUR = 100 WHERE ID_DELAVEC = 4");
    const ExportResult r = exportTo(path);
    EXPECT_EQ(r.outcome, ExportResult::Refused);
    EXPECT_EQ(clerk.asked, 0);
    const QStringList lines = r.notice.text.split(u'|');
    auto line = [&](const QString &start) {
        for (const QString &l : lines)
            if (l.startsWith(start))
                return l;
        return QString();
    };
    EXPECT_TRUE(line("Delavec 000 001 ").endsWith(" nima vpisanega EMŠO.")) << r.notice.text.toStdString();
    EXPECT_TRUE(
        line("Delavec 000 002 ").endsWith(": EMŠO »1502980505007« ni pravilna: kontrolna številka se ne ujema."))
        << r.notice.text.toStdString();
    EXPECT_TRUE(line("Delavec 000 004 ")
                    .endsWith(": »Redno Ure« 65536 (od 0 do 9999), »Nadure Ure« -5 (od 0 do 9999), "
                              "»Tedenski sklad ur« 100 (od 0 do 99)."))
        << r.notice.text.toStdString();
    EXPECT_TRUE(lines.contains("EMŠO popravite v obrazcu delavca (Šifranti › Plače › Delavci)."));
    EXPECT_TRUE(lines.contains("Števila popravite v obrazcu M4 (M4 podatki › M4 obrazec)."));
    EXPECT_FALSE(r.notice.text.contains(".."));
    EXPECT_EQ(fixtures::readAll(path), QByteArray("last year's packet"));
    EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});
}

TEST_F(M4PacketTest, AStoredFigureThePacketCannotHoldIsRefusedNamingTheWorkerAndTheField)
{
    // What an older version, an import or a hand edit left in a year row: hours or a day
    // stored as text (once filed as 0), a gross beyond 64 bits (once filed as
    // 92.233.720.368.547.758,07) or beyond the digits of its field. The worker is named
    // with the field and what is stored, and the old packet stays.
    const struct {
        const char *what, *set, *says;
    } cases[] = {
        {"hours as text", "REDNOURE = 'abc'", "»Redno Ure« ni število, ki ga polje lahko hrani: shranjeno je »abc«"},
        {"a day as text", "ODDAN = 'prvi'", "»Od dan« ni število, ki ga polje lahko hrani: shranjeno je »prvi«"},
        {"gross beyond 64 bits", "BRUTO = 100000000000000000000",
         "»Bruto« ni število, ki ga polje lahko hrani: shranjeno je »1.0e+20«"},
        {"contributions as text", "PRISPEVKI = '1.234,56'",
         "»Prispevki« ni število, ki ga polje lahko hrani: shranjeno je »1.234,56«"},
        // a line break stored in a figure would break the notice's line in two
        {"hours over two lines", "REDNOURE = '12' || char(13, 10) || '5'",
         "»Redno Ure« ni število, ki ga polje lahko hrani: shranjeno je »12 5«"},
        {"gross beyond its digits", "BRUTO = 10000000000000", "»Bruto« 100.000.000.000,00 (največ 99.999.999.999,99)"},
    };
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    fixtures::writeFile(path, "last year's packet");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mz::Transaction tx(*store);
        store->exec(QStringLiteral("UPDATE M4 SET %1 WHERE ID_DELAVEC = 2").arg(QString::fromUtf8(c.set)));
        const ExportResult r = exportTo(path);
        EXPECT_EQ(r.outcome, ExportResult::Refused);
        QString line;
        for (const QString &l : r.notice.text.split(u'|'))
            if (l.startsWith(QStringLiteral("Delavec 000 002 ")))
                line = l;
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.says))) << r.notice.text.toStdString();
        EXPECT_EQ(fixtures::readAll(path), QByteArray("last year's packet"));
    }
    EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});
}

TEST_F(M4PacketTest, ImpossiblePeriodDaysAndMonthsAreRefusedNamingTheWorker)
{
    // A stored day or month no calendar has is refused with the other figures, never
    // turned into another date; the old file stays whole.
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    fixtures::writeFile(path, "last year's packet");
    const struct {
        const char *field;
        int value;
        const char *named;
    } cases[] = {{"ODDAN", 0, "»Od dan« 0 (od 1 do 31)"},       {"ODDAN", 32, "»Od dan« 32 (od 1 do 31)"},
                 {"DODAN", 45, "»Do dan« 45 (od 1 do 31)"},     {"DODAN", 0, "»Do dan« 0 (od 1 do 31)"},
                 {"ODMESEC", 0, "»Od mesec« 0 (od 1 do 12)"},   {"ODMESEC", 13, "»Od mesec« 13 (od 1 do 12)"},
                 {"DOMESEC", 13, "»Do mesec« 13 (od 1 do 12)"}, {"DOMESEC", 0, "»Do mesec« 0 (od 1 do 12)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        QSqlQuery was = store->exec(QStringLiteral("SELECT %1 FROM M4 WHERE ID_DELAVEC = 2").arg(c.field));
        ASSERT_TRUE(was.next());
        const int kept = was.value(0).toInt();
        store->exec(QStringLiteral("UPDATE M4 SET %1 = ? WHERE ID_DELAVEC = 2").arg(c.field), {c.value});
        const ExportResult r = exportTo(path);
        EXPECT_EQ(r.outcome, ExportResult::Refused);
        const QStringList lines = r.notice.text.split(u'|');
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
            return l.startsWith("Delavec 000 002 ") &&
                   l.endsWith(QStringLiteral(": %1.").arg(QString::fromUtf8(c.named)));
        })) << r.notice.text.toStdString();
        EXPECT_TRUE(r.notice.text.contains("Števila popravite v obrazcu M4 (M4 podatki › M4 obrazec)."));
        EXPECT_FALSE(r.notice.text.contains("Delavec 000 001")) << r.notice.text.toStdString();
        EXPECT_EQ(fixtures::readAll(path), QByteArray("last year's packet"));
        EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});
        store->exec(QStringLiteral("UPDATE M4 SET %1 = ? WHERE ID_DELAVEC = 2").arg(c.field), {kept});
    }
    // the first and last day of the year and the 31st of a short month still go
    store->exec("UPDATE M4 SET ODDAN = 1, ODMESEC = 1, DODAN = 31, DOMESEC = 4 WHERE ID_DELAVEC = 2");
    ASSERT_EQ(exportTo(path).outcome, ExportResult::Written);
    EXPECT_TRUE(fixtures::readAll(path).contains("<ob:obdobjeDo>2011-04-30</ob:obdobjeDo>"));
}

TEST_F(M4PacketTest, APeriodEndingBeforeItStartsOrStartingOnNoDayIsRefusedNamingTheWorkerAndTheDates)
{
    // Each day and month in its range, the period itself no period: the packet is refused
    // naming the worker and the dates, never written with the days as they stand or a
    // start moved to the month's end; the old file stays whole.
    QTemporaryDir out;
    const QString path = out.filePath("M4.XML");
    fixtures::writeFile(path, "last year's packet");
    const struct {
        int fromDay, fromMonth, toDay, toMonth;
        const char *named;
    } cases[] = {
        {1, 6, 31, 3, "obdobje od 01.06.2011 do 31.03.2011 se konča pred začetkom"},
        {20, 5, 10, 5, "obdobje od 20.05.2011 do 10.05.2011 se konča pred začetkom"},
        {31, 2, 31, 12, "»Od dan« 31 je za 2. mesec 2011 preveč (ta ima 28 dni)"},
        {29, 2, 31, 3, "»Od dan« 29 je za 2. mesec 2011 preveč (ta ima 28 dni)"},
        {31, 4, 30, 4, "»Od dan« 31 je za 4. mesec 2011 preveč (ta ima 30 dni)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        store->exec("UPDATE M4 SET ODDAN = ?, ODMESEC = ?, DODAN = ?, DOMESEC = ? WHERE ID_DELAVEC = 2",
                    {c.fromDay, c.fromMonth, c.toDay, c.toMonth});
        const ExportResult r = exportTo(path);
        EXPECT_EQ(r.outcome, ExportResult::Refused);
        const QStringList lines = r.notice.text.split(u'|');
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
            return l.startsWith("Delavec 000 002 ") &&
                   l.endsWith(QStringLiteral(": %1.").arg(QString::fromUtf8(c.named)));
        })) << r.notice.text.toStdString();
        EXPECT_FALSE(r.notice.text.contains("Delavec 000 001")) << r.notice.text.toStdString();
        EXPECT_EQ(fixtures::readAll(path), QByteArray("last year's packet"));
        EXPECT_EQ(fixtures::entries(out.path()), QStringList{"M4.XML"});
    }
    // one day, and the last day of a month stored past it (a month worked to its end), go
    for (const auto &[fromDay, fromMonth, toDay, toMonth, date] :
         {std::tuple{15, 5, 15, 5, "2011-05-15"}, std::tuple{28, 2, 31, 2, "2011-02-28"}}) {
        store->exec("UPDATE M4 SET ODDAN = ?, ODMESEC = ?, DODAN = ?, DOMESEC = ? WHERE ID_DELAVEC = 2",
                    {fromDay, fromMonth, toDay, toMonth});
        ASSERT_EQ(exportTo(path).outcome, ExportResult::Written) << date;
        EXPECT_TRUE(
            fixtures::readAll(path).contains(QStringLiteral("<ob:obdobjeDo>%1</ob:obdobjeDo>").arg(date).toUtf8()));
    }
}

} // namespace
