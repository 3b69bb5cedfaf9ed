// The REK-1 file of a pay run: three golden files (a regular, a holiday-allowance and
// a management run) byte for byte and parsed back, and the cases that turn on one
// field or row.

#include "taxreturns/efiling/rek1_fixture.h"

#include "codelists/reference.h"

#include "taxreturns/efiling/frame.h"
#include "taxreturns/efiling/rek1.h"
#include "taxreturns/efiling/written_file.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>

#include <gtest/gtest.h>

using namespace taxreturns::efiling;
using namespace rek1test;
using namespace efilingtest;

namespace {

const QString kFile = QStringLiteral("REK1.XML");

ExportResult exportRun(Company &co, quint8 month, const QString &file = kFile)
{
    Rek1File ret(kYear, month);
    return exportInto(co, ret, file);
}

} // namespace

TEST(Rek1File, GoldenFilesOfTheThreeKindsOfRun)
{
    struct Case {
        quint8 month;
        const char *golden;
    } cases[] = {
        {kJuly, "rek1_regular.xml"}, {kHolidayMonth, "rek1_holiday.xml"}, {kManagementMonth, "rek1_management.xml"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        Company co;
        const ExportResult r = exportRun(co, c.month);
        ASSERT_EQ(r.outcome, ExportResult::Written) << r.notice.text.toStdString();
        EXPECT_EQ(r.notice.text, exportedText("REK1", co.dir.filePath("REK1.XML")));
        const QString xml = written(co, kFile);
        QFile::remove(QLatin1String(c.golden));
        QFile::copy(co.dir.filePath("REK1.XML"), QLatin1String(c.golden)); // beside the test, to compare
        EXPECT_EQ(xml.toStdString(), golden(c.golden).toStdString());
        EXPECT_FALSE(parsed(xml).isEmpty());
    }
}

TEST(Rek1File, MonthYearStartByKindOfRun)
{
    struct Case {
        quint8 kind;
        qint32 paidYear;
        quint8 paidMonth;
        const char *want; // nullptr: no element
    } cases[] = {
        {1, 0, 0, "07.2012"},                             // the run's own month
        {2, 2011, 3, "06.2012"},                          // holiday allowance: June of the run's year
        {3, 0, 0, "06.2012"},    {5, 2012, 6, "06.2012"}, // management: the paid period
        {5, 0, 6, "07.2012"},                             // ... or the run's own when either field is 0
        {5, 2012, 0, "07.2012"}, {4, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Company co;
        co.changeRun(kJuly, [&](PLACA &p) {
            p.TIP = c.kind;
            p.ID_REK = kManagementReturn;
            p.LETOOBRACUN = c.paidYear;
            p.MESECOBRACUN = c.paidMonth;
        });
        ASSERT_EQ(exportRun(co, kJuly).outcome, ExportResult::Written);
        const auto e = parsed(written(co, kFile));
        if (c.want)
            EXPECT_EQ(e.values("F11_MonthYearStart"), QStringList{c.want});
        else
            EXPECT_FALSE(e.contains("F11_MonthYearStart"));
    }
}

TEST(Rek1File, FormLinesAndPayrollTaxAsTheirFieldsAndRowsSay)
{
    Company co;
    ASSERT_EQ(exportRun(co, kJuly).outcome, ExportResult::Written);
    auto e = parsed(written(co, kFile));
    EXPECT_FALSE(e.contains("F401Z")); // 0: left out
    EXPECT_EQ(e.value("F402Z"), "12.34");
    EXPECT_EQ(e.value("F406Z"), "0.00");           // written as 0.00
    EXPECT_FALSE(e.contains("F507S"));             // code 307 writes no group ...
    EXPECT_EQ(e.value("F507O"), "        814.94"); // ... and the sums are those of the lines
    EXPECT_EQ(e.value("edp:invalidskoPodjetje"), "false");
    EXPECT_FALSE(e.contains("F1N")); // a bracket with no one in it
    EXPECT_EQ(e.value("F1S"), "          0.00");
    EXPECT_FALSE(e.contains("F1D"));
    EXPECT_EQ(e.value("TotalN"), "3");
    EXPECT_EQ(e.value("TotalP"), "       3728.00");

    // Holiday run: no contribution lines, no brackets, no payroll-tax section; nor
    // when the run's totals without a bracket (number 0) hold the whole pay.
    for (bool unbracketed : {false, true}) {
        SCOPED_TRACE(unbracketed);
        if (unbracketed) {
            co.addBracket(kHolidayMonth, 0, "0.00", "1", "950.00", "0.00", "0");
            co.addBracket(kJuly, 0, "0.00", "3", "3728.00", "0.00", "0");
        }
        ASSERT_EQ(exportRun(co, kHolidayMonth).outcome, ExportResult::Written);
        e = parsed(written(co, kFile));
        for (const char *sum : {"F507O", "F507Z", "F607O", "F607Z"})
            EXPECT_EQ(e.value(sum), "          0.00") << sum;
        for (const char *element : {"ODIP", "Year", "R1_UpperLimitIncl", "F1S", "TotalN"})
            EXPECT_FALSE(e.contains(element)) << element;
    }
    // Beside brackets, the totals without one count for nothing.
    ASSERT_EQ(exportRun(co, kJuly).outcome, ExportResult::Written);
    e = parsed(written(co, kFile));
    EXPECT_EQ(e.values("F1S"), QStringList{"          0.00"});
    EXPECT_EQ(e.value("TotalN"), "3");
    EXPECT_EQ(e.value("TotalP"), "       3728.00");

    // A disabled workers' company says so in the taxpayer block.
    co.changeRun(kJuly, [](PLACA &p) { p.REK1_004 = "DA"; });
    ASSERT_EQ(exportRun(co, kJuly).outcome, ExportResult::Written);
    EXPECT_EQ(parsed(written(co, kFile)).value("edp:invalidskoPodjetje"), "true");
}

TEST(Rek1File, RefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *what;
        quint8 month;
        std::function<void(Company &)> arrange;
        QString reason;
    };
    const Case cases[] = {
        {"fifth bracket", kJuly,
         [](Company &co) {
             co.addBracket(kJuly, 4, "99999999.99", "0", "0", "3.00", "0");
             co.addBracket(kJuly, 5, "99999999.99", "0", "0", "4.00", "0");
         },
         QString::fromUtf8("Plača ima več kot 4 razrede davka na plače, obrazec jih sprejme 4")},
        {"management run without its number", kManagementMonth,
         [](Company &co) { co.changeRun(kManagementMonth, [](PLACA &p) { p.ID_REK = 0; }); },
         QString::fromUtf8("Obračun poslovodnih prejemkov nima številke REK-1")},
        {"non-residents without a country", kJuly,
         [](Company &co) {
             co.changeWorker(fixtures::kWorkerFlatRate, [](DELAVCI &d) { d.SIFRADRZAVA = 0; });
             co.changeWorker(fixtures::kWorkerHourly, [](DELAVCI &d) { d.BREZSPLOSNEOLAJSAVE = 1; });
         },
         QString::fromUtf8("Delavec: Kovač Marija nima vpisane šifre države.|"
                           "Delavec: Horvat Peter nima vpisane šifre države")},
        // Found as the items are written: a value refused in an item before theirs
        // does not hide them.
        {"non-residents without a country after a worker's tax number the file refuses", kJuly,
         [](Company &co) {
             co.changeWorker(fixtures::kWorkerMonthly, [](DELAVCI &d) { d.DAVCNA = QStringLiteral("abcdefgh"); });
             co.changeWorker(fixtures::kWorkerFlatRate, [](DELAVCI &d) { d.SIFRADRZAVA = 0; });
         },
         QString::fromUtf8("Delavec: Horvat Peter nima vpisane šifre države")},
        {"contributions no line of the form takes", kJuly,
         [](Company &co) {
             co.contribution(250, "1", 0, 0);
             co.contribution(305, "2", 0, 0); // withheld: 505 is the unpaid difference's
             co.contribution(306, "2", 1, 1); // charged on both: neither 505 nor 506 alone
             co.changeRunContribution(kJuly, "2", 307, "10.00");
             co.addRunContribution(kJuly, "1", 250, "0.700", "26.10", "26.10");
             co.addRunContribution(kJuly, "2", 305, "0.500", "0.00", "1.50");
             co.addRunContribution(kJuly, "1", 306, "1.000", "3.00", "3.00");
             co.addRunContribution(kJuly, "1", 406, "8.850", "0.01", "0.01"); // a management return's own
             co.addRunContribution(kJuly, "1", 251, "0.100", "0.00", "0.00"); // nothing to file
         },
         untakenContributionsReason({"250 (Prispevek 250)", "305 (Prispevek 305)", "306 (Prispevek 306)", "307",
                                     "406 (Prispevek poslovodnih oseb)"})},
        {"taxpayer type", kJuly,
         [](Company &co) {
             PODJETJE c;
             c.SIFRA = fixtures::kCompany;
             co.store->fetch(PODJETJE::KEY_SIFRA, c);
             c.VRSTAZAVEZANCA = "FOX";
             co.store->put(c);
         },
         QStringLiteral("Podatek : <taxpayerType> mora biti v naslednjem seznamu ( PO, FO, FOD, SP) ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Company co;
        {
            QFile old(co.dir.filePath("REK1.XML"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("last month");
        }
        c.arrange(co);
        // The clerk is asked nothing about the old file.
        struct Counted : ExportEvents {
            int asked = 0;
            bool confirmReplace(const QString &) override { return ++asked, true; }
        } clerk;
        Rek1File ret(kYear, c.month);
        const ExportResult r = exportReturn(*co.store, ret, co.path(kFile), Namespaces{}, clerk);
        EXPECT_EQ(r.outcome, ExportResult::Refused);
        EXPECT_EQ(r.notice.caption, "XML datoteka!");
        EXPECT_EQ(r.notice.text, notExportedText("REK1", c.reason));
        EXPECT_EQ(clerk.asked, 0);
        EXPECT_EQ(written(co, kFile), "last month");
    }
}

TEST(Rek1File, TheContributionsTheEmployerBearsOnTheUnpaidDifferenceAndAbsenceAreFiledOnLines505And506)
{
    // 305 charged on the unpaid difference, 306 on unpaid absence: the pay-slip run keeps
    // them on the employer's side; the slip's 305 of 5.00 is still on the worker's, as an
    // earlier run kept it.
    Company co;
    co.contribution(305, "2", 1, 0);
    co.contribution(306, "2", 0, 1);
    co.addRunContribution(kJuly, "1", 305, "0.500", "5.00", "5.00");
    co.addRunContribution(kJuly, "1", 306, "1.000", "4.00", "4.00");
    co.addSlipContribution(kJuly, fixtures::kWorkerMonthly, "1", 306, "1.000", "4.00");
    ASSERT_EQ(exportRun(co, kJuly).outcome, ExportResult::Written);
    const auto e = parsed(written(co, kFile));
    EXPECT_EQ(e.value("F505S"), "          0.50");
    EXPECT_EQ(e.value("F505Z"), "          5.00");
    EXPECT_EQ(e.value("F506Z"), "          4.00");
    EXPECT_EQ(e.value("F506R").trimmed(), "SI56011008883000073 19 50223054-45101");
    EXPECT_EQ(e.value("F507Z"), "        823.94"); // 237.10 + 577.84 + 5.00 + 4.00
    EXPECT_EQ(e.value("F607Z"), "        574.49"); // 401 and 402 alone
    // The worker with contribution lines: his pension contribution holds them (the fund
    // of lines 505 and 506), 232.50 + 5.00 + 4.00 at the rate of 302, in one element;
    // his sums are those of his elements.
    EXPECT_EQ(e.values("podo:A071O"), QStringList{"        241.50"});
    EXPECT_EQ(e.values("podo:A071S"), QStringList{"         15.50"});
    EXPECT_TRUE(e.values("podo:A075O").contains("        336.90")); // + 301's 95.40
    EXPECT_TRUE(e.values("podo:A086O").contains("        106.35")); // 401 and 405
}

TEST(Rek1File, EachContributionLineOnItsLineOfTheForm)
{
    // code, the side its line keeps, and the list's row: its kind and flags (none: not listed).
    struct Case {
        qint16 code;
        const char *side;
        const char *listed; // nullptr: not in the list
        quint8 onDifference, onAbsence;
        int line;
    } cases[] = {
        {301, "2", "2", 0, 0, 501}, {304, "2", "2", 0, 0, 504},     {302, "2", nullptr, 0, 0, 502},
        {305, "2", "2", 0, 0, 0}, // withheld 305: 505 is the unpaid difference's
        {305, "1", "2", 1, 0, 505}, {305, "2", "2", 1, 0, 505},     {305, "1", "2", 0, 1, 0},
        {306, "1", "2", 0, 1, 506}, {306, "1", "2", 1, 1, 0},       {306, "1", nullptr, 0, 0, 0},
        {307, "1", "2", 0, 1, 0},   {301, "1", "2", 0, 1, 0},       {303, "1", "2", 0, 0, 0},
        {401, "1", "1", 0, 0, 601}, {405, "1", nullptr, 0, 0, 605}, {406, "1", "1", 0, 0, 0},
        {250, "1", "1", 0, 0, 0},   {402, "2", "1", 0, 0, 0},       {402, "2", nullptr, 0, 0, 0},
        {301, "3", "3", 0, 0, 0},
    };
    fixtures::CompanyFolder co;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.side << " " << (c.listed ? c.listed : "-")
                                        << int(c.onDifference) << int(c.onAbsence));
        co.store->removeWhere(PRISPEVKI::table(), {});
        if (c.listed) {
            PRISPEVKI p;
            p.SIFRA = c.code;
            p.TIP = c.listed;
            p.NEIZPLACANARAZLIKA = c.onDifference;
            p.NEPLACANAODSOTNOST = c.onAbsence;
            co.store->add(p);
        }
        EXPECT_EQ(Rek1Lines(*co.store).formLine(c.code, QString::fromLatin1(c.side)), c.line);
    }
}

TEST(Rek1File, AControlCharacterInAFiledTextStopsTheFileNamingWhoseItIs)
{
    // A worker's name with a line break, the company's name with a tab: the file is not
    // written (the old one stays) and the message names the worker or the company.
    struct Case {
        const char *what;
        std::function<void(Company &)> arrange;
        QStringList named;
    };
    const Case cases[] = {
        {"worker",
         [](Company &co) {
             co.changeWorker(fixtures::kWorkerHourly, [](DELAVCI &d) { d.IME = QStringLiteral("Horvat\r\nPeter"); });
         },
         {QStringLiteral("<podo:A003>"), QStringLiteral("delavca Horvat Peter (%1)").arg(fixtures::kWorkerHourly),
          QStringLiteral("U+000D")}},
        {"company",
         [](Company &co) {
             PODJETJE c;
             c.SIFRA = fixtures::kCompany;
             co.store->fetch(PODJETJE::KEY_SIFRA, c);
             c.NAZIV = QStringLiteral("Podjetje\td.o.o.");
             co.store->put(c);
         },
         {QStringLiteral("<edp:name>"), QStringLiteral("podjetja"), QStringLiteral("U+0009")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Company co;
        {
            QFile old(co.dir.filePath("REK1.XML"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("last month");
        }
        c.arrange(co);
        const ExportResult r = exportRun(co, kJuly);
        EXPECT_EQ(r.outcome, ExportResult::Failed);
        for (const QString &n : c.named)
            EXPECT_TRUE(r.notice.text.contains(n)) << r.notice.text.toStdString();
        EXPECT_EQ(written(co, kFile), "last month");
    }
}

TEST(Rek1File, AStoredValueTheFileCannotHoldStopsTheFileNamingWhoseItIsAndTheField)
{
    // What an older version, an import or a hand edit left where the forms would refuse
    // it: a worker's or the company's tax number of letters (once filed, failing the
    // schema), an amount beyond 64 bits (once filed as 92233720368547758.07), an amount
    // or a number stored as text (once filed as 0), lines whose sum is more than an
    // amount's 14 characters. The file is not written, the old one stays, and the message
    // names the worker or the line and the field.
    const struct {
        const char *what, *sql;
        QStringList named;
    } cases[] = {
        {"worker's tax number of letters",
         "UPDATE DELAVCI SET DAVCNA = 'abcdefgh' WHERE ID = 2",
         {QStringLiteral("Davčna številka delavca"), QStringLiteral("(2) »abcdefgh«"), QStringLiteral("8 številk")}},
        {"company's tax number of letters",
         "UPDATE PODJETJE SET DAVCNASTEVILKA = 'abcdefgh'",
         {QStringLiteral("Davčna številka podjetja »abcdefgh«")}},
        {"a contribution line beyond 64 bits",
         "UPDATE POSTAVKEREK SET ZNESEKOBRAC = 100000000000000000000 WHERE MESEC = 7 AND SIFRA = 301",
         {QStringLiteral("»Znesek Obrač« postavke REK obračuna 7/2012 (prispevek 301, tip 2)"),
          QStringLiteral("»1.0e+20«")}},
        {"a contribution line as text",
         "UPDATE POSTAVKEREK SET ZNESEKPLACILO = 'abc' WHERE MESEC = 7 AND SIFRA = 402",
         {QStringLiteral("»Znesek Plačilo« postavke REK obračuna 7/2012 (prispevek 402, tip 1)"),
          QStringLiteral("»abc«")}},
        {"a line of the header as text",
         "UPDATE PLACA SET REK1_101 = 'x' WHERE MESEC = 7",
         {QStringLiteral("»Vrstica 101« obračuna 7/2012"), QStringLiteral("»x«")}},
        {"a payroll-tax bracket's base as text",
         "UPDATE PLACAZBIR SET OSNOVA = '2.928,00' WHERE MESEC = 7 AND SIFRA = 2",
         {QStringLiteral("»Osnova« razreda davka na plače 2 obračuna 7/2012"), QStringLiteral("»2.928,00«")}},
        {"a slip's item beyond 64 bits",
         "UPDATE POSTAVKELISTA SET BRUTO = 100000000000000000000 WHERE MESEC = 7 AND ID = 1 AND KODA = '000'",
         {QStringLiteral("»Bruto« postavke 000 plačilne liste delavca"), QStringLiteral("(1)"),
          QStringLiteral("1.0e+20")}},
        {"a slip's contribution as text",
         "UPDATE POSTAVKELISTAPRISPEVKI SET ZNESEK = 'n/a' WHERE MESEC = 7 AND SIFRA = 401",
         {QStringLiteral("»Znesek« prispevka 401 na plačilni listi delavca"), QStringLiteral("»n/a«")}},
        {"a slip whose worker is not on file",
         "UPDATE LISTA SET ID = 77 WHERE MESEC = 7 AND ID = 3",
         {QStringLiteral("Delavca s šifro 77 ni med delavci")}},
        {"the employees' lines adding up beyond the field",
         "UPDATE POSTAVKEREK SET ZNESEKOBRAC = 6000000000000 WHERE MESEC = 7 AND SIFRA IN (301, 302)",
         {QStringLiteral("<F507O> vrstice 507 (skupaj)"), QStringLiteral("120.000.000.000,00")}},
    };
    Company co;
    {
        QFile old(co.path(kFile));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("last month");
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mz::Transaction tx(*co.store);
        co.store->exec(QString::fromUtf8(c.sql));
        const ExportResult r = exportRun(co, kJuly);
        EXPECT_NE(r.outcome, ExportResult::Written);
        EXPECT_TRUE(r.notice.text.contains(QStringLiteral("ni uspešno izvožen"))) << r.notice.text.toStdString();
        for (const QString &n : c.named)
            EXPECT_TRUE(r.notice.text.contains(n)) << r.notice.text.toStdString();
        EXPECT_EQ(written(co, kFile), "last month");
    }
    EXPECT_EQ(exportRun(co, kJuly).outcome, ExportResult::Written);
}

TEST(Rek1File, AWorkersNameIsFiledWithItsFirstWordLastInCapitals)
{
    // A name of ASCII alone is made in bytes, any other through its text: both file the
    // 20 characters after the first blank, blanks to 20, a blank and the first word, in
    // capitals without the blanks at the end, escaped; the tax number and foreign
    // identification number filled to their fields.
    struct Case {
        const char *name, *want;
    } cases[] = {
        {"Horvat Peter", "PETER                HORVAT"},
        {"horvat peter pavel", "PETER PAVEL          HORVAT"},
        {"Novak & Sin <d.o.o.>", "&amp; SIN &lt;D.O.O.&gt;       NOVAK"},
        {"Enobesedni", "                     ENOBESEDNI"},
        {" Peter", "PETER"},
        {"Kovač Špela Žana", "ŠPELA ŽANA           KOVAČ"},
        {"Groß Jürgen", "JÜRGEN               GROSS"},
        {"Horvat Abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRST HORVAT"},
        {"Čebašek Abcdefghijklmnopqrstuvwxyž", "ABCDEFGHIJKLMNOPQRST ČEBAŠEK"},
        {"Abcdefghij0123456789abcdefghij0123456789abcdefghij0123456789xyz",
         "                     ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Company co;
        co.changeWorker(fixtures::kWorkerHourly, [&](DELAVCI &d) {
            d.IME = QString::fromUtf8(c.name);
            d.DAVCNA = QStringLiteral("12345679");
            d.IDENTIFIKACIJSKASTEVILKA = QString::fromUtf8("ŽŠ-1 & 2");
        });
        ASSERT_EQ(exportRun(co, kJuly).outcome, ExportResult::Written);
        const QString xml = written(co, kFile);
        EXPECT_TRUE(xml.contains(QStringLiteral("<podo:A001>12345679</podo:A001>\n          <podo:A002>ŽŠ-1 &amp; 2"
                                                "            </podo:A002>\n          <podo:A003>") +
                                 QString::fromUtf8(c.want) + QStringLiteral("</podo:A003>\n")))
            << xml.toStdString();
    }
}

TEST(Rek1File, WorkersWithoutACountryAreListedUpToTwentyAndCounted)
{
    QStringList many;
    for (int i = 1; i <= 770; ++i)
        many << QStringLiteral("Delavec %1").arg(i);
    const QString text = withoutCountryReason(many);
    const QStringList lines = text.split(QStringLiteral(".|"));
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.first(), QStringLiteral("Delavec: Delavec 1 nima vpisane šifre države"));
    EXPECT_EQ(lines[19], QStringLiteral("Delavec: Delavec 20 nima vpisane šifre države"));
    EXPECT_EQ(lines.last(), QStringLiteral("... in še 750"));
    EXPECT_EQ(withoutCountryReason(many.first(20)).split(QStringLiteral(".|")).size(), 20);
}

TEST(Rek1File, ManagementReturnWithoutContractsHasAnEmptyAnalyticalSection)
{
    Company co;
    co.changeRun(kManagementMonth, [](PLACA &p) { p.ID_REK = 99; });
    ASSERT_EQ(exportRun(co, kManagementMonth).outcome, ExportResult::Written);
    const QString xml = written(co, kFile);
    EXPECT_TRUE(xml.contains(QStringLiteral("PODO-Common-1.xsd\"/>\n"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("podo:AnalyticalDataItem")));
}

// A natural person with an activity, its tax number stored as on its invoices and a name
// that XML must escape: the header holds what the published header's types accept, and
// every payment text a model-19 reference of the tax number's eight digits.
TEST(Rek1File, HeaderAndReferencesOfAnFodCompany)
{
    Company co;
    PODJETJE c;
    c.SIFRA = fixtures::kCompany;
    co.store->fetch(PODJETJE::KEY_SIFRA, c);
    c.VRSTAZAVEZANCA = "FOD";
    c.DAVCNASTEVILKA = "SI50223054";
    c.NAZIV = QString::fromUtf8("Kovač & sin <s.p.> \"Orodja\"");
    co.store->put(c);
    PRISPEVKI pri; // each contribution's reference end with its check digit
    for (mz::Cursor cur = co.store->read(PRISPEVKI::KEY_SIFRA); cur.next(pri);) {
        pri.SKLIC = codelists::withReferenceCheckDigit(QStringLiteral("45%1").arg(pri.SIFRA));
        co.store->put(pri);
    }

    for (quint8 month : {kJuly, kManagementMonth}) {
        SCOPED_TRACE(month);
        ASSERT_EQ(exportRun(co, month).outcome, ExportResult::Written);
        const auto e = parsed(written(co, kFile));
        EXPECT_EQ(e.value("edp:taxNumber"), "50223054");
        EXPECT_EQ(e.value("edp:taxpayerType"), "SP");
        EXPECT_EQ(e.value("edp:name"), QString::fromUtf8("KOVAČ & SIN <S.P.> \"ORODJA\""));
        const QRegularExpression payment(QStringLiteral("^.+ 19 ([0-9]{8}-[0-9-]+) *$"));
        int texts = 0;
        for (auto it = e.cbegin(); it != e.cend(); ++it) {
            if (!QRegularExpression(QStringLiteral("^F[4-6]0[0-9]R$")).match(it.key()).hasMatch())
                continue;
            if (it.value().trimmed().isEmpty())
                continue; // a management run names no income-tax payment
            ++texts;
            const QRegularExpressionMatch m = payment.match(it.value());
            ASSERT_TRUE(m.hasMatch()) << it.key().toStdString() << ": " << it.value().toStdString();
            EXPECT_TRUE(m.captured(1).startsWith(QStringLiteral("50223054-"))) << it.value().toStdString();
            const codelists::ReferenceCheck r = codelists::checkReference(QStringLiteral("19"), m.captured(1));
            EXPECT_TRUE(r.valid) << it.key().toStdString() << ": " << r.message.toStdString();
        }
        EXPECT_GE(texts, month == kJuly ? 5 : 1);
    }
}

TEST(Rek1File, MissingRun)
{
    Company co;
    EXPECT_EQ(exportRun(co, 8).outcome, ExportResult::NotFound);
}

TEST(Rek1File, NameWithItsFirstWordLast)
{
    struct Case {
        const char *name, *want;
    } cases[] = {
        {"Novak Janez", "Janez                Novak"},                   // 5 letters, 16 blanks
        {"Novak", "                     Novak"},                         // 21 blanks
        {"Novak Janez Marko Peter Pavel", "Janez Marko Peter Pa Novak"}, // cut at 20
        {"", "                     "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameFirstWordLast(QString::fromUtf8(c.name)), QString::fromUtf8(c.want)) << c.name;
}
