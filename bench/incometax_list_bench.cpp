// The income-tax list (T_Dohodnina) opening on a year of 10,000 workers with three
// income codes each (year_company.h): the window opened, the first page of the year's
// totals read and the first screen's texts formed, the worker, income code and tax
// office joined to each row; and the list's rows alone, without the window (which also
// forms the rows it measures to fit its columns). Beside them, the limit: SQLite's C
// API reading the same first page with the same three look-ups per row. Each is timed
// over ten turns and the best turn of each is compared; the ratios are printed.

#include "annual/incometax/ui/seznam.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/settings.h"

#include "year_company.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

constexpr qint32 kCodes[] = {1101, 1102, 1103};

// The year company with the totals of 2012 and the code lists the list joins.
bench::YearCompany &year()
{
    static bench::YearCompany &y = [] () -> bench::YearCompany & {
        bench::YearCompany &c = bench::yearCompany();
        mz::setSettingsPath(c.dir.filePath("Mezdovar.INI"));
        mz::Store &s = *c.store;
        mz::Transaction tx(s);
        DAVCNAIZPOSTAVA office;
        for (int i = 1; i <= 30; ++i) {
            office.clear();
            office.ID = qint16(i);
            office.NAZIV = QStringLiteral("Finančni urad %1").arg(i);
            s.add(office);
        }
        DOHODNINA d;
        for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + bench::kYearWorkers; ++i)
            for (qint32 code : kCodes) {
                d.clear();
                d.LETO = bench::kYear;
                d.ID_DELAVEC = i;
                d.ID_PREJEMEK = code;
                d.DAVCNASTEVILKA = QStringLiteral("12345678");
                d.ID_DAVCNAIZPOSTAVA = qint16(1 + i % 30);
                d.BRUTO = mz::Decimal::fromUnits(1800000 + i, 2);
                d.PRISPEVKI = mz::Decimal::fromUnits(400000 + i, 2);
                d.AKONTACIJA = mz::Decimal::fromUnits(200000 + i, 2);
                s.add(d);
            }
        tx.commit();
        return c;
    }();
    return y;
}

double programSeconds = 0, rowsSeconds = 0, probeSeconds = 0;

// The best (shortest) of the turns so far.
void keepBest(double &best, std::chrono::steady_clock::time_point t0)
{
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (best == 0 || s < best)
        best = s;
}

void OpenIncomeTaxList(benchmark::State &state)
{
    bench::YearCompany &y = year();
    data::setWorkingPeriod({bench::kYear, 12});
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        mz::Context ctx(*y.store);
        auto *w = new annual::incometax::ui::T_Dohodnina(ctx);
        if (!w->open()) {
            state.SkipWithError("window did not open");
            return;
        }
        mz::list::ListModel &m = w->list()->model();
        for (int r = 0; r < std::min(40, m.rowCount()); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c)));
        keepBest(programSeconds, t0);
        if (m.rowCount() == 0)
            state.SkipWithError("no totals listed");
        delete w;
    }
    state.counters["totals"] = bench::kYearWorkers * 3;
}
BENCHMARK(OpenIncomeTaxList)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same rows without the window: the list's model opened and its first screen formed.
void IncomeTaxListRowsAlone(benchmark::State &state)
{
    bench::YearCompany &y = year();
    data::setWorkingPeriod({bench::kYear, 12});
    mz::Context owner(*y.store);
    auto *w = new annual::incometax::ui::T_Dohodnina(owner);
    if (!w->open()) {
        state.SkipWithError("window did not open");
        return;
    }
    const mz::list::ListDef def = w->list()->model().def();
    delete w;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        mz::Context ctx(*y.store);
        mz::list::ListModel m(def, ctx);
        m.open();
        for (int r = 0; r < std::min(40, m.rowCount()); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c)));
        keepBest(rowsSeconds, t0);
    }
}
BENCHMARK(IncomeTaxListRowsAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

void SqliteSameWork(benchmark::State &state)
{
    bench::YearCompany &y = year();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(y.store->path()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_stmt *page = nullptr, *worker = nullptr, *code = nullptr, *office = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT ROW_ID, ID_DELAVEC, LETO, DAVCNASTEVILKA, ID_DAVCNAIZPOSTAVA, ID_PREJEMEK, BRUTO, "
                           "STROSKI, AKONTACIJA, AKONTACIJATUJINA, PRISPEVKI, SAMOPRISPEVKI, SINDIKATCLANARINA "
                           "FROM DOHODNINA WHERE LETO = ? ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK, ROW_ID LIMIT 100",
                           -1, &page, nullptr);
        sqlite3_prepare_v2(db, "SELECT IME FROM DELAVCI WHERE ID = ?", -1, &worker, nullptr);
        sqlite3_prepare_v2(db, "SELECT OPIS FROM PREJEMEK WHERE SIFRA = ?", -1, &code, nullptr);
        sqlite3_prepare_v2(db, "SELECT NAZIV FROM DAVCNAIZPOSTAVA WHERE ID = ?", -1, &office, nullptr);
        sqlite3_bind_int(page, 1, bench::kYear);
        int rows = 0;
        while (sqlite3_step(page) == SQLITE_ROW) {
            const struct {
                sqlite3_stmt *st;
                int column;
            } joins[] = {{worker, 1}, {code, 5}, {office, 4}};
            for (const auto &j : joins) {
                sqlite3_bind_int(j.st, 1, sqlite3_column_int(page, j.column));
                if (sqlite3_step(j.st) == SQLITE_ROW)
                    benchmark::DoNotOptimize(sqlite3_column_text(j.st, 0));
                sqlite3_reset(j.st);
            }
            ++rows;
        }
        for (sqlite3_stmt *st : {page, worker, code, office})
            sqlite3_finalize(st);
        keepBest(probeSeconds, t0);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}
BENCHMARK(SqliteSameWork)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (probeSeconds > 0)
        std::printf("income-tax list opening / SQLite: %.1f ms / %.1f ms = %.1f\n", programSeconds * 1000,
                    probeSeconds * 1000, programSeconds / probeSeconds);
    if (probeSeconds > 0 && rowsSeconds > 0)
        std::printf("its rows alone (no window) / SQLite: %.1f ms / %.1f ms = %.1f\n", rowsSeconds * 1000,
                    probeSeconds * 1000, rowsSeconds / probeSeconds);
    return 0;
}
