// The payment orders of a month of 1,000, 10,000 and 50,000 workers (net pay and
// supplements as orders of their own for each worker, a loan instalment for every
// tenth, the contribution groups, the tax advance, the quota and the
// self-contributions), beside a probe that does the same database work through
// SQLite's C API in one transaction: it reads the month's slips with the fields of
// each worker an order takes and each post office once, the loan items with their
// creditor, the month's items once for the deductions no order pays (union dues for
// every worker), and inserts the very rows the program stored. The two take turns three times from the month as it stood before
// the run, each keeping its best (the machine is shared); the ratio is the counter
// "ratio", beside the peak memory growth of the program's first run.

#include "size.h"
#include "data/tables.h"
#include "month_probe.h"
#include "fixtures/company_fixture.h"
#include "payments/month.h"
#include "platform/store/context.h"
#include "platform/store/store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

mz::Decimal d(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

constexpr qint32 kYear = 2012, kMonth = 6;

struct Company {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    explicit Company(int workers)
    {
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        fixtures::addGeneratedWorkers(*store, workers);
        mz::Transaction tx(*store);
        store->exec(QStringLiteral("UPDATE DELAVCI SET TRANSAKCIJSKIRACUN = 'SI56 0201 0000 0000 257' WHERE ID >= ?"),
                    {fixtures::kFirstGeneratedWorker});
        PLACA h;
        h.LETO = kYear;
        h.MESEC = kMonth;
        h.TIP = 1;
        h.REK1_20 = d("150000.00");
        h.ZNESEKKVOTEINVALIDI = d("1234.00");
        store->add(h);
        for (qint16 code : {301, 302, 303, 304, 401, 402, 403, 404, 405}) {
            POSTAVKEREK r;
            r.LETO = kYear;
            r.MESEC = kMonth;
            r.TIP = code < 400 ? "2" : "1";
            r.SIFRA = code;
            r.ZNESEKOBRAC = r.ZNESEKPLACILO = d("100000.00");
            store->add(r);
        }
        for (const char *code : {"191", "192"}) {
            PLACAZBIR z;
            z.LETO = kYear;
            z.MESEC = kMonth;
            z.KODA = code;
            z.SIFRA = 1;
            z.ZNESEK = d("500.00");
            store->add(z);
        }
        for (int i = 0; i < workers; ++i) {
            LISTA l;
            l.LETO = kYear;
            l.MESEC = kMonth;
            l.ID = fixtures::kFirstGeneratedWorker + i;
            l.NAKAZILO = d("1100.00") + mz::Decimal::fromUnits(i % 9000, 2);
            l.OSTALIDODATKI = d("120.00");
            store->add(l);
            // Union dues for every worker: no order pays them, the closing message sums them.
            POSTAVKELISTA dues;
            dues.LETO = kYear;
            dues.MESEC = kMonth;
            dues.ID = l.ID;
            dues.KODA = "190";
            dues.NETO = d("12.50");
            store->add(dues);
            if (i % 10 == 0) {
                POSTAVKELISTA p;
                p.LETO = kYear;
                p.MESEC = kMonth;
                p.ID = l.ID;
                p.KODA = "199";
                p.NETO = d("80.00");
                p.IDKREDITORJA = fixtures::kCreditor;
                store->add(p);
            }
        }
        tx.commit();
    }
};

qint64 drain(sqlite3_stmt *st)
{
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
            n += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : sqlite3_column_int64(st, c);
    sqlite3_reset(st);
    return n;
}

using Value = std::variant<std::monostate, sqlite3_int64, double, std::string>;

// The rows the program stored, taken out of NALOGI so the probe can insert them again.
std::vector<std::vector<Value>> takeStoredOrders(sqlite3 *db, int &columns)
{
    std::vector<std::vector<Value>> rows;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM NALOGI", -1, &st, nullptr);
    columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int c = 0; c < columns; ++c)
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: row.emplace_back(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
            case SQLITE_NULL: row.emplace_back(std::monostate()); break;
            default:
                row.emplace_back(std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                             size_t(sqlite3_column_bytes(st, c))));
            }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "DELETE FROM NALOGI", nullptr, nullptr, nullptr);
    return rows;
}

