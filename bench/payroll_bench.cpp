// A month of a generated company calculated end to end through the store (1,000 and
// 10,000 workers), beside the time the store needs just to write the same rows back,
// with the peak memory of the process.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "payroll/engine/calculation_run.h"
#include "platform/core/daycount.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

mz::Decimal d(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

long peakMemoryKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The fixture company with `workers` more active workers, each with a calculation row.
struct Company {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    explicit Company(int workers)
    {
        GLO::IMEINI = dir.filePath("Mezdovar.INI");
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        mz::Transaction tx(*store);
        PLACA h;
        h.LETO = 2012;
        h.MESEC = 6;
        h.TIP = 1;
        h.STEVILOUR = 168;
        h.MINIMALNAPLACA = d("763.06");
        h.SPLOSNAOLAJSAVAZNESEK = d("270.07");
        store->add(h);
        for (int i = 0; i < workers; ++i) {
            DELAVCI w;
            w.ID = 1000 + i;
            w.IME = QStringLiteral("Delavec %1").arg(i);
            w.STATUS = 1;
            w.TOCKE = mz::Decimal::fromUnits(600 + i % 400, 2);
            w.DATUMPRIHODA = mz::dayNumber(QDate(2000 + i % 12, 1 + i % 12, 1));
            w.SIFRASINDIKATA = quint8(i % 2);
            w.SIFRAOBCINA = qint16(i % 2);
            w.NACINPREVOZA = quint8(i % 3);
            w.SIFRARELACIJE = qint16(1 + i % 2);
            store->add(w);
            OBRACUN r;
            r.ID = w.ID;
            r.IME = w.IME;
            r.OSEBNAOCEN = 100;
            r.NORMA = 100;
            r.K001_URE = 152;
            r.K010_URE = 16;
            r.STEVILOMALIC = 19;
            r.STEVILOPREVOZOVNADELO = 19;
            store->add(r);
        }
        tx.commit();
    }
};

void CalculateMonth(benchmark::State &state)
{
    Company company(int(state.range(0)));
    mz::Context ctx(*company.store);
    for (auto _ : state) {
        payroll::CalculationRun run(ctx, 2012, 6);
        run.run();
        benchmark::DoNotOptimize(run.rowsCalculated());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_KiB"] = double(peakMemoryKiB());
}

// The same rows only read and written back in one transaction: the store's share.
void WriteRowsBack(benchmark::State &state)
{
    Company company(int(state.range(0)));
    for (auto _ : state) {
        mz::Transaction tx(*company.store);
        OBRACUN r;
        for (mz::Cursor c = company.store->read(OBRACUN::KEY_ID); c.next(r);)
            company.store->put(r);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_KiB"] = double(peakMemoryKiB());
}

} // namespace

BENCHMARK(CalculateMonth)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WriteRowsBack)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
