// The REK-2 file of a return of other income: golden files of a rent, a contract-work,
// a profit-payout and a flat-rate return, and the cases that turn on one field or row.

#include "taxreturns/efiling/rek1_fixture.h"

#include "taxreturns/efiling/frame.h"
#include "taxreturns/efiling/rek2.h"
#include "taxreturns/efiling/written_file.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>

using namespace taxreturns::efiling;
using namespace efilingtest;
using rek1test::dec;

namespace {

// The REK-1 test company (a worker with an identification number, a non-resident with
// a country code) with four REK-2 returns, numbered 10 + their kind.
struct Company : rek1test::Company {
    Company()
    {
        addReturn(1, "4100 Dohodek iz oddajanja premoženja v najem");
        addRecord(1, 1, fixtures::kWorkerMonthly, "800.00", "80.00", "180.00");
        addReturn(3, "1230 Dohodek iz podjemne pogodbe");
        addRecord(2, 3, fixtures::kWorkerHourly, "500.00", "50.00", "112.50", "2.65", "32.00");
        addRecord(3, 1, fixtures::kWorkerMonthly, "999.00", "0", "0", "0", "0", 13); // another kind, same number
        addReturn(4, "4200 Dobiček");
        addRecord(4, 4, fixtures::kWorkerLoan, "1000.00", "0", "250.00");
        addReturn(6, "2240 Pavšal");
        addRecord(5, 6, fixtures::kWorkerFlatRate, "300.00", "0", "75.00");
    }

    void addReturn(quint8 kind, const char *incomeType)
    {
        REK2 r;
        r.ID_REK2 = 10 + kind;
        r.TIPPREJEMEK = kind;
        r.REK2_010 = QString::fromUtf8(incomeType);
        r.REK2_011 = "07.2012";
        r.REK2_012 = QDate(2012, 7, 20);
        r.REK2_012B = 1;
        r.REK2_013 = 1;
        r.REK2_016 = dec("540.00");
        r.REK2_101 = dec("800.00");
        r.REK2_106 = dec("180.00");
        r.REK2_106_STOPNJA = dec("25.00");
        r.REK2_201 = dec("12.30");
        r.REK2_201_STOPNJA = dec("8.85");
        r.REK2_205 = dec("180.00");
        r.REK2_205R = "SI56 0110 0100 0000 123 11 50223054-4100";
        r.REK2_221_STOPNJA = dec("2.00");
        r.REK2_222_STOPNJA = dec("6.36");
        if (kind == 3) {
            r.REK2_POSEBNIDAVEKOSNOVA = dec("500.00");
            r.REK2_POSEBNIDAVEKSTOPNJA = dec("25.00");
            r.REK2_POSEBNIDAVEK = dec("125.00");
        }
        store->add(r);
    }

    void addRecord(qint32 id, quint8 kind, qint32 worker, const char *income, const char *costs, const char *tax,
                   const char *injury = "0", const char *health = "0", qint32 number = 0)
    {
        DRUGIPREJEMKI d;
        d.ID = 100 + id;
        d.LETO = 2012;
        d.MESEC = 7;
        d.TIPPREJEMEK = kind;
        d.SDELAVEC = worker;
        d.DOHODEK = dec(income);
        d.NORMIRANISTROSKI = dec(costs);
        d.DAVEKSPLOSNO = dec(tax);
        d.PODJZNESEKPRISPEVEKNESRECE = dec(injury);
        d.PODJZNESEKPRISPEVEKZDRAVSTVO = dec(health);
        d.ID_REK2 = number ? number : 10 + kind;
        store->add(d);
    }
};

const QString kFile = QStringLiteral("REK2.XML");

ExportResult exportReturn(Company &co, qint32 number)
{
    Rek2File ret(number);
    return exportInto(co, ret, kFile);
}

} // namespace

TEST(Rek2File, GoldenFilesOfFourKinds)
{
    for (int kind : {1, 3, 4, 6}) {
        SCOPED_TRACE(kind);
        Company co;
        const ExportResult r = exportReturn(co, 10 + kind);
        ASSERT_EQ(r.outcome, ExportResult::Written) << r.notice.text.toStdString();
        EXPECT_EQ(r.notice.text, exportedText("REK2", co.dir.filePath("REK2.XML")));
        const QString name = QStringLiteral("rek2_kind%1.xml").arg(kind);
        QFile::remove(name);
        QFile::copy(co.dir.filePath("REK2.XML"), name); // beside the test, to compare
        const QString xml = written(co, kFile);
        EXPECT_EQ(xml.toStdString(), golden(name).toStdString());
        EXPECT_FALSE(parsed(xml).isEmpty());
    }
}

