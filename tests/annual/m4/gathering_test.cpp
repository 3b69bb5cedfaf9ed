// Gathering a year's M-4 data: a table of workers and their slips over the code sets,
// the period's days, the rounding of hours and contributions, the hours funds and the
// further runs; then the job over a year with rows already gathered, and the cases that
// must leave both tables exactly as they were.

#include "annual/m4/gathering.h"
#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "fixtures/m4.h"
#include "fixtures/recorded_job.h"
#include "platform/core/daycount.h"
#include "platform/store/jobrun.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace annual::m4;
using fixtures::M4Item;
using fixtures::M4Line;

namespace {

constexpr qint32 kYear = 2012;
constexpr qint32 kMissingWorker = 88;

QString period(int fromDay, int fromMonth, int toDay, int toMonth)
{
    return QStringLiteral("%1.%2-%3.%4")
        .arg(fromDay, 2, 10, QChar('0'))
        .arg(fromMonth, 2, 10, QChar('0'))
        .arg(toDay, 2, 10, QChar('0'))
        .arg(toMonth, 2, 10, QChar('0'));
}

// A year row as "from-to regular overtime pay contributions hours/base year funds weekly/yearly".
QString yearRow(mz::Store &store, qint32 worker)
{
    M4 m;
    m.LETO = kYear;
    m.ID_DELAVEC = worker;
    if (!store.fetch(M4::K_LETODELAVEC, m))
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4 %5 %6/%7 %8/%9 %10/%11 code %12")
        .arg(period(m.ODDAN, m.ODMESEC, m.DODAN, m.DOMESEC))
        .arg(m.REDNOURE)
        .arg(m.NADUREURE)
        .arg(m.BRUTO.toString(2), m.PRISPEVKI.toString(2))
        .arg(m.NADOMESTILOURE)
        .arg(m.LETOOSNOVE)
        .arg(m.NADOMESTILOURE2)
        .arg(m.LETOOSNOVE2)
        .arg(m.TEDENSKISKLADUR)
        .arg(m.LETNISKLADUR)
        .arg(m.SIFRAPRIJAVE);
}

// The month rows of a worker in the order they were added, as "from-to regular
// overtime pay contributions hours/base year".
QStringList monthRows(mz::Store &store, qint32 worker)
{
    QStringList out;
    PM4 p;
    mz::Cursor c = store.read(PM4::K_LETODELAVEC, mz::Where().eq("LETO", kYear).eq("ID_DELAVEC", worker));
    while (c.next(p))
        out << QStringLiteral("%1 %2 %3 %4 %5 %6/%7 %8/%9")
                   .arg(period(p.ODDAN, p.ODMESEC, p.DODAN, p.DOMESEC))
                   .arg(p.REDNOURE)
                   .arg(p.NADUREURE)
                   .arg(p.BRUTO.toString(2), p.PRISPEVKI.toString(2))
                   .arg(p.NADOMESTILOURE)
                   .arg(p.LETOOSNOVE)
                   .arg(p.NADOMESTILOURE2)
                   .arg(p.LETOOSNOVE2);
    return out;
}

GatheringResult gather(mz::Store &store, int from, int to, bool replace = false, qint64 cancelAt = -1,
                       mz::JobResult *job = nullptr)
{
    GatheringInput in;
    in.year = kYear;
    in.fromMonth = from;
    in.toMonth = to;
    in.replaceYear = replace;
    in.digestAsked = yearDigest(store, kYear);
    fixtures::RecordedJob control(cancelAt);
    mz::JobResult r = mz::runJob(
        store, [in](mz::Store &s, mz::JobControl &c) { return gatherYear(s, in, c); }, control);
    if (job)
        *job = r;
    const GatheringResult *value = r.valueAs<GatheringResult>();
    return value ? *value : GatheringResult{};
}

// A slip's items and contribution lines.
struct Slip {
    QList<M4Item> items;
    QList<M4Line> lines;
};

// The contribution lines of a slip charging `pension` and `pensionOnTop` (the worker's
// 15,5 % and the employer's 8,85 % for pension and disability) beside the other
// contributions, which the M-4 leaves out.
QList<M4Line> charged(const char *pension, const char *pensionOnTop)
{
    return {{301, "2", "95.40"}, {302, "2", pension},      {303, "2", "2.10"},   {304, "2", "1.50"},
            {401, "1", "98.40"}, {402, "1", pensionOnTop}, {403, "1", "0.90"},   {404, "1", "1.50"},
            {405, "1", "7.95"}};
}

// 1.500,00 a month: 232,50 + 132,75 = 365,25 for pension and disability.
const Slip kMonth{{{"001", "168", "1500.00"}}, charged("232.50", "132.75")};

struct SlipCase {
    const char *name;
    QDate arrival, departure;      // of the worker; null: none
    qint32 weekly = 0, yearly = 0; // the worker's hours funds
    bool withoutWorker = false;
    bool withoutCompany = false;
    QList<std::pair<int, Slip>> slips; // month, slip
    int from = 1, to = 12;
    const char *year; // the year row
    qsizetype months; // how many month rows
    const char *firstMonth, *lastMonth;
};

QList<std::pair<int, Slip>> months(std::initializer_list<int> list, const Slip &slip = kMonth)
{
    QList<std::pair<int, Slip>> out;
    for (int m : list)
        out << std::pair{m, slip};
    return out;
}

QList<std::pair<int, Slip>> plus(QList<std::pair<int, Slip>> a, int month, Slip slip)
{
    a << std::pair{month, slip};
    return a;
}

const std::initializer_list<int> kAllMonths{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const Slip kFurther{{{"001", "0", "1000.00"}}, charged("155.00", "88.50")};

const SlipCase kCases[] = {
    {"arrival on 15 March",
     QDate(kYear, 3, 15),
     {},
     0,
     0,
     false,
     false,
     months({3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
     1,
     12,
     "15.03-31.12 1680 0 15000.00 3652.50 0/0 0/0 40/2088 code 0",
     10,
     "15.03-31.03 168 0 1500.00 365.25 0/0 0/0",
     "01.12-31.12 168 0 1500.00 365.25 0/0 0/0"},
    {"departure on 20 June",
     {},
     QDate(kYear, 6, 20),
     0,
     0,
     false,
     false,
     months({1, 2, 3, 4, 5, 6}),
     1,
     12,
     "01.01-20.06 1008 0 9000.00 2191.50 0/0 0/0 40/2088 code 0",
     6,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.06-20.06 168 0 1500.00 365.25 0/0 0/0"},
    {"a full year",
     {},
     {},
     0,
     0,
     false,
     false,
     months(kAllMonths),
     1,
     12,
     "01.01-31.12 2016 0 18000.00 4383.00 0/0 0/0 40/2088 code 0",
     12,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.12-31.12 168 0 1500.00 365.25 0/0 0/0"},
    {"months 1-4 only",
     {},
     {},
     0,
     0,
     false,
     false,
     months(kAllMonths),
     1,
     4,
     "01.01-31.04 672 0 6000.00 1461.00 0/0 0/0 40/2088 code 0",
     4,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.04-31.04 168 0 1500.00 365.25 0/0 0/0"},
    {"slips with a gap",
     {},
     {},
     0,
     0,
     false,
     false,
     months({1, 2, 3, 7, 8, 9, 10, 11, 12}),
     1,
     12,
     "01.01-31.12 1512 0 13500.00 3287.25 0/0 0/0 40/2088 code 0",
     9,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.12-31.12 168 0 1500.00 365.25 0/0 0/0"},
    {"overtime 040",
     {},
     {},
     0,
     0,
     false,
     false,
     months({5}, {{{"001", "168", "1500.00"}, {"040", "10", "150.00"}}, charged("255.75", "146.03")}),
     1,
     12,
     "01.05-31.05 168 10 1650.00 401.78 0/0 0/0 40/2088 code 0",
     1,
     "01.05-31.05 168 10 1650.00 401.78 0/0 0/0",
     "01.05-31.05 168 10 1650.00 401.78 0/0 0/0"},
    {"compensation 062 sets the base year",
     {},
     {},
     0,
     0,
     false,
     false,
     plus(months({4}), 5, {{{"001", "160", "1400.00"}, {"062", "8", "100.00"}}, charged("232.50", "132.75")}),
     1,
     12,
     "01.04-31.05 328 0 2900.00 730.50 8/2011 0/0 40/2088 code 0",
     2,
     "01.04-31.04 168 0 1500.00 365.25 0/0 0/0",
     "01.05-31.05 160 0 1400.00 365.25 8/2011 0/0"},
    // "000" is no pay though it was charged; the others count nowhere
    {"codes in no set",
     {},
     {},
     0,
     0,
     false,
     false,
     months({5},
            {{{"001", "168", "1500.00"},
              {"000", "0", "100.00"},
              {"026", "5", "50.00"},
              {"034", "5", "50.00"},
              {"036", "1", "10.00"},
              {"059", "1", "10.00"},
              {"067", "1", "10.00"},
              {"190", "0", "20.00"},
              {"A01", "1", "10.00"}},
             charged("248.00", "141.60")}),
     1,
     12,
     "01.05-31.05 168 0 1500.00 389.60 0/0 0/0 40/2088 code 0",
     1,
     "01.05-31.05 168 0 1500.00 389.60 0/0 0/0",
     "01.05-31.05 168 0 1500.00 389.60 0/0 0/0"},
    // 8,5 h is 9 in each month row; the year row adds the month's 8,5 to its whole 9 (18),
    // and 0,4 h more leaves it at 18
    {"hours with fractions",
     {},
     {},
     0,
     0,
     false,
     false,
     plus(months({1, 2}, {{{"001", "8.50", "100.00"}}, charged("15.50", "8.85")}), 3,
          {{{"001", "0.40", "10.00"}}, charged("1.55", "0.89")}),
     1,
     12,
     "01.01-31.03 18 0 210.00 51.14 0/0 0/0 40/2088 code 0",
     3,
     "01.01-31.01 9 0 100.00 24.35 0/0 0/0",
     "01.03-31.03 0 0 10.00 2.44 0/0 0/0"},
    // 100,01 charged 15,50 + 8,85 = 24,35 a month: 73,05 in the year, not 300,03 × 24,35 % = 73,06
    {"contributions summed as charged",
     {},
     {},
     0,
     0,
     false,
     false,
     months({1, 2, 3}, {{{"001", "0", "100.01"}}, charged("15.50", "8.85")}),
     1,
     12,
     "01.01-31.03 0 0 300.03 73.05 0/0 0/0 40/2088 code 0",
     3,
     "01.01-31.01 0 0 100.01 24.35 0/0 0/0",
     "01.03-31.03 0 0 100.01 24.35 0/0 0/0"},
    {"funds from the worker",
     {},
     {},
     36,
     1880,
     false,
     false,
     months({1}),
     1,
     12,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0 36/1880 code 0",
     1,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0"},
    // the company's 2.088 hours are a full-time worker's: half of them for 20 of 40 a week
    {"part-time without yearly hours of the worker's own",
     {},
     {},
     20,
     0,
     false,
     false,
     months({1}),
     1,
     12,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0 20/1044 code 0",
     1,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0"},
    {"a slip without its worker",
     {},
     {},
     0,
     0,
     true,
     false,
     months({5}),
     1,
     12,
     "01.05-31.05 168 0 1500.00 365.25 0/0 0/0 40/2088 code 0",
     1,
     "01.05-31.05 168 0 1500.00 365.25 0/0 0/0",
     "01.05-31.05 168 0 1500.00 365.25 0/0 0/0"},
    {"without a company",
     {},
     {},
     0,
     0,
     false,
     true,
     months({5}),
     1,
     12,
     "01.05-31.05 168 0 1500.00 365.25 0/0 0/0 0/0 code 0",
     1,
     "01.05-31.05 168 0 1500.00 365.25 0/0 0/0",
     "01.05-31.05 168 0 1500.00 365.25 0/0 0/0"},
    {"a further run in the range",
     {},
     {},
     0,
     0,
     false,
     false,
     plus(months(kAllMonths), 13, kFurther),
     1,
     13,
     "01.01-31.12 2016 0 19000.00 4626.50 0/0 0/0 40/2088 code 0",
     13,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.12-31.12 0 0 1000.00 243.50 0/0 0/0"},
    {"a further run outside the range",
     {},
     {},
     0,
     0,
     false,
     false,
     plus(months(kAllMonths), 13, kFurther),
     1,
     12,
     "01.01-31.12 2016 0 18000.00 4383.00 0/0 0/0 40/2088 code 0",
     12,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.12-31.12 168 0 1500.00 365.25 0/0 0/0"},
    {"left on 20 June, a further run in the range",
     {},
     QDate(kYear, 6, 20),
     0,
     0,
     false,
     false,
     plus(months({1, 2, 3, 4, 5, 6}), 13, kFurther),
     1,
     13,
     "01.01-20.06 1008 0 10000.00 2435.00 0/0 0/0 40/2088 code 0",
     7,
     "01.01-31.01 168 0 1500.00 365.25 0/0 0/0",
     "01.06-20.06 0 0 1000.00 243.50 0/0 0/0"},
    {"a further run alone",
     {},
     {},
     0,
     0,
     false,
     false,
     months({13}, kFurther),
     13,
     13,
     "01.12-31.12 0 0 1000.00 243.50 0/0 0/0 40/2088 code 0",
     1,
     "01.12-31.12 0 0 1000.00 243.50 0/0 0/0",
     "01.12-31.12 0 0 1000.00 243.50 0/0 0/0"},
};

class M4SlipGathering : public fixtures::CompanyTest, public ::testing::WithParamInterface<SlipCase> {};

TEST_P(M4SlipGathering, GivesTheYearRowAndTheMonthRows)
{
    const SlipCase &c = GetParam();
    const qint32 worker = c.withoutWorker ? kMissingWorker : fixtures::kWorkerMonthly;
    PODJETJE company;
    company.SIFRA = 1;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, company));
    company.TEDENSKISKLADUR = 40;
    company.LETNISKLADUR = 2088;
    store->put(company);
    if (c.withoutCompany)
        store->remove(company);
    DELAVCI del;
    del.ID = fixtures::kWorkerMonthly;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, del));
    del.DATUMPRIHODA = c.arrival.isValid() ? mz::dayNumber(c.arrival) : mz::dayNumber(QDate(2005, 3, 1));
    del.DATUMODHODA = c.departure.isValid() ? mz::dayNumber(c.departure) : 0;
    del.TEDENSKISKLADUR = c.weekly;
    del.LETNISKLADUR = c.yearly;
    store->put(del);
    for (const auto &[month, slip] : c.slips)
        fixtures::addM4Slip(*store, kYear, month, worker, slip.items, slip.lines);
    // another worker's slip in the same runs, outside what is checked
    fixtures::addM4Slip(*store, kYear, c.slips.front().first, fixtures::kWorkerHourly, kMonth.items, kMonth.lines);

    const GatheringResult r = gather(*store, c.from, c.to);
    EXPECT_EQ(r.outcome, GatheringResult::Gathered);
    EXPECT_EQ(yearRow(*store, worker), QString::fromUtf8(c.year));
    const QStringList rows = monthRows(*store, worker);
    ASSERT_EQ(rows.size(), c.months) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.front(), QString::fromUtf8(c.firstMonth));
    EXPECT_EQ(rows.back(), QString::fromUtf8(c.lastMonth));
}

INSTANTIATE_TEST_SUITE_P(Cases, M4SlipGathering, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SlipCase> &info) {
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// The yearly hours of a year row against its weekly hours: the worker's own stand; the
// company's full-time yearly hours follow the worker's own weekly hours.
TEST(M4HoursFunds, TheYearlyHoursFollowTheWeeklyHours)
{
    const struct {
        const char *what;
        qint32 weekly, yearly, companyWeekly, companyYearly, expected;
    } cases[] = {
        {"the company's, full time", 0, 0, 40, 2088, 2088},
        {"the worker's weekly as the company's", 40, 0, 40, 2088, 2088},
        {"half time", 20, 0, 40, 2088, 1044},
        {"36 hours: 1.879,2", 36, 0, 40, 2088, 1879},
        {"a half hour goes up: 1.044,5", 20, 0, 40, 2089, 1045},
        {"more than the company's week", 48, 0, 40, 2088, 2506},
        {"the worker's own yearly hours stand", 20, 1000, 40, 2088, 1000},
        {"the worker's own yearly hours without weekly ones", 0, 1500, 40, 2088, 1500},
        {"a company without weekly hours: its yearly ones", 20, 0, 0, 2088, 2088},
        {"a company without hours funds", 20, 0, 0, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yearlyHoursFund(c.weekly, c.yearly, c.companyWeekly, c.companyYearly), c.expected) << c.what;
}

class M4Gathering : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        for (int m = 1; m <= 6; ++m) {
            fixtures::addM4Slip(*store, kYear, m, fixtures::kWorkerMonthly, kMonth.items, kMonth.lines);
            fixtures::addM4Slip(*store, kYear, m, fixtures::kWorkerHourly, kMonth.items, kMonth.lines);
        }
    }
};

TEST_F(M4Gathering, OneSlipWithoutItsSlipWritesNothingAndAYearGatheredAgainReplacesItsRows)
{
    const QByteArray empty = fixtures::contentDigest(*store);
    S_M4_IZLISTE(*store, fixtures::kWorkerMonthly, kYear, 7); // no slip in July
    EXPECT_EQ(fixtures::contentDigest(*store), empty);

    S_M4_IZLISTE(*store, fixtures::kWorkerMonthly, kYear, 1);
    EXPECT_EQ(monthRows(*store, fixtures::kWorkerMonthly).size(), 1);

    // Gathered over it without Yes, the year adds up twice; with Yes it is as new.
    EXPECT_EQ(gather(*store, 1, 6).slips, 12);
    EXPECT_EQ(monthRows(*store, fixtures::kWorkerMonthly).size(), 7);
    EXPECT_EQ(gather(*store, 1, 6, true).slips, 12);
    EXPECT_EQ(yearRow(*store, fixtures::kWorkerMonthly), "01.01-31.06 1008 0 9000.00 2191.50 0/0 0/0 0/0 code 0");
    EXPECT_EQ(monthRows(*store, fixtures::kWorkerMonthly).size(), 6);
    // a range that runs backwards gathers nothing
    EXPECT_EQ(gather(*store, 6, 1, true).slips, 0);
    EXPECT_EQ(store->count(M4::table()), 0);
}

TEST_F(M4Gathering, MonthsGatheredInTwoRangesGiveTheRowsOfOneRange)
{
    gather(*store, 1, 6);
    QStringList once;
    for (qint32 worker : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly})
        once << yearRow(*store, worker) << monthRows(*store, worker);

    // The second range meets the year rows the first one wrote and carries them on.
    gather(*store, 1, 3, true);
    gather(*store, 4, 6);
    QStringList twice;
    for (qint32 worker : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly})
        twice << yearRow(*store, worker) << monthRows(*store, worker);
    EXPECT_EQ(twice, once);
    EXPECT_EQ(store->count(M4::table()), 2);
}

// The job reads the year worker by worker; its rows must be those of every slip
// gathered alone in the order of the runs: workers met in different runs, one with a
// further run, one without a worker record, an item and a contribution line without
// their slip, and hours whose halves round differently once added to the year so far
// than alone (-2 then 0,5 hours is -2, not -2 + 1).
TEST_F(M4Gathering, TheJobGivesTheRowsOfEachSlipGatheredAloneInTheOrderOfTheRuns)
{
    const QList<std::pair<int, qint32>> slips{{2, fixtures::kWorkerLoan},     {2, fixtures::kWorkerFlatRate},
                                              {3, fixtures::kWorkerInactive}, {4, kMissingWorker},
                                              {4, fixtures::kWorkerLoan},     {5, fixtures::kWorkerInactive}};
    for (const auto &[month, worker] : slips) {
        const Slip loan{{{"001", month == 2 ? "-2.00" : "0.50", "10.00"}, {"040", "-1.50", "0"}},
                        charged("1.55", "0.89")};
        const Slip &slip = worker == fixtures::kWorkerLoan ? loan : kMonth;
        fixtures::addM4Slip(*store, kYear, month, worker, slip.items, slip.lines);
    }
    fixtures::addM4Slip(*store, kYear, 13, fixtures::kWorkerFlatRate, kFurther.items, kFurther.lines);
    POSTAVKELISTA orphan; // an item of a slip that is not there
    orphan.LETO = kYear;
    orphan.MESEC = 3;
    orphan.ID = fixtures::kWorkerLoan;
    orphan.KODA = QStringLiteral("001");
    orphan.KOLICINA = 100;
    orphan.BRUTO = 1000;
    store->add(orphan);
    POSTAVKELISTAPRISPEVKI orphanLine; // and a contribution line of it
    orphanLine.LETO = kYear;
    orphanLine.MESEC = 3;
    orphanLine.ID = fixtures::kWorkerLoan;
    orphanLine.SIFRA = 302;
    orphanLine.TIP = QStringLiteral("2");
    orphanLine.ZNESEK = 155;
    store->add(orphanLine);
    const QList<qint32> workers{fixtures::kWorkerMonthly, fixtures::kWorkerHourly,   fixtures::kWorkerFlatRate,
                                fixtures::kWorkerLoan,    fixtures::kWorkerInactive, kMissingWorker};
    auto rows = [&] {
        QStringList out;
        for (qint32 worker : workers)
            out << yearRow(*store, worker) << monthRows(*store, worker);
        return out;
    };

    EXPECT_EQ(gather(*store, 1, 13).slips, 19);
    const QStringList byJob = rows();
    EXPECT_TRUE(byJob.contains(QStringLiteral("01.02-31.04 -2 -4 20.00 4.88 0/0 0/0 0/0 code 0")))
        << byJob.join('\n').toStdString();

    store->removeWhere(M4::table(), mz::Where().eq("LETO", kYear));
    store->removeWhere(PM4::table(), mz::Where().eq("LETO", kYear));
    for (int month = 1; month <= 13; ++month)
        for (qint32 worker : workers)
            S_M4_IZLISTE(*store, worker, kYear, month);
    EXPECT_EQ(rows(), byJob);
}

TEST_F(M4Gathering, ProgressCountsTheSlipsOfTheRange)
{
    fixtures::RecordedJob control;
    GatheringInput in;
    in.year = kYear;
    in.fromMonth = 2;
    in.toMonth = 4;
    in.digestAsked = yearDigest(*store, kYear);
    mz::runJob(
        *store, [in](mz::Store &s, mz::JobControl &c) { return gatherYear(s, in, c); }, control);
    ASSERT_FALSE(control.steps.isEmpty());
    EXPECT_EQ(control.steps.back(), (std::pair<qint64, qint64>{6, 6}));
}

// A cancel, a failure midway and a year changed since the question leave both tables
// byte-identical.
TEST_F(M4Gathering, ACancelAFailureOrAYearChangedMeanwhileLeaveTheRowsAsTheyWere)
{
    gather(*store, 1, 3);
    const QByteArray before = fixtures::contentDigest(*store);

    mz::JobResult job;
    gather(*store, 1, 6, true, 4, &job);
    EXPECT_EQ(job.outcome, mz::JobResult::Cancelled);
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    store->exec("CREATE TRIGGER stop_may BEFORE INSERT ON PM4 WHEN NEW.ODMESEC = 5 "
                "BEGIN SELECT RAISE(ABORT, 'disk gone'); END");
    gather(*store, 1, 6, true, -1, &job);
    EXPECT_EQ(job.outcome, mz::JobResult::Failed);
    store->exec("DROP TRIGGER stop_may");
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    GatheringInput in;
    in.year = kYear;
    in.toMonth = 6;
    in.replaceYear = true;
    in.digestAsked = yearDigest(*store, kYear);
    store->exec("UPDATE M4 SET REDNOURE = 1 WHERE ID_DELAVEC = 2"); // another user, after the question
    const QByteArray changed = fixtures::contentDigest(*store);
    fixtures::RecordedJob control;
    const mz::JobResult r = mz::runJob(
        *store, [in](mz::Store &s, mz::JobControl &c) { return gatherYear(s, in, c); }, control);
    ASSERT_NE(r.valueAs<GatheringResult>(), nullptr);
    EXPECT_EQ(r.valueAs<GatheringResult>()->outcome, GatheringResult::ChangedMeanwhile);
    EXPECT_EQ(fixtures::contentDigest(*store), changed);
}

} // namespace

namespace {

// Sums the slip contribution lines of `worker` (0: every worker) in the year's runs
// `from` to `to` whose code and side are one of `lines`, in cents.
qint64 slipLines(mz::Store &store, qint32 worker, int from, int to, std::initializer_list<std::pair<int, const char *>> lines)
{
    qint64 cents = 0;
    POSTAVKELISTAPRISPEVKI plp;
    mz::Where where = mz::Where().eq("LETO", kYear).between("MESEC", from, to);
    if (worker != 0)
        where.eq("ID", worker);
    for (mz::Cursor c = store.read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, where); c.next(plp);)
        for (const auto &[code, side] : lines)
            if (plp.SIFRA == code && QString(plp.TIP) == QLatin1String(side))
                cents += mz::Decimal(plp.ZNESEK).toUnits(2);
    return cents;
}

qint64 cents(const mz::Decimal &amount) { return amount.toUnits(2); }

} // namespace

// What the M-4 states as paid for pension and disability insurance is what the slips
// charged for it: a worker with a company car (150,00) and a whole month of unpaid
// absence after a normal month was charged 703,86 (the worker's 15,5 % only on the car in
// the unpaid month, the employer's 8,85 % on the absence too), not 24,35 % of the 4.100,00
// both months' items add up to (998,36); a worker leaving mid-month was charged 186,91,
// where 24,35 % of each month's pay gives 186,92.
TEST_F(M4Gathering, PaidContributionsAreWhatTheSlipsCharged)
{
    constexpr qint32 kCar = fixtures::kWorkerFlatRate, kLeaving = fixtures::kWorkerLoan;
    DELAVCI del;
    del.ID = kLeaving;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, del));
    del.DATUMODHODA = mz::dayNumber(QDate(kYear, 12, 14));
    store->put(del);
    const QList<M4Item> carOnly{{"000", "0", "150.00"}};
    fixtures::addM4Slip(*store, kYear, 11, kCar, QList<M4Item>{{"001", "168", "1900.00"}} + carOnly,
                        {{301, "2", "130.38"}, {302, "2", "317.75"}, {303, "2", "2.87"}, {304, "2", "2.05"},
                         {401, "1", "134.48"}, {402, "1", "181.43"}, {403, "1", "1.23"}, {404, "1", "2.05"},
                         {405, "1", "10.87"}});
    fixtures::addM4Slip(*store, kYear, 12, kCar, QList<M4Item>{{"020", "160", "1900.00"}} + carOnly,
                        {{301, "2", "130.38"}, {302, "2", "23.25"}, {303, "2", "2.87"}, {304, "2", "0.15"},
                         {401, "1", "134.48"}, {402, "1", "181.43"}, {403, "1", "0.09"}, {404, "1", "0.15"},
                         {405, "1", "0.80"}});
    fixtures::addM4Slip(*store, kYear, 11, kLeaving, {{"001", "84", "520.00"}},
                        {{301, "2", "33.07"}, {302, "2", "80.60"}, {401, "1", "34.11"}, {402, "1", "46.02"}});
    fixtures::addM4Slip(*store, kYear, 12, kLeaving, {{"001", "40", "247.62"}},
                        {{301, "2", "15.75"}, {302, "2", "38.38"}, {401, "1", "16.24"}, {402, "1", "21.91"}});

    gather(*store, 1, 12, true);
    const struct {
        qint32 worker;
        const char *year;
        const char *november, *december;
    } expected[] = {
        {kCar, "01.11-31.12 328 0 3800.00 703.86 0/0 0/0 0/0 code 0", "01.11-31.11 168 0 1900.00 499.18 0/0 0/0",
         "01.12-31.12 160 0 1900.00 204.68 0/0 0/0"},
        {kLeaving, "01.11-14.12 124 0 767.62 186.91 0/0 0/0 0/0 code 0", "01.11-31.11 84 0 520.00 126.62 0/0 0/0",
         "01.12-14.12 40 0 247.62 60.29 0/0 0/0"},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(yearRow(*store, e.worker), QString::fromUtf8(e.year));
        EXPECT_EQ(monthRows(*store, e.worker), (QStringList{QString::fromUtf8(e.november), QString::fromUtf8(e.december)}));
        M4 m;
        m.LETO = kYear;
        m.ID_DELAVEC = e.worker;
        ASSERT_TRUE(store->fetch(M4::K_LETODELAVEC, m));
        EXPECT_EQ(cents(m.PRISPEVKI), slipLines(*store, e.worker, 1, 12, {{302, "2"}, {402, "1"}}));
    }
}

// Which contribution lines are pension and disability insurance: those the REK-1 files on
// its pension lines. The worker's 302 and the employer's 402 on their own sides; the
// contributions borne by the employer on the unpaid difference to the minimum wage (305)
// and on unpaid absence (306), whichever side their line keeps; nothing else: neither
// another insurance, nor a pension code on the other side, nor a flagged contribution no
// line takes (307), nor a code the list lacks beyond the law's.
TEST_F(M4Gathering, PensionLinesAreThoseTheRek1FilesAsPension)
{
    const struct {
        qint16 code;
        const char *side;
        bool onDifference, onAbsence;
    } listed[] = {{305, "2", true, false}, {306, "2", false, true}, {307, "2", false, true}};
    for (const auto &l : listed) {
        PRISPEVKI p;
        p.SIFRA = l.code;
        p.NAZIV = QStringLiteral("Prispevek %1").arg(l.code);
        p.TIP = QString::fromLatin1(l.side);
        p.NEIZPLACANARAZLIKA = l.onDifference ? 1 : 0;
        p.NEPLACANAODSOTNOST = l.onAbsence ? 1 : 0;
        store->add(p);
    }
    const PensionLines pension(*store);
    const struct {
        qint16 code;
        const char *side;
        bool counts;
    } cases[] = {
        {302, "2", true},  {402, "1", true},  {305, "1", true},  {305, "2", true},  {306, "1", true},
        {306, "2", true},  {302, "1", false}, {402, "2", false}, {301, "2", false}, {303, "2", false},
        {304, "2", false}, {401, "1", false}, {403, "1", false}, {404, "1", false}, {405, "1", false},
        {406, "1", false}, {307, "1", false}, {308, "2", false}, {302, "0", false}, {302, "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pension.counts(c.code, QString::fromLatin1(c.side)), c.counts) << c.code << " side " << c.side;
}
