// A list over 100,000 rows: opening it (first page read, first screen formed) and
// scrolling it to the end (every page read, every row's shown texts formed once, a
// joined look-up per row).

#include "size.h"
#include "platform/store/context.h"
#include "platform/ui/list/listmodel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

#define BENCH_PERSON_FIELDS(F) F(ID, LONG) F(IME, STRING(40))
#define BENCH_PERSON_KEYS(K) K(KEY_ID, UNIQUE, "ID")
MZ_TABLE(BENCH_PERSON, BPE)

#define BENCH_PAY_FIELDS(F) \
    F(ID, LONG) F(IME, STRING(40)) F(BOD, DECIMAL(11, 2)) F(NETO, DECIMAL(11, 2)) F(DATUM, DATE)
#define BENCH_PAY_KEYS(K) K(KEY_IME, DUP, "IME")
MZ_TABLE(BENCH_PAY, BPA)

const int kRows = bench::workers(100000);

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    Data()
    {
        store = std::make_unique<mz::Store>(dir.filePath("bench.db"));
        store->ensureSchema({&BENCH_PERSON::table(), &BENCH_PAY::table()});
        mz::Transaction tx(*store);
        BENCH_PERSON w;
        BENCH_PAY p;
        for (int i = 1; i <= kRows; ++i) {
            const QString name = QStringLiteral("Priimek %1 Ime").arg(i, 6, 10, QChar('0'));
            w.ID = i;
            w.IME = name;
            store->add(w);
            p.ID = i;
            p.IME = name;
            p.BOD = mz::Decimal::fromUnits(100000 + i, 2);
            p.NETO = mz::Decimal::fromUnits(70000 + i, 2);
            p.DATUM = QDate(2026, 1, i % 28 + 1);
            store->add(p);
        }
        tx.commit();
    }
};

Data &data()
{
    static Data d;
    return d;
}

mz::list::ListDef payList()
{
    using namespace mz::list;
    ListDef d = ListDef::of<BENCH_PAY>("B_Pay", "Plače");
    d.joins << Join::of<BENCH_PERSON>(BENCH_PERSON::KEY_ID, {{"ID", "ID"}});
    d.columns << Column::of("ID", "BPA", "ID", Format::picture("p### ###p"))
              << Column::of("Ime", "BPE", "IME")
              << Column::of("BOD", "BPA", "BOD", Format::amount(2, true))
              << Column::of("Neto", "BPA", "NETO", Format::amount())
              << Column::of("Datum", "BPA", "DATUM", Format::date());
    d.tabs << Tab{"Po imenu", BENCH_PAY::KEY_IME, {}, Locator::Entry};
    return d;
}

void formScreen(mz::list::ListModel &m, int first, int rows)
{
    for (int r = first; r < std::min(first + rows, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c)));
}

void BM_OpenList(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        mz::Context ctx(*d.store);
        mz::list::ListModel m(payList(), ctx);
        m.open();
        formScreen(m, 0, 40);
        benchmark::DoNotOptimize(m.rowCount());
    }
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        mz::Context ctx(*d.store);
        mz::list::ListModel m(payList(), ctx);
        m.open();
        int shown = 0;
        for (;;) {
            formScreen(m, shown, 40);
            shown += 40;
            if (shown >= m.rowCount()) {
                if (!m.canFetchMore())
                    break;
                m.fetchMore();
            }
        }
        if (m.rowCount() != kRows)
            state.SkipWithError("not every row was read");
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(bench::turns(3));

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