TEST(Rek2File, ElementsThatTurnOnTheKindAndOneField)
{
    Company co;
    ASSERT_EQ(exportReturn(co, 11).outcome, ExportResult::Written);
    auto e = parsed(written(co, kFile));
    EXPECT_FALSE(e.contains("OPDDP"));
    EXPECT_EQ(e.value("A051"), "4100");
    EXPECT_EQ(e.value("F11_MonthYearStart"), "07.2012   ");
    EXPECT_EQ(e.value("F107_DO"), e.value("F106_NO"));
    EXPECT_EQ(e.value("F12a_TaxPaymentDate"), "2012-07-20");
    EXPECT_EQ(e.values("AnalyticalDataItem").size(), 1);

    ASSERT_EQ(exportReturn(co, 13).outcome, ExportResult::Written);
    e = parsed(written(co, kFile));
    EXPECT_TRUE(e.contains("OPDDP"));
    EXPECT_EQ(e.values("AnalyticalDataItem").size(), 1); // the kind-1 record with its number is not reported
    EXPECT_EQ(e.value("podo:A061"), "P04");

    ASSERT_EQ(exportReturn(co, 14).outcome, ExportResult::Written);
    e = parsed(written(co, kFile));
    EXPECT_FALSE(e.contains("IncomeTax"));
    EXPECT_EQ(e.value("A091O"), "        250.00");

    // The tax-payment date the clerk set; a blank taxpayer type written as stored.
    REK2 r;
    r.ID_REK2 = 16;
    co.store->fetch(REK2::KEY_ID, r);
    r.REK2_012A = QDate(2012, 7, 31);
    co.store->put(r);
    PODJETJE c;
    c.SIFRA = fixtures::kCompany;
    co.store->fetch(PODJETJE::KEY_SIFRA, c);
    c.VRSTAZAVEZANCA = "po";
    co.store->put(c);
    ASSERT_EQ(exportReturn(co, 16).outcome, ExportResult::Written);
    e = parsed(written(co, kFile));
    EXPECT_EQ(e.value("F12_PaymentDate"), "2012-07-20");
    EXPECT_EQ(e.value("F12a_TaxPaymentDate"), "2012-07-31");
    EXPECT_EQ(e.value("edp:taxpayerType"), "po");
    EXPECT_EQ(e.value("A051"), "2240");
    EXPECT_EQ(e.value("A004a"), "040");
}

TEST(Rek2File, AControlCharacterInARecipientsNameStopsTheFileNamingTheRecipient)
{
    Company co;
    const QString before = written(co, kFile);
    co.changeWorker(fixtures::kWorkerMonthly, [](DELAVCI &d) { d.IME = QString(d.IME) + QChar(0x1B); });
    const ExportResult r = exportReturn(co, 11);
    EXPECT_EQ(r.outcome, ExportResult::Failed);
    EXPECT_TRUE(r.notice.text.contains(QStringLiteral("<A003> prejemnika "))) << r.notice.text.toStdString();
    EXPECT_TRUE(r.notice.text.contains(QStringLiteral("(%1)").arg(fixtures::kWorkerMonthly)))
        << r.notice.text.toStdString();
    EXPECT_EQ(written(co, kFile), before);
}

TEST(Rek2File, AStoredValueTheFileCannotHoldStopsTheFileNamingWhoseItIsAndTheField)
{
    // A recipient's tax number of letters, an income beyond 64 bits or stored as text, a
    // line of the return as text or beyond an amount's digits: the old file stays, the
    // message names the recipient or the return and the field.
    const struct {
        const char *what, *sql;
        QStringList named;
    } cases[] = {
        {"recipient's tax number of letters",
         "UPDATE DELAVCI SET DAVCNA = 'abcdefgh' WHERE ID = 2",
         {QStringLiteral("Davčna številka prejemnika"), QStringLiteral("(2) »abcdefgh«")}},
        {"income beyond 64 bits",
         "UPDATE DRUGIPREJEMKI SET DOHODEK = 100000000000000000000 WHERE ID = 102",
         {QStringLiteral("»Dohodek« prejemnika"), QStringLiteral("(2)"), QStringLiteral("»1.0e+20«")}},
        {"tax as text",
         "UPDATE DRUGIPREJEMKI SET DAVEKSPLOSNO = 'abc' WHERE ID = 102",
         {QStringLiteral("»Davčni odtegljaj po splošni stopnji« prejemnika"), QStringLiteral("»abc«")}},
        {"a line of the return as text",
         "UPDATE REK2 SET REK2_106 = 'x' WHERE ID_REK2 = 13",
         {QStringLiteral("»Vrstica 106« REK 2 številka 13"), QStringLiteral("»x«")}},
        {"a line beyond its digits",
         "UPDATE REK2 SET REK2_101 = 10000000000000 WHERE ID_REK2 = 13",
         {QStringLiteral("»Vrstica 101« REK 2 številka 13"), QStringLiteral("»100.000.000.000,00«")}},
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
        const ExportResult r = exportReturn(co, 13);
        EXPECT_NE(r.outcome, ExportResult::Written);
        for (const QString &n : c.named)
            EXPECT_TRUE(r.notice.text.contains(n)) << r.notice.text.toStdString();
        EXPECT_EQ(written(co, kFile), "last month");
    }
    EXPECT_EQ(exportReturn(co, 13).outcome, ExportResult::Written);
}

