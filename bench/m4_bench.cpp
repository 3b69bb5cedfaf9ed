// Over a year of 1,000, of 10,000 and of 50,000 workers (year_company.h): gathering its pay slips
// (twelve a worker, four items each) into the M-4 year rows and month rows, beside the
// limit probe (month_probe.h) that reads only the columns the rows are made of (the
// company's and the workers' hours funds and dates, the slips' run and worker, the
// items' code, quantity and gross), each in one pass, and writes the same rows through
// SQLite's C API. Program and probe take turns, each keeping its best; the probe's
// tables must equal the program's before the ratio (program / probe) is given.

#include "size.h"
#include "main.h"
#include "annual/m4/gathering.h"
#include "month_probe.h"
#include "year_company.h"

#include <benchmark/benchmark.h>

namespace {

const probe::Reads kGatheringReads{
    {
        "SELECT TEDENSKISKLADUR, LETNISKLADUR FROM PODJETJE WHERE SIFRA = 1",
        "SELECT ID, DATUMPRIHODA, DATUMODHODA, TEDENSKISKLADUR, LETNISKLADUR FROM DELAVCI",
        "SELECT MESEC, ID FROM LISTA WHERE LETO = 2012 AND MESEC BETWEEN 1 AND 12 "
        "ORDER BY LETO, MESEC, ID",
        "SELECT MESEC, ID, KODA, KOLICINA, BRUTO FROM POSTAVKELISTA "
        "WHERE LETO = 2012 AND MESEC BETWEEN 1 AND 12 ORDER BY LETO, MESEC, ID",
    },
    false};

// The pay codes the M-4 pay sums and those its contribution base sums.
const char *const kPayCodes = "('001','002','003','004','006','007','008','009','010','011','012','020','021','025',"
                              "'028','030','031','033','035','040','041','042','043','044','045','046','047')";

// Every worker with slips has one year row; its pay the year's pay items summed, its
// contributions each month's base at 24.35 %, rounded to the cent, summed.
std::vector<probe::Expected> gatheringFigures()
{
    return {
        {"each worker's M-4 row",
         std::string("SELECT ID, SUM(b), SUM((b * 2435 + 5000) / 10000) FROM (SELECT ID, SUM(BRUTO) b FROM "
                     "POSTAVKELISTA WHERE LETO = 2012 AND KODA IN ") + kPayCodes + " GROUP BY MESEC, ID) GROUP BY ID ORDER BY ID",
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
         std::string("SELECT ID, 2012, 1, MESEC, 31, MESEC, SUM(b), SUM((b * 2435 + 5000) / 10000) FROM (SELECT l.ID, l.MESEC, "
                     "COALESCE((SELECT SUM(p.BRUTO) FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND p.MESEC = l.MESEC AND "
                     "p.ID = l.ID AND p.KODA IN ") + kPayCodes + "), 0) b FROM LISTA l WHERE l.LETO = 2012) GROUP BY ID, MESEC "
                     "ORDER BY ID, MESEC",
         "SELECT ID_DELAVEC, LETO, ODDAN, ODMESEC, DODAN, DOMESEC, BRUTO, PRISPEVKI FROM PM4 WHERE LETO = 2012 "
         "ORDER BY ID_DELAVEC, ODMESEC"},
    };
}

void M4Gathering(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany(int(state.range(0)));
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
