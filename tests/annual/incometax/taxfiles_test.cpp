// The income-tax files over the fixture tax year: both files byte for byte against
// their golden copies, VIR.DAT read back by position against the totals, and the rules
// that decide single fields (the name split, amounts, the order and presence of total
// lines, a name the code page lacks).

#include "annual/incometax/taxfiles.h"
#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "fixtures/files.h"
#include "fixtures/incometax.h"
#include "platform/core/codepage.h"
#include "platform/core/controlcharacters.h"
#include "platform/store/store.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace annual::incometax;
using fixtures::dec;

namespace {

QByteArray golden(const char *name)
{
    QFile f(QStringLiteral(GOLDEN_DIR "/%1").arg(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The lines of a file without their CR LF; every line must end in CR LF and be `width` long.
QList<QByteArray> linesOf(const QByteArray &bytes, int width)
{
    QList<QByteArray> out;
    for (qsizetype at = 0; at < bytes.size(); at += width + 2) {
        const QByteArray line = bytes.mid(at, width + 2);
        EXPECT_EQ(line.size(), width + 2);
        EXPECT_TRUE(line.endsWith("\r\n")) << line.toStdString();
        out << line.left(width);
    }
    return out;
}

mz::Decimal amountOf(const QByteArray &field)
{
    const bool negative = field.endsWith('-');
    const qint64 hundredths = (negative ? field.left(11) : field).toLongLong();
    return mz::Decimal::fromUnits(negative ? -hundredths : hundredths, 2);
}

class TaxFiles : public fixtures::CompanyTest {
protected:
    void SetUp() override { fixtures::addTaxFileYear(*store); }
};

TEST_F(TaxFiles, BothFilesAreWrittenByteForByte)
{
    const TaxFile vir = buildVirFile(*store, fixtures::kTaxFileYear);
    EXPECT_EQ(vir.lines, 7); // four worker lines, three totals (1104 has foreign tax only)
    EXPECT_EQ(vir.bytes, golden("VIR.DAT"));
    const TaxFile vdc = buildVirvdcFile(*store, fixtures::kTaxFileYear);
    EXPECT_EQ(vdc.lines, 2); // the dependant without a first month is left out
    EXPECT_EQ(vdc.bytes, golden("VIRVDC.DAT"));
    linesOf(vdc.bytes, 119);
}

TEST_F(TaxFiles, AFileWrittenAsItIsBuiltIsTheBuildsOrTheOldOneStays)
{
    // Each file written to its place line by line is the one built whole; a build refused
    // after lines went to the writer (a worker not on file comes after worker 2's line)
    // leaves the old file whole and nothing else in the folder.
    QTemporaryDir out;
    for (const bool vir : {true, false}) {
        const QString path = out.filePath(vir ? virFileName() : virvdcFileName());
        fixtures::writeFile(path, "last year's file");
        TaxFile written;
        QString error;
        ASSERT_TRUE(writeTaxFile(
            path,
            [&](const TaxFileLines &lines) {
                return vir ? buildVirFile(*store, fixtures::kTaxFileYear, lines)
                           : buildVirvdcFile(*store, fixtures::kTaxFileYear, lines);
            },
            &written, &error))
            << error.toStdString();
        EXPECT_EQ(fixtures::readAll(path), golden(vir ? "VIR.DAT" : "VIRVDC.DAT"));
        EXPECT_EQ(written.lines, vir ? 7 : 2);
        EXPECT_TRUE(written.bytes.isEmpty());
    }
    const QString path = out.filePath(virFileName());
    fixtures::writeFile(path, "last year's file");
    store->exec("UPDATE DOHODNINA SET ID_DELAVEC = 99 WHERE ID_PREJEMEK = 1230");
    TaxFile written;
    QString error;
    int linesHanded = 0;
    EXPECT_THROW(writeTaxFile(
                     path,
                     [&](const TaxFileLines &lines) {
                         return buildVirFile(*store, fixtures::kTaxFileYear, [&](const QByteArray &line) {
                             ++linesHanded;
                             lines(line);
                         });
                     },
                     &written, &error),
                 TaxFileError);
    EXPECT_GT(linesHanded, 0);
    EXPECT_EQ(fixtures::readAll(path), QByteArray("last year's file"));
    EXPECT_EQ(fixtures::entries(out.path()), QStringList({virFileName(), virvdcFileName()}));
}

TEST_F(TaxFiles, TheCopyTakesOnlyTheFileTheDataBuildAndCopiesItWhole)
{
    // The file in the folder is compared with the build line by line as it is built: only
    // the build's very bytes are current, not a file that differs in its last line, holds a
    // line more or ends short of the build. No file: nothing is told (the copy says so).
    QTemporaryDir dir, diskette;
    const QString path = dir.filePath(virFileName());
    const auto build = [&](const TaxFileLines &lines) { return buildVirFile(*store, fixtures::kTaxFileYear, lines); };
    EXPECT_EQ(earlierFileText(virFileName(), path, fixtures::kTaxFileYear, build), QString());
    const QByteArray built = golden("VIR.DAT");
    QByteArray lastChanged = built;
    lastChanged[lastChanged.size() - 5] = lastChanged.at(lastChanged.size() - 5) == '1' ? '2' : '1';
    const struct {
        const char *name;
        QByteArray bytes;
        bool current;
    } cases[] = {
        {"the build's bytes", built, true},
        {"a byte of the last line changed", lastChanged, false},
        {"a line more", built + built.right(147), false},
        {"the last line cut short", built.chopped(3), false},
        {"empty", QByteArray(), false},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(fixtures::writeFile(path, c.bytes)) << c.name;
        const QString text = earlierFileText(virFileName(), path, fixtures::kTaxFileYear, build);
        EXPECT_EQ(text.isEmpty(), c.current) << c.name;
        if (!c.current) {
            EXPECT_TRUE(text.contains(
                QStringLiteral("ni pripravljena iz sedanjih podatkov leta %1").arg(fixtures::kTaxFileYear)))
                << c.name << ": " << text.toStdString();
        }
    }

    // A file of several pieces goes whole over a longer one of its name.
    QByteArray large;
    for (int i = 0; large.size() < 700000; ++i)
        large += QByteArray::number(i).rightJustified(143, '0') + "\r\n";
    ASSERT_TRUE(fixtures::writeFile(path, large));
    ASSERT_TRUE(fixtures::writeFile(diskette.filePath(virFileName()), large + large.left(5000)));
    QString error;
    EXPECT_EQ(copyTaxFile(path, diskette.path(), &error), CopyOutcome::Copied) << error.toStdString();
    EXPECT_TRUE(fixtures::readAll(diskette.filePath(virFileName())) == large);
    EXPECT_EQ(fixtures::entries(diskette.path()), QStringList({virFileName()}));
}

TEST_F(TaxFiles, EveryWorkerLineReadsBackAsItsTotal)
{
    const QList<QByteArray> lines = linesOf(buildVirFile(*store, fixtures::kTaxFileYear).bytes, 145);
    DOHODNINA d;
    mz::Cursor c = store->read(DOHODNINA::K_LETODELAVECPREJEMEK, mz::Where().eq("LETO", fixtures::kTaxFileYear));
    int n = 0;
    while (c.next(d)) {
        ASSERT_LT(n, lines.size());
        const QByteArray &l = lines[n++];
        SCOPED_TRACE(l.toStdString());
        EXPECT_EQ(l.mid(0, 2), "11");
        EXPECT_EQ(l.mid(2, 8), "12345679"); // "SI12345679" as its digits
        EXPECT_EQ(l.mid(10, 7).toInt(), n);
        EXPECT_EQ(l.mid(65, 4).trimmed().toInt(), d.ID_PREJEMEK);
        EXPECT_EQ(amountOf(l.mid(69, 12)), mz::Decimal(d.BRUTO));
        EXPECT_EQ(amountOf(l.mid(81, 12)), mz::Decimal(d.STROSKI));
        EXPECT_EQ(amountOf(l.mid(93, 12)), mz::Decimal(d.PRISPEVKI));
        EXPECT_EQ(amountOf(l.mid(105, 12)), mz::Decimal(d.AKONTACIJA));
        EXPECT_EQ(amountOf(l.mid(119, 12)), mz::Decimal(d.AKONTACIJATUJINA));
        const DELAVCI w = worker(d.ID_DELAVEC);
        EXPECT_EQ(l.mid(17, 8), QString(w.DAVCNA).toLatin1());
        EXPECT_EQ(l.at(117), w.BREZSPLOSNEOLAJSAVE == 1 ? 'N' : 'R');
    }
    // Then the totals, numbered on: 1101, 1102 and 1230, not 1104.
    ASSERT_EQ(lines.size(), n + 3);
    QStringList totals;
    for (int i = n; i < lines.size(); ++i)
        totals << QString::fromLatin1(lines[i].mid(10, 7) + " " + lines[i].mid(65, 4) + " " + lines[i].mid(69, 12));
    EXPECT_EQ(totals,
              QStringList({"0000005 1101 000000001234", "0000006 1102 000000005000", "0000007 1230 000000010000"}));
}

TEST_F(TaxFiles, TotalsComeInTheOrderTheirCodesAreFirstMet)
{
    store->exec("DELETE FROM DOHODNINA");
    DOHODNINA d;
    for (auto [worker, code] : {std::pair{3, 1102}, std::pair{4, 1101}, std::pair{4, 1102}}) {
        d.clear();
        d.LETO = 2012;
        d.ID_DELAVEC = worker;
        d.ID_PREJEMEK = code;
        d.DAVCNASTEVILKA = "12345679";
        d.BRUTO = dec("1.00");
        store->add(d);
    }
    const QList<QByteArray> lines = linesOf(buildVirFile(*store, 2012).bytes, 145);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3].mid(65, 4) + lines[3].mid(69, 12), "1102000000000200");
    EXPECT_EQ(lines[4].mid(65, 4) + lines[4].mid(69, 12), "1101000000000100");
}

TEST_F(TaxFiles, AnEmptyYearGivesAnEmptyFileAndTheMessageCountsItsLines)
{
    const TaxFile vir = buildVirFile(*store, 1999);
    EXPECT_TRUE(vir.bytes.isEmpty());
    EXPECT_EQ(fileWrittenText(virFileName(), vir.lines), "Datoteka VIR.DAT je pripravljena.|Število zapisov: 0");
    EXPECT_EQ(fileWrittenText(virFileName(), 1234), "Datoteka VIR.DAT je pripravljena.|Število zapisov: 1234");
    EXPECT_TRUE(vir.warning.isEmpty());
}

// A worker who got a relief for dependants in the year but has none listed with months
// of support has no line in VIRVDC.DAT: its preparation names him and where to enter
// them. The relief counts by the slip's payment date; a dependant listed without months
// does not count as listed.
TEST_F(TaxFiles, VirvdcNamesWhoGotAChildsReliefWithoutADependantListed)
{
    store->exec("DELETE FROM LISTA");
    const qint32 year = fixtures::kTaxFileYear;
    const struct {
        qint32 worker;
        int month;
        QDate paid;
        const char *relief;
    } slips[] = {
        {fixtures::kWorkerHourly, 1, QDate(year, 2, 10), "198.51"},     // listed without months: named
        {fixtures::kWorkerHourly, 2, QDate(year, 3, 10), "198.51"},     // ... once
        {fixtures::kWorkerMonthly, 1, QDate(year, 2, 10), "198.51"},    // listed with months
        {fixtures::kWorkerFlatRate, 12, QDate(year, 1, 15), "198.51"},  // paid in the year: named
        {fixtures::kWorkerLoan, 12, QDate(year - 1, 12, 28), "198.51"}, // paid the year before
        {fixtures::kWorkerInactive, 1, QDate(year, 2, 10), "0.00"},     // no relief
    };
    for (const auto &s : slips) {
        LISTA l;
        l.LETO = s.paid.year();
        l.MESEC = quint8(s.month);
        l.ID = s.worker;
        l.DATUMNAKAZILA = s.paid;
        l.ZNESEKOLAJSAVEOTROK = dec(s.relief);
        store->add(l);
    }
    EXPECT_EQ(workersWithoutDependants(*store, year), (QStringList{"Kovač Marija (2)", "Horvat Peter (3)"}));
    const TaxFile vdc = buildVirvdcFile(*store, year);
    EXPECT_EQ(vdc.warning.toStdString(),
              "Olajšavo za vzdrževane člane so dobili, vzdrževanih članov pa nimajo vpisanih, zato jih datoteka "
              "VIRVDC.DAT nima:|Kovač Marija (2)|Horvat Peter (3)|Vzdrževane člane z meseci vzdrževanja vpišite v "
              "Plače › Dohodnina › Seznam vzdrževanih članov in datoteko pripravite znova.");
    EXPECT_EQ(vdc.bytes, golden("VIRVDC.DAT")); // the file itself as before

    // her dependant given months: only he is left
    store->exec("UPDATE VZDRZEVANICLANI SET ODMESECA = 1 WHERE ID_DELAVEC = 2");
    EXPECT_EQ(workersWithoutDependants(*store, year), (QStringList{"Horvat Peter (3)"}));
    EXPECT_TRUE(missingDependantsText({}).isEmpty());
}

// A dependant listed under a worker who is not on file would go out with the worker's
// tax number and name blank: the file is refused naming every such dependant.
TEST_F(TaxFiles, ADependantWhoseWorkerIsNotOnFileStopsTheDependantsFileNamingIt)
{
    store->exec("UPDATE VZDRZEVANICLANI SET ID_DELAVEC = ? WHERE ID_CLAN IN (3, 5)", {fixtures::kMissingWorker});
    try {
        buildVirvdcFile(*store, fixtures::kTaxFileYear);
        FAIL() << "built";
    } catch (const TaxFileError &e) {
        const QString text = QString::fromStdString(e.what());
        for (const char *named :
             {"Đuro Ćirić (3), vpisan pri delavcu s šifro 77", "Žan Kos (5), vpisan pri delavcu s šifro 77"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(named))) << e.what();
        EXPECT_TRUE(text.contains("Datoteka VIRVDC.DAT ni bila pripravljena")) << e.what();
    }
    // one without months of support writes no line, so it stops nothing
    store->exec("UPDATE VZDRZEVANICLANI SET ODMESECA = 0 WHERE ID_CLAN IN (3, 5)");
    EXPECT_EQ(buildVirvdcFile(*store, fixtures::kTaxFileYear).lines, 0);
}

// An income-tax row of a worker who is not on file would go out with his tax number
// and name blank: the file is refused naming each such row by its worker's code, also
// a missing worker's second code and a row met after a sound worker's.
TEST_F(TaxFiles, AnIncomeRowWhoseWorkerIsNotOnFileStopsTheIncomeFileNamingIt)
{
    store->exec("UPDATE DOHODNINA SET ID_DELAVEC = ? WHERE ID_PREJEMEK IN (1101, 1102)", {fixtures::kMissingWorker});
    store->exec("UPDATE DOHODNINA SET ID_DELAVEC = 99 WHERE ID_PREJEMEK = 1230");
    try {
        buildVirFile(*store, fixtures::kTaxFileYear);
        FAIL() << "built";
    } catch (const TaxFileError &e) {
        const QString text = QString::fromStdString(e.what());
        EXPECT_EQ(text, QStringLiteral("Teh zneskov dohodnine ni mogoče zapisati, ker njihovega delavca ni med "
                                       "delavci:|delavec s šifro 77, prejemek 1101|delavec s šifro 77, prejemek 1102|"
                                       "delavec s šifro 99, prejemek 1230|Delavca vpišite med delavce ali pa te "
                                       "zneske popravite ali izbrišite v Plače › Dohodnina › Seznam dohodnine. "
                                       "Datoteka VIR.DAT ni bila pripravljena."));
    }
}

TEST_F(TaxFiles, ANameTheCodePageLacksStopsTheBuildNamingTheWorker)
{
    DELAVCI w = worker(fixtures::kWorkerMonthly);
    w.IME = QStringLiteral("Жуков Иван");
    store->put(w);
    try {
        buildVirFile(*store, fixtures::kTaxFileYear);
        FAIL() << "built";
    } catch (const TaxFileError &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains("Жуков Иван (1)")) << e.what();
    }
}

TEST_F(TaxFiles, ALineNotWhatItsLayoutSaysStopsTheBuildNamingWhose)
{
    // A line break, tab or escape in what a line carries (which would split or shift the
    // line), or a tax number the payer's, the worker's or the dependant's form would
    // refuse (blank for the payer, a wrong check digit, not eight digits: once put in
    // blank or cut to fit): the file is not built and the message names whose it is,
    // with no control character of the stored value in it.
    const struct {
        const char *what, *sql, *named, *says, *file;
    } cases[] = {
        {"name with a line break", "UPDATE DELAVCI SET IME = 'Novak' || char(13) || char(10) || 'Janez' WHERE ID = 1",
         "Novak Janez (1)", "koda 13", "VIR.DAT"},
        {"tax number with a tab", "UPDATE DELAVCI SET DAVCNA = '1234' || char(9) || '5678' WHERE ID = 2", "(2)",
         "8 številk", "VIR.DAT"},
        {"payer of fifteen digits", "UPDATE DOHODNINA SET DAVCNASTEVILKA = '999999999999999' WHERE ID_DELAVEC = 1",
         "(1)", "8 številk", "VIR.DAT"},
        {"payer of seven digits", "UPDATE DOHODNINA SET DAVCNASTEVILKA = 'SI 1234567' WHERE ID_DELAVEC = 2", "(2)",
         "8 številk", "VIR.DAT"},
        {"payer blank", "UPDATE DOHODNINA SET DAVCNASTEVILKA = '' WHERE ID_DELAVEC = 2", "(2)", "ni vpisana",
         "VIR.DAT"},
        {"payer with a wrong check digit", "UPDATE DOHODNINA SET DAVCNASTEVILKA = '12345678' WHERE ID_DELAVEC = 1",
         "(1)", "kontrolna številka", "VIR.DAT"},
        {"worker's tax number of twelve digits", "UPDATE DELAVCI SET DAVCNA = '123456789012' WHERE ID = 1",
         "Davčna številka delavca Šuštar Đurđa Čož (1) »123456789012«", "8 številk", "VIR.DAT"},
        {"worker's tax number with a wrong check digit", "UPDATE DELAVCI SET DAVCNA = '12345678' WHERE ID = 2", "(2)",
         "kontrolna številka", "VIR.DAT"},
        {"worker's tax number of twelve digits, dependants' file",
         "UPDATE DELAVCI SET DAVCNA = '123456789012' WHERE ID = 1", "delavca Šuštar Đurđa Čož (1)", "8 številk",
         "VIRVDC.DAT"},
        {"dependant's tax number of twelve digits",
         "UPDATE VZDRZEVANICLANI SET DAVCNASTEVILKA = '123456789012' WHERE ID_CLAN = 3",
         "vzdrževanega člana Đuro Ćirić (3)", "8 številk", "VIRVDC.DAT"},
        {"dependant's tax number with a wrong check digit",
         "UPDATE VZDRZEVANICLANI SET DAVCNASTEVILKA = '33333333' WHERE ID_CLAN = 3", "člana Đuro Ćirić (3)",
         "kontrolna številka", "VIRVDC.DAT"},
        {"dependant's name with an escape", "UPDATE VZDRZEVANICLANI SET IME = 'Đuro' || char(27) WHERE ID_CLAN = 3",
         "člana Đuro Ćirić (3)", "koda 27", "VIRVDC.DAT"},
        {"dependant's name with a line break",
         "UPDATE VZDRZEVANICLANI SET IME = 'Đuro' || char(13) || char(10) || 'Ivo' WHERE ID_CLAN = 3",
         "člana Đuro Ivo Ćirić (3)", "koda 13", "VIRVDC.DAT"},
        {"company's tax number blank, dependants' file", "UPDATE PODJETJE SET DAVCNASTEVILKA = ''", "podjetja",
         "ni vpisana", "VIRVDC.DAT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mz::Transaction tx(*store);
        store->exec(QString::fromUtf8(c.sql));
        const bool vir = QByteArray(c.file) == "VIR.DAT";
        try {
            vir ? buildVirFile(*store, fixtures::kTaxFileYear) : buildVirvdcFile(*store, fixtures::kTaxFileYear);
            ADD_FAILURE() << "built";
        } catch (const TaxFileError &e) {
            const QString text = QString::fromStdString(e.what());
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.named))) << e.what();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << e.what();
            EXPECT_TRUE(text.contains(QStringLiteral("Datoteka %1 ni bila pripravljena").arg(c.file))) << e.what();
            EXPECT_EQ(mz::firstControlCharacter(text), -1) << e.what();
        }
        // rolled back for the next case
    }
    EXPECT_EQ(buildVirFile(*store, fixtures::kTaxFileYear).bytes, golden("VIR.DAT"));
    EXPECT_EQ(buildVirvdcFile(*store, fixtures::kTaxFileYear).bytes, golden("VIRVDC.DAT"));
}

