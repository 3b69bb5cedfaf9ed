// A month's payment orders over the calculated June 2012 of the test company, its pay
// slips made by the pay-slip run: the whole list of orders under each combination of
// the three settings, every kind's amounts against sums read straight from the slip
// tables, the contribution groups, the numbers used without an order, recipients
// missing or with a bad account, and a month that can't or mustn't be prepared.

#include "fixtures/recorded_job.h"
#include "payments/month.h"
#include "payslips/payslip_fixture.h"
#include "payslips/totals.h"
#include "platform/store/jobrun.h"

#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>

using namespace payslipstest;
using payments::MonthOrderResult;
using payments::MonthOrderSettings;

namespace {

class MonthOrders : public Month {
protected:
    void SetUp() override
    {
        Month::SetUp();
        // More of the month paid out: worker 3 through the second bank, worker 9 (not
        // among the workers) without an account of his own.
        for (const auto &[worker, payout] :
             {std::pair{fixtures::kWorkerHourly, "1250.40"}, std::pair{fixtures::kWorkerFlatRate, "480.00"},
              std::pair{fixtures::kWorkerLoan, "872.15"}, std::pair{kMissingWorker, "700.00"}}) {
            OBRACUN r = sheetRow(worker);
            r.NAKAZILO = dec(payout);
            if (worker == fixtures::kWorkerHourly) {
                r.OSTALIDODATKI = dec("98.80");
                r.K199 = dec("60.00");
            }
            store->put(r);
        }
        {
            OBRACUN r = sheetRow(fixtures::kWorkerMonthly);
            r.OSTALIDODATKI = dec("124.00");
            r.K199 = dec("40.00");
            store->put(r);
        }
        // Two more loans, one to each creditor.
        for (const auto &[worker, creditor, instalment] :
             {std::tuple{fixtures::kWorkerMonthly, fixtures::kCreditor, "40.00"},
              std::tuple{fixtures::kWorkerHourly, fixtures::kCreditor2, "60.00"}}) {
            KREDIT k;
            k.DELAVEC = worker;
            k.IDKREDITORJA = creditor;
            k.PARTIJAKREDITA = QStringLiteral("KR-%1").arg(worker);
            k.STEVILOOBROKOV1 = k.STEVILOOBROKOV = k.STEVILOPREOSTALIH = 10;
            k.OBROK1 = dec(instalment);
            k.ZNESEKKREDITA = k.ZNESEKPREOSTALIH = k.OBROK1 * mz::Decimal(10);
            store->add(k);
        }
        DELAVCI w3 = worker(fixtures::kWorkerFlatRate);
        w3.SIFRABANKE = fixtures::kBank2;
        store->put(w3);
        ASSERT_EQ(run(), payslips::PayslipRun::Done);
        // The fixture company owes no disability quota; give the month one.
        PLACA pla = header();
        pla.ZNESEKKVOTEINVALIDI = dec("123.45");
        store->put(pla);
    }

    payments::MonthOrderInput input(MonthOrderSettings settings = {}) const
    {
        payments::MonthOrderInput in;
        in.period = {kYear, kMonth};
        in.netPayDate = fixtures::kNetPayDate;
        in.contributionsDate = fixtures::kContributionsDate;
        in.today = fixtures::kOrdersEntered;
        in.user = QStringLiteral("Marija");
        in.company = fixtures::kCompany;
        in.settings = settings;
        return in;
    }
    MonthOrderResult prepare(const payments::MonthOrderInput &in)
    {
        mz::Transaction tx(*store);
        mz::Context c(*store);
        const MonthOrderResult r = payments::prepareMonthOrders(c, in);
        tx.commit();
        return r;
    }
    MonthOrderResult prepare(MonthOrderSettings settings = {}) { return prepare(input(settings)); }

    QList<NALOGI> stored() { return fixtures::storedOrders(*store); }
    // number description | recipient | account | reference | amount | date (the
    // description tells the kind: "Plače" is net pay, to a bank or to a worker)
    QStringList orders()
    {
        QStringList out;
        for (const NALOGI &n : stored())
            out << QStringLiteral("%1 %2 | %3 | %4 | %5 | %6 | %7")
                       .arg(n.STEVILKA)
                       .arg(n.OPIS, n.PREJEMNIKNAZIV, n.PREJEMNIKRACUN, n.PREJEMNIKSKLIC, money(n.ZNESEK),
                            n.DATUMPLACILA.toString(QStringLiteral("d.M.")));
        return out;
    }
    QList<qint32> numbers() { return fixtures::orderNumbers(*store); }
    mz::Decimal storedTotal()
    {
        mz::Decimal total;
        for (const NALOGI &n : stored())
            total += n.ZNESEK;
        return total;
    }

    // The month prepared as an earlier run left it, then `stored` (as SQL) put into
    // `column` of the rows `table` names ("TABLE WHERE ..."), and the month prepared again
    // as a job; the value is put back after.
    struct Rerun {
        QStringList earlier;      // the orders before the value was stored
        mz::Decimal earlierTotal; // and their total
        mz::Decimal kept;         // the value it replaced, in units of cents
        mz::JobResult job;
        MonthOrderResult result;
    };
    Rerun rerunWith(const QString &table, const char *column, const char *value, MonthOrderSettings settings)
    {
        Rerun out;
        forgetOrders();
        EXPECT_EQ(prepare(settings).outcome, MonthOrderResult::Done);
        out.earlier = orders();
        out.earlierTotal = storedTotal();
        const QString name = table.section(QLatin1Char(' '), 0, 0), where = table.section(QLatin1Char(' '), 1);
        QSqlQuery was = store->exec(QStringLiteral("SELECT %1 FROM %2 %3").arg(column, name, where));
        EXPECT_TRUE(was.next());
        const QVariant kept = was.value(0);
        out.kept = mz::Decimal::fromUnits(kept.toLongLong(), 2);
        store->exec(QStringLiteral("UPDATE %1 SET %2 = %3 %4").arg(name, column, value, where));

        payments::MonthOrderInput in = input(settings);
        in.earlierOrders = out.earlier.size();
        const auto job = [&](mz::Store &s, mz::JobControl &control) {
            mz::Context ctx(s);
            out.result = payments::prepareMonthOrders(ctx, in, control);
        };
        fixtures::RecordedJob recorded;
        out.job = mz::runJob(*store, job, recorded);
        store->exec(QStringLiteral("UPDATE %1 SET %2 = ? %3").arg(name, column, where), {kept});
        return out;
    }
    void forgetOrders() { store->exec(QStringLiteral("DELETE FROM NALOGI")); }

