// The REK-1 file of a pay run of 10,000 workers (three items and four contribution
// lines on each slip), beside a probe that reads the same rows through SQLite's C API
// in one transaction (the run, its REK-1 lines and brackets, the non-residents' check,
// then the slips, workers, items and contribution lines in worker order). The ratio
// of the two is printed as the counter "ratio".

#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "platform/store/collation.h"
#include "platform/store/store.h"
#include "taxreturns/efiling/frame.h"
#include "taxreturns/efiling/rek1.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

mz::Decimal d(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

struct Company {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    explicit Company(int workers)
    {
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        mz::Transaction tx(*store);
        PLACA h;
        h.LETO = 2012;
        h.MESEC = 7;
        h.TIP = 1;
        h.REK1_010 = "1001 Plača";
        h.REK1_012 = QDate(2012, 8, 16);
        store->add(h);
        for (qint16 code : {301, 302, 303, 304, 401, 402, 403, 404, 405}) {
            POSTAVKEREK r;
            r.LETO = 2012;
            r.MESEC = 7;
            r.TIP = code < 400 ? "2" : "1";
            r.SIFRA = code;
            r.ZNESEKOBRAC = r.ZNESEKPLACILO = d("1000.00");
            store->add(r);
        }
        for (int b = 1; b <= 3; ++b) {
            PLACAZBIR z;
            z.LETO = 2012;
            z.MESEC = 7;
            z.KODA = "197";
            z.SIFRA = b;
            z.KOLICINA = workers / 3;
            z.OSNOVA = d("1000.00");
            store->add(z);
        }
        for (int i = 0; i < workers; ++i) {
            DELAVCI w;
            w.ID = 1000 + i;
            w.IME = QStringLiteral("Priimek%1 Ime").arg(i);
            w.DAVCNA = QString::number(20000000 + i);
            store->add(w);
            LISTA l;
            l.LETO = 2012;
            l.MESEC = 7;
            l.ID = w.ID;
            l.BOD = d("1500.00");
            l.DOHODNINA = d("150.00");
            store->add(l);
            for (const char *code : {"000", "001", "010"}) {
                POSTAVKELISTA p;
                p.LETO = 2012;
                p.MESEC = 7;
                p.ID = w.ID;
                p.KODA = code;
                p.BRUTO = d("500.00");
                store->add(p);
            }
            for (qint16 code : {301, 302, 401, 402}) {
                POSTAVKELISTAPRISPEVKI p;
                p.LETO = 2012;
                p.MESEC = 7;
                p.ID = w.ID;
                p.TIP = code < 400 ? "2" : "1";
                p.SIFRA = code;
                p.PROCENT = d("6.360");
                p.ZNESEK = d("95.40");
                store->add(p);
            }
        }
        tx.commit();
    }
};

struct Yes : taxreturns::efiling::ExportEvents {
    bool confirmReplace(const QString &) override { return true; }
};

// Reads every column of every row the statement gives.
qint64 drain(sqlite3_stmt *st)
{
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                n += sqlite3_column_bytes(st, c);
            else
                n += sqlite3_column_int64(st, c);
    }
    sqlite3_reset(st);
    return n;
}

double probeMs(const QString &dbPath)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    mz::registerSlovenianCollation(db);   // the text columns' order
    auto prepare = [&](const char *sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *run = prepare("SELECT * FROM PLACA WHERE LETO=2012 AND MESEC=7");
    sqlite3_stmt *rek = prepare("SELECT * FROM POSTAVKEREK WHERE LETO=2012 AND MESEC=7 AND TIP=? ORDER BY SIFRA");
    sqlite3_stmt *brackets = prepare("SELECT * FROM PLACAZBIR WHERE LETO=2012 AND MESEC=7 AND KODA='197' ORDER BY SIFRA");
    sqlite3_stmt *check = prepare("SELECT d.IME FROM LISTA l JOIN DELAVCI d ON d.ID = l.ID WHERE l.LETO=2012 AND "
                                  "l.MESEC=7 AND d.BREZSPLOSNEOLAJSAVE <> 0 AND d.SIFRADRZAVA = 0 ORDER BY l.ID");
    sqlite3_stmt *slips = prepare("SELECT * FROM LISTA WHERE LETO=2012 AND MESEC=7 ORDER BY ID");
    sqlite3_stmt *workers = prepare("SELECT * FROM DELAVCI ORDER BY ID");
    sqlite3_stmt *items = prepare("SELECT * FROM POSTAVKELISTA WHERE LETO=2012 AND MESEC=7 ORDER BY ID, KODA");
    sqlite3_stmt *lines = prepare("SELECT * FROM POSTAVKELISTAPRISPEVKI WHERE LETO=2012 AND MESEC=7 ORDER BY ID, SIFRA");
    qint64 sink = drain(run) + drain(brackets) * 2 + drain(check);
    for (const char *side : {"2", "1"}) {
        sqlite3_bind_text(rek, 1, side, 1, SQLITE_STATIC);
        sink += drain(rek);
    }
    for (sqlite3_stmt *st : {slips, workers, items, lines})
        sink += drain(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (sqlite3_stmt *st : {run, rek, brackets, check, slips, workers, items, lines})
        sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sink);
    return double(t.nsecsElapsed()) / 1e6;
}

void Rek1FileOfARun(benchmark::State &state)
{
    Company company(int(state.range(0)));
    const QString path = company.dir.filePath("REK1.XML");
    double programMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        taxreturns::efiling::Rek1File ret(2012, 7);
        Yes clerk;
        const auto r = taxreturns::efiling::exportReturn(*company.store, ret, path, {}, clerk);
        programMs = double(t.nsecsElapsed()) / 1e6;
        if (r.outcome != taxreturns::efiling::ExportResult::Written)
            state.SkipWithError("export failed");
    }
    const double probe = probeMs(company.store->path());
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probe;
    state.counters["ratio"] = programMs / probe;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(Rek1FileOfARun)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
