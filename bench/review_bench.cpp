// The pay-slip review by payment date (T_VudarPregled, first tab) over the year of
// 10,000 workers (year_company.h, 120,000 slips): the dates accepted, the first page of the list read
// and shown and the count and sums under it computed. Beside it, the limit: SQLite's
// C API reading the same first page and summing the same rows. The ratio is printed.

#include "data/tables.h"
#include "platform/core/daycount.h"
#include "payslips/ui/reviews.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/settings.h"

#include "year_company.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

constexpr int kWorkers = bench::kYearWorkers;
constexpr int kMonths = bench::kYearMonths;

bench::YearCompany &year()
{
    static bool settings = (mz::setSettingsPath(bench::yearCompany().dir.filePath("Mezdovar.INI")), true);
    (void)settings;
    return bench::yearCompany();
}

double programSeconds = 0, probeSeconds = 0;

void ReviewByPaymentDate(benchmark::State &state)
{
    bench::YearCompany &y = year();
    for (auto _ : state) {
        mz::Context ctx(*y.store);
        auto *w = new payslips::ui::T_VudarPregled(ctx);
        if (!w->open()) {
            state.SkipWithError("window did not open");
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        w->fromEntry()->setText(QStringLiteral("1.1.2012"));
        emit w->fromEntry()->editingFinished();
        w->toEntry()->setText(QStringLiteral("31.12.2013"));
        emit w->toEntry()->editingFinished();
        mz::list::ListModel &m = w->list()->model();
        for (int r = 0; r < std::min(40, m.rowCount()); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c)));
        programSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (m.totals().value(0) != mz::Decimal(kWorkers * kMonths))
            state.SkipWithError("not every slip was counted");
        delete w;
    }
    state.counters["slips"] = kWorkers * kMonths;
}
BENCHMARK(ReviewByPaymentDate)->Unit(benchmark::kMillisecond)->Iterations(3);

void SqliteSameWork(benchmark::State &state)
{
    bench::YearCompany &y = year();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(y.store->path()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const int from = mz::dayNumber(QDate(2012, 1, 1)), to = mz::dayNumber(QDate(2013, 12, 31));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_stmt *page = nullptr, *sums = nullptr, *worker = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT ROW_ID, LETO, MESEC, ID, IME, BOD, NETO, NAKAZILO, PRISPEVKINAPLACO, PRISPEVKIIZPLACE, "
                           "DATUMNAKAZILA FROM LISTA WHERE DATUMNAKAZILA >= ? AND DATUMNAKAZILA <= ? "
                           "ORDER BY DATUMNAKAZILA, ROW_ID LIMIT 100",
                           -1, &page, nullptr);
        sqlite3_prepare_v2(db, "SELECT IME FROM DELAVCI WHERE ID = ?", -1, &worker, nullptr);
        sqlite3_bind_int(page, 1, from);
        sqlite3_bind_int(page, 2, to);
        int rows = 0;
        while (sqlite3_step(page) == SQLITE_ROW) {
            sqlite3_bind_int(worker, 1, sqlite3_column_int(page, 3));
            if (sqlite3_step(worker) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(worker, 0));
            sqlite3_reset(worker);
            ++rows;
        }
        sqlite3_prepare_v2(db,
                           "SELECT COUNT(*), SUM(BOD), SUM(NETO), SUM(PRISPEVKIIZPLACE), SUM(PRISPEVKINAPLACO) "
                           "FROM LISTA WHERE DATUMNAKAZILA >= ? AND DATUMNAKAZILA <= ?",
                           -1, &sums, nullptr);
        sqlite3_bind_int(sums, 1, from);
        sqlite3_bind_int(sums, 2, to);
        sqlite3_step(sums);
        benchmark::DoNotOptimize(sqlite3_column_int64(sums, 1));
        sqlite3_finalize(page);
        sqlite3_finalize(sums);
        sqlite3_finalize(worker);
        probeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}
BENCHMARK(SqliteSameWork)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (probeSeconds > 0)
        std::printf("review by payment date / SQLite: %.1f ms / %.1f ms = %.1f\n", programSeconds * 1000,
                    probeSeconds * 1000, programSeconds / probeSeconds);
    return 0;
}