double probeMs(const QString &dbPath)
{
    // The program's PRAGMAs and collation: a commit that waits for the disk, or a
    // cheaper collation, would make the limit slower or faster than the program's own.
    probe::Db connection(dbPath);
    sqlite3 *db = connection.db;
    int columns = 0;
    const auto rows = takeStoredOrders(db, columns);
    // The program's run starts on an empty write-ahead log and pays for starting it
    // again (a sync of its header on the first write); so does the probe, after the
    // rows it took out.
    connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");

    QElapsedTimer t;
    t.start();
    auto prepare = [&](const std::string &sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        return st;
    };
    std::string insertSql = "INSERT INTO NALOGI VALUES (?";
    for (int c = 1; c < columns; ++c)
        insertSql += ",?";
    insertSql += ")";
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *company = prepare("SELECT * FROM PODJETJE WHERE SIFRA = 1");
    sqlite3_stmt *last = prepare("SELECT * FROM NALOGI ORDER BY STEVILKA DESC LIMIT 1");
    sqlite3_stmt *rek = prepare("SELECT * FROM POSTAVKEREK WHERE LETO=2012 AND MESEC=6 ORDER BY TIP, SIFRA");
    sqlite3_stmt *contribution = prepare("SELECT * FROM PRISPEVKI WHERE SIFRA = ?");
    sqlite3_stmt *settings = prepare("SELECT * FROM VIRMANINASTAVITEV WHERE ID = ?");
    sqlite3_stmt *run = prepare("SELECT * FROM PLACA WHERE LETO=2012 AND MESEC=6");
    sqlite3_stmt *slips = prepare("SELECT ID, NAKAZILO, OSTALIDODATKI FROM LISTA WHERE LETO=2012 AND MESEC=6 ORDER BY ID");
    sqlite3_stmt *worker =
        prepare("SELECT ID, IME, NASLOV, POSTA, TRANSAKCIJSKIRACUN, MODELSKLICA FROM DELAVCI WHERE ID = ?");
    sqlite3_stmt *post = prepare("SELECT * FROM POSTA WHERE SIFRA = ?");
    sqlite3_stmt *totals = prepare("SELECT * FROM PLACAZBIR WHERE LETO=2012 AND MESEC=6 AND KODA IN ('191','192') "
                                   "ORDER BY KODA, SIFRA");
    sqlite3_stmt *items = prepare("SELECT IDKREDITORJA FROM POSTAVKELISTA WHERE LETO=2012 AND MESEC=6 AND KODA='199' "
                                  "AND NETO <> 0 ORDER BY ID");
    sqlite3_stmt *creditor = prepare("SELECT * FROM KREDITORJI WHERE ID = ?");
    // The deductions no order pays, summed by code for the closing message.
    sqlite3_stmt *deductions = prepare("SELECT KODA, NETO FROM POSTAVKELISTA WHERE LETO=2012 AND MESEC=6 "
                                       "ORDER BY LETO, MESEC, ID");
    sqlite3_stmt *insert = prepare(insertSql);

    qint64 sink = drain(company) + drain(last) + drain(run) * 2 + drain(totals);
    while (sqlite3_step(rek) == SQLITE_ROW) {
        sqlite3_bind_int64(contribution, 1, sqlite3_column_int64(rek, 3));
        sink += drain(contribution);
    }
    sqlite3_reset(rek);
    for (int row : {2, 12}) {
        sqlite3_bind_int(settings, 1, row);
        sink += drain(settings);
    }
    std::set<std::string> posts;   // each post office read once
    while (sqlite3_step(slips) == SQLITE_ROW) {
        sqlite3_bind_int64(worker, 1, sqlite3_column_int64(slips, 0));
        if (sqlite3_step(worker) == SQLITE_ROW) {
            const auto *code = reinterpret_cast<const char *>(sqlite3_column_text(worker, 3));
            std::string postal(code ? code : "", size_t(sqlite3_column_bytes(worker, 3)));
            for (int c = 0; c < 6; ++c)
                sink += sqlite3_column_bytes(worker, c);
            if (posts.insert(postal).second) {
                sqlite3_bind_text(post, 1, postal.data(), int(postal.size()), SQLITE_STATIC);
                sink += drain(post);
            }
        }
        sqlite3_reset(worker);
    }
    while (sqlite3_step(items) == SQLITE_ROW) {
        sqlite3_bind_int64(creditor, 1, sqlite3_column_int64(items, 0));
        sink += drain(creditor);
    }
    std::map<std::string, sqlite3_int64> unpaid;
    while (sqlite3_step(deductions) == SQLITE_ROW) {
        const auto *code = reinterpret_cast<const char *>(sqlite3_column_text(deductions, 0));
        const std::string_view k(code, size_t(sqlite3_column_bytes(deductions, 0)));
        if (k == "080" || k == "190" || k == "200")
            unpaid[std::string(k)] += sqlite3_column_int64(deductions, 1);
    }
    sqlite3_reset(deductions);
    for (const auto &[code, units] : unpaid)
        sink += units;
    for (const auto &row : rows) {
        for (int c = 0; c < columns; ++c) {
            const Value &v = row[size_t(c)];
            if (auto *i = std::get_if<sqlite3_int64>(&v))
                sqlite3_bind_int64(insert, c + 1, *i);
            else if (auto *f = std::get_if<double>(&v))
                sqlite3_bind_double(insert, c + 1, *f);
            else if (auto *s = std::get_if<std::string>(&v))
                sqlite3_bind_text(insert, c + 1, s->data(), int(s->size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(insert, c + 1);
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            sink = -1;
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (sqlite3_stmt *st :
         {company, last, rek, contribution, settings, run, slips, worker, post, totals, items, creditor, deductions,
          insert})
        sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);
    return sink < 0 ? -1 : ms;
}

void MonthOrdersOfARun(benchmark::State &state)
{
    Company company(int(state.range(0)));
    payments::MonthOrderInput in;
    in.period = {kYear, kMonth};
    in.netPayDate = QDate(2012, 7, 5);
    in.contributionsDate = QDate(2012, 7, 16);
    in.today = QDate(2012, 7, 2);
    in.settings.supplementsApart = true;
    // The month before any order, put back before each of the program's runs.
    const QString before = company.dir.filePath("before.db");
    company.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (!QFile::copy(company.store->path(), before))
        state.SkipWithError("the database was not copied");
    // The machine is shared: the two take turns three times and each keeps its best.
    double programMs = 0, probeBest = 0;
    qint64 stored = 0;
    long peakGrowth = 0;
    for (int round = 0; round < bench::turns(3); ++round) {
        if (round > 0)
            probe::restore(*company.store, before);
        const long rssBefore = probe::statusKiB("VmRSS:");
        probe::resetPeak();
        QElapsedTimer t;
        t.start();
        mz::Transaction tx(*company.store);
        mz::Context ctx(*company.store);
        const auto r = payments::prepareMonthOrders(ctx, in);
        tx.commit();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (round == 0)
            peakGrowth = probe::statusKiB("VmHWM:") - rssBefore;
        stored = r.totals.stored;
        if (r.outcome != payments::MonthOrderResult::Done || !r.totals.refused.isEmpty())
            state.SkipWithError("the run did not store every order");
        company.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const double limit = probeMs(company.store->path());
        if (limit < 0)
            state.SkipWithError("the probe could not insert the rows");
        programMs = round == 0 ? ms : std::min(programMs, ms);
        probeBest = round == 0 ? limit : std::min(probeBest, limit);
    }
    for (auto _ : state)
        state.SetIterationTime(programMs / 1000);
    state.counters["orders"] = double(stored);
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeBest;
    state.counters["ratio"] = programMs / probeBest;
    state.counters["peak_growth_KiB"] = double(peakGrowth);
}

} // namespace

BENCHMARK(MonthOrdersOfARun)->Apply(bench::sizes<1000, 10000, 50000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
