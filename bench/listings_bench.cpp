// Over the year of 10,000 workers (year_company.h: 12 runs, a union item and a municipal
// item on every slip among its items):
// - the union-dues listing: the list's first page and the report's total through the
//   program, beside the same rows read and summed by one SQLite statement;
// - the transfer lists of every bank for one month written to PDF, beside the same
//   rows read by one SQLite statement and the same pages drawn by a plain QPdfWriter
//   loop (each keeps its best of three turns).
// Each probe goes through SQLite's C API in the same run; "ratio" is program / probe.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "payments/listings/items.h"
#include "payments/listings/transfers.h"
#include "platform/report/chain.h"
#include "platform/store/collation.h"
#include "platform/store/context.h"
#include "platform/ui/list/listmodel.h"
#include "plain_pdf.h"
#include "year_company.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace data::listing;
using namespace payments::listings;

constexpr int kYear = bench::kYear;

bench::YearCompany &company()
{
    GLO::SIFRAPODJETJE = fixtures::kCompany;
    return bench::yearCompany();
}

Selection year()
{
    Selection s;
    s.fromYear = s.toYear = kYear;
    s.fromMonth = 1;
    s.toMonth = 12;
    s.recipient = fixtures::kUnion;
    return s;
}

// The program: the list opened on its first page, then the report's rows read and summed.
double program(int *rows, qint64 *cents)
{
    const ItemListing &l = *findItemListing(QStringLiteral("T_PlacaPOstavke_ZaSindikat"));
    QElapsedTimer t;
    t.start();
    {
        mz::Context ctx(*company().store);
        mz::list::ListDef d = mz::list::ListDef::of<POSTAVKELISTA>(l.browse, l.caption);
        d.joins << mz::list::Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
        d.columns << mz::list::Column::of(QStringLiteral("Delavec"), "DEL", "IME");
        d.tabs << mz::list::Tab{QString(), POSTAVKELISTA::KEY_LETOMESEC, {}};
        d.filter = itemFilter(l, year());
        mz::list::ListModel model(d, ctx);
        model.open();
        benchmark::DoNotOptimize(model.data(model.index(0, 0)));
    }
    ItemReader reader(*company().store, l, year());
    mz::Decimal sum;
    *rows = 0;
    while (auto r = reader.next()) {
        sum = sum + r->amount;
        ++*rows;
    }
    *cents = qint64(sum.toDisplay(2).size());
    return t.nsecsElapsed() / 1e6;
}

// The limit: one statement joining items, slips, workers and unions, its first 100 rows
// and then the sum of every row, through SQLite's C API.
double probe(int *rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(company().store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    mz::registerSlovenianCollation(db);   // the text columns' order
    const char *sql =
        "SELECT p.LETO, p.MESEC, d.IME, p.NETO FROM POSTAVKELISTA p "
        "LEFT JOIN LISTA l ON l.LETO = p.LETO AND l.MESEC = p.MESEC AND l.ID = p.ID "
        "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN SINDIKAT s ON s.SIFRA = d.SIFRASINDIKATA "
        "WHERE p.KODA = '190' AND p.LETO BETWEEN ?1 AND ?1 AND p.MESEC BETWEEN 1 AND 12 "
        "AND coalesce(s.SIFRA, 0) = ?2 ORDER BY p.LETO, p.MESEC, p.ID";
    QElapsedTimer t;
    t.start();
    for (int pass = 0; pass < 2; ++pass) {   // the first page, then every row for the total
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            fprintf(stderr, "probe: %s\n", sqlite3_errmsg(db));
        sqlite3_bind_int(st, 1, kYear);
        sqlite3_bind_int(st, 2, fixtures::kUnion);
        int n = 0;
        sqlite3_int64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            sum += sqlite3_column_int64(st, 3);
            if (++n == 100 && pass == 0)
                break;
        }
        benchmark::DoNotOptimize(sum);
        if (pass == 1)
            *rows = n;
        sqlite3_finalize(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

void UnionListingOfAYear(benchmark::State &state)
{
    company();
    for (auto _ : state) {
        int rows = 0, probeRows = 0;
        qint64 cents = 0;
        const double ours = program(&rows, &cents);
        const double limit = probe(&probeRows);
        state.counters["rows"] = rows;
        state.counters["probe_rows"] = probeRows;
        state.counters["program_ms"] = ours;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
    }
}

// Every bank's transfer list of June to PDF.
Selection june()
{
    Selection s = year();
    s.fromMonth = s.toMonth = 6;
    return s;
}

double allBanksToPdf(int *pages)
{
    auto job = allTransfersReport(TransferKind::Banks, company().store->path(), june(), fixtures::kCompany);
    QElapsedTimer t;
    t.start();
    const auto result = mz::report::runReport(*job, {mz::report::Destination::Pdf, company().dir.filePath("banke.pdf")});
    *pages = result.pages;
    return t.nsecsElapsed() / 1e6;
}

// The limit: the rows the lists show read by one statement through SQLite's C API, and
// the same pages drawn by a plain QPdfWriter loop (bench/plain_pdf.h) from the pages
// laid out beforehand and held in memory.
double allBanksProbe(const bench::PlainDocument &pages, int *rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(company().store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    mz::registerSlovenianCollation(db);   // the text columns' order
    const char *sql =
        "SELECT l.ID, l.NAKAZILO, d.IME, d.TRANSAKCIJSKIRACUN, b.NAZIV, b.RACUN FROM LISTA l "
        "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN BANKA b ON b.SIFRA = l.SIFRABANKE "
        "WHERE l.LETO = ?1 AND l.MESEC = 6 ORDER BY l.LETO, l.MESEC, l.SIFRABANKE";
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kYear);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
        ++n;
    }
    sqlite3_finalize(st);
    *rows = n;
    bench::drawPlain(pages, company().dir.filePath("banke_plain.pdf"));
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

void AllBanksOfAMonthToPdf(benchmark::State &state)
{
    company();
    bench::PlainDocument plain;
    {
        auto job = allTransfersReport(TransferKind::Banks, company().store->path(), june(), fixtures::kCompany);
        mz::report::BandWriter writer(job->info().page, job->info().margins);
        mz::report::RunControl control;
        job->layout(writer, control);
        plain = bench::plainOf(writer.finish());
    }
    for (auto _ : state) {
        int pages = 0, rows = 0;
        // The machine is shared: the two take turns three times and each keeps its best.
        double ours = allBanksToPdf(&pages), limit = allBanksProbe(plain, &rows);
        for (int round = 1; round < 3; ++round) {
            ours = std::min(ours, allBanksToPdf(&pages));
            limit = std::min(limit, allBanksProbe(plain, &rows));
        }
        if (pages != int(plain.pages.size()))
            state.SkipWithError("the plain loop drew another number of pages");
        state.counters["pages"] = pages;
        state.counters["probe_rows"] = rows;
        state.counters["program_ms"] = ours;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
    }
}

} // namespace

BENCHMARK(AllBanksOfAMonthToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(UnionListingOfAYear)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::keepHeap();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
