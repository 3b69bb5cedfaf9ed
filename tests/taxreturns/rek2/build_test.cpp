// The REK-2 builder over the test company's income outside employment: for each kind
// the new return's lines and the records it marks; other kinds and records already
// reported untouched; the numbering; a build that finds nothing or fails changes
// nothing; the account and reference each amount is filed with, those its order pays
// it with, and a build refused without them; the question's text.

#include "fixtures/company_folder.h"
#include "taxreturns/rek2/build.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <map>

using namespace taxreturns::rek2;
using fixtures::dec;
using mz::Decimal;

namespace {

const QDate kPaid(2012, 7, 10);

// Each rate differs from the others and from the records' own, so a rate taken from
// the wrong kind or from a record shows.
Rek2Rates rates()
{
    Rek2Rates r;
    r.rentCosts = dec("41");
    r.rentTax = dec("21");
    r.authorCosts = dec("12");
    r.authorTax = dec("22");
    r.contractCosts = dec("13");
    r.contractTax = dec("23");
    r.contractPension = dec("6.5");
    r.contractHealthAmount = dec("4.37");
    r.contractSpecialTax = dec("24");
    r.dividendTax = dec("20.5");
    r.flatRateCosts = dec("71");
    r.flatRateTax = dec("26");
    return r;
}

Rek2BuildInput input(quint8 kind)
{
    Rek2BuildInput in;
    in.kind = kind;
    in.year = fixtures::kOtherIncomeYear;
    in.month = fixtures::kOtherIncomeMonth;
    in.paymentDate = kPaid;
    in.rates = rates();
    in.company = fixtures::kCompany;
    return in;
}

// Every record's mark, by record.
std::map<qint32, qint32> marks(mz::Store &store)
{
    std::map<qint32, qint32> out;
    DRUGIPREJEMKI d;
    for (mz::Cursor c = store.read(DRUGIPREJEMKI::KEYID); c.next(d);)
        out[d.ID] = d.ID_REK2;
    return out;
}

REK2 stored(mz::Store &store, qint32 number)
{
    REK2 r;
    r.ID_REK2 = number;
    EXPECT_TRUE(store.fetch(REK2::KEY_ID, r)) << "return " << number;
    return r;
}

// A build in the caller's transaction, committed whatever it did.
Rek2BuildResult build(mz::Store &store, quint8 kind)
{
    mz::Transaction tx(store);
    const Rek2BuildResult r = buildRek2(store, input(kind));
    tx.commit();
    return r;
}

// The settings rows' short block and their shared order's reference say otherwise than
// the order of their own each REK-2 levy is paid on, and the flat-rate earners' tax has
// its row 14: a return files what its orders pay with, never those.
void orderSettingsOfTheirOwn(mz::Store &store)
{
    store.exec(QStringLiteral("UPDATE VIRMANINASTAVITEV SET MODELSKLICA = '11', SKLIC = '77' || SKLIC, "
                              "UPNSKLIC2 = '88' || UPNSKLIC2, LOCENNALOG = 0"));
    store.exec(QStringLiteral("INSERT INTO VIRMANINASTAVITEV (ID, TRANSRACUN, NAZIV, UPNMODEL, UPNSKLIC, UPNSKLIC2) "
                              "SELECT 14, TRANSRACUN, NAZIV, UPNMODEL, '42013', '42099' FROM VIRMANINASTAVITEV "
                              "WHERE ID = 8"));
}

class Rek2Build : public fixtures::CompanyTest {
protected:
    Rek2Build() { fixtures::addOtherIncome(*store); }
    Rek2BuildResult build(quint8 kind) { return ::build(*store, kind); }
};

// What a return of each kind holds, worked out by hand from the fixture's records.
struct Expected {
    quint8 kind;
    QList<qint32> records;
    qint32 residents, nonResidents, insured;
    const char *net, *income, *costs, *costsRate, *base, *tax, *taxRate;
    const char *pension, *pensionRate, *health, *healthRate, *specialBase, *specialRate, *special;
    const char *taxText, *pensionText, *healthText;
};

const Expected kKinds[] = {
    // rent: the reported record 119 stays with return 7
    {1,        {111, 112}, 2,   0,   0,   "1133.33", "1333.33", "533.33", "41", "800.00",
     "200.00", "21",       "0", "0", "0", "0",       "0",       "0",      "0",  "SI56011008888000035 19 50223054-42005",
     "",       ""},
    // author's fees: one author paid twice counts once, the non-resident on line 014
    {2,         {121, 122, 123},
     1,         1,
     0,         "1550.39",
     "2000.50", "200.05",
     "12",      "1800.45",
     "450.11",  "22",
     "0",       "0",
     "0",       "0",
     "0",       "0",
     "0",       "SI56011008888000035 19 50223054-42030",
     "",        ""},
    // contract work: the May payment is taken too; two persons insured
    {3,
     {131, 132, 133},
     2,
     0,
     2,
     "1395.00",
     "1800.00",
     "180.00",
     "13",
     "1620.00",
     "405.00",
     "23",
     "108.00",
     "6.5",
     "12.81",
     "4.37",
     "1800.00",
     "24",
     "450.00",
     "SI56011008888000035 19 50223054-40207",
     "SI56011008883000073 19 50223054-45004",
     "SI56011008882000003 19 50223054-45012"},
    // profit payouts: no standardised costs, not even their rate
    {4,        {141, 142}, 1,   1,   0,   "2000.00", "2500.00", "0", "0", "2500.00",
     "500.00", "20.5",     "0", "0", "0", "0",       "0",       "0", "0", "SI56011008889000008 19 50223054-42102",
     "",       ""},
    // flat-rate earners: their own settings row 14
    {6,        {161}, 1,   0,   0,   "2775.00", "3000.00", "2100.00", "71", "900.00",
     "225.00", "26",  "0", "0", "0", "0",       "0",       "0",       "0",  "SI56011008888000035 19 50223054-42013",
     "",       ""},
};

TEST(Rek2BuildKinds, EachKindSumsItsUnreportedRecordsIntoANewReturnAndMarksThem)
{
    for (const Expected &e : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(e.kind));
        fixtures::CompanyFolder company;
        mz::Store &store = *company.store;
        fixtures::addOtherIncome(store);
        orderSettingsOfTheirOwn(store);
        const std::map<qint32, qint32> before = marks(store);

        const Rek2BuildResult result = build(store, e.kind);
        ASSERT_EQ(result.number, fixtures::kReportedRek2 + 1);
        EXPECT_EQ(result.records, e.records.size());

        std::map<qint32, qint32> expectedMarks = before;
        for (qint32 id : e.records)
            expectedMarks[id] = result.number;
        EXPECT_EQ(marks(store), expectedMarks);

        const REK2 r = stored(store, result.number);
        EXPECT_EQ(r.TIPPREJEMEK, e.kind);
        EXPECT_EQ(QString(r.REK2_010), incomeTypeText(e.kind));
        EXPECT_EQ(QString(r.REK2_010A), "NE");
        EXPECT_EQ(QString(r.REK2_011), "06.2012");
        EXPECT_EQ(r.REK2_012, kPaid);
        EXPECT_EQ(r.REK2_012A, kPaid);
        EXPECT_EQ(r.REK2_012B, 1);
        EXPECT_EQ(r.REK2_013, e.residents);
        EXPECT_EQ(r.REK2_014, e.nonResidents);
        EXPECT_EQ(r.REK2_015A, e.insured);
        EXPECT_EQ(r.REK2_015B, e.insured);
        EXPECT_EQ(Decimal(r.REK2_016), dec(e.net));
        EXPECT_EQ(Decimal(r.REK2_101), dec(e.income));
        EXPECT_EQ(Decimal(r.REK2_106), dec(e.costs));
        EXPECT_EQ(Decimal(r.REK2_106_STOPNJA), dec(e.costsRate));
        EXPECT_EQ(Decimal(r.REK2_107), dec(e.base));
        EXPECT_EQ(Decimal(r.REK2_201), dec(e.tax));
        EXPECT_EQ(Decimal(r.REK2_201_STOPNJA), dec(e.taxRate));
        EXPECT_EQ(Decimal(r.REK2_205), dec(e.tax));
        EXPECT_EQ(QString(r.REK2_205R), QString::fromUtf8(e.taxText));
        EXPECT_EQ(Decimal(r.REK2_221), dec(e.pension));
        EXPECT_EQ(Decimal(r.REK2_221_STOPNJA), dec(e.pensionRate));
        EXPECT_EQ(QString(r.REK2_221R), QString::fromUtf8(e.pensionText));
        EXPECT_EQ(Decimal(r.REK2_222), dec(e.health));
        EXPECT_EQ(Decimal(r.REK2_222_STOPNJA), dec(e.healthRate));
        EXPECT_EQ(QString(r.REK2_222R), QString::fromUtf8(e.healthText));
        EXPECT_EQ(Decimal(r.REK2_POSEBNIDAVEKOSNOVA), dec(e.specialBase));
        EXPECT_EQ(Decimal(r.REK2_POSEBNIDAVEKSTOPNJA), dec(e.specialRate));
        EXPECT_EQ(Decimal(r.REK2_POSEBNIDAVEK), dec(e.special));
        // the lines a clerk types in the form stay empty
        for (const Decimal &typed :
             {Decimal(r.REK2_102), Decimal(r.REK2_103), Decimal(r.REK2_104), Decimal(r.REK2_105), Decimal(r.REK2_108),
              Decimal(r.REK2_109), Decimal(r.REK2_110), Decimal(r.REK2_202), Decimal(r.REK2_203),
              Decimal(r.REK2_203_STOPNJA), Decimal(r.REK2_204), Decimal(r.REK2_204_STOPNJA)})
            EXPECT_EQ(typed, Decimal(0));
        EXPECT_EQ(store.count(REK2::table()), 2); // the earlier return and this one
    }
}

