// Over a year of 1,000, of 10,000 and of 50,000 workers (year_company.h): gathering its pay slips
// (twelve a worker, four items and nine contribution lines each, a tenth of them a line
// more charged on unpaid absence, and two months in three of every seventh worker a line
// more on the unpaid difference to the minimum wage) into the M-4 year rows and month rows, beside the limit
// probe (month_probe.h) that reads only the columns the rows are made of (the company's
// and the workers' hours funds and dates, the slips' run and worker, the items' code,
// quantity and gross, the contribution lines' code, side and amount of the codes that
// may be pension contributions, the contributions list's sides and flags), each in one
// pass, and writes the same rows through SQLite's C API. Program and probe take turns,
// each keeping its best; the probe's tables must equal the program's, and the figures the
// probe derives from the slips' rows the program's, before the ratio (program / probe) is
// given.

#include "size.h"
#include "main.h"
#include "annual/m4/gathering.h"
#include "month_probe.h"
#include "year_company.h"

#include <benchmark/benchmark.h>
#include <set>

namespace {

// The contributions charged on unpaid absence and on the unpaid difference to the
// minimum wage, both borne by the employer and kept on the worker's side of the list,
// as a folder may have them.
constexpr qint16 kOnUnpaidAbsence = 306, kOnUnpaidDifference = 305;

// Whether the slip of `worker` for `month` has an unpaid difference to the minimum wage:
// two months in three of every seventh worker.
bool hasUnpaidDifference(qint32 worker, int month) { return worker % 7 == 3 && month % 3 != 0; }

// Every slip of the year its contribution lines, the law's rates on its gross (the
// worker's 301-304, the employer's 401-405), every tenth worker's one more on unpaid
// absence and one more on the unpaid difference where the slip has one
// (hasUnpaidDifference), each of the two kept by the run on the employer's side; once for
// each year.
void addContributionLines(bench::YearCompany &year)
{
    static std::set<const bench::YearCompany *> done;
    if (!done.insert(&year).second)
        return;
    mz::Store &store = *year.store;
    mz::Transaction tx(store);
    PRISPEVKI pri;
    pri.clear();
    pri.SIFRA = kOnUnpaidAbsence;
    pri.NAZIV = QStringLiteral("PIZ od neplačane odsotnosti");
    pri.TIP = QStringLiteral("2");
    pri.PROCENT = mz::Decimal::parse(QStringLiteral("24.350"));
    pri.NEPLACANAODSOTNOST = 1;
    store.add(pri);
    PRISPEVKI difference;
    difference.clear();
    difference.SIFRA = kOnUnpaidDifference;
    difference.NAZIV = QStringLiteral("PIZ od neizplačane razlike do minimalne plače");
    difference.TIP = QStringLiteral("2");
    difference.PROCENT = pri.PROCENT;
    difference.NEIZPLACANARAZLIKA = 1;
    store.add(difference);
    const struct {
        qint16 code;
        const char *side;
        qint64 rate; // in thousandths of a percent
    } rates[] = {{301, "2", 6360}, {302, "2", 15500}, {303, "2", 140},  {304, "2", 100}, {401, "1", 6560},
                 {402, "1", 8850}, {403, "1", 60},    {404, "1", 100},  {405, "1", 530}};
    LISTA l;
    POSTAVKELISTAPRISPEVKI p;
    for (mz::Cursor c = store.read(LISTA::KEY_LETOMESEC, mz::Where().eq("LETO", bench::kYear)); c.next(l);) {
        const qint64 gross = mz::Decimal(l.BOD).toUnits(2);
        for (const auto &r : rates) {
            p.clear();
            p.LETO = l.LETO;
            p.MESEC = l.MESEC;
            p.ID = l.ID;
            p.SIFRA = r.code;
            p.TIP = QString::fromLatin1(r.side);
            p.PROCENT = mz::Decimal::fromUnits(r.rate, 3);
            p.ZNESEK = mz::Decimal::fromUnits((gross * r.rate + 50000) / 100000, 2);
            store.add(p);
        }
        if (l.ID % 10 == 0) {
            p.clear();
            p.LETO = l.LETO;
            p.MESEC = l.MESEC;
            p.ID = l.ID;
            p.SIFRA = kOnUnpaidAbsence;
            p.TIP = QStringLiteral("1");
            p.PROCENT = pri.PROCENT;
            p.ZNESEK = mz::Decimal::fromUnits(4870 + l.MESEC, 2);
            store.add(p);
        }
        if (hasUnpaidDifference(l.ID, l.MESEC)) {
            p.clear();
            p.LETO = l.LETO;
            p.MESEC = l.MESEC;
            p.ID = l.ID;
            p.SIFRA = kOnUnpaidDifference;
            p.TIP = QStringLiteral("1");
            p.PROCENT = difference.PROCENT;
            p.ZNESEK = mz::Decimal::fromUnits(2588 + 7 * l.MESEC + l.ID % 13, 2);
            store.add(p);
        }
    }
    tx.commit();
}

const probe::Reads kGatheringReads{
    {
        "SELECT TEDENSKISKLADUR, LETNISKLADUR FROM PODJETJE WHERE SIFRA = 1",
        "SELECT SIFRA, TIP, NEIZPLACANARAZLIKA, NEPLACANAODSOTNOST FROM PRISPEVKI",
        "SELECT ID, DATUMPRIHODA, DATUMODHODA, TEDENSKISKLADUR, LETNISKLADUR FROM DELAVCI",
        "SELECT MESEC, ID FROM LISTA WHERE LETO = 2012 AND MESEC BETWEEN 1 AND 12 "
        "ORDER BY LETO, MESEC, ID",
        "SELECT MESEC, ID, KODA, KOLICINA, BRUTO FROM POSTAVKELISTA "
        "WHERE LETO = 2012 AND MESEC BETWEEN 1 AND 12 ORDER BY LETO, MESEC, ID",
        "SELECT MESEC, ID, SIFRA, TIP, ZNESEK FROM POSTAVKELISTAPRISPEVKI "
        "WHERE LETO = 2012 AND MESEC BETWEEN 1 AND 12 AND SIFRA IN (302, 305, 306, 402) ORDER BY LETO, MESEC, ID",
    },
    false};

// The pay codes the M-4 pay sums.
const char *const kPayCodes = "('001','002','003','004','006','007','008','009','010','011','012','020','021','025',"
                              "'028','030','031','033','035','040','041','042','043','044','045','046','047')";

// A slip's pay (b) and its pension and disability contributions (c), from its items and
// its contribution lines: a line counts when the REK-1 files it as pension, the worker's
// 302 and the employer's 402 on their own sides, the employer-borne 305 (on the unpaid
// difference alone) and 306 (on unpaid absence alone) listed as the worker's, on either.
const std::string kSlipFigures =
    std::string("SELECT l.ID, l.MESEC, COALESCE((SELECT SUM(p.BRUTO) FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND "
                "p.MESEC = l.MESEC AND p.ID = l.ID AND p.KODA IN ") +
    kPayCodes +
    "), 0) b, COALESCE((SELECT SUM(c.ZNESEK) FROM POSTAVKELISTAPRISPEVKI c LEFT JOIN PRISPEVKI r ON r.SIFRA = c.SIFRA "
    "WHERE c.LETO = l.LETO AND c.MESEC = l.MESEC AND c.ID = l.ID AND ("
    "(c.SIFRA = 302 AND c.TIP = '2' AND COALESCE(r.TIP, c.TIP) = '2' AND COALESCE(r.NEIZPLACANARAZLIKA, 0) = 0 "
    "AND COALESCE(r.NEPLACANAODSOTNOST, 0) = 0) OR "
    "(c.SIFRA = 402 AND c.TIP = '1' AND COALESCE(r.TIP, c.TIP) = '1') OR "
    "(c.SIFRA = 305 AND r.TIP = '2' AND r.NEIZPLACANARAZLIKA <> 0 AND r.NEPLACANAODSOTNOST = 0) OR "
    "(c.SIFRA = 306 AND r.TIP = '2' AND r.NEPLACANAODSOTNOST <> 0 AND r.NEIZPLACANARAZLIKA = 0))), 0) c "
    "FROM LISTA l WHERE l.LETO = 2012 AND l.MESEC BETWEEN 1 AND 12";

// Every worker with slips has one year row; its pay the year's pay items summed, its
// contributions those its slips charged for pension and disability.
std::vector<probe::Expected> gatheringFigures()
{
    return {
        {"each worker's M-4 row",
         "SELECT ID, SUM(b), SUM(c) FROM (" + kSlipFigures + ") GROUP BY ID ORDER BY ID",
         "SELECT ID_DELAVEC, BRUTO, PRISPEVKI FROM M4 WHERE LETO = 2012 ORDER BY ID_DELAVEC"},
        // The period of a worker employed before the year and not leaving: the whole year.
        {"each worker's M-4 period",
         "SELECT DISTINCT l.ID, 2012, 1, 1, 31, 12 FROM LISTA l JOIN DELAVCI d ON d.ID = l.ID WHERE l.LETO = 2012 "
         "ORDER BY l.ID",
         "SELECT ID_DELAVEC, LETO, ODDAN, ODMESEC, DODAN, DOMESEC FROM M4 WHERE LETO = 2012 ORDER BY ID_DELAVEC"},
        // A month row per worker and month with slips: the month from its first day to
        // its end (kept as day 31, which the packet brings to the month's last day), its
        // pay and its contributions.
        {"each worker's M-4 months",
         "SELECT ID, 2012, 1, MESEC, 31, MESEC, SUM(b), SUM(c) FROM (" + kSlipFigures +
             ") GROUP BY ID, MESEC ORDER BY ID, MESEC",
         "SELECT ID_DELAVEC, LETO, ODDAN, ODMESEC, DODAN, DOMESEC, BRUTO, PRISPEVKI FROM PM4 WHERE LETO = 2012 "
         "ORDER BY ID_DELAVEC, ODMESEC"},
    };
}

void M4Gathering(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany(int(state.range(0)));
    addContributionLines(year);
    annual::m4::GatheringInput in;
    in.year = bench::kYear;
    const QString program = year.store->path();
    const QString before = year.dir.filePath("before.db");
    const qint64 slips = qint64(year.workers) * bench::kYearMonths;
    for (auto _ : state)
        probe::measureInTurns(
            state, *year.store, program, before, kGatheringReads,
            [&] {
                in.digestAsked = annual::m4::yearDigest(*year.store, in.year);
                mz::JobControl control;
                mz::Transaction tx(*year.store);
                const annual::m4::GatheringResult r = annual::m4::gatherYear(*year.store, in, control);
                tx.commit();
                if (r.slips != slips)
                    state.SkipWithError("not every slip was gathered");
            },
            5, gatheringFigures());
    state.counters["slips"] = double(slips);
}
BENCHMARK(M4Gathering)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

MZ_BENCH_MAIN()