    // A sum of stored units straight from a table, as an amount.
    mz::Decimal sum(const QString &sql)
    {
        QSqlQuery q = store->exec(sql, {kYear, kMonth});
        EXPECT_TRUE(q.next());
        return mz::Decimal::fromUnits(q.value(0).toLongLong(), 2);
    }
};

// The kind of a stored order, told by its description.
QString kindOf(const NALOGI &n)
{
    static const QList<std::pair<QString, QString>> prefixes = {{"ZZ", "contributions"},
                                                                {"PIZ", "contributions"},
                                                                {"Zaposlovanje", "contributions"},
                                                                {"Starševsko", "contributions"},
                                                                {"Poškodbe", "contributions"},
                                                                {"Akontacija", "contributions"},
                                                                {"KS prispevek", "192"},
                                                                {"Občinski", "191"},
                                                                {"Plače", "net"},
                                                                {"Dodatki", "supplements"},
                                                                {"Kvota", "quota"},
                                                                {"Kredit", "199"}};
    for (const auto &[prefix, kind] : prefixes)
        if (n.OPIS.startsWith(prefix))
            return kind;
    return QStringLiteral("?");
}

// The month's sum of one kind of order, straight from the slip tables.
struct KindSum {
    const char *kind;
    const char *sql; // bound: year, month
};

TEST_F(MonthOrders, EveryOrderOfTheMonthUnderEachSettingsCombination)
{
    // The contributions, the income-tax advance and the quota come first whatever the settings.
    const QStringList contributions = {
        "1 ZZ delodajalec in delavec, Poškodbe 06/2012 | Davčna uprava RS | SI56011008882000003 | 50223054-45004 | "
        "655.57 | 16.7.",
        "2 PIZ delodajalec in delavec 06/2012 | Davčna uprava RS | SI56011008883000073 | 50223054-45101 | 1172.30 | "
        "16.7.",
        "3 Zaposlovanje delodajalec in delavec 06/2012 | Davčna uprava RS | SI56011008884000046 | 50223054-45209 | "
        "9.70 | 16.7.",
        "4 Starševsko delodajalec in delavec 06/2012 | Davčna uprava RS | SI56011008885000019 | 50223054-45306 | 9.56 "
        "| 16.7.",
        "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 50223054-40010 | 430.00 | 16.7.",
        "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 50223054-50806-1206 | 123.45 | 16.7."};
    // Paid by bank, the supplements go with the net pay whatever their setting says.
    const QStringList byBankLoansByItem = {
        "7 Plače: 2012-06 | Nova banka d.d. | SI56020100000090079 | 900-1 | 3252.55 | 5.7.",
        "8 Plače: 2012-06 | Banka Celje d.d. | SI56060000000090024 | 5555 | 480.00 | 5.7.",
        "9 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
        "10 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
        "11 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 40.00 | 16.7.",
        "12 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012049 | 60.00 | 16.7.",
        "13 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 100.00 | 16.7."};
    const QStringList byBankLoansByCreditor = {
        "7 Plače: 2012-06 | Nova banka d.d. | SI56020100000090079 | 900-1 | 3252.55 | 5.7.",
        "8 Plače: 2012-06 | Banka Celje d.d. | SI56060000000090024 | 5555 | 480.00 | 5.7.",
        "9 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
        "10 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
        "11 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 140.00 | 16.7.",
        "12 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012049 | 60.00 | 16.7."};
    const struct Case {
        bool byBank, supplementsApart, byCreditor;
        QStringList expected; // after the contributions, the tax advance and the quota
    } cases[] = {
        {false,
         false,
         false,
         {"7 Plače: 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 1130.00 | 5.7.",
          "8 Plače: 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 1250.40 | 5.7.",
          "9 Plače: 2012-06 | Horvat Peter | SI56020100000000354 | 2012-06 | 480.00 | 5.7.",
          "10 Plače: 2012-06 | Zupan Ana | SI56020100000000451 | 2012-06 | 872.15 | 5.7.",
          "11 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "12 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "13 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 40.00 | 16.7.",
          "14 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012049 | 60.00 | 16.7.",
          "15 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 100.00 | 16.7."}},
        {false,
         false,
         true,
         {"7 Plače: 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 1130.00 | 5.7.",
          "8 Plače: 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 1250.40 | 5.7.",
          "9 Plače: 2012-06 | Horvat Peter | SI56020100000000354 | 2012-06 | 480.00 | 5.7.",
          "10 Plače: 2012-06 | Zupan Ana | SI56020100000000451 | 2012-06 | 872.15 | 5.7.",
          "11 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "12 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "13 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 140.00 | 16.7.",
          "14 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012049 | 60.00 | 16.7."}},
        {false,
         true,
         false,
         {"7 Plače: 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 1006.00 | 5.7.",
          "8 Dodatki plače za 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 124.00 | 5.7.",
          "9 Plače: 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 1151.60 | 5.7.",
          "10 Dodatki plače za 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 98.80 | 5.7.",
          "11 Plače: 2012-06 | Horvat Peter | SI56020100000000354 | 2012-06 | 480.00 | 5.7.",
          "13 Plače: 2012-06 | Zupan Ana | SI56020100000000451 | 2012-06 | 872.15 | 5.7.",
          "15 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "16 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "17 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 40.00 | 16.7.",
          "18 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012049 | 60.00 | 16.7.",
          "19 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 100.00 | 16.7."}},
        {false,
         true,
         true,
         {"7 Plače: 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 1006.00 | 5.7.",
          "8 Dodatki plače za 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 124.00 | 5.7.",
          "9 Plače: 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 1151.60 | 5.7.",
          "10 Dodatki plače za 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 98.80 | 5.7.",
          "11 Plače: 2012-06 | Horvat Peter | SI56020100000000354 | 2012-06 | 480.00 | 5.7.",
          "13 Plače: 2012-06 | Zupan Ana | SI56020100000000451 | 2012-06 | 872.15 | 5.7.",
          "15 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "16 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "17 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 140.00 | 16.7.",
          "18 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012049 | 60.00 | 16.7."}},
        {true, false, false, byBankLoansByItem},
        {true, false, true, byBankLoansByCreditor},
        {true, true, false, byBankLoansByItem},
        {true, true, true, byBankLoansByCreditor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "bank " << c.byBank << ", supplements " << c.supplementsApart
                                        << ", creditor " << c.byCreditor);
        forgetOrders();
        const MonthOrderResult r = prepare(MonthOrderSettings{c.byBank, c.supplementsApart, c.byCreditor});
        ASSERT_EQ(r.outcome, MonthOrderResult::Done);
        EXPECT_EQ(orders(), contributions + c.expected);
        EXPECT_TRUE(r.totals.refused.isEmpty());

        // Each kind's orders add up to what the slip tables hold, whatever the settings.
        const QString payout = QStringLiteral("FROM LISTA WHERE LETO = ? AND MESEC = ? AND NAKAZILO > 0");
        const QList<std::pair<QString, mz::Decimal>> expectedSums = {
            {"contributions", sum("SELECT SUM(ZNESEKPLACILO) FROM POSTAVKEREK WHERE LETO = ? AND MESEC = ?") +
                                  sum("SELECT REK1_20 FROM PLACA WHERE LETO = ? AND MESEC = ?")},
            {"quota", sum("SELECT ZNESEKKVOTEINVALIDI FROM PLACA WHERE LETO = ? AND MESEC = ?")},
            {"net", sum("SELECT SUM(NAKAZILO" + QString(c.supplementsApart && !c.byBank ? " - OSTALIDODATKI) " : ") ") +
                        payout)},
            {"supplements",
             c.supplementsApart && !c.byBank ? sum("SELECT SUM(OSTALIDODATKI) " + payout) : mz::Decimal(0)},
            {"191", sum("SELECT SUM(NETO) FROM POSTAVKELISTA WHERE LETO = ? AND MESEC = ? AND KODA = '191'")},
            {"192", sum("SELECT SUM(NETO) FROM POSTAVKELISTA WHERE LETO = ? AND MESEC = ? AND KODA = '192'")},
            {"199", sum("SELECT SUM(NETO) FROM POSTAVKELISTA WHERE LETO = ? AND MESEC = ? AND KODA = '199'")},
        };
        mz::Decimal all;
        for (const auto &[kind, expected] : expectedSums) {
            mz::Decimal stored;
            for (const NALOGI &n : this->stored())
                if (kindOf(n) == kind)
                    stored += n.ZNESEK;
            EXPECT_EQ(stored, expected) << kind.toStdString();
            all += expected;
        }
        EXPECT_EQ(r.totals.stored, stored().size());
        EXPECT_EQ(r.totals.total, all);
    }
}

} // namespace

namespace {

constexpr const char *kHealthAccount = "SI56 0110 0888 2000 003";

TEST_F(MonthOrders, ContributionGroupsAndTheTaxAdvance)
{
    const auto apart = [this](qint16 code) {
        PRISPEVKI p;
        p.SIFRA = code;
        ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, p));
        p.LOCENNALOG = 1;
        store->put(p);
    };
    const auto taxAdvance = [this](const char *account, quint8 apart, const char *jointReference = "40010") {
        VIRMANINASTAVITEV v;
        v.ID = 2;
        ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
        v.TRANSRACUN = account;
        v.LOCENNALOG = apart;
        v.UPNSKLIC2 = jointReference;
        store->put(v);
    };
    const struct Case {
        const char *name;
        std::function<void()> change;
        QStringList expected; // the orders of this step: number description | reference | amount
    } cases[] = {
        {"each account one order naming what it pays",
         [] {},
         {"1 ZZ delodajalec in delavec, Poškodbe 06/2012 | 50223054-45004 | 655.57",
          "2 PIZ delodajalec in delavec 06/2012 | 50223054-45101 | 1172.30",
          "3 Zaposlovanje delodajalec in delavec 06/2012 | 50223054-45209 | 9.70",
          "4 Starševsko delodajalec in delavec 06/2012 | 50223054-45306 | 9.56",
          "5 Akontacija dohodnine | 50223054-40010 | 430.00"}},
        {"a line paid apart, then a later line of its account",
         [&] { apart(fixtures::kEmployerHealth); },
         {"1 ZZ delodajalec 6,560 % | 50223054-44016 | 320.00",
          "2 PIZ delodajalec in delavec 06/2012 | 50223054-45101 | 1172.30",
          "3 Zaposlovanje delodajalec in delavec 06/2012 | 50223054-45209 | 9.70",
          "4 Starševsko delodajalec in delavec 06/2012 | 50223054-45306 | 9.56",
          "5 Poškodbe, ZZ delavec 06/2012 | 50223054-45004 | 335.57",
          "6 Akontacija dohodnine | 50223054-40010 | 430.00"}},
        // The group's order names every levy it pays, the advance too.
        {"the advance joins the group of its account",
         [&] { taxAdvance(kHealthAccount, 0, "45004"); },
         {"1 ZZ, Poškodbe, Akontacija dohodnine 06/2012 | 50223054-45004 | 1085.57",
          "2 PIZ delodajalec in delavec 06/2012 | 50223054-45101 | 1172.30",
          "3 Zaposlovanje delodajalec in delavec 06/2012 | 50223054-45209 | 9.70",
          "4 Starševsko delodajalec in delavec 06/2012 | 50223054-45306 | 9.56"}},
        {"the advance paid apart on a group's account",
         [&] { taxAdvance(kHealthAccount, 1); },
         {"1 ZZ delodajalec in delavec, Poškodbe 06/2012 | 50223054-45004 | 655.57",
          "2 PIZ delodajalec in delavec 06/2012 | 50223054-45101 | 1172.30",
          "3 Zaposlovanje delodajalec in delavec 06/2012 | 50223054-45209 | 9.70",
          "4 Starševsko delodajalec in delavec 06/2012 | 50223054-45306 | 9.56",
          "5 Akontacija dohodnine | 50223054-40002 | 430.00"}},
        {"no advance in the month",
         [this] {
             PLACA pla = header();
             pla.REK1_20 = 0;
             store->put(pla);
         },
         {"1 ZZ delodajalec in delavec, Poškodbe 06/2012 | 50223054-45004 | 655.57",
          "2 PIZ delodajalec in delavec 06/2012 | 50223054-45101 | 1172.30",
          "3 Zaposlovanje delodajalec in delavec 06/2012 | 50223054-45209 | 9.70",
          "4 Starševsko delodajalec in delavec 06/2012 | 50223054-45306 | 9.56"}},
    };
    // Each case starts from the fixture's rows.
    PRISPEVKI health;
    health.SIFRA = fixtures::kEmployerHealth;
    ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, health));
    VIRMANINASTAVITEV settings;
    settings.ID = 2;
    ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, settings));
    PLACA run = header();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->put(health);
        store->put(settings);
        store->put(run);
        c.change();
        forgetOrders();
        ASSERT_EQ(prepare().outcome, MonthOrderResult::Done);
        QStringList got;
        for (const NALOGI &n : stored())
            if (kindOf(n) == QLatin1String("contributions"))
                got << QStringLiteral("%1 %2 | %3 | %4").arg(n.STEVILKA).arg(n.OPIS, n.PREJEMNIKSKLIC, money(n.ZNESEK));
        EXPECT_EQ(got, c.expected);
    }
}