TEST_F(Rek2Build, SecondBuildOfAKindFindsNothingAndChangesNothing)
{
    ASSERT_EQ(build(2).number, fixtures::kReportedRek2 + 1);
    const QByteArray before = fixtures::contentDigest(*store);
    const Rek2BuildResult again = build(2);
    EXPECT_EQ(again.number, 0);
    EXPECT_EQ(again.records, 0);
    EXPECT_EQ(fixtures::contentDigest(*store), before); // not even a number taken
    // the other kinds are still there to be reported, each counted only by its own
    EXPECT_EQ(countUnreported(*store, 2).total, 0);
    EXPECT_EQ(countUnreported(*store, 3).total, 3);
    EXPECT_EQ(countUnreported(*store, 1).total, 2);
    EXPECT_EQ(countUnreported(*store, 5).total, 1);
}

TEST_F(Rek2Build, NumbersAreNeverGivenTwice)
{
    // An empty table gives 1.
    {
        fixtures::CompanyFolder company;
        DRUGIPREJEMKI d;
        d.ID = 1;
        d.TIPPREJEMEK = 2;
        d.SDELAVEC = fixtures::kWorkerMonthly;
        d.NETO = dec("10.00");
        company.store->add(d);
        EXPECT_EQ(::build(*company.store, 2).number, 1);
    }

    // After the highest return is deleted with its records released, the next one is
    // still higher.
    const qint32 first = build(1).number;
    ASSERT_EQ(first, 8);
    store->exec(QStringLiteral("UPDATE DRUGIPREJEMKI SET ID_REK2 = 0 WHERE ID_REK2 = ?"), {first});
    store->exec(QStringLiteral("DELETE FROM REK2 WHERE ID_REK2 = ?"), {first});
    EXPECT_EQ(build(1).number, 9);

    // A record still carrying the number of a return that is gone is never adopted:
    // the number above it is taken.
    store->exec(QStringLiteral("UPDATE DRUGIPREJEMKI SET ID_REK2 = 40 WHERE ID = 161"));
    EXPECT_EQ(build(2).number, 41);

    // the key refuses a second return with a number already used
    REK2 twin;
    twin.ID_REK2 = 41;
    EXPECT_THROW(store->add(twin), mz::DuplicateKeyError);
}