TEST(Rek2File, EmptyReturnsRefusalsAndMissingReturn)
{
    Company co;
    REK2 empty;
    empty.ID_REK2 = 20;
    empty.TIPPREJEMEK = 1;
    empty.REK2_205R = "SI56011008888000035 19 50223054-42005";
    co.store->add(empty);
    ASSERT_EQ(exportReturn(co, 20).outcome, ExportResult::Written);
    EXPECT_TRUE(written(co, kFile).contains(QStringLiteral("PODO-Common-1.xsd\"/>\n")));
    EXPECT_EQ(exportReturn(co, 99).outcome, ExportResult::NotFound);

    REK2 zero;
    zero.ID_REK2 = 0;
    zero.TIPPREJEMEK = 1;
    co.store->add(zero);
    ExportResult r = exportReturn(co, 0);
    EXPECT_EQ(r.outcome, ExportResult::Refused);
    EXPECT_EQ(r.notice.text, notExportedText("REK2", QString::fromUtf8("Obračun REK-2 nima številke")));

    co.changeWorker(fixtures::kWorkerFlatRate, [](DELAVCI &d) { d.SIFRADRZAVA = 0; });
    const QString before = written(co, kFile);
    r = exportReturn(co, 16);
    EXPECT_EQ(r.outcome, ExportResult::Refused);
    EXPECT_EQ(r.notice.text,
              notExportedText("REK2", QString::fromUtf8("Prejemnik: Horvat Peter nima vpisane šifre države")));
    EXPECT_EQ(written(co, kFile), before);
}

// A stored return whose payment line is blank (the form takes one; an older folder keeps
// one) is never filed: the export names the return and the line, and the earlier file
// stays. The contributions' lines are needed only where they have an amount to pay.
TEST(Rek2File, ABlankPaymentLineIsNeverFiled)
{
    const struct {
        const char *name;
        std::function<void(REK2 &)> change;
        const char *refused; // nullptr: written
    } cases[] = {
        {"205R blank", [](REK2 &r) { r.REK2_205R = QString(); },
         "REK 2 številka 13: vrstica 205 (TRR in sklic za plačilo) je prazna."},
        {"205R of blanks", [](REK2 &r) { r.REK2_205R = QString(50, u' '); }, "REK 2 številka 13: vrstica 205 (TRR"},
        {"221R blank with an amount", [](REK2 &r) { r.REK2_221 = dec("108.00"); },
         "REK 2 številka 13: vrstica 221 (TRR"},
        {"222R blank with an amount",
         [](REK2 &r) {
             r.REK2_222 = dec("12.81");
             r.REK2_221R = "SI56011008883000073 19 50223054-45004";
         },
         "REK 2 številka 13: vrstica 222 (TRR"},
        {"221R and 222R blank, nothing to pay on them", [](REK2 &) {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Company co;
        REK2 r;
        r.ID_REK2 = 13;
        ASSERT_TRUE(co.store->fetch(REK2::KEY_ID, r));
        c.change(r);
        co.store->put(r);
        {
            QFile earlier(co.dir.filePath(kFile));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        const ExportResult result = exportReturn(co, 13);
        if (!c.refused) {
            EXPECT_EQ(result.outcome, ExportResult::Written) << result.notice.text.toStdString();
            continue;
        }
        EXPECT_EQ(result.outcome, ExportResult::Refused);
        EXPECT_EQ(result.notice.caption, "XML datoteka!");
        EXPECT_TRUE(result.notice.text.contains(QString::fromUtf8(c.refused))) << result.notice.text.toStdString();
        EXPECT_TRUE(result.notice.text.contains(QString::fromUtf8("zavihek »3 Davki in prispevki«")));
        EXPECT_EQ(written(co, kFile), "earlier");
    }
}
