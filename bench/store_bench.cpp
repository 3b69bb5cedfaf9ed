// Adding 100,000 rows of a 30-field table inside one transaction: through the record
// store (record buffer, definitions, bound values) beside raw SQLite doing the same
// inserts (the probe), so the layer's overhead shows as a ratio of the two; the two
// databases must hold the same rows.

#include "size.h"
#include "main.h"
#include "month_probe.h"
#include "platform/core/daycount.h"
#include "platform/store/store.h"

#include <QTemporaryDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <optional>
#include <sqlite3.h>

namespace {

// Ten whole numbers, ten amounts, eight texts and two dates.
#define BENCH_ROW_FIELDS(F)                                                                          \
    F(ID, LONG) F(LETO, LONG) F(MESEC, BYTE) F(TIP, BYTE) F(STEVILO, SHORT) F(A1, LONG) F(A2, LONG)  \
    F(A3, LONG) F(A4, USHORT) F(A5, LONG)                                                            \
    F(Z1, DECIMAL(11, 2)) F(Z2, DECIMAL(11, 2)) F(Z3, DECIMAL(11, 2)) F(Z4, DECIMAL(13, 2))           \
    F(Z5, DECIMAL(13, 2)) F(Z6, DECIMAL(9, 2)) F(Z7, DECIMAL(9, 2)) F(Z8, DECIMAL(11, 7))             \
    F(Z9, DECIMAL(15, 2)) F(Z10, DECIMAL(7, 3))                                                      \
    F(T1, STRING(30)) F(T2, STRING(50)) F(T3, STRING(10)) F(T4, STRING(35)) F(T5, STRING(20))         \
    F(T6, STRING(4)) F(T7, CSTRING(21)) F(T8, STRING(1)) F(D1, DATE) F(D2, DATE)
#define BENCH_ROW_KEYS(K) K(KEY_ID, UNIQUE, "ID") K(KEY_LETOMESEC, DUP, "LETO", "-MESEC")
MZ_TABLE(BENCH_ROW, BEN)

const int kRows = bench::workers(100000);

void fill(BENCH_ROW &r, int i)
{
    r.ID = i;
    r.LETO = 2026;
    r.MESEC = quint8(i % 12 + 1);
    r.TIP = 1;
    r.STEVILO = qint16(i % 100);
    r.A1 = r.A2 = r.A3 = r.A5 = i;
    r.A4 = quint16(i % 1000);
    const mz::Decimal amount = mz::Decimal::fromUnits(123456 + i, 2);
    r.Z1 = r.Z2 = r.Z3 = r.Z4 = r.Z5 = amount;
    r.Z6 = r.Z7 = mz::Decimal::fromUnits(i % 100000, 2);
    r.Z8 = mz::Decimal::fromUnits(1234567, 7);
    r.Z9 = amount;
    r.Z10 = mz::Decimal::fromUnits(22100, 3);
    r.T1 = "Novak Janez";
    r.T2 = "Slovenska cesta 1";
    r.T3 = "1000";
    r.T4 = "SI56 0110 0100 0000 123";
    r.T5 = "Ljubljana";
    r.T6 = "SALA";
    r.T7 = "SI00 12345";
    r.T8 = "R";
    r.D1 = QDate(2026, 12, 14);
    r.D2 = QDate(1980, 1, 1);
}

// The program: the rows added through the record store into a new database at `path`.
double storeAdd(const QString &path)
{
    mz::Store store(path);
    store.ensureSchema({&BENCH_ROW::table()});
    BENCH_ROW row;
    QElapsedTimer t;
    t.start();
    mz::Transaction tx(store);
    for (int i = 1; i <= kRows; ++i) {
        fill(row, i);
        store.add(row);
    }
    tx.commit();
    return double(t.nsecsElapsed()) / 1e6;
}

// The probe: the same rows and indexes through sqlite3 directly into a new database at
// `path` (the schema made by the store beforehand): one prepared INSERT, values bound by
// position (what the store's values are after conversion).
double rawSqliteAdd(const QString &path)
{
    {
        mz::Store schema(path);
        schema.ensureSchema({&BENCH_ROW::table()});
    }
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    QStringList cols, marks;
    for (const mz::FieldDef &f : BENCH_ROW::table().fields) {
        cols << f.name;
        marks << "?";
    }
    const QByteArray sql =
        QStringLiteral("INSERT INTO BENCH_ROW (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')).toUtf8();
    const QByteArray t1 = "Novak Janez", t2 = "Slovenska cesta 1", t3 = "1000", t4 = "SI56 0110 0100 0000 123",
                     t5 = "Ljubljana", t6 = "SALA", t7 = "SI00 12345", t8 = "R";
    const sqlite3_int64 d1 = mz::dayNumber(QDate(2026, 12, 14)), d2 = mz::dayNumber(QDate(1980, 1, 1));
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 1; i <= kRows; ++i) {
        int c = 1;
        const sqlite3_int64 ints[] = {i, 2026, i % 12 + 1, 1, i % 100, i, i, i, i % 1000, i};
        for (sqlite3_int64 v : ints)
            sqlite3_bind_int64(stmt, c++, v);
        const sqlite3_int64 amount = 123456 + i;
        const sqlite3_int64 decs[] = {amount, amount, amount, amount, amount, i % 100000, i % 100000,
                                      1234567, amount, 22100};
        for (sqlite3_int64 v : decs)
            sqlite3_bind_int64(stmt, c++, v);
        for (const QByteArray *text : {&t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8})
            sqlite3_bind_text(stmt, c++, text->constData(), int(text->size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt, c++, d1);
        sqlite3_bind_int64(stmt, c++, d2);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

// The two take turns three times, each into a new database, and keep their best; the
// two tables must then hold the same rows.
void StoreAddBesideSqlite(benchmark::State &state)
{
    for (auto _ : state) {
        double ours = 1e12, limit = 1e12;
        long peakGrowth = 0;
        QTemporaryDir dir;
        const QString program = dir.filePath("store.db"), raw = dir.filePath("raw.db");
        for (int round = 0; round < bench::turns(3); ++round) {
            QFile::remove(program);
            QFile::remove(raw);
            std::optional<probe::PeakGrowth> peak;
            if (round == 0)
                peak.emplace();
            ours = std::min(ours, storeAdd(program));
            if (round == 0) {
                peakGrowth = peak->kib();
                malloc_trim(0);
            }
            limit = std::min(limit, rawSqliteAdd(raw));
        }
        const std::vector<std::string> differ = probe::differingTables(program, raw);
        probe::Db db(program);
        if (!differ.empty() || db.scalar("SELECT COUNT(*) FROM BENCH_ROW") != kRows)
            state.SkipWithError("the store's rows differ from raw SQLite's");
        state.counters["program_ms"] = ours;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
        state.counters["peak_growth_KiB"] = double(peakGrowth);
        state.counters["rows"] = kRows;
    }
}

} // namespace

BENCHMARK(StoreAddBesideSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
MZ_BENCH_MAIN()
