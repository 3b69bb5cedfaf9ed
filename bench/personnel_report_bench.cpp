// The personnel report (R_KE_Delavci) of 10,000 active workers with an employment
// contract each, laid out into pages that go to a sink (no PDF): every worker read by
// name with the names of its post office, country and education, and its contracts and
// permits. Beside it, the limit: one query through SQLite's C API over the same rows
// (the workers by name joined to the same code lists, their contracts and permits).
// The ratio is printed.

#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "personnel/staffreport.h"
#include "platform/report/bandwriter.h"
#include "platform/store/collation.h"
#include "platform/store/store.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

constexpr int kWorkers = 10000;

struct Company {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;

    Company()
    {
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        fixtures::addGeneratedWorkers(*store, kWorkers);
        mz::Transaction tx(*store);
        DELOVNEPOGODBE c;
        for (int i = 0; i < kWorkers; ++i) {
            c.clear();
            c.SDELAVEC = fixtures::kFirstGeneratedWorker + i;
            c.DATUMSKLENITVE = QDate(2010, 1 + i % 12, 1);
            c.DATUMNASTOPADELA = c.DATUMSKLENITVE;
            c.VRSTAPOGODBE = "Nedoločen čas";
            c.POKLIC = "Strojni tehnik";
            c.URNATEDEN = 40;
            store->add(c);
        }
        tx.commit();
    }
};

Company &company()
{
    static Company c;
    return c;
}

struct CountingSink : mz::report::PageSink {
    qint64 pages = 0, items = 0;
    void page(const mz::report::Page &p) override
    {
        ++pages;
        items += qint64(p.items.size());
    }
};

double programSeconds = 0, probeSeconds = 0;

void StaffReportLaidOut(benchmark::State &state)
{
    Company &c = company();
    qint64 pages = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto report = personnel::staffReport(c.store->path(), {fixtures::kCompany, QDateTime::currentDateTime()});
        mz::report::BandWriter writer(report->info().page, report->info().margins);
        CountingSink sink;
        writer.setPageSink(&sink);
        mz::report::RunControl control;
        report->layout(writer, control);
        writer.finish();
        programSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!report->error().isEmpty())
            state.SkipWithError(report->error().toStdString().c_str());
        pages = sink.pages;
        benchmark::DoNotOptimize(sink.items);
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(StaffReportLaidOut)->Unit(benchmark::kMillisecond)->Iterations(3);

void SqliteSameRows(benchmark::State &state)
{
    Company &c = company();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(c.store->path()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The store's text columns sort by the Slovenian collation: without it no statement
    // naming them is prepared.
    mz::registerSlovenianCollation(db);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_stmt *q = nullptr;
        const int prepared = sqlite3_prepare_v2(db,
                           "SELECT d.*, p.NAZIV, z.NAZIV, i.OPIS, g.*, v.* FROM DELAVCI d "
                           "LEFT JOIN POSTA p ON p.SIFRA = d.POSTA "
                           "LEFT JOIN DRZAVA z ON z.SIFRADRZ = d.SIFRADRZAVA "
                           "LEFT JOIN IZOBRAZBA i ON i.SIFRA = d.SIFRAIZOBRAZBE "
                           "LEFT JOIN DELOVNEPOGODBE g ON g.SDELAVEC = d.ID "
                           "LEFT JOIN DELOVNODOVOLJENJE v ON v.SDELAVEC = d.ID "
                           "WHERE d.STATUS = 1 ORDER BY d.IME, d.ROW_ID, g.ROW_ID, v.ROW_ID",
                           -1, &q, nullptr);
        if (prepared != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        qint64 rows = 0, bytes = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(q); ++i)
                bytes += sqlite3_column_bytes(q, i);
        }
        sqlite3_finalize(q);
        probeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(bytes);
        if (rows < kWorkers)
            state.SkipWithError("not every worker was read");
    }
    sqlite3_close(db);
}
BENCHMARK(SqliteSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (probeSeconds > 0)
        std::printf("personnel report laid out / SQLite: %.1f ms / %.1f ms = %.1f\n", programSeconds * 1000,
                    probeSeconds * 1000, programSeconds / probeSeconds);
    return 0;
}