TEST_F(TaxFiles, AStoredValueTheFileCannotHoldRefusesItAndKeepsTheOldFile)
{
    // What an older version, an import or a hand edit left where the forms would refuse
    // it: a number stored as text (read as 0), one beyond 64 bits (read as the largest
    // that fits), an amount of more digits than the file's field, a month past December,
    // a tax number of letters. The file is not written, the old one stays, and the
    // message names whose value it is and the field.
    const struct {
        const char *what, *sql, *named, *field, *says, *file;
    } cases[] = {
        {"gross as text", "UPDATE DOHODNINA SET BRUTO = 'abc' WHERE ID_DELAVEC = 2", "(2)", "»Bruto«", "»abc«",
         "VIR.DAT"},
        {"gross beyond 64 bits", "UPDATE DOHODNINA SET BRUTO = 100000000000000000000 WHERE ID_DELAVEC = 1", "(1)",
         "»Bruto«", "1.0e+20", "VIR.DAT"},
        {"advance abroad as text", "UPDATE DOHODNINA SET AKONTACIJATUJINA = '12,5' WHERE ID_DELAVEC = 2", "(2)",
         "»Akontacija dohodnine tujina«", "»12,5«", "VIR.DAT"},
        {"gross beyond the file's twelve positions", "UPDATE DOHODNINA SET BRUTO = 1000000000000 WHERE ID_DELAVEC = 1",
         "(1)", "»Bruto«", "9.999.999.999,99", "VIR.DAT"},
        {"worker's non-resident mark as text", "UPDATE DELAVCI SET BREZSPLOSNEOLAJSAVE = 'da' WHERE ID = 2", "(2)",
         "»Nerezident (brez olajšav)«", "»da«", "VIR.DAT"},
        {"worker's tax number of letters", "UPDATE DELAVCI SET DAVCNA = 'abcdefgh' WHERE ID = 1", "(1) »abcdefgh«",
         "Davčna številka", "8 številk", "VIR.DAT"},
        {"dependant's first month as text", "UPDATE VZDRZEVANICLANI SET ODMESECA = 'jan' WHERE ID_CLAN = 3",
         "člana Đuro Ćirić (3)", "»Od meseca«", "»jan«", "VIRVDC.DAT"},
        {"dependant's last month past December", "UPDATE VZDRZEVANICLANI SET DOMESECA = 13 WHERE ID_CLAN = 3",
         "člana Đuro Ćirić (3)", "»Do meseca«", "je 13", "VIRVDC.DAT"},
        {"dependant's month beyond a byte", "UPDATE VZDRZEVANICLANI SET DOMESECA = 268 WHERE ID_CLAN = 3",
         "člana Đuro Ćirić (3)", "»Do meseca«", "»268«", "VIRVDC.DAT"},
    };
    QTemporaryDir out;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mz::Transaction tx(*store);
        store->exec(QString::fromUtf8(c.sql));
        const bool vir = QByteArray(c.file) == "VIR.DAT";
        const QString path = out.filePath(QString::fromLatin1(c.file));
        fixtures::writeFile(path, "last year's file");
        TaxFile written;
        QString error;
        try {
            writeTaxFile(
                path,
                [&](const TaxFileLines &lines) {
                    return vir ? buildVirFile(*store, fixtures::kTaxFileYear, lines)
                               : buildVirvdcFile(*store, fixtures::kTaxFileYear, lines);
                },
                &written, &error);
            ADD_FAILURE() << "written";
        } catch (const TaxFileError &e) {
            const QString text = QString::fromStdString(e.what());
            for (const char *part : {c.named, c.field, c.says})
                EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << e.what();
            EXPECT_TRUE(text.contains(QStringLiteral("Datoteka %1 ni bila pripravljena").arg(c.file))) << e.what();
        }
        EXPECT_EQ(fixtures::readAll(path), QByteArray("last year's file"));
    }
    EXPECT_EQ(fixtures::entries(out.path()), QStringList({virFileName(), virvdcFileName()}));
}