// A levy's order without a reference (model and reference left blank where the UPN
// takes them) is stored with SI99, and the closing message names it, its number and
// the fields to fill with where they are, before anything is printed: a group's order
// names every member's row.
TEST_F(MonthOrders, ALevysOrderWithoutAReferenceIsNamedBeforePrinting)
{
    for (qint16 code : {fixtures::kEmployeeUnemployment, fixtures::kEmployerUnemployment}) {
        PRISPEVKI p;
        p.SIFRA = code;
        ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, p));
        p.UPNMODEL = p.UPNSKLIC = p.UPNSKLIC2 = QString();
        store->put(p);
    }
    VIRMANINASTAVITEV v;
    v.ID = 2;
    ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
    v.UPNMODEL = v.UPNSKLIC = v.UPNSKLIC2 = QString();
    store->put(v);

    const MonthOrderResult r = prepare();
    ASSERT_EQ(r.outcome, MonthOrderResult::Done);
    EXPECT_TRUE(r.totals.refused.isEmpty());
    QStringList unreferenced;
    for (const payments::UnreferencedOrder &u : r.totals.unreferenced)
        unreferenced << payments::unreferencedOrderText(u);
    const QStringList expected = {
        "Nalog 3, Zaposlovanje delodajalec in delavec 06/2012, 9,70 EUR: vpišite Model sklica UPN in Sklic UPN "
        "(skupni nalog) v Šifranti › Plače › Seznam prispevkov, šifre 403, 303.",
        "Nalog 5, Akontacija dohodnine, 430,00 EUR: vpišite Model sklica in Sklic (skupni nalog) v Šifranti › Plače › "
        "Nastavitve virmanov, vrstica 2."};
    EXPECT_EQ(unreferenced, expected);
    for (const NALOGI &n : stored())
        if (n.STEVILKA == 3 || n.STEVILKA == 5) {
            EXPECT_EQ(QString(n.PREJEMNIKMODEL), QStringLiteral("99"));
            EXPECT_TRUE(QString(n.PREJEMNIKSKLIC).trimmed().isEmpty());
        }
    const QString done = payments::monthOrdersDoneText(r.totals, r.unpaid, r.replaced);
    EXPECT_TRUE(done.contains(QStringLiteral("||Brez sklica (2): nalog UPN bo imel le SI99"))) << done.toStdString();
    for (const QString &line : expected)
        EXPECT_TRUE(done.contains(QLatin1Char('|') + line)) << line.toStdString();
}

// An order paying several levies of one account names them all in its description and
// purpose, and goes to the recipient they agree on (a member without one agrees with
// any): not to whichever came first. Members naming different recipients or giving
// different references cannot be paid rightly by one order: each pays its own, and the
// closing message says which were kept apart and why.
TEST_F(MonthOrders, AGroupedOrderSaysWhatItPaysAndGoesToTheGroupsRecipient)
{
    constexpr const char *unemployment = "SI56 0110 0888 4000 046";
    const auto contributions = [this](const char *name, const char *reference) {
        for (qint16 code : {fixtures::kEmployeeUnemployment, fixtures::kEmployerUnemployment}) {
            PRISPEVKI p;
            p.SIFRA = code;
            ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, p));
            p.PREJEMNIKNAZIV = QString::fromUtf8(name);
            p.PREJEMNIKULICA = p.PREJEMNIKKRAJ = QString();
            p.UPNSKLIC2 = reference;
            store->put(p);
        }
    };
    // The income-tax advance paid with them, on their account.
    const auto taxAdvance = [this](const char *name, const char *reference) {
        VIRMANINASTAVITEV v;
        v.ID = 2;
        ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
        v.TRANSRACUN = unemployment;
        v.LOCENNALOG = 0;
        v.NAZIV = QString::fromUtf8(name);
        v.ULICA = "Šmartinska cesta 55";
        v.KRAJ = "1000 Ljubljana";
        v.UPNSKLIC2 = reference;
        store->put(v);
    };
    const struct Case {
        const char *name;
        std::function<void()> change;
        // the orders on the account: number description | purpose | recipient | street | reference | amount
        QStringList orders;
        const char *apart; // the closing message's line on the levies kept apart, if any
    } cases[] = {
        {"one recipient, one reference",
         [&] {
             contributions("Davčna uprava RS", "45209");
             taxAdvance("Davčna uprava RS", "45209");
         },
         {"3 Zaposlovanje, Akontacija dohodnine 06/2012 | Zaposlovanje, Akontacija dohodnine 06/2012 | Davčna uprava "
          "RS | Šmartinska cesta 55 | 50223054-45209 | 439.70"},
         nullptr},
        {"the first members name no recipient and give no reference",
         [&] {
             contributions("", "");
             taxAdvance("Proračun RS", "45209");
         },
         {"3 Zaposlovanje, Akontacija dohodnine 06/2012 | Zaposlovanje, Akontacija dohodnine 06/2012 | Proračun RS | "
          "Šmartinska cesta 55 | 50223054-45209 | 439.70"},
         nullptr},
        {"different recipients",
         [&] {
             contributions("Zavod RS za zaposlovanje", "45209");
             taxAdvance("Proračun RS", "45209");
         },
         {"3 Zaposlovanje delodajalec in delavec 06/2012 | Zaposlovanje 06/2012 | Zavod RS za zaposlovanje |  | "
          "50223054-45209 | 9.70",
          "5 Akontacija dohodnine | Akontacija dohodnine iz plač | Proračun RS | Šmartinska cesta 55 | 50223054-45209 "
          "| "
          "430.00"},
         "Račun SI56 0110 0888 4000 046, različni prejemniki: nalog 3 »Zaposlovanje delodajalec in delavec 06/2012« za "
         "Zavod RS za zaposlovanje, nalog 5 »Akontacija dohodnine« za Proračun RS."},
        {"different references",
         [&] {
             contributions("Davčna uprava RS", "45209");
             taxAdvance("Davčna uprava RS", "40010");
         },
         {"3 Zaposlovanje delodajalec in delavec 06/2012 | Zaposlovanje 06/2012 | Davčna uprava RS |  | "
          "50223054-45209 | 9.70",
          "5 Akontacija dohodnine | Akontacija dohodnine iz plač | Davčna uprava RS | Šmartinska cesta 55 | "
          "50223054-40010 | 430.00"},
         "Račun SI56 0110 0888 4000 046, različni sklici: nalog 3 »Zaposlovanje delodajalec in delavec 06/2012« s "
         "sklicem SI19 50223054-45209, nalog 5 »Akontacija dohodnine« s sklicem SI19 50223054-40010."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        forgetOrders();
        const MonthOrderResult r = prepare();
        ASSERT_EQ(r.outcome, MonthOrderResult::Done);
        QStringList onTheAccount;
        for (const NALOGI &n : stored())
            if (QString(n.PREJEMNIKRACUN) == QLatin1String("SI56011008884000046"))
                onTheAccount << QStringLiteral("%1 %2 | %3 | %4 | %5 | %6 | %7")
                                    .arg(n.STEVILKA)
                                    .arg(n.OPIS, n.NAMEN, n.PREJEMNIKNAZIV, n.PREJEMNIKULICA, n.PREJEMNIKSKLIC,
                                         money(n.ZNESEK));
        EXPECT_EQ(onTheAccount, c.orders);
        EXPECT_TRUE(r.totals.refused.isEmpty());
        const QString done = payments::monthOrdersDoneText(r);
        if (c.apart)
            EXPECT_TRUE(done.contains(QStringLiteral("||Dajatve na istem računu z različnimi sklici ali prejemniki so "
                                                     "plačane z ločenimi nalogi, ker ima nalog UPN en sklic in enega "
                                                     "prejemnika:|") +
                                      QString::fromUtf8(c.apart)))
                << done.toStdString();
        else
            EXPECT_EQ(done, payments::monthOrdersDoneText(r.totals, r.unpaid, r.replaced));
        // Every order of the month stored, numbered without a gap: four groups and the
        // advance apart or in a group, the quota, four workers, two self-contributions,
        // three loans.
        QList<qint32> expected;
        for (qint32 n = 1; n <= 13 + c.orders.size(); ++n)
            expected << n;
        EXPECT_EQ(numbers(), expected);
    }
}

