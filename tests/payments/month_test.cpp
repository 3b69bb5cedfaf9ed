// A month's payment orders over the calculated June 2012 of the test company, its pay
// slips made by the pay-slip run: the whole list of orders under each combination of
// the three settings, every kind's amounts against sums read straight from the slip
// tables, the contribution groups, the numbers used without an order, recipients
// missing or with a bad account, and a month that can't or mustn't be prepared.

#include "payments/month.h"
#include "payslips/payslip_fixture.h"
#include "platform/ui/batch.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace payslipstest;
using payments::MonthOrderResult;
using payments::MonthOrderSettings;

namespace {

const QDate kToday(2012, 7, 2);
const QDate kNetPay(2012, 7, 5);
const QDate kContributions(2012, 7, 16);

class MonthOrders : public Month {
protected:
    void SetUp() override
    {
        Month::SetUp();
        // More of the month paid out: worker 3 through the second bank, worker 9 (not
        // among the workers) without an account of his own.
        for (const auto &[worker, payout] : {std::pair{fixtures::kWorkerHourly, "1250.40"},
                                             std::pair{fixtures::kWorkerFlatRate, "480.00"},
                                             std::pair{fixtures::kWorkerLoan, "872.15"},
                                             std::pair{kMissingWorker, "700.00"}}) {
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
        for (const auto &[worker, creditor, instalment] : {std::tuple{fixtures::kWorkerMonthly, fixtures::kCreditor, "40.00"},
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
        in.netPayDate = kNetPay;
        in.contributionsDate = kContributions;
        in.today = kToday;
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

    QList<NALOGI> stored()
    {
        QList<NALOGI> out;
        NALOGI n;
        for (mz::Cursor c = store->read(NALOGI::KSTEVILKA); c.next(n);)
            out << n;
        return out;
    }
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
    QList<qint32> numbers()
    {
        QList<qint32> out;
        for (const NALOGI &n : stored())
            out << n.STEVILKA;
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
    static const QList<std::pair<QString, QString>> prefixes = {
        {"Prispevki", "contributions"}, {"Akontacija", "contributions"}, {"KS prispevek", "192"},
        {"Občinski", "191"},            {"Plače", "net"},                {"Dodatki", "supplements"},
        {"Kvota", "quota"},             {"Kredit", "199"}};
    for (const auto &[prefix, kind] : prefixes)
        if (n.OPIS.startsWith(prefix))
            return kind;
    return QStringLiteral("?");
}

// The month's sum of one kind of order, straight from the slip tables.
struct KindSum {
    const char *kind;
    const char *sql;   // bound: year, month
};

TEST_F(MonthOrders, EveryOrderOfTheMonthUnderEachSettingsCombination)
{
    const struct Case {
        bool byBank, supplementsApart, byCreditor;
        QStringList expected;
    } cases[] = {
        {false, false, false,
         {"1 Prispevki za socialno varnost    6.560% | Davčna uprava RS | SI56011008882000003 | 12345678-45004 | 655.57 | 16.7.",
          "2 Prispevki za socialno varnost    8.850% | Davčna uprava RS | SI56011008883000073 | 12345678-45101 | 1172.30 | 16.7.",
          "3 Prispevki za socialno varnost    0.060% | Davčna uprava RS | SI56011008884000046 | 12345678-45209 | 9.70 | 16.7.",
          "4 Prispevki za socialno varnost    0.100% | Davčna uprava RS | SI56011008885000019 | 12345678-45306 | 9.56 | 16.7.",
          "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 12345678-40010 | 430.00 | 16.7.",
          "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 12345678-50806-1206 | 123.45 | 16.7.",
          "7 Plače: 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 1130.00 | 5.7.",
          "8 Plače: 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 1250.40 | 5.7.",
          "9 Plače: 2012-06 | Horvat Peter | SI56020100000000354 | 2012-06 | 480.00 | 5.7.",
          "10 Plače: 2012-06 | Zupan Ana | SI56020100000000451 | 2012-06 | 872.15 | 5.7.",
          "11 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "12 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "13 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 40.00 | 16.7.",
          "14 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012-04 | 60.00 | 16.7.",
          "15 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 100.00 | 16.7."}},
        {false, false, true,
         {"1 Prispevki za socialno varnost    6.560% | Davčna uprava RS | SI56011008882000003 | 12345678-45004 | 655.57 | 16.7.",
          "2 Prispevki za socialno varnost    8.850% | Davčna uprava RS | SI56011008883000073 | 12345678-45101 | 1172.30 | 16.7.",
          "3 Prispevki za socialno varnost    0.060% | Davčna uprava RS | SI56011008884000046 | 12345678-45209 | 9.70 | 16.7.",
          "4 Prispevki za socialno varnost    0.100% | Davčna uprava RS | SI56011008885000019 | 12345678-45306 | 9.56 | 16.7.",
          "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 12345678-40010 | 430.00 | 16.7.",
          "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 12345678-50806-1206 | 123.45 | 16.7.",
          "7 Plače: 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 1130.00 | 5.7.",
          "8 Plače: 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 1250.40 | 5.7.",
          "9 Plače: 2012-06 | Horvat Peter | SI56020100000000354 | 2012-06 | 480.00 | 5.7.",
          "10 Plače: 2012-06 | Zupan Ana | SI56020100000000451 | 2012-06 | 872.15 | 5.7.",
          "11 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "12 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "13 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 140.00 | 16.7.",
          "14 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012-04 | 60.00 | 16.7."}},
        {false, true, false,
         {"1 Prispevki za socialno varnost    6.560% | Davčna uprava RS | SI56011008882000003 | 12345678-45004 | 655.57 | 16.7.",
          "2 Prispevki za socialno varnost    8.850% | Davčna uprava RS | SI56011008883000073 | 12345678-45101 | 1172.30 | 16.7.",
          "3 Prispevki za socialno varnost    0.060% | Davčna uprava RS | SI56011008884000046 | 12345678-45209 | 9.70 | 16.7.",
          "4 Prispevki za socialno varnost    0.100% | Davčna uprava RS | SI56011008885000019 | 12345678-45306 | 9.56 | 16.7.",
          "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 12345678-40010 | 430.00 | 16.7.",
          "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 12345678-50806-1206 | 123.45 | 16.7.",
          "7 Plače: 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 1006.00 | 5.7.",
          "8 Dodatki plače za 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 124.00 | 5.7.",
          "9 Plače: 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 1151.60 | 5.7.",
          "10 Dodatki plače za 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 98.80 | 5.7.",
          "11 Plače: 2012-06 | Horvat Peter | SI56020100000000354 | 2012-06 | 480.00 | 5.7.",
          "13 Plače: 2012-06 | Zupan Ana | SI56020100000000451 | 2012-06 | 872.15 | 5.7.",
          "15 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "16 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "17 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 40.00 | 16.7.",
          "18 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012-04 | 60.00 | 16.7.",
          "19 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 100.00 | 16.7."}},
        {false, true, true,
         {"1 Prispevki za socialno varnost    6.560% | Davčna uprava RS | SI56011008882000003 | 12345678-45004 | 655.57 | 16.7.",
          "2 Prispevki za socialno varnost    8.850% | Davčna uprava RS | SI56011008883000073 | 12345678-45101 | 1172.30 | 16.7.",
          "3 Prispevki za socialno varnost    0.060% | Davčna uprava RS | SI56011008884000046 | 12345678-45209 | 9.70 | 16.7.",
          "4 Prispevki za socialno varnost    0.100% | Davčna uprava RS | SI56011008885000019 | 12345678-45306 | 9.56 | 16.7.",
          "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 12345678-40010 | 430.00 | 16.7.",
          "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 12345678-50806-1206 | 123.45 | 16.7.",
          "7 Plače: 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 1006.00 | 5.7.",
          "8 Dodatki plače za 2012-06 | Novak Janez | SI56020100000000160 | 2012-06 | 124.00 | 5.7.",
          "9 Plače: 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 1151.60 | 5.7.",
          "10 Dodatki plače za 2012-06 | Kovač Marija | SI56020100000000257 | 2012-06 | 98.80 | 5.7.",
          "11 Plače: 2012-06 | Horvat Peter | SI56020100000000354 | 2012-06 | 480.00 | 5.7.",
          "13 Plače: 2012-06 | Zupan Ana | SI56020100000000451 | 2012-06 | 872.15 | 5.7.",
          "15 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "16 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "17 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 140.00 | 16.7.",
          "18 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012-04 | 60.00 | 16.7."}},
        {true, false, false,
         {"1 Prispevki za socialno varnost    6.560% | Davčna uprava RS | SI56011008882000003 | 12345678-45004 | 655.57 | 16.7.",
          "2 Prispevki za socialno varnost    8.850% | Davčna uprava RS | SI56011008883000073 | 12345678-45101 | 1172.30 | 16.7.",
          "3 Prispevki za socialno varnost    0.060% | Davčna uprava RS | SI56011008884000046 | 12345678-45209 | 9.70 | 16.7.",
          "4 Prispevki za socialno varnost    0.100% | Davčna uprava RS | SI56011008885000019 | 12345678-45306 | 9.56 | 16.7.",
          "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 12345678-40010 | 430.00 | 16.7.",
          "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 12345678-50806-1206 | 123.45 | 16.7.",
          "7 Plače: 2012-06 | Nova banka d.d. | SI56020100000090079 | 900-1 | 3252.55 | 5.7.",
          "8 Plače: 2012-06 | Banka Celje d.d. | SI56060000000090024 | 5555 | 480.00 | 5.7.",
          "9 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "10 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "11 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 40.00 | 16.7.",
          "12 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012-04 | 60.00 | 16.7.",
          "13 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 100.00 | 16.7."}},
        {true, false, true,
         {"1 Prispevki za socialno varnost    6.560% | Davčna uprava RS | SI56011008882000003 | 12345678-45004 | 655.57 | 16.7.",
          "2 Prispevki za socialno varnost    8.850% | Davčna uprava RS | SI56011008883000073 | 12345678-45101 | 1172.30 | 16.7.",
          "3 Prispevki za socialno varnost    0.060% | Davčna uprava RS | SI56011008884000046 | 12345678-45209 | 9.70 | 16.7.",
          "4 Prispevki za socialno varnost    0.100% | Davčna uprava RS | SI56011008885000019 | 12345678-45306 | 9.56 | 16.7.",
          "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 12345678-40010 | 430.00 | 16.7.",
          "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 12345678-50806-1206 | 123.45 | 16.7.",
          "7 Plače: 2012-06 | Nova banka d.d. | SI56020100000090079 | 900-1 | 3252.55 | 5.7.",
          "8 Plače: 2012-06 | Banka Celje d.d. | SI56060000000090024 | 5555 | 480.00 | 5.7.",
          "9 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "10 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "11 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 140.00 | 16.7.",
          "12 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012-04 | 60.00 | 16.7."}},
        {true, true, false,
         {"1 Prispevki za socialno varnost    6.560% | Davčna uprava RS | SI56011008882000003 | 12345678-45004 | 655.57 | 16.7.",
          "2 Prispevki za socialno varnost    8.850% | Davčna uprava RS | SI56011008883000073 | 12345678-45101 | 1172.30 | 16.7.",
          "3 Prispevki za socialno varnost    0.060% | Davčna uprava RS | SI56011008884000046 | 12345678-45209 | 9.70 | 16.7.",
          "4 Prispevki za socialno varnost    0.100% | Davčna uprava RS | SI56011008885000019 | 12345678-45306 | 9.56 | 16.7.",
          "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 12345678-40010 | 430.00 | 16.7.",
          "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 12345678-50806-1206 | 123.45 | 16.7.",
          "7 Plače: 2012-06 | Nova banka d.d. | SI56020100000090079 | 900-1 | 3252.55 | 5.7.",
          "8 Plače: 2012-06 | Banka Celje d.d. | SI56060000000090024 | 5555 | 480.00 | 5.7.",
          "9 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "10 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "11 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 40.00 | 16.7.",
          "12 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012-04 | 60.00 | 16.7.",
          "13 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 100.00 | 16.7."}},
        {true, true, true,
         {"1 Prispevki za socialno varnost    6.560% | Davčna uprava RS | SI56011008882000003 | 12345678-45004 | 655.57 | 16.7.",
          "2 Prispevki za socialno varnost    8.850% | Davčna uprava RS | SI56011008883000073 | 12345678-45101 | 1172.30 | 16.7.",
          "3 Prispevki za socialno varnost    0.060% | Davčna uprava RS | SI56011008884000046 | 12345678-45209 | 9.70 | 16.7.",
          "4 Prispevki za socialno varnost    0.100% | Davčna uprava RS | SI56011008885000019 | 12345678-45306 | 9.56 | 16.7.",
          "5 Akontacija dohodnine | Davčna uprava RS | SI56011008881000030 | 12345678-40010 | 430.00 | 16.7.",
          "6 Kvota invalidi | Sklad za invalide | SI56011008887000062 | 12345678-50806-1206 | 123.45 | 16.7.",
          "7 Plače: 2012-06 | Nova banka d.d. | SI56020100000090079 | 900-1 | 3252.55 | 5.7.",
          "8 Plače: 2012-06 | Banka Celje d.d. | SI56060000000090024 | 5555 | 480.00 | 5.7.",
          "9 Občinski prispevek: 2012-06 | MOL | SI56012610000000389 | 191-2012 | 15.00 | 16.7.",
          "10 KS prispevek: 2012-06 | KS Šiška | SI56012610000000486 | 192-2012 | 7.50 | 16.7.",
          "11 Kredit: 2012-06 | Hranilnica Lon d.d. | SI56060000000000202 | 2012 | 140.00 | 16.7.",
          "12 Kredit: 2012-06 | Banka Koper d.d. | SI56101000000000092 | 2012-04 | 60.00 | 16.7."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "bank " << c.byBank << ", supplements " << c.supplementsApart
                                        << ", creditor " << c.byCreditor);
        forgetOrders();
        const MonthOrderResult r = prepare(MonthOrderSettings{c.byBank, c.supplementsApart, c.byCreditor});
        ASSERT_EQ(r.outcome, MonthOrderResult::Done);
        EXPECT_EQ(orders(), c.expected);
        EXPECT_TRUE(r.totals.refused.isEmpty());

        // Each kind's orders add up to what the slip tables hold, whatever the settings.
        const QString payout = QStringLiteral("FROM LISTA WHERE LETO = ? AND MESEC = ? AND NAKAZILO > 0");
        const QList<std::pair<QString, mz::Decimal>> expectedSums = {
            {"contributions", sum("SELECT SUM(ZNESEKPLACILO) FROM POSTAVKEREK WHERE LETO = ? AND MESEC = ?")
                                  + sum("SELECT REK1_20 FROM PLACA WHERE LETO = ? AND MESEC = ?")},
            {"quota", sum("SELECT ZNESEKKVOTEINVALIDI FROM PLACA WHERE LETO = ? AND MESEC = ?")},
            {"net", sum("SELECT SUM(NAKAZILO" + QString(c.supplementsApart && !c.byBank ? " - OSTALIDODATKI) " : ") ")
                        + payout)},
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
