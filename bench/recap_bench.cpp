// The recapitulation per cost carrier over the year of 10,000 workers (year_company.h:
// 120,000 slips; here the workers spread over 40 cost carriers): the whole year's build
// (every slip read with its worker's carrier, one TEMP row per carrier written under a
// new run id), beside the limit probe reading the same slips and workers and writing
// the same rows through SQLite's C API (bench/month_probe.h), best of three turns each.
// "ratio" is program / probe.

#include "ledger/recap/recap.h"
#include "main.h"
#include "month_probe.h"
#include "platform/core/job.h"
#include "platform/store/jobrun.h"
#include "year_company.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCarriers = 40;

const probe::Reads kRecapReads{{
                                   "SELECT LETO, MESEC, ID, BOD, NETO, PRISPEVKIIZPLACE, PRISPEVKINAPLACO FROM LISTA "
                                   "WHERE LETO = 2012 AND (LETO > 2012 OR MESEC >= 1) AND (LETO < 2012 OR MESEC <= 12) "
                                   "ORDER BY LETO, MESEC, ID",
                                   "SELECT ID, STROSKOVNINOSILEC FROM DELAVCI",
                                   "SELECT coalesce(max(ID), 0) FROM TEMP",
                               },
                               false};

// One row per carrier with the year's slips of its workers summed, under the run's
// number that follows the last one taken.
const std::vector<probe::Expected> kRecapFigures{
    {"the sums per carrier",
     "SELECT d.STROSKOVNINOSILEC, SUM(l.BOD), SUM(l.NETO), SUM(l.PRISPEVKIIZPLACE), SUM(l.PRISPEVKINAPLACO) "
     "FROM LISTA l JOIN DELAVCI d ON d.ID = l.ID WHERE l.LETO = 2012 AND l.MESEC BETWEEN 1 AND 12 GROUP BY 1 ORDER BY 1",
     "SELECT SIFRANOSILEC, BOD, NETO, PRISPEVKIIZ, PRISPEVKINA FROM TEMP WHERE ID = (SELECT MAX(ID) FROM TEMP) ORDER BY 1"},
    {"the run's number",
     "SELECT 'TEMP', n, n FROM (SELECT MAX(COALESCE((SELECT ZADNJA FROM STEVILCENJE WHERE VRSTA = 'TEMP'), 0), "
     "(SELECT COALESCE(MAX(ID), 0) FROM TEMP)) + 1 AS n)",
     "SELECT RTRIM(VRSTA), ZADNJA, (SELECT MAX(ID) FROM TEMP) FROM STEVILCENJE WHERE VRSTA = 'TEMP'"},
};

void RecapitulationByCarrier(benchmark::State &state)
{
    bench::YearCompany &y = bench::yearCompany();
    y.store->exec(QStringLiteral("UPDATE \"DELAVCI\" SET \"STROSKOVNINOSILEC\" = \"ID\" % %1").arg(kCarriers));
    const QString program = y.store->path();
    const QString before = y.dir.filePath("before-recap.db");
    data::listing::Selection year;
    year.fromYear = year.toYear = bench::kYear;
    year.fromMonth = 1;
    year.toMonth = 12;
    for (auto _ : state)
        probe::measureInTurns(state, *y.store, program, before, kRecapReads, [&] {
            mz::JobControl job;
            const mz::JobResult r = mz::runJob(*y.store, [year](mz::Store &s, mz::JobControl &c) {
                return ledger::recap::buildRecap(s, ledger::recap::CostDimension::Carrier, year, c);
            }, job);
            const auto *b = r.valueAs<ledger::recap::RecapBuild>();
            if (!b || b->rows != kCarriers || b->slips != qint64(bench::kYearWorkers) * bench::kYearMonths)
                state.SkipWithError("the recapitulation was not built");
        }, 3, kRecapFigures);
}
BENCHMARK(RecapitulationByCarrier)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    return status;
}