// The accounts of 2012: the income-tax advance, the employment and the parental-care
// contributions all paid to one account, each with its own reference. Every levy is
// prepared at once, those of one reference in one order and each other reference in
// an order of its own; nothing is left for the clerk to set apart by hand.
TEST_F(MonthOrders, LeviesOfOneAccountWithDifferentReferencesArePaidApartAtOnce)
{
    constexpr const char *tax = "SI56 0110 0888 1000 030";
    const auto onTheTaxAccount = [this](const char *parentalReference, const char *employerParentalTyped) {
        for (qint16 code : {fixtures::kEmployeeUnemployment, fixtures::kEmployerUnemployment,
                            fixtures::kEmployeeParental, fixtures::kEmployerParental}) {
            PRISPEVKI p;
            p.SIFRA = code;
            ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, p));
            p.TRANSRACUN = code == fixtures::kEmployerParental && employerParentalTyped ? employerParentalTyped : tax;
            if (code == fixtures::kEmployeeParental || code == fixtures::kEmployerParental)
                p.UPNSKLIC2 = parentalReference;
            store->put(p);
        }
        VIRMANINASTAVITEV v;
        v.ID = 2;
        ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
        v.LOCENNALOG = 0;
        store->put(v);
    };
    const struct Case {
        const char *name;
        const char *parentalReference;
        QStringList orders; // number description | reference | amount
        const char *apart;
        const char *employerParentalTyped = nullptr; // the account as its row types it; else the tax's
    } cases[] = {
        {"three references, three orders",
         "45306",
         {"1 ZZ delodajalec in delavec, Poškodbe 06/2012 | 50223054-45004 | 655.57",
          "2 PIZ delodajalec in delavec 06/2012 | 50223054-45101 | 1172.30",
          "3 Zaposlovanje delodajalec in delavec 06/2012 | 50223054-45209 | 9.70",
          "4 Starševsko delodajalec in delavec 06/2012 | 50223054-45306 | 9.56",
          "5 Akontacija dohodnine | 50223054-40010 | 430.00"},
         "|Račun SI56 0110 0888 1000 030, različni sklici: nalog 3 »Zaposlovanje delodajalec in delavec 06/2012« s "
         "sklicem SI19 50223054-45209, nalog 4 »Starševsko delodajalec in delavec 06/2012« s sklicem SI19 "
         "50223054-45306, nalog 5 »Akontacija dohodnine« s sklicem SI19 50223054-40010."},
        // One account typed two ways is one account: one order for both sides, and told
        // apart from the account's other orders.
        {"one account typed with and without blanks",
         "45306",
         {"1 ZZ delodajalec in delavec, Poškodbe 06/2012 | 50223054-45004 | 655.57",
          "2 PIZ delodajalec in delavec 06/2012 | 50223054-45101 | 1172.30",
          "3 Zaposlovanje delodajalec in delavec 06/2012 | 50223054-45209 | 9.70",
          "4 Starševsko delodajalec in delavec 06/2012 | 50223054-45306 | 9.56",
          "5 Akontacija dohodnine | 50223054-40010 | 430.00"},
         "|Račun SI56 0110 0888 1000 030, različni sklici: nalog 3 »Zaposlovanje delodajalec in delavec 06/2012« s "
         "sklicem SI19 50223054-45209, nalog 4 »Starševsko delodajalec in delavec 06/2012« s sklicem SI19 "
         "50223054-45306, nalog 5 »Akontacija dohodnine« s sklicem SI19 50223054-40010.",
         "SI56011008881000030"},
        // Employment and parental care given one reference are paid together.
        {"two references, two orders",
         "45209",
         {"1 ZZ delodajalec in delavec, Poškodbe 06/2012 | 50223054-45004 | 655.57",
          "2 PIZ delodajalec in delavec 06/2012 | 50223054-45101 | 1172.30",
          "3 Zaposlovanje, Starševsko 06/2012 | 50223054-45209 | 19.26",
          "4 Akontacija dohodnine | 50223054-40010 | 430.00"},
         "|Račun SI56 0110 0888 1000 030, različni sklici: nalog 3 »Zaposlovanje, Starševsko 06/2012« s sklicem SI19 "
         "50223054-45209, nalog 4 »Akontacija dohodnine« s sklicem SI19 50223054-40010."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        onTheTaxAccount(c.parentalReference, c.employerParentalTyped);
        forgetOrders();
        const MonthOrderResult r = prepare();
        ASSERT_EQ(r.outcome, MonthOrderResult::Done);
        EXPECT_TRUE(r.totals.refused.isEmpty());
        QStringList got;
        for (const NALOGI &n : stored())
            if (kindOf(n) == QLatin1String("contributions"))
                got << QStringLiteral("%1 %2 | %3 | %4").arg(n.STEVILKA).arg(n.OPIS, n.PREJEMNIKSKLIC, money(n.ZNESEK));
        EXPECT_EQ(got, c.orders);
        const QString done = payments::monthOrdersDoneText(r);
        EXPECT_TRUE(done.endsWith(QString::fromUtf8(c.apart))) << done.toStdString();
        // with the quota, four workers' net pay, two self-contributions and three loans
        EXPECT_TRUE(done.contains(QStringLiteral("Pripravljenih nalogov: %1,").arg(10 + c.orders.size())))
            << done.toStdString();
    }
}