TEST_F(Rek2Build, AFailureAfterTheSecondMarkLeavesNothingMarked)
{
    // The third record written back fails.
    store->exec(QStringLiteral("CREATE TRIGGER third_mark BEFORE UPDATE OF ID_REK2 ON DRUGIPREJEMKI "
                               "WHEN (SELECT COUNT(*) FROM DRUGIPREJEMKI WHERE ID_REK2 = 8) >= 2 "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QByteArray before = fixtures::contentDigest(*store);
    mz::Transaction tx(*store);
    EXPECT_THROW(buildRek2(*store, input(3)), mz::StoreError);
    tx.commit();
    EXPECT_EQ(fixtures::contentDigest(*store), before);
}

TEST_F(Rek2Build, ASumTooLargeForItsLineStopsTheBuild)
{
    // Two payments each within their field, together above 9,999,999.99.
    store->exec(QStringLiteral("UPDATE DRUGIPREJEMKI SET DOHODEK = 600000000, NETO = 599999999 "
                               "WHERE ID IN (141, 142)"));
    const QByteArray before = fixtures::contentDigest(*store);
    mz::Transaction tx(*store);
    try {
        buildRek2(*store, input(4));
        ADD_FAILURE() << "the build went on";
    } catch (const Rek2BuildError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Vsota vrstice 016 bi bila 11.999.999,98")) << e.what();
    }
    tx.commit();
    EXPECT_EQ(fixtures::contentDigest(*store), before);
}

// A settings row without the account, model or reference of its order (or no row at
// all) stops the build, naming for each line every field to fill and where.
TEST_F(Rek2Build, AnAmountWhoseOrderLacksItsAccountOrReferenceStopsTheBuild)
{
    const QString done = QStringLiteral("|REK 2 ni izdelan, zapisi so ostali nespremenjeni.");
    auto line = [](const char *line, const char *row, const char *fields) {
        return QStringLiteral("Vrstica %1R navede račun in sklic, s katerima nalog plača znesek vrstice %1, v "
                              "nastavitvah naloga pa ni vpisano vse.|V Šifranti › Plače › Nastavitve virmanov, "
                              "vrstica %2, zavihek »Nalog UPN«, izpolnite %3.")
            .arg(QLatin1String(line), QString::fromUtf8(row), QString::fromUtf8(fields));
    };
    const struct {
        const char *name;
        quint8 kind;
        const char *tweak;
        QString text;
    } cases[] = {
        {"flat-rate earners without row 14", 6, "",
         line("205", "14 »Akontacija dohodnine normirancev (REK-2)«",
              "»Prejemnik«, »Račun (IBAN)«, »Model sklica« in »Sklic (ločen nalog)«")},
        {"rent: row 6 without its account", 1, "UPDATE VIRMANINASTAVITEV SET TRANSRACUN = '' WHERE ID = 6",
         line("205", "6 »Akontacija dohodnine od najemnin (REK-2)«", "»Račun (IBAN)«")},
        {"profit payouts: a reference of blanks is none, whatever the short block holds", 4,
         "UPDATE VIRMANINASTAVITEV SET UPNSKLIC = '   ' WHERE ID = 13",
         line("205", "13 »Davek od dobička (REK-2)«", "»Sklic (ločen nalog)«")},
        {"contract work: both contributions' rows lacking, each named", 3,
         "UPDATE VIRMANINASTAVITEV SET UPNSKLIC = '' WHERE ID = 10; "
         "UPDATE VIRMANINASTAVITEV SET UPNMODEL = '', TRANSRACUN = '' WHERE ID = 11",
         line("221", "10 »Prispevek PIZ (REK-2)«", "»Sklic (ločen nalog)«") + u'|' +
             line("222", "11 »Prispevek ZZ (REK-2)«", "»Račun (IBAN)« in »Model sklica«")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::CompanyFolder company;
        mz::Store &store = *company.store;
        fixtures::addOtherIncome(store);
        for (const QString &sql : QString::fromLatin1(c.tweak).split(u';', Qt::SkipEmptyParts))
            store.exec(sql.trimmed());
        const QByteArray before = fixtures::contentDigest(store);
        mz::Transaction tx(store);
        try {
            buildRek2(store, input(c.kind));
            ADD_FAILURE() << "the build went on";
        } catch (const Rek2BuildError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.text + done);
        }
        tx.commit();
        EXPECT_EQ(fixtures::contentDigest(store), before);
    }
}

TEST_F(Rek2Build, OnlyReturnKindsAreBuilt)
{
    const QByteArray before = fixtures::contentDigest(*store);
    for (quint8 kind : {0, 5, 7, 255}) {
        mz::Transaction tx(*store);
        EXPECT_EQ(buildRek2(*store, input(kind)).number, 0) << int(kind);
        tx.commit();
    }
    EXPECT_EQ(fixtures::contentDigest(*store), before);
}

TEST_F(Rek2Build, TheQuestionCountsAndNamesRecordsOfOtherPeriods)
{
    const struct {
        quint8 kind;
        qint32 year, month;
        const char *text;
    } cases[] = {
        {1, 2012, 6, " Za pripravo REK2 obrazca sem našel:      2 pogodb.| | Ali izdelam REK2 obrazec?    "},
        {4, 2012, 6, " Za pripravo REK2 obrazca sem našel:      2 izplačil.| | Ali izdelam REK2 obrazec?    "},
        {3, 2012, 6,
         " Za pripravo REK2 obrazca sem našel:      3 pogodb.|Med njimi so prejemki drugih obdobij: 05.2012 (1)."
         "| | Ali izdelam REK2 obrazec?    "},
        {3, 2012, 7,
         " Za pripravo REK2 obrazca sem našel:      3 pogodb.|Med njimi so prejemki drugih obdobij: 05.2012 (1), "
         "06.2012 (2).| | Ali izdelam REK2 obrazec?    "},
        {5, 2012, 6, " Za pripravo REK2 obrazca sem našel:      1 pogodb.| | Ali izdelam REK2 obrazec?    "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(questionText(c.kind, countUnreported(*store, c.kind), c.year, c.month), QString::fromUtf8(c.text));
    }
    store->exec(QStringLiteral("UPDATE DRUGIPREJEMKI SET ID_REK2 = 3"));
    EXPECT_EQ(
        questionText(2, countUnreported(*store, 2), 2012, 6),
        QString::fromUtf8(" Za pripravo REK2 obrazca sem našel:      0 pogodb.| | Ali izdelam REK2 obrazec?    "));
}

} // namespace
