// The pay-slip run of a generated company of 10,000 active workers through the store,
// as the program runs it (totals, loan instalments and returns fields included),
// beside the time the store needs to delete and add the same rows in one transaction.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "payroll/sheet.h"
#include "payslips/run.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

mz::Decimal d(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

// The fixture company with `workers` more active workers and their calculated rows
// for June 2012.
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
        store->add(h);
        for (int i = 0; i < workers; ++i) {
            DELAVCI w;
            w.ID = 1000 + i;
            w.IME = QStringLiteral("Delavec %1").arg(i);
            w.STATUS = 1;
            w.SIFRABANKE = 1;
            w.SIFRASINDIKATA = quint8(i % 2);
            store->add(w);
            OBRACUN r;
            r.ID = w.ID;
            r.BOD = d("1500.00");
            r.BOD_OBRACUN = d("1500.00");
            r.NETO = d("980.00");
            r.NAKAZILO = d("1050.00");
            r.K001_URE = 152;
            r.K001 = d("1350.00");
            r.K010_URE = 16;
            r.K010 = d("150.00");
            r.STEVILOMALIC = 19;
            r.K071 = d("77.90");
            r.STEVILOPREVOZOVNADELO = 19;
            r.K070 = d("39.90");
            r.K190 = i % 2 ? d("15.00") : d("0");
            r.K195 = d("900.00");
            r.K196 = d("150.00");
            store->add(r);
        }
        payroll::recordSheetPeriod(*store, 2012, 6, payroll::SheetState::Calculated);
        tx.commit();
    }
};

void PayslipRun(benchmark::State &state)
{
    Company company(int(state.range(0)));
    mz::Context ctx(*company.store);
    payslips::RunInput in;
    in.period.year = 2012;
    in.period.month = 6;
    in.paymentDate = QDate(2012, 7, 5);
    for (auto _ : state) {
        mz::Transaction tx(*company.store);
        payslips::PayslipRun run(ctx, in);
        benchmark::DoNotOptimize(run.run());
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The rows one run writes (slips, items, contribution and REK-1 lines, recapitulation,
// per-code totals, sole-proprietor summary and loan advances), deleted and added again
// with nothing worked out.
void StoreSameRows(benchmark::State &state)
{
    Company company(int(state.range(0)));
    {
        mz::Context ctx(*company.store);
        payslips::RunInput in;
        in.period.year = 2012;
        in.period.month = 6;
        mz::Transaction tx(*company.store);
        payslips::PayslipRun(ctx, in).run();
        tx.commit();
    }
    const mz::Where month = mz::Where().eq("LETO", 2012).eq("MESEC", 6);
    auto load = [&](auto proto) {
        std::vector<decltype(proto)> rows;
        for (mz::Cursor c = company.store->readFileOrder(decltype(proto)::table(), month); c.next(proto);)
            rows.push_back(proto);
        return rows;
    };
    auto slips = load(LISTA());
    auto items = load(POSTAVKELISTA());
    auto lines = load(POSTAVKELISTAPRISPEVKI());
    auto rek1 = load(POSTAVKEREK());
    auto recap = load(PLACAREKAPITULACIJA());
    auto totals = load(PLACAZBIR());
    auto summary = load(SPPRISPEVKIREK());
    auto advances = load(KREDITPREMIK());
    auto replace = [&](auto &rows) {
        using T = typename std::decay_t<decltype(rows)>::value_type;
        company.store->removeWhere(T::table(), month);
        for (T &r : rows)
            company.store->add(r);
    };
    for (auto _ : state) {
        mz::Transaction tx(*company.store);
        replace(slips);
        replace(items);
        replace(lines);
        replace(rek1);
        replace(recap);
        replace(totals);
        replace(summary);
        replace(advances);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["rows"] = double(slips.size() + items.size() + lines.size() + rek1.size() + recap.size() +
                                    totals.size() + summary.size() + advances.size());
}

} // namespace

BENCHMARK(PayslipRun)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StoreSameRows)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