TEST_F(MonthOrders, APayoutBelowZeroUsesANumberAndStoresNothing)
{
    LISTA lis;
    lis.LETO = kYear;
    lis.MESEC = kMonth;
    lis.ID = fixtures::kWorkerHourly;
    ASSERT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, lis));
    lis.NAKAZILO = dec("-20.00");
    store->put(lis);

    const MonthOrderResult r = prepare();
    EXPECT_EQ(numbers(), QList<qint32>({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(r.totals.stored, 14);
    EXPECT_TRUE(r.totals.refused.isEmpty());
}

// What the run pays is read whole, however it came to be stored: a value its field
// cannot hold (a text, a fraction of a cent, an amount beyond its column or beyond 64
// bits) refuses the run, naming whose value it is, the field as its form labels it and
// what is stored, and the orders stored before stay as they were; never a worker left out
// or paid the 0, the cents or the largest number SQLite reads it as. A slip paying 0 or
// less is paid by no order and named with its payout in the closing message.
TEST_F(MonthOrders, WhatTheRunPaysIsReadWholeAndASlipPayingNothingIsNamed)
{
    const auto whose = [&](qint32 id) {
        return QStringLiteral("delavca %1 (%2)").arg(mz::rightTrimmed(worker(id).IME)).arg(id);
    };
    const QString hourly = whose(fixtures::kWorkerHourly);
    const QString slip = QStringLiteral("LISTA WHERE LETO = 2012 AND MESEC = 6 AND ID = %1").arg(fixtures::kWorkerHourly);
    const QString month = QStringLiteral("WHERE LETO = 2012 AND MESEC = 6");
    const struct Case {
        const char *what;
        QString table;      // the row changed: "TABLE WHERE ..."
        const char *column; // and its column
        const char *stored; // what it is given, as SQL
        MonthOrderSettings settings;
        QString said; // in the refusal, or in the closing message of a run that is done
        bool refused;
    } cases[] = {
        {"payout as a text", slip, "NAKAZILO", "'abc'", {},
         QStringLiteral("»Nakazilo« %1 ni število, ki ga polje lahko hrani: shranjeno je »abc«.").arg(hourly), true},
        {"payout of a fraction of a cent", slip, "NAKAZILO", "'12.345'", {},
         QStringLiteral("»Nakazilo« %1 ni število, ki ga polje lahko hrani: shranjeno je »12.345«.").arg(hourly), true},
        {"payout beyond 64 bits", slip, "NAKAZILO", "1e20", {},
         QStringLiteral("»Nakazilo« %1 ni število, ki ga polje lahko hrani: shranjeno je »1.0e+20«.").arg(hourly), true},
        {"payout beyond its column", slip, "NAKAZILO", "1000000000000000", {},
         QStringLiteral("»Nakazilo« %1 ni število, ki ga polje lahko hrani: shranjeno je »10.000.000.000.000,00«.")
             .arg(hourly),
         true},
        {"supplements paid apart", slip, "OSTALIDODATKI", "'98,80'", {false, true, false},
         QStringLiteral("»Ostali dodatki« %1 ni število, ki ga polje lahko hrani: shranjeno je »98,80«.").arg(hourly),
         true},
        {"a loan's instalment", QStringLiteral("POSTAVKELISTA %1 AND KODA = '199' AND ID = %2").arg(month).arg(fixtures::kWorkerLoan),
         "NETO", "'80.005'", {},
         QStringLiteral("»Neto« postavke 199 %1 ni število").arg(whose(fixtures::kWorkerLoan)), true},
        {"a municipality's total", QStringLiteral("PLACAZBIR %1 AND KODA = '191'").arg(month), "ZNESEK", "'x'", {},
         QStringLiteral("»Znesek« vrstice zbira plač po kodah obračuna 6/2012 (koda 191, šifra"), true},
        {"a contribution line", QStringLiteral("POSTAVKEREK %1 AND SIFRA = %2").arg(month).arg(fixtures::kEmployerHealth),
         "ZNESEKPLACILO", "'x'", {},
         QStringLiteral("»Znesek Plačilo« postavke REK obračuna 6/2012 (prispevek %1, tip 1) ni število")
             .arg(fixtures::kEmployerHealth),
         true},
        {"the tax advance", QStringLiteral("PLACA %1").arg(month), "REK1_20", "'x'", {},
         QStringLiteral("»REK1 20« obračuna 6/2012 ni število"), true},
        {"the quota", QStringLiteral("PLACA %1").arg(month), "ZNESEKKVOTEINVALIDI", "1e20", {},
         QStringLiteral("»Znesek kvote invalidi« obračuna 6/2012 ni število"), true},
        // What the run does not pay is not looked at: supplements paid with the net pay.
        {"supplements paid with the net pay", slip, "OSTALIDODATKI", "'98,80'", {}, QString(), false},
        // A month of unpaid leave with a company car: the worker owes.
        {"payout below 0", slip, "NAKAZILO", "-15665", {},
         QStringLiteral("|%1 (%2): -156,65 EUR").arg(mz::rightTrimmed(worker(fixtures::kWorkerHourly).IME)).arg(fixtures::kWorkerHourly),
         false},
        {"payout of 0", slip, "NAKAZILO", "0", {},
         QStringLiteral("|%1 (%2): 0,00 EUR").arg(mz::rightTrimmed(worker(fixtures::kWorkerHourly).IME)).arg(fixtures::kWorkerHourly),
         false},
        {"payout below 0, by bank", slip, "NAKAZILO", "-15665", {true, false, false},
         QStringLiteral("|%1 (%2): -156,65 EUR").arg(mz::rightTrimmed(worker(fixtures::kWorkerHourly).IME)).arg(fixtures::kWorkerHourly),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Rerun run = rerunWith(c.table, c.column, c.stored, c.settings);
        const mz::JobResult &r = run.job;
        if (c.refused) {
            EXPECT_EQ(r.outcome, mz::JobResult::Failed);
            EXPECT_TRUE(r.error.contains(c.said)) << r.error.toStdString();
            EXPECT_TRUE(r.error.contains(QStringLiteral("Nalogi niso pripravljeni"))) << r.error.toStdString();
            EXPECT_EQ(orders(), run.earlier);
        } else {
            ASSERT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
            const QString text = payments::monthOrdersDoneText(run.result);
            EXPECT_EQ(text.contains(QStringLiteral("Brez naloga za plačo (1)")), !c.said.isEmpty()) << text.toStdString();
            EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
            if (!c.said.isEmpty() && !c.settings.netPayByBank) {
                // No order pays the worker; the others' orders are all there.
                EXPECT_EQ(run.result.totals.stored, run.earlier.size() - 1);
                for (const NALOGI &n : stored())
                    EXPECT_NE(mz::rightTrimmed(n.PREJEMNIKNAZIV), mz::rightTrimmed(worker(fixtures::kWorkerHourly).IME));
            }
        }
    }
}

// An amount below 0 where the run pays (stored by an import, an older version or a hand
// edit) never leaves a smaller total with nothing said. One the forms never take below 0
// (a loan's instalment and so a creditor's total, the pay run's tax advance and quota, a
// contribution line, a municipality's or local community's total) refuses the run naming
// whose it is and what is stored, the orders stored before kept; one that may be below 0
// (a bank's total of its workers' payouts, supplements typed below 0 in the sheet) is
// named in the closing message with what no order pays. An amount of 0 is nothing to pay:
// no order, nothing refused, nothing named.
TEST_F(MonthOrders, AnAmountBelowZeroWhereTheRunPaysIsRefusedOrNamed)
{
    const QString month = QStringLiteral("WHERE LETO = 2012 AND MESEC = 6");
    const QString slip = QStringLiteral("LISTA %1 AND ID = %2").arg(month).arg(fixtures::kWorkerHourly);
    const QString total = QStringLiteral("PLACAZBIR %1 AND KODA = '%2' AND SIFRA = %3");
    const QString hourly = QStringLiteral("%1 (%2)")
                               .arg(mz::rightTrimmed(worker(fixtures::kWorkerHourly).IME))
                               .arg(fixtures::kWorkerHourly);
    const QString run = QStringLiteral("obračuna 6/2012 ne sme biti negativen: shranjeno je »-0,05«.");
    const struct Case {
        const char *what;
        QString table;      // the row changed: "TABLE WHERE ..."
        const char *column; // and its column
        MonthOrderSettings settings;
        bool refused;     // below 0: refused, else named in the closing message
        QString said;     // in the refusal or the closing message
        bool payoutWhole; // the amount is taken out of the worker's net pay: left out, his payout is paid whole
    } cases[] = {
        {"a loan's instalment",
         QStringLiteral("POSTAVKELISTA %1 AND KODA = '199' AND ID = %2").arg(month).arg(fixtures::kWorkerLoan),
         "NETO",
         {},
         true,
         QStringLiteral("»Neto« postavke 199 delavca %1 (%2) ne sme biti negativen: shranjeno je »-0,05«.")
             .arg(mz::rightTrimmed(worker(fixtures::kWorkerLoan).IME))
             .arg(fixtures::kWorkerLoan),
         false},
        {"the tax advance",
         QStringLiteral("PLACA %1").arg(month),
         "REK1_20",
         {},
         true,
         QStringLiteral("»REK1 20« ") + run,
         false},
        {"the quota",
         QStringLiteral("PLACA %1").arg(month),
         "ZNESEKKVOTEINVALIDI",
         {},
         true,
         QStringLiteral("»Znesek kvote invalidi« ") + run,
         false},
        {"a contribution line",
         QStringLiteral("POSTAVKEREK %1 AND SIFRA = %2").arg(month).arg(fixtures::kEmployerHealth),
         "ZNESEKPLACILO",
         {},
         true,
         QStringLiteral("»Znesek Plačilo« postavke REK obračuna 6/2012 (prispevek %1, tip 1) ne sme biti negativen: "
                        "shranjeno je »-0,05«.")
             .arg(fixtures::kEmployerHealth),
         false},
        {"a creditor's total, paid by creditor",
         total.arg(month, "199").arg(fixtures::kCreditor2),
         "ZNESEK",
         {false, false, true},
         true,
         QStringLiteral("»Znesek« vrstice zbira plač po kodah obračuna 6/2012 (koda 199, šifra %1) ne sme biti "
                        "negativen: shranjeno je »-0,05«.")
             .arg(fixtures::kCreditor2),
         false},
        {"a municipality's total",
         total.arg(month, "191").arg(fixtures::kMunicipality),
         "ZNESEK",
         {},
         true,
         QStringLiteral("(koda 191, šifra %1) ne sme biti negativen: shranjeno je »-0,05«.")
             .arg(fixtures::kMunicipality),
         false},
        {"a local community's total",
         total.arg(month, "192").arg(fixtures::kLocalCommunity),
         "ZNESEK",
         {},
         true,
         QStringLiteral("(koda 192, šifra %1) ne sme biti negativen: shranjeno je »-0,05«.")
             .arg(fixtures::kLocalCommunity),
         false},
        {"a bank's total, paid by bank",
         total.arg(month, "900").arg(fixtures::kBank2),
         "ZNESEK",
         {true, false, false},
         false,
         QStringLiteral("|»Znesek« plač pri banki Banka Celje d.d. (šifra %1): -0,05 EUR, nalog banki ni "
                        "pripravljen.")
             .arg(fixtures::kBank2),
         false},
        {"supplements paid apart",
         slip,
         "OSTALIDODATKI",
         {false, true, false},
         false,
         QStringLiteral("|»Ostali dodatki« delavca %1: -0,05 EUR, naloga za dodatke ni; nalog za plačo plača celotno "
                        "nakazilo 1.250,40 EUR.")
             .arg(hourly),
         true},
    };
    for (const Case &c : cases)
        for (const char *value : {"-5", "0"}) {
            SCOPED_TRACE(QStringLiteral("%1, stored %2").arg(c.what, value).toStdString());
            const Rerun rerun = rerunWith(c.table, c.column, value, c.settings);
            const mz::JobResult &r = rerun.job;
            const bool below = qstrcmp(value, "0") != 0;
            if (below && c.refused) {
                EXPECT_EQ(r.outcome, mz::JobResult::Failed);
                EXPECT_TRUE(r.error.contains(c.said)) << r.error.toStdString();
                EXPECT_TRUE(r.error.contains(QStringLiteral("Nalogi niso pripravljeni"))) << r.error.toStdString();
                EXPECT_EQ(orders(), rerun.earlier);
                continue;
            }
            ASSERT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
            const QString text = payments::monthOrdersDoneText(rerun.result);
            EXPECT_EQ(text.contains(QStringLiteral("Zneski pod 0, ki jih nalogi ne plačajo (1):")), below)
                << text.toStdString();
            EXPECT_EQ(text.contains(c.said), below) << text.toStdString();
            // What is not paid is what was stored there before, no more: a worker's
            // supplements left out are paid in his net pay.
            const mz::Decimal total = storedTotal();
            EXPECT_EQ(rerun.result.totals.total, total);
            EXPECT_EQ(total, c.payoutWhole ? rerun.earlierTotal : rerun.earlierTotal - rerun.kept)
                << text.toStdString();
        }
}

// Paid by bank, a worker whose payout is 0 or below (a month of unpaid leave with a
// company car) adds nothing to his bank's order: the bank pays its other workers their
// payouts whole, what he owes is not taken from them; he is named as paid nothing, and a
// bank whose only worker is paid nothing gets no order and no word of a total below 0.
TEST_F(MonthOrders, ByBankAPayoutOfZeroOrLessTakesNothingFromItsBanksOrder)
{
    const struct Case {
        const char *what;
        qint32 worker;
        const char *payout; // on the sheet, the pay slips made again from it
        bool slipAlone;     // put on his slip alone, his bank's total left holding his payout before
    } cases[] = {
        {"one of the first bank's three owes", fixtures::kWorkerHourly, "-156.65", false},
        {"one of the first bank's three is paid 0", fixtures::kWorkerHourly, "0.00", false},
        {"the second bank's only worker owes", fixtures::kWorkerFlatRate, "-480.00", false},
        {"one of the first bank's three owes, his slip edited", fixtures::kWorkerHourly, "-156.65", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OBRACUN was = sheetRow(c.worker);
        OBRACUN r = was;
        r.NAKAZILO = dec(c.payout);
        if (c.slipAlone) {
            store->exec(QStringLiteral("UPDATE LISTA SET NAKAZILO = ? WHERE LETO = ? AND MESEC = ? AND ID = ?"),
                        {qint64(dec(c.payout).toUnits(2)), kYear, kMonth, c.worker});
        } else {
            store->put(r);
            ASSERT_EQ(run(), payslips::PayslipRun::Done);
        }
        forgetOrders();
        const MonthOrderResult result = prepare(MonthOrderSettings{true, false, false});
        ASSERT_EQ(result.outcome, MonthOrderResult::Done);

        // Each bank's order is the sum of its workers' payouts above 0, from the slips.
        QStringList expected, got;
        QSqlQuery q = store->exec(
            QStringLiteral("SELECT B.NAZIV, SUM(L.NAKAZILO) FROM LISTA L JOIN BANKA B ON B.SIFRA = L.SIFRABANKE "
                           "WHERE L.LETO = ? AND L.MESEC = ? AND L.NAKAZILO > 0 GROUP BY L.SIFRABANKE "
                           "ORDER BY L.SIFRABANKE"),
            {kYear, kMonth});
        while (q.next())
            expected << QStringLiteral("%1 | %2").arg(mz::rightTrimmed(q.value(0).toString()),
                                                      money(mz::Decimal::fromUnits(q.value(1).toLongLong(), 2)));
        for (const NALOGI &n : stored())
            if (kindOf(n) == QLatin1String("net"))
                got << QStringLiteral("%1 | %2").arg(mz::rightTrimmed(n.PREJEMNIKNAZIV), money(n.ZNESEK));
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(result.belowZero.isEmpty());
        const QString text = payments::monthOrdersDoneText(result);
        EXPECT_TRUE(text.contains(QStringLiteral("Brez naloga za plačo (1)"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("|%1 (%2): %3 EUR")
                                      .arg(mz::rightTrimmed(worker(c.worker).IME))
                                      .arg(c.worker)
                                      .arg(dec(c.payout).toDisplay(2))))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Zneski pod 0"))) << text.toStdString();
        store->put(was);
        ASSERT_EQ(run(), payslips::PayslipRun::Done);
    }
}

// Supplements paid apart never make a worker's orders pay more than his slip's payout:
// when his payout is below his supplements (the slip's deductions take more than the rest
// of his pay) the supplements' order pays his payout and the net pay's none, named in the
// closing message with both; a payout of 0 or below pays neither, named as paid nothing.
TEST_F(MonthOrders, SupplementsPaidApartPayNoMoreThanThePayout)
{
    const QString name = mz::rightTrimmed(worker(fixtures::kWorkerHourly).IME);
    const QString slip =
        QStringLiteral("LISTA WHERE LETO = 2012 AND MESEC = 6 AND ID = %1").arg(fixtures::kWorkerHourly);
    const struct Case {
        const char *payout;  // stored, in cents; his supplements are 98.80
        QStringList orders;  // his: "Plače: 1.00", "Dodatki 98.80"
        const char *said;    // in the closing message
    } cases[] = {
        {"5000", {"Dodatki 50.00"}, "nakazilo 50,00 EUR, ostali dodatki 98,80 EUR"},
        {"9879", {"Dodatki 98.79"}, "nakazilo 98,79 EUR, ostali dodatki 98,80 EUR"},
        {"9880", {"Dodatki 98.80"}, nullptr},
        {"9881", {"Plače: 0.01", "Dodatki 98.80"}, nullptr},
        {"0", {}, ": 0,00 EUR"},
        {"-2000", {}, ": -20,00 EUR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.payout);
        const Rerun rerun = rerunWith(slip, "NAKAZILO", c.payout, {false, true, false});
        ASSERT_EQ(rerun.job.outcome, mz::JobResult::Done) << rerun.job.error.toStdString();
        QStringList his;
        for (const NALOGI &n : stored())
            if (mz::rightTrimmed(n.PREJEMNIKNAZIV) == name)
                his << QStringLiteral("%1 %2").arg(n.OPIS.section(QLatin1Char(' '), 0, 0), money(n.ZNESEK));
        EXPECT_EQ(his, c.orders);
        // The others' orders as before; his pay his payout, no more.
        const mz::Decimal payout = mz::Decimal::fromUnits(QByteArray(c.payout).toLongLong(), 2);
        EXPECT_EQ(storedTotal(), rerun.earlierTotal - rerun.kept + std::max(payout, mz::Decimal(0)));
        const QString text = payments::monthOrdersDoneText(rerun.result);
        const bool cut = c.said && payout > mz::Decimal(0);
        EXPECT_EQ(text.contains(QStringLiteral("Ostali dodatki večji od nakazila (1)")), cut) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Brez naloga za plačo (1)")), payout <= mz::Decimal(0))
            << text.toStdString();
        if (c.said) {
            EXPECT_TRUE(text.contains(QStringLiteral("|%1 (%2)%3%4")
                                          .arg(name)
                                          .arg(fixtures::kWorkerHourly)
                                          .arg(cut ? QStringLiteral(": ") : QString(), QString::fromUtf8(c.said))))
                << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("Zneski pod 0"))) << text.toStdString();
    }
}

// A total of a bank or creditor that has no row is reported; the month's other orders
// and their numbers stay as they would be without it.
TEST_F(MonthOrders, ATotalWhoseRecipientHasNoRowIsReported)
{
    const struct Case {
        MonthOrderSettings settings;
        const char *code;
        const char *recipient, *reason, *line;
    } cases[] = {
        {{true, false, false},
         "900",
         "Banka 7",
         "Banke s šifro 7 ni med bankami.",
         "Neto plače banki (Banka 7), 55,00 EUR: v Šifranti › Skupni › Banka › Banke, šifra 7: "
         "Banke s šifro 7 ni med bankami."},
        {{false, false, true},
         "199",
         "Kreditor 7",
         "Kreditorja s šifro 7 ni med kreditorji.",
         "Kredit (Kreditor 7), 55,00 EUR: v Šifranti › Plače › Kreditorji, šifra 7: "
         "Kreditorja s šifro 7 ni med kreditorji."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        forgetOrders();
        prepare(c.settings);
        const QStringList without = orders();

        forgetOrders();
        PLACAZBIR plz;
        plz.LETO = kYear;
        plz.MESEC = kMonth;
        plz.KODA = QString::fromLatin1(c.code);
        plz.SIFRA = 7;
        plz.ZNESEK = dec("55.00");
        store->add(plz);
        const MonthOrderResult r = prepare(c.settings);
        store->exec(QStringLiteral("DELETE FROM PLACAZBIR WHERE KODA = ? AND SIFRA = 7"), {plz.KODA});

        EXPECT_EQ(orders(), without);
        ASSERT_EQ(r.totals.refused.size(), 1);
        const payments::RefusedOrder &missing = r.totals.refused[0];
        EXPECT_EQ(missing.number, 0);
        EXPECT_EQ(missing.recipient, QString::fromUtf8(c.recipient));
        EXPECT_EQ(missing.amount, dec("55.00"));
        EXPECT_EQ(missing.reason, QString::fromUtf8(c.reason));
        EXPECT_TRUE(payments::monthOrdersDoneText(r.totals).endsWith(QStringLiteral("||Niso pripravljeni (1):|") +
                                                                     QString::fromUtf8(c.line)));
    }
}

// A loan to the creditor whose account fails its check: the order keeps its number,
// is not stored and is named in the closing message.
TEST_F(MonthOrders, AnOrderToABadAccountIsRefusedAndCounted)
{
    POSTAVKELISTA pli;
    pli.LETO = kYear;
    pli.MESEC = kMonth;
    pli.ID = fixtures::kWorkerLoan;
    pli.KODA = QStringLiteral("199");
    pli.NETO = dec("25.00");
    pli.IDKREDITORJA = fixtures::kCreditorBadAccount;
    store->add(pli);
    payslips::addToTotal(*store, kYear, kMonth, pli.KODA, pli.IDKREDITORJA, QStringLiteral("KR-B"), pli.NETO);

    for (const bool byCreditor : {false, true}) {
        SCOPED_TRACE(byCreditor);
        forgetOrders();
        const MonthOrderResult r = prepare(MonthOrderSettings{false, false, byCreditor});
        const qint32 refusedNumber = byCreditor ? 15 : 16;
        ASSERT_EQ(r.totals.refused.size(), 1);
        const payments::RefusedOrder &bad = r.totals.refused[0];
        EXPECT_EQ(bad.number, refusedNumber);
        EXPECT_EQ(bad.kind, byCreditor ? payments::OrderKind::LoanCreditor : payments::OrderKind::LoanItem);
        EXPECT_EQ(bad.recipient, QStringLiteral("Posojilnica Bled"));
        EXPECT_EQ(bad.amount, dec("25.00"));
        EXPECT_FALSE(bad.reason.isEmpty());
        EXPECT_FALSE(numbers().contains(refusedNumber));
        EXPECT_EQ(numbers().last(), refusedNumber - 1);
        EXPECT_EQ(r.totals.stored, stored().size());
        const QString text = payments::monthOrdersDoneText(r.totals);
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("Priprava plačilnih nalogov je končana!|Pripravljenih nalogov: %1, skupaj ")
                                .arg(r.totals.stored)));
        EXPECT_TRUE(text.contains(QStringLiteral("Niso pripravljeni (1):|Kredit (Posojilnica Bled), 25,00 EUR: "
                                                 "v Šifranti › Plače › Kreditorji, šifra %1: ")
                                      .arg(fixtures::kCreditorBadAccount) +
                                  bad.reason));
    }
}

// Nothing is written when the month has no slips, or when its orders changed after the
// clerk was told how many there were.
TEST_F(MonthOrders, AMonthThatMustNotBePreparedWritesNothing)
{
    payments::MonthOrderInput july = input();
    july.period.month = 7;
    EXPECT_EQ(prepare(july).outcome, MonthOrderResult::NoPaySlips);
    EXPECT_TRUE(stored().isEmpty());

    ASSERT_EQ(prepare().outcome, MonthOrderResult::Done);
    const QStringList first = orders();
    const payments::EarlierOrders earlier =
        payments::earlierOrders(*store, {payments::SourceKind::MonthPay, kYear, kMonth, 0});
    EXPECT_EQ(earlier.count, first.size());
    EXPECT_EQ(earlier.firstEntered, fixtures::kOrdersEntered);

    // Told of none, while the month has its orders.
    EXPECT_EQ(prepare().outcome, MonthOrderResult::PreparedMeanwhile);
    EXPECT_EQ(orders(), first);

    // Told of them and answered Yes: the new set replaces the first, numbered on, so that
    // no number of a printed order comes back on another.
    payments::MonthOrderInput again = input();
    again.earlierOrders = earlier.count;
    const MonthOrderResult second = prepare(again);
    ASSERT_EQ(second.outcome, MonthOrderResult::Done);
    EXPECT_EQ(second.replaced, first.size());
    EXPECT_EQ(second.totals.stored, first.size());
    EXPECT_EQ(numbers().first(), qint32(first.size() + 1));
    const auto withoutNumbers = [](QStringList list) {
        for (QString &s : list)
            s = s.section(QLatin1Char(' '), 1);
        return list;
    };
    EXPECT_EQ(withoutNumbers(orders()), withoutNumbers(first));
    EXPECT_TRUE(payments::monthOrdersDoneText(second.totals, second.unpaid, second.replaced)
                    .startsWith(QStringLiteral("Priprava plačilnih nalogov je končana!|Prej pripravljeni nalogi "
                                               "(%1) so nadomeščeni z novimi.|Pripravljenih nalogov: %1,")
                                    .arg(first.size())));

    // Another month's orders and a return's stay.
    store->exec(QStringLiteral("UPDATE NALOGI SET IZVORMESEC = 5 WHERE STEVILKA = ?"), {numbers().first()});
    store->exec(QStringLiteral("UPDATE NALOGI SET IZVOR = 2, IZVORLETO = 0, IZVORMESEC = 0, IZVORID = 7 "
                               "WHERE STEVILKA = ?"),
                {numbers()[1]});
    again.earlierOrders = first.size() - 2;
    ASSERT_EQ(prepare(again).outcome, MonthOrderResult::Done);
    EXPECT_EQ(stored().size(), first.size() + 2);
}

// Orders printed on the UPN form are named, by number, in the question before the month
// is prepared again; the new set that replaces them starts unprinted.
TEST_F(MonthOrders, ThePrintedOrdersAreNamedBeforeTheMonthIsPreparedAgain)
{
    ASSERT_EQ(prepare().outcome, MonthOrderResult::Done);
    const QList<NALOGI> first = stored();
    ASSERT_GE(first.size(), 3);
    const payments::OrderSource month{payments::SourceKind::MonthPay, kYear, kMonth, 0};
    EXPECT_EQ(payments::earlierOrders(*store, month).printed.size(), 0);
    EXPECT_TRUE(payments::preparedBeforeText(data::Period{kYear, kMonth}, payments::earlierOrders(*store, month))
                    .contains(QStringLiteral("|Natisnjen ni še noben.|")));

    // The third, then the first and a number no longer stored; the first printed twice
    // keeps its later day. Another month's printed order is not this month's.
    const QDate printedOn(2012, 12, 10);
    EXPECT_EQ(data::markOrdersPrinted(*store, {first[2].STEVILKA}, printedOn.addDays(-1)), 1);
    EXPECT_EQ(data::markOrdersPrinted(*store, {first[0].STEVILKA, first[2].STEVILKA, 999}, printedOn), 2);
    store->exec(QStringLiteral("UPDATE NALOGI SET IZVORMESEC = 5, DATUMTISKA = 1 WHERE STEVILKA = ?"),
                {first[1].STEVILKA});

    const payments::EarlierOrders earlier = payments::earlierOrders(*store, month);
    EXPECT_EQ(earlier.count, first.size() - 1);
    ASSERT_EQ(earlier.printed.size(), 2);
    const auto line = [&](const NALOGI &n) {
        return QStringLiteral("št. %1 %2, %3 EUR, natisnjen 10.12.2012")
            .arg(QString::number(n.STEVILKA), QString(n.OPIS).trimmed(), n.ZNESEK.toDisplay(2));
    };
    EXPECT_EQ(earlier.printed[0].number, first[0].STEVILKA);
    EXPECT_EQ(earlier.printed[1].printed, printedOn);
    const QString question = payments::preparedBeforeText(data::Period{kYear, kMonth}, earlier);
    EXPECT_EQ(question, QStringLiteral("Plačilni nalogi za %1 so že pripravljeni (nalogov: %2, vneseni 02.07.2012).|"
                                       "Ponovna priprava jih izbriše in pripravi nove s svojimi številkami.|"
                                       "Že natisnjeni (te zavrzite):|%3|%4|"
                                       "Ali jih želite pripraviti na novo?")
                            .arg(data::Period{kYear, kMonth}.text(), QString::number(first.size() - 1), line(first[0]),
                                 line(first[2])));

    payments::MonthOrderInput again = input();
    again.earlierOrders = earlier.count;
    ASSERT_EQ(prepare(again).outcome, MonthOrderResult::Done);
    EXPECT_TRUE(payments::earlierOrders(*store, month).printed.isEmpty());
}

// Beyond ten printed orders the question names the first ten and counts the rest.
TEST(MonthOrdersText, ManyPrintedOrdersAreCounted)
{
    payments::EarlierOrders earlier;
    for (int i = 1; i <= 13; ++i)
        earlier.printed << data::PrintedOrder{i, QStringLiteral("Plače"), dec("1.00"), QDate(2012, 12, 10)};
    const QStringList lines = data::printedOrdersText(earlier).split(u'|');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[10], QStringLiteral("št. 10 Plače, 1,00 EUR, natisnjen 10.12.2012"));
    EXPECT_EQ(lines[11], QStringLiteral("in še natisnjenih: 3"));
}

// The closing message names the deductions the month's orders do not pay, with where
// they are paid: here the union dues of the fixture's monthly worker.
TEST_F(MonthOrders, DeductionsNoOrderPaysAreNamed)
{
    const MonthOrderResult r = prepare();
    ASSERT_EQ(r.unpaid.size(), 1);
    EXPECT_EQ(r.unpaid[0].code, QStringLiteral("190"));
    EXPECT_EQ(r.unpaid[0].amount, dec("15.00"));
    EXPECT_TRUE(payments::monthOrdersDoneText(r.totals, r.unpaid)
                    .endsWith(QStringLiteral("||Odtegljajev nalogi ne plačajo:|190 Članarina sindikata, 15,00 EUR: "
                                             "nakažite jih sindikatom po seznamu Plače › Pregledi › Članarina "
                                             "sindikatov.")));
    // The deductions the run pays by orders of their own are never named.
    for (const char *code : {"191", "192", "199"})
        EXPECT_TRUE(payments::paidByOrders(QString::fromLatin1(code)));
    EXPECT_FALSE(payments::paidByOrders(QStringLiteral("200")));
}

// Each code's items of the month summed, whichever workers hold them, in code order; a
// code whose items cancel out, another month's items and a code an order pays are left.
TEST_F(MonthOrders, DeductionsNoOrderPaysAreSummedByCodeOverTheMonth)
{
    const auto item = [&](int month, qint32 worker, const char *code, const char *amount) {
        POSTAVKELISTA pli;
        pli.LETO = kYear;
        pli.MESEC = quint8(month);
        pli.ID = worker;
        pli.KODA = QString::fromLatin1(code);
        pli.NETO = dec(amount);
        store->add(pli);
    };
    item(kMonth, fixtures::kWorkerHourly, "200", "110.10");
    item(kMonth, fixtures::kWorkerLoan, "080", "7.05");
    item(kMonth, fixtures::kWorkerFlatRate, "200", "89.90");
    item(kMonth, fixtures::kWorkerLoan, "190", "2.50");
    item(kMonth, fixtures::kWorkerHourly, "191", "3.00");
    item(kMonth + 1, fixtures::kWorkerHourly, "080", "1000.00");
    item(kMonth - 1, fixtures::kWorkerLoan, "190", "1000.00");
    forgetOrders();
    const MonthOrderResult r = prepare();
    QStringList named;
    for (const payments::UnpaidDeduction &d : r.unpaid)
        named << d.code + u' ' + d.amount.toDisplay(2);
    EXPECT_EQ(named, QStringList({"080 7,05", "190 17,50", "200 200,00"}));

    item(kMonth, fixtures::kWorkerMonthly, "200", "-200.00");
    forgetOrders();
    named.clear();
    for (const payments::UnpaidDeduction &d : prepare().unpaid)
        named << d.code;
    EXPECT_EQ(named, QStringList({"080", "190"}));
}

// A refused order says what it pays and where its recipient's account is kept, for
// every kind of order.
TEST(MonthOrdersText, ARefusedOrderNamesItsKindAndWhereItsAccountIsSet)
{
    using payments::OrderKind;
    const struct Case {
        OrderKind kind;
        const char *recipient;
        qint32 key;
        const char *text;
    } cases[] = {
        {OrderKind::TaxAdvance, "", 2,
         "Akontacija dohodnine, 434,44 EUR: v Šifranti › Plače › Nastavitve virmanov, vrstica 2: Ni računa."},
        {OrderKind::Contribution, "ZZZS", 401,
         "Prispevki (ZZZS), 434,44 EUR: v Šifranti › Plače › Seznam prispevkov, šifra 401: Ni računa."},
        {OrderKind::DisabilityQuota, "", 12,
         "Kvota invalidi, 434,44 EUR: v Šifranti › Plače › Nastavitve virmanov, vrstica 12: Ni računa."},
        {OrderKind::NetPayWorker, "Ana Šuštar", 3,
         "Neto plača (Ana Šuštar), 434,44 EUR: v Šifranti › Plače › Delavci, šifra 3: Ni računa."},
        {OrderKind::Supplements, "Ana Šuštar", 3,
         "Dodatki plače (Ana Šuštar), 434,44 EUR: v Šifranti › Plače › Delavci, šifra 3: Ni računa."},
        {OrderKind::Municipality, "Občina Kranj", 52,
         "Občinski samoprispevek (Občina Kranj), 434,44 EUR: v Šifranti › Plače › Občine, šifra 52: Ni računa."},
        {OrderKind::LocalCommunity, "KS Center", 4,
         "Krajevni samoprispevek (KS Center), 434,44 EUR: v Šifranti › Plače › Krajevne skupnosti, šifra 4: "
         "Ni računa."},
        {OrderKind::Rek2Pension, "", 10,
         "PIZ prispevek, 434,44 EUR: v Šifranti › Plače › Nastavitve virmanov, vrstica 10: Ni računa."},
        {OrderKind::Rek1NetPayment, "Janez Novak", 8,
         "Izplačilo (Janez Novak), 434,44 EUR: v Šifranti › Plače › Delavci, šifra 8: Ni računa."},
    };
    for (const Case &c : cases) {
        payments::RefusedOrder r{
            5, c.kind, QString::fromUtf8(c.recipient), dec("434.44"), {}, QStringLiteral("Ni računa."), c.key, {}};
        EXPECT_EQ(payments::refusedOrderText(r), QString::fromUtf8(c.text));
    }
}

// The month's income-tax advance refused for its settings row without an account: the
// message names the row, not "(brez imena)".
TEST_F(MonthOrders, TheTaxAdvanceRefusedNamesItsSettingsRow)
{
    VIRMANINASTAVITEV v;
    v.ID = 2;
    ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
    v.TRANSRACUN.clear();
    v.NAZIV.clear();
    store->put(v);
    const MonthOrderResult r = prepare();
    ASSERT_EQ(r.totals.refused.size(), 1);
    EXPECT_EQ(r.totals.refused[0].kind, payments::OrderKind::TaxAdvance);
    EXPECT_EQ(r.totals.refused[0].key, 2);
    EXPECT_TRUE(payments::runTotalsText(r.totals).contains(
        QStringLiteral("|Akontacija dohodnine, 430,00 EUR: v Šifranti › Plače › Nastavitve virmanov, vrstica 2: ")))
        << payments::runTotalsText(r.totals).toStdString();
}

// A company whose levies' recipients were never entered, or entered without a name:
// no order is made without the name and place the form prints, and the first run names
// every levy with every field it lacks, each in its own row (levies without an account
// are no account's, so they are not folded into one order), the tax advance's missing
// settings row by what to add.
TEST_F(MonthOrders, EveryLevyIsNamedWithEveryFieldItLacksInTheFirstRun)
{
    const auto contributions = [this](const std::function<void(PRISPEVKI &)> &edit) {
        QList<PRISPEVKI> rows;
        PRISPEVKI p;
        for (mz::Cursor c = store->read(PRISPEVKI::KEY_SIFRA); c.next(p);)
            rows << p;
        for (PRISPEVKI &r : rows) {
            edit(r);
            store->put(r);
        }
    };
    const auto noRecipient = [](PRISPEVKI &p) { p.PREJEMNIKNAZIV = p.PREJEMNIKULICA = p.PREJEMNIKKRAJ = ""; };
    const QString name = QStringLiteral("Ime prejemnika ni vpisano: vpišite »Prejemnik«, »Ulica« in »Kraj« (zavihek "
                                        "»Plačilo«).");
    // A contribution without anything of its order: its own line, every field named.
    const auto nothing = [&](int code, const char *amount) {
        return QStringLiteral(
                   "Prispevki, %1 EUR: v Šifranti › Plače › Seznam prispevkov, šifra %2: %3 Številka računa ni "
                   "vpisana. Sklic ni vpisan: vpišite Model sklica UPN in Sklic UPN (skupni nalog).")
            .arg(QString::fromUtf8(amount))
            .arg(code)
            .arg(name);
    };
    const auto unnamed = [&](const char *codes, const char *amount) {
        return QStringLiteral("Prispevki, %1 EUR: v Šifranti › Plače › Seznam prispevkov, šifre %2: %3")
            .arg(QString::fromUtf8(amount), QString::fromUtf8(codes), name);
    };
    const struct Case {
        const char *name;
        std::function<void()> change;
        QStringList refused; // each refused order's line of the closing message
    } cases[] = {
        // The walk's state after entering what the preparation asked: accounts and
        // references, no names. Each order names the rows of all the levies it pays.
        {"accounts and references entered, no names",
         [&] {
             contributions(noRecipient);
             VIRMANINASTAVITEV v;
             v.ID = 2;
             ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
             v.NAZIV = "";
             store->put(v);
         },
         {unnamed("401, 405, 301", "655,57"), unnamed("402, 302", "1.172,30"), unnamed("403, 303", "9,70"),
          unnamed("404, 304", "9,56"),
          "Akontacija dohodnine, 430,00 EUR: v Šifranti › Plače › Nastavitve virmanov, vrstica 2: Ime prejemnika ni "
          "vpisano: vpišite »Prejemnik«, »Ulica« in »Kraj« (zavihek »Nalog UPN«)."}},
        {"nothing entered but each contribution's code, side and rate, no settings row 2",
         [&] {
             contributions([&](PRISPEVKI &p) {
                 noRecipient(p);
                 p.TRANSRACUN = p.UPNMODEL = p.UPNSKLIC = p.UPNSKLIC2 = "";
             });
             store->exec(QStringLiteral("DELETE FROM VIRMANINASTAVITEV WHERE ID = 2"));
         },
         {nothing(401, "320,00"), nothing(402, "431,71"), nothing(403, "2,87"), nothing(404, "4,78"),
          nothing(405, "25,33"), nothing(301, "310,24"), nothing(302, "740,59"), nothing(303, "6,83"),
          nothing(304, "4,78"),
          "Akontacija dohodnine, 430,00 EUR: v Šifranti › Plače › Nastavitve virmanov: Vrstice s šifro 2 še ni: "
          "dodajte vrstico s šifro 2 (Akontacija dohodnine od plač in poslovodenja (REK-1)) in v njej vpišite "
          "»Prejemnik«, »Ulica« in »Kraj« (zavihek »Nalog UPN«), »Račun (IBAN)« ter Model sklica in Sklic (skupni "
          "nalog)."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        forgetOrders();
        const MonthOrderResult r = prepare();
        ASSERT_EQ(r.outcome, MonthOrderResult::Done);
        QStringList refused;
        for (const payments::RefusedOrder &o : r.totals.refused)
            refused << payments::refusedOrderText(o);
        EXPECT_EQ(refused, c.refused) << refused.join(u'\n').toStdString();
        for (const NALOGI &n : stored()) {
            EXPECT_FALSE(mz::rightTrimmed(n.PREJEMNIKNAZIV).isEmpty()) << n.STEVILKA;
            EXPECT_NE(kindOf(n), QStringLiteral("contributions")) << n.STEVILKA;
        }
    }
}

// A run that is cancelled or fails leaves NALOGI as it was: here with the orders of an
// earlier preparation in it.
TEST_F(MonthOrders, ACancelledOrFailedRunLeavesTheOrdersAsTheyWere)
{
    ASSERT_EQ(prepare().outcome, MonthOrderResult::Done);
    const QStringList before = orders();
    payments::MonthOrderInput in = input();
    in.earlierOrders = before.size();

    const auto job = [&](mz::Store &s, mz::JobControl &control) {
        mz::Context c(s);
        payments::prepareMonthOrders(c, in, control);
    };

    fixtures::RecordedJob cancelled(12);
    EXPECT_EQ(mz::runJob(*store, job, cancelled).outcome, mz::JobResult::Cancelled);
    EXPECT_EQ(orders(), before);
    EXPECT_EQ(cancelled.steps.last().first, 12);

    // The third order of the run can't be stored.
    store->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON NALOGI WHEN NEW.STEVILKA = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .arg(before.size() + 3));
    fixtures::RecordedJob failed;
    const mz::JobResult r = mz::runJob(*store, job, failed);
    EXPECT_EQ(r.outcome, mz::JobResult::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("disk full"))) << r.error.toStdString();
    EXPECT_EQ(orders(), before);
    store->exec(QStringLiteral("DROP TRIGGER refuse"));

    // A whole run counts every source row once and ends full.
    fixtures::RecordedJob whole;
    ASSERT_EQ(mz::runJob(*store, job, whole).outcome, mz::JobResult::Done);
    // Steps of REK-1 lines, advance, quota, the workers' codes from the lowest on file to
    // the highest (the slips are not counted), 191, 192, loans.
    const qint64 rows = payments::monthProgressSteps(*store, {kYear, kMonth}, {});
    QSqlQuery codes = store->exec(QStringLiteral("SELECT MAX(ID) - MIN(ID) + 1 FROM DELAVCI"));
    ASSERT_TRUE(codes.next());
    EXPECT_EQ(rows, 9 + 1 + 1 + codes.value(0).toLongLong() + 1 + 1 + 3);
    EXPECT_EQ(whole.steps.first(), std::pair(qint64(0), rows));
    EXPECT_EQ(whole.steps.last(), std::pair(rows, rows));
    for (int i = 1; i < whole.steps.size(); ++i)
        EXPECT_LE(whole.steps[i - 1].first, whole.steps[i].first);
}

TEST(MonthOrdersText, TheClosingMessageNamesTwentyOfEachListAndCountsTheRest)
{
    payments::RunTotals totals;
    totals.stored = 3;
    totals.total = dec("1234.50");
    for (int i = 1; i <= 23; ++i)
        totals.refused << payments::RefusedOrder{i,
                                                 payments::OrderKind::NetPayWorker,
                                                 QStringLiteral("Delavec %1").arg(i),
                                                 dec("10.00"),
                                                 {},
                                                 QStringLiteral("Račun ni vpisan."),
                                                 i,
                                                 {}};
    const QStringList lines = payments::monthOrdersDoneText(totals).split(QLatin1Char('|'));
    ASSERT_EQ(lines.size(), 2 + 2 + 20 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Priprava plačilnih nalogov je končana!"));
    EXPECT_EQ(lines[1], QStringLiteral("Pripravljenih nalogov: 3, skupaj 1.234,50 EUR."));
    EXPECT_EQ(lines[3], QStringLiteral("Niso pripravljeni (23):"));
    EXPECT_EQ(lines[23], QStringLiteral("Neto plača (Delavec 20), 10,00 EUR: v Šifranti › Plače › Delavci, šifra 20: "
                                        "Račun ni vpisan."));
    EXPECT_EQ(lines[24], QStringLiteral("... in še 3."));

    // The workers paid nothing and the amounts below 0 no order pays are named alike.
    MonthOrderResult result;
    result.totals = totals;
    result.totals.refused.clear();
    for (int i = 1; i <= 23; ++i) {
        result.noPayout << payments::NoPayout{i, QStringLiteral("Delavec %1").arg(i), dec("-1.00")};
        result.belowZero << payments::BelowZero{QStringLiteral("Ostali dodatki"),
                                                QStringLiteral("delavca Delavec %1 (%1)").arg(i), dec("-0.05"),
                                                QStringLiteral("naloga za dodatke ni")};
    }
    const QStringList parts = payments::monthOrdersDoneText(result).split(QStringLiteral("||"));
    ASSERT_EQ(parts.size(), 3);
    for (const QString &part : parts.mid(1)) {
        const QStringList named = part.split(QLatin1Char('|'));
        ASSERT_EQ(named.size(), 1 + 20 + 1) << part.toStdString();
        EXPECT_TRUE(named[20].contains(QStringLiteral("Delavec 20"))) << named[20].toStdString();
        EXPECT_EQ(named[21], QStringLiteral("... in še 3."));
    }
    EXPECT_EQ(parts[2].section(QLatin1Char('|'), 0, 1),
              QStringLiteral("Zneski pod 0, ki jih nalogi ne plačajo (23):|»Ostali dodatki« delavca Delavec 1 (1): "
                             "-0,05 EUR, naloga za dodatke ni."));
}

} // namespace
