// The rules of the pay-slip run case by case: a worker's contribution amount, the
// split of an item's gross pay, which items a calculation row gives, the contribution
// bases by kind of run, and the rounding of rates with three decimals.

#include "payslip_fixture.h"

#include "data/contributionbases.h"
#include "payslips/contributions.h"

#include <QRegularExpression>
#include <algorithm>

using namespace payslipstest;
using payslips::PayslipRun;

namespace {

PRISPEVKI contribution(qint16 code, const char *side, const char *rate, quint8 difference = 0, quint8 absence = 0)
{
    PRISPEVKI p;
    p.SIFRA = code;
    p.TIP = side;
    p.PROCENT = dec(rate);
    p.NEIZPLACANARAZLIKA = difference;
    p.NEPLACANAODSOTNOST = absence;
    return p;
}

TEST(ContributionAmount, BySideCodeAndFlagsAndWhoBearsIt)
{
    using payroll::ContributionSide;
    constexpr ContributionSide Employer = ContributionSide::Employer, Employee = ContributionSide::Employee,
                               Nobody = ContributionSide::None;
    struct Case {
        PRISPEVKI pri;
        const char *E, *Z, *U, *A, *expected;
        ContributionSide bearer; // and the side its lines keep
        const char *lineSide;
    };
    const Case cases[] = {
        {contribution(401, "1", "6.560"), "1000.00", "0", "100.00", "50.00", "75.44", Employer, "1"},  // E + U + A
        {contribution(405, "1", "6.560"), "1000.00", "0", "100.00", "50.00", "65.60", Employer, "1"},  // E only
        {contribution(402, "1", "8.850"), "1000.00", "0", "100.00", "50.00", "92.925", Employer, "1"}, // E + A
        {contribution(404, "1", "0.100"), "1000.00", "0", "100.00", "50.00", "1.1", Employer, "1"},    // E + U
        {contribution(250, "1", "0.700"), "1000.00", "0", "100.00", "50.00", "7", Employer, "1"},      // any code
        {contribution(301, "2", "6.360"), "0", "1000.00", "100.00", "50.00", "66.78", Employee, "2"},  // Z + A
        {contribution(303, "2", "0.140"), "0", "1000.00", "100.00", "50.00", "1.61", Employee, "2"},   // Z + U + A
        {contribution(302, "2", "15.500"), "0", "1000.00", "100.00", "50.00", "155", Employee, "2"},   // Z only
        // Flagged: U and/or A, never Z, and borne by the employer whatever the code.
        {contribution(310, "2", "10.000", 1, 1), "0", "1000.00", "100.00", "50.00", "15", Employer, "1"},
        {contribution(305, "2", "10.000", 1, 0), "0", "1000.00", "100.00", "50.00", "10", Employer, "1"},
        {contribution(312, "2", "10.000", 0, 1), "0", "1000.00", "100.00", "50.00", "5", Employer, "1"},
        {contribution(313, "2", "10.000", 1, 1), "0", "1000.00", "0", "0", "0", Employer, "1"},
        {contribution(320, "0", "10.000"), "1000.00", "1000.00", "100.00", "50.00", "0", Nobody, "0"}, // neither side
        {contribution(302, "2", "15.505"), "0", "1500.00", "0", "0", "232.575", Employee,
         "2"}, // three decimals, unrounded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pri.SIFRA);
        EXPECT_EQ(payslips::contributionAmount(c.pri, dec(c.E), dec(c.Z), dec(c.U), dec(c.A)), dec(c.expected));
        EXPECT_EQ(payroll::contributionBearer(c.pri), c.bearer);
        EXPECT_EQ(payroll::bearerSide(c.pri), QString::fromLatin1(c.lineSide));
    }
}

// What the contributions' form says a code's rule charges beside the pay: the same
// bases the amounts above take by the code, on its own side only.
TEST(ContributionRules, TheFormSaysWhatTheCodeTakesBesideThePay)
{
    const struct {
        qint16 code;
        const char *kind, *text;
    } cases[] = {
        {301, "2", "neplačane odsotnosti (po pravilu šifre 301)"},
        {303, "2", "neizplačane razlike in neplačane odsotnosti (po pravilu šifre 303)"},
        {401, "1", "neizplačane razlike in neplačane odsotnosti (po pravilu šifre 401)"},
        {402, "1", "neplačane odsotnosti (po pravilu šifre 402)"},
        {404, "1", "neizplačane razlike (po pravilu šifre 404)"},
        {302, "2", ""},
        {403, "1", ""},
        {405, "1", ""},
        {301, "1", ""},
        {401, "2", ""}, // the rule is the side's own
    };
    for (const auto &c : cases)
        EXPECT_EQ(data::chargedByRuleText(c.code, QString::fromLatin1(c.kind)), QString::fromUtf8(c.text))
            << c.code << c.kind;
}

// A worker's line is the exact amount rounded once to the cent, half away from zero,
// whether the base is in whole cents or has more places.
TEST(ContributionAmount, TheWorkersLineIsTheExactAmountRoundedOnceToTheCent)
{
    const struct {
        const char *rate, *base, *line;
    } cases[] = {
        {"1.000", "0.50", "0.01"},                                        // 0.005: a half goes up
        {"1.000", "-0.50", "-0.01"},                                      // and down below zero
        {"1.000", "0.49", "0.00"},         {"6.550", "1000.05", "65.50"}, // 65.503275
        {"15.505", "1500.00", "232.58"},                                  // 232.575
        {"15.505", "-1500.00", "-232.58"}, {"0.001", "1.00", "0.00"},
        {"10.000", "100.055", "10.01"}, // a base with a third place: 10.0055
        {"10.000", "-100.054", "-10.01"},  {"1.000", "20000000000000.00", "200000000000.00"}, // beyond any row's amount
        {"-2.500", "100.00", "-2.50"},     {"0", "1000.00", "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " of " + c.base);
        const PRISPEVKI pri = contribution(302, "2", c.rate);
        const mz::Fixed<11, 2> line = payroll::workerContribution(pri, dec("0"), dec(c.base), dec("0"), dec("0"));
        EXPECT_EQ(mz::Decimal(line), dec(c.line));
        EXPECT_EQ(
            mz::Decimal(line),
            mz::Decimal(payroll::contributionAmount(pri, dec("0"), dec(c.base), dec("0"), dec("0"))).roundPlaces(2));
    }
}

TEST(SplitByPercent, NetAndContributionsRoundedEachOnItsOwn)
{
    const struct {
        const char *percent, *amount, *net, *contributions;
    } cases[] = {
        {"22.10", "1000.00", "779.00", "221.00"},  {"22.10", "0.05", "0.04", "0.01"},
        {"22.10", "1428.00", "1112.41", "315.59"}, {"22.10", "-100.00", "-77.90", "-22.10"},
        {"22.12", "1.50", "1.17", "0.33"},         {"0", "250.00", "250.00", "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        const payslips::Split s = payslips::splitByPercent(dec(c.amount), dec(c.percent));
        EXPECT_EQ(s.net, dec(c.net));
        EXPECT_EQ(s.contributions, dec(c.contributions));
    }
}

// One worker's row on the sheet, the others removed.
class OneWorker : public Month {
protected:
    void SetUp() override
    {
        Month::SetUp();
        store->removeWhere(OBRACUN::table(), mz::Where());
    }
    QStringList itemsOf(const std::function<void(OBRACUN &)> &fill)
    {
        store->removeWhere(OBRACUN::table(), mz::Where());
        OBRACUN r = row(fixtures::kWorkerMonthly, "0");
        fill(r);
        store->add(r);
        EXPECT_EQ(run(), PayslipRun::Done);
        QStringList out = items();
        for (QString &s : out)
            s.remove(0, 2); // the worker
        return out;
    }
};

TEST_F(OneWorker, ItemsOfACalculationRow)
{
    struct Case {
        const char *name;
        std::function<void(OBRACUN &)> fill;
        QStringList expected;
    };
    const Case cases[] = {
        {"amounts of the gross without hours are items; unpaid absence needs its hours",
         [](OBRACUN &r) {
             r.K002 = dec("10.00");
             r.K020 = dec("10.00");
             r.K043 = dec("10.00");
             r.K066 = dec("10.00");
         },
         {"002 q0.00 b10.00 n7.79 p2.21 d0.00", "043 q0.00 b10.00 n7.79 p2.21 d0.00",
          "066 q0.00 b10.00 n7.79 p2.21 d0.00"}},
        {"hours without an amount give an item of 0",
         [](OBRACUN &r) { r.K004_URE = dec("4"); },
         {"004 q4.00 b0.00 n0.00 p0.00 d0.00"}},
        {"hours and amount, split by p",
         [](OBRACUN &r) {
             r.K063_URE = dec("16.5");
             r.K063 = dec("200.00");
             r.K041_URE = dec("2");
             r.K041 = dec("30.00");
         },
         {"041 q2.00 b30.00 n23.37 p6.63 d0.00", "063 q16.50 b200.00 n155.80 p44.20 d0.00"}},
        {"amount-only gross codes",
         [](OBRACUN &r) {
             r.K021 = dec("10.00");
             r.K047 = dec("20.00");
             r.K055 = dec("30.00");
             r.K091 = dec("40.00");
         },
         {"021 q0.00 b10.00 n7.79 p2.21 d0.00", "047 q0.00 b20.00 n15.58 p4.42 d0.00",
          "055 q0.00 b30.00 n23.37 p6.63 d0.00", "091 q0.00 b40.00 n31.16 p8.84 d0.00"}},
        {"percent quantities and the code paid whole",
         [](OBRACUN &r) {
             r.K026 = dec("33.00");
             r.K030 = dec("100.00");
             r.OSEBNAOCEN = dec("110.00");
             r.K031 = dec("50.00");
             r.NORMA = dec("105.00");
             r.K033 = dec("20.00");
             r.MINULODELOPROCENT = dec("3.00");
             r.K035 = dec("10.00");
             r.STALNOSTPROCENT = dec("2.00");
         },
         {"026 q1.00 b33.00 n33.00 p0.00 d0.00", "030 q110.00 b100.00 n77.90 p22.10 d0.00",
          "031 q105.00 b50.00 n38.95 p11.05 d0.00", "033 q3.00 b20.00 n15.58 p4.42 d0.00",
          "035 q2.00 b10.00 n7.79 p2.21 d0.00"}},
        {"benefits in kind carry only their contributions",
         [](OBRACUN &r) { r.K000 = dec("100.05"); },
         {"000 q0.00 b100.05 n0.00 p22.11 d0.00"}},
        {"allowances need their count; commuting also its amount",
         [](OBRACUN &r) {
             r.K070 = dec("12.00");   // no trips, an amount: an item
             r.K072 = dec("21.39");   // no count: no item
             r.STEVILOPOLDNEVNIC = 2; // a count without an amount: an item of 0
             r.K076 = dec("45.00");
             r.K081 = dec("5.00");
             r.K086 = dec("6.00");
         },
         {"070 q0.00 b0.00 n12.00 p0.00 d0.00", "073 q2.00 b0.00 n0.00 p0.00 d0.00",
          "076 q0.00 b0.00 n45.00 p0.00 d0.00", "081 q0.00 b0.00 n5.00 p0.00 d0.00",
          "086 q0.00 b0.00 n6.00 p0.00 d0.00"}},
        {"two income-tax items, the payroll tax as gross, no 198",
         [](OBRACUN &r) {
             r.K195 = dec("800.00");
             r.K196 = dec("128.00");
             r.K197 = dec("3.00");
             r.K198 = dec("12.50");
         },
         {"195 q0.00 b0.00 n0.00 p0.00 d800.00", "196 q0.00 b0.00 n0.00 p0.00 d128.00",
          "196 q0.00 b0.00 n0.00 p0.00 d12.50", "197 q0.00 b3.00 n0.00 p0.00 d0.00"}},
        {"codes that never become items",
         [](OBRACUN &r) {
             r.K067 = dec("10.00");
             r.K069 = dec("10.00");
             r.K199 = dec("100.00"); // left to the loan step
         },
         {}},
        {"deductions and further pension",
         [](OBRACUN &r) {
             r.K190 = dec("8.00");
             r.K200 = dec("50.00");
             r.K402 = dec("30.00");
         },
         {"190 q1.00 b0.00 n8.00 p0.00 d0.00", "200 q0.00 b0.00 n50.00 p0.00 d0.00",
          "402 q0.00 b0.00 n30.00 p0.00 d0.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(itemsOf(c.fill), c.expected);
    }
}

// The printed slip and the slip views show the items in the order they were written:
// code order, with the holiday allowance after the other gross amounts without hours
// and the child allowance's tax item after the payroll tax.
TEST_F(OneWorker, ItemsAreWrittenInTheOrderTheSlipShowsThem)
{
    store->removeWhere(OBRACUN::table(), mz::Where());
    OBRACUN r = row(fixtures::kWorkerMonthly, "0");
    r.K001_URE = dec("160");
    r.K001 = dec("1000.00");
    r.K021 = dec("10.00");
    r.K025 = dec("20.00");
    r.K026 = dec("300.00");
    r.K028 = dec("30.00");
    r.K030 = dec("40.00");
    r.OSEBNAOCEN = dec("100.00");
    r.K195 = dec("800.00");
    r.K196 = dec("128.00");
    r.K197 = dec("3.00");
    r.K198 = dec("12.50");
    r.K200 = dec("5.00");
    store->add(r);
    ASSERT_EQ(run(), PayslipRun::Done);

    QStringList written;
    POSTAVKELISTA pli;
    for (mz::Cursor c = store->read(POSTAVKELISTA::KEY_LETOMESEC, mz::Where().eq("LETO", kYear).eq("MESEC", kMonth));
         c.next(pli);)
        written << QStringLiteral("%1 b%2 d%3").arg(pli.KODA, money(pli.BRUTO), money(pli.DOHODNINA));
    EXPECT_EQ(written, QStringList({"001 b1000.00 d0.00", "021 b10.00 d0.00", "025 b20.00 d0.00", "028 b30.00 d0.00",
                                    "026 b300.00 d0.00", "030 b40.00 d0.00", "195 b0.00 d800.00", "196 b0.00 d128.00",
                                    "197 b3.00 d0.00", "196 b0.00 d12.50", "200 b0.00 d0.00"}));
}

TEST_F(OneWorker, ContributionBasesByKindOfRun)
{
    struct Case {
        const char *name;
        quint8 kind;
        const char *gross, *regresFree, *difference, *absence;
        QStringList lines; // 301, 302, 401, 402 of the worker
    };
    const Case cases[] = {
        {"regular: gross and benefits",
         1,
         "1000.00",
         "0",
         "0",
         "0",
         {"2/301 63.60", "2/302 155.00", "1/401 65.60", "1/402 88.50"}},
        {"regular: with the unpaid difference and absence",
         1,
         "1000.00",
         "0",
         "100.00",
         "50.00",
         {"2/301 66.78", "2/302 155.00", "1/401 75.44", "1/402 92.93"}},
        // A holiday allowance bears contributions on its own base only: whatever the row
        // still holds of the last month's unpaid difference and absence is not charged.
        {"holiday allowance above the free part",
         2,
         "1000.00",
         "400.00",
         "100.00",
         "50.00",
         {"2/301 38.16", "2/302 93.00", "1/401 39.36", "1/402 53.10"}},
        {"holiday allowance within the free part",
         2,
         "400.00",
         "400.00",
         "0",
         "0",
         {"2/301 0.00", "2/302 0.00", "1/401 0.00", "1/402 0.00"}},
        // The second part's row holds the whole allowance and its first part of 400.00.
        {"second part: the whole allowance less its first part",
         3,
         "1000.00",
         "0",
         "100.00",
         "50.00",
         {"2/301 38.16", "2/302 93.00", "1/401 39.36", "1/402 53.10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PLACA h = header();
        h.TIP = c.kind;
        h.REGRESBREZ = dec(c.regresFree);
        store->put(h);
        store->removeWhere(OBRACUN::table(), mz::Where());
        OBRACUN r = row(fixtures::kWorkerMonthly, c.gross);
        r.K000 = c.kind == 1 ? dec("0") : dec("999.00"); // benefits count only in regular runs
        if (c.kind != 1) {
            r.K026 = dec(c.gross);               // the whole allowance, as the calculation leaves it,
            r.REGRESPROCENTDAVKA = dec("20.00"); // with the rate it was taxed at
        }
        if (c.kind == 3)
            r.REGRESENABOD = dec("400.00");
        r.NEIZPLACANARAZLIKA = dec(c.difference);
        r.NEPLACANAODSOTNOST = dec(c.absence);
        store->add(r);
        ASSERT_EQ(run(), PayslipRun::Done);
        QStringList got;
        for (const QString &l : slipLines()) {
            const QStringList parts = l.split(' ');
            if (QStringList{"2/301", "2/302", "1/401", "1/402"}.contains(parts[1]))
                got << parts[1] + ' ' + parts[3];
        }
        std::sort(got.begin(), got.end(), [](const QString &a, const QString &b) { return a.mid(2) < b.mid(2); });
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(OneWorker, RatesWithThreeDecimals)
{
    // The employee percent is summed with two places, rounding as it goes:
    // 6.365 -> 6.37, + 15.505 -> 21.88, + 0.14, + 0.10 -> 22.12 (exactly 22.11).
    for (auto [code, rate] :
         {std::pair{fixtures::kEmployeeHealth, "6.365"}, std::pair{fixtures::kEmployeePension, "15.505"}}) {
        PRISPEVKI p;
        p.SIFRA = code;
        store->fetch(PRISPEVKI::KEY_SIFRA, p);
        p.PROCENT = dec(rate);
        store->put(p);
    }
    const QStringList got = itemsOf([](OBRACUN &r) {
        r.BOD = dec("1500.00");
        r.K001_URE = dec("160");
        r.K001 = dec("1500.00");
    });
    EXPECT_EQ(header().PROCENTPRISPEVKOVIZBOD, dec("22.120"));
    // The item carries the slip's contributions, 95.48 + 232.58 + 2.10 + 1.50 = 331.66,
    // not 22.12 % of its gross (331.80), so that its net is the gross less them.
    EXPECT_EQ(got, QStringList{"001 q160.00 b1500.00 n1168.34 p331.66 d0.00"});
    // The worker's amounts keep the three-decimal rate: 95.475 -> 95.48, 232.575 -> 232.58.
    EXPECT_TRUE(slipLines().contains("1 2/301 6.365 95.48"));
    EXPECT_TRUE(slipLines().contains("1 2/302 15.505 232.58"));
    EXPECT_TRUE(rek1Lines().first().startsWith("1/401"));
}

TEST_F(OneWorker, ABenefitsContributionsAreCarriedOnceBesideAGrossItem)
{
    // On 1000.00 of pay and 100.05 of benefit the slip withholds 69.96 + 170.51 + 1.54 +
    // 1.10 = 243.11: all on the gross item, none again on the benefit's.
    const QStringList got = itemsOf([](OBRACUN &r) {
        r.BOD = dec("1000.00");
        r.K001_URE = dec("160");
        r.K001 = dec("1000.00");
        r.K000 = dec("100.05");
    });
    EXPECT_EQ(got, (QStringList{"000 q0.00 b100.05 n0.00 p0.00 d0.00", "001 q160.00 b1000.00 n756.89 p243.11 d0.00"}));
    mz::Decimal employee;
    for (const QString &l : slipLines())
        if (l.contains(" 2/"))
            employee += dec(l.section(' ', -1).toLatin1().constData());
    EXPECT_EQ(employee, dec("243.11"));
}

TEST_F(OneWorker, EachWorkersLineIsRoundedBeforeTheRunsLine)
{
    PRISPEVKI odd = contribution(306, "2", "1.000");
    odd.NAZIV = "Dodatno";
    store->add(odd);
    store->removeWhere(OBRACUN::table(), mz::Where());
    for (qint32 worker : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly}) {
        OBRACUN r = row(worker, "1000.40"); // 1 % of it is 10.004
        store->add(r);
    }
    ASSERT_EQ(run(), PayslipRun::Done);
    EXPECT_TRUE(slipLines().contains("1 2/306 1.000 10.00"));
    EXPECT_TRUE(slipLines().contains("2 2/306 1.000 10.00"));
    EXPECT_TRUE(rek1Lines().contains("2/306 1.000 20.00 20.00 "));
    // No income tax and no payroll tax: no group-5 row.
    EXPECT_TRUE(summary().filter(QRegularExpression("^5 ")).isEmpty());
}

} // namespace