TEST(TaxFileFields, TheNameSplitsAtItsFirstBlank)
{
    const struct {
        const char *name, *firstName, *surname;
    } cases[] = {
        {"Novak", "Novak", ""},
        {"Novak Ana", "Ana", "Novak"},
        {"Novak Ana Marija", "Ana Marija", "Novak"},
        {"Novak Ana-Marija Terezija Kristina", "Ana-Marija Terezija", "Novak"}, // cut at 20
        {"Brezpresledkovpriimekinime", "Brezpresledkovpriime", ""},
    };
    for (const auto &c : cases) {
        const NameParts p = splitName(QString::fromUtf8(c.name));
        EXPECT_EQ(p.firstName, QString::fromUtf8(c.firstName)) << c.name;
        EXPECT_EQ(p.surname, QString::fromUtf8(c.surname)) << c.name;
    }
}

TEST(TaxFileFields, AmountsAreHundredthsWithTheSignLast)
{
    EXPECT_EQ(amountField(dec("12.34")), "000000001234");
    EXPECT_EQ(amountField(dec("-12.34")), "00000001234-");
    EXPECT_EQ(amountField(dec("0")), "000000000000");
    EXPECT_EQ(amountField(dec("9999999999.99")), "999999999999");
    EXPECT_THROW(amountField(dec("10000000000.00")), TaxFileError);
    EXPECT_THROW(amountField(dec("-1000000000.00")), TaxFileError);
}

} // namespace
