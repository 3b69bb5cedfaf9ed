// The payment orders of a month of 1,000, 10,000 and 50,000 workers (net pay and
// supplements as orders of their own for each worker, a loan instalment for every
// tenth, the contribution groups, the tax advance, the quota and the
// self-contributions), beside a probe that forms the month's orders itself through
// SQLite's C API in one transaction (probeMs below); its table must be the program's,
// order by order and column by column. The two take turns three times from the month
// as it stood before the run, each keeping its best (the machine is shared); the ratio
// is the counter "ratio", beside the peak memory growth of the program's first run.

#include "size.h"
#include "main.h"
#include "data/tables.h"
#include "month_probe.h"
#include "fixtures/company_fixture.h"
#include "payments/month.h"
#include "platform/store/context.h"
#include "platform/core/daycount.h"
#include "platform/store/store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <stdexcept>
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
using Rows = std::vector<std::vector<Value>>;

Value valueAt(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(st, c);
    case SQLITE_FLOAT: return sqlite3_column_double(st, c);
    case SQLITE_NULL: return std::monostate();
    default:
        return std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), size_t(sqlite3_column_bytes(st, c)));
    }
}

// NALOGI as it stands, in number order.
Rows storedOrders(sqlite3 *db)
{
    Rows rows;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM NALOGI ORDER BY STEVILKA", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
            row.push_back(valueAt(st, c));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

// The columns of NALOGI after ROW_ID, in the table's order.
const char *const kOrderColumns[] = {
    "STEVILKA", "DATUMVNOSA", "DATUMPLACILA", "ZNESEK", "OPIS", "UPORABNIK", "PLACNIKNAZIV", "PLACNIKULICA",
    "PLACNIKKRAJ", "PLACNIKDAVCNA", "PLACNIKRACUN", "PLACNIKSKLICDRZAVA", "PLACNIKMODEL", "PLACNIKSKLIC", "KODANAMENA",
    "NAMEN", "PREJEMNIKNAZIV", "PREJEMNIKULICA", "PREJEMNIKKRAJ", "PREJEMNIKRACUN", "PREJEMNIKSKLICDRZAVA",
    "PREJEMNIKMODEL", "PREJEMNIKSKLIC", "PREJEMNIKBIC", "ROKPLACILA", "KOMENTAR", "KATEGORIJANAMENA", "VRSTANALOGA",
    "IZVOR", "IZVORLETO", "IZVORMESEC", "IZVORID", "DATUMTISKA"};
constexpr int kColumns = int(std::size(kOrderColumns)) + 1;
enum Column { RowId, Number, Entered, PayDay, Amount, Description = 5, Payer = 7, Purpose = 15, PurposeText, RecipientName,
              RecipientStreet, RecipientTown, RecipientAccount, RecipientCountry, RecipientModel, RecipientReference,
              RecipientBic, Due, Comment, Category, Kind, Source, SourceYear, SourceMonth, SourceId, Printed };

std::string text(sqlite3_stmt *st, int c)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return t ? std::string(t, size_t(sqlite3_column_bytes(st, c))) : std::string();
}
std::string withoutBlanks(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}
std::string trimmedRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The probe: on the program's database as the run left it, the program's orders are
// taken out (kept for the comparison) and the probe makes the month's orders again in
// one transaction: it reads what the run reads (the company, the REK-1 lines with
// their contributions, the settings rows, the run, the per-code totals, the slips
// with the fields of each worker an order takes and each post office once, the loan
// items with each creditor fetched once, the month's items once for the deductions no
// order pays) and forms every worker's net-pay and supplement order and every loan
// order from those rows (payer, recipient, amounts, dates, purpose, reference). The
// orders of the month's totals (contributions, tax, quota, self-contributions) are the
// program's texts with the amounts the probe reads from the run's lines and totals.
// Returns the milliseconds; `differs` tells where the probe's table is not the program's.
double probeMs(const QString &dbPath, const payments::MonthOrderInput &in, std::string *differs)
{
    // The program's PRAGMAs and collation: a commit that waits for the disk, or a
    // cheaper collation, would make the limit slower or faster than the program's own.
    probe::Db connection(dbPath);
    sqlite3 *db = connection.db;
    const Rows program = storedOrders(db);
    connection.exec("DELETE FROM NALOGI");
    // The program's run starts on an empty write-ahead log and pays for starting it
    // again (a sync of its header on the first write); so does the probe, after the
    // rows it took out.
    connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // The orders of the month's totals, as the program wrote them: before the workers'
    // orders and after them.
    Rows totalsBefore, totalsAfter;
    bool workersSeen = false;
    for (const auto &row : program) {
        const std::string kind = std::get<std::string>(row[Purpose]);
        const bool formed = kind == "SALA" || kind == "ALLW" || kind == "LOAR";
        workersSeen = workersSeen || formed;
        if (!formed)
            (workersSeen ? totalsAfter : totalsBefore).push_back(row);
    }

    QElapsedTimer t;
    t.start();
    auto prepare = [&](const std::string &sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return st;
    };
    std::string insertSql = "INSERT INTO NALOGI (ROW_ID";
    for (const char *c : kOrderColumns)
        insertSql += std::string(",") + c;
    insertSql += ") VALUES (?";
    for (int c = 1; c < kColumns; ++c)
        insertSql += ",?";
    insertSql += ")";
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *company = prepare("SELECT NAZIV, NASLOVULICA, NASLOVPOSTA, DAVCNASTEVILKA, RACUN1, KODANAMENAPLACA, "
                                    "KODANAMENADODATKI, KATEGORIJANAMENAPLACA, KATEGORIJANAMENADODATKI FROM PODJETJE "
                                    "WHERE SIFRA = 1");
    sqlite3_stmt *last = prepare("SELECT * FROM NALOGI ORDER BY STEVILKA DESC LIMIT 1");
    sqlite3_stmt *rek = prepare("SELECT * FROM POSTAVKEREK WHERE LETO=2012 AND MESEC=6 ORDER BY TIP, SIFRA");
    sqlite3_stmt *contribution = prepare("SELECT * FROM PRISPEVKI WHERE SIFRA = ?");
    sqlite3_stmt *settings = prepare("SELECT * FROM VIRMANINASTAVITEV WHERE ID = ?");
    sqlite3_stmt *run = prepare("SELECT REK1_20, ZNESEKKVOTEINVALIDI FROM PLACA WHERE LETO=2012 AND MESEC=6");
    sqlite3_stmt *slips = prepare("SELECT ID, NAKAZILO, OSTALIDODATKI FROM LISTA WHERE LETO=2012 AND MESEC=6 ORDER BY ID");
    sqlite3_stmt *worker =
        prepare("SELECT ID, IME, NASLOV, POSTA, TRANSAKCIJSKIRACUN, MODELSKLICA FROM DELAVCI WHERE ID = ?");
    sqlite3_stmt *post = prepare("SELECT NAZIV FROM POSTA WHERE SIFRA = ?");
    sqlite3_stmt *totals = prepare("SELECT KODA, ZNESEK FROM PLACAZBIR WHERE LETO=2012 AND MESEC=6 AND KODA IN "
                                   "('191','192') ORDER BY KODA, SIFRA");
    sqlite3_stmt *items = prepare("SELECT IDKREDITORJA, NETO FROM POSTAVKELISTA WHERE LETO=2012 AND MESEC=6 AND "
                                  "KODA='199' AND NETO <> 0 ORDER BY ID");
    sqlite3_stmt *creditor = prepare("SELECT NAZIV, TRANSRACUN, MODELSKLICA, SKLIC, KODANAMENA, KATEGORIJANAMENA, "
                                     "ULICA, KRAJ FROM KREDITORJI WHERE ID = ?");
    // The deductions no order pays, summed by code for the closing message.
    sqlite3_stmt *deductions = prepare("SELECT KODA, NETO FROM POSTAVKELISTA WHERE LETO=2012 AND MESEC=6 "
                                       "ORDER BY LETO, MESEC, ID");
    sqlite3_stmt *insert = prepare(insertSql);

    qint64 sink = drain(last);
    while (sqlite3_step(rek) == SQLITE_ROW) {
        sqlite3_bind_int64(contribution, 1, sqlite3_column_int64(rek, 3));
        sink += drain(contribution);
    }
    sqlite3_reset(rek);
    for (int row : {2, 12}) {
        sqlite3_bind_int(settings, 1, row);
        sink += drain(settings);
    }
    sqlite3_step(company);
    std::vector<Value> base(size_t(kColumns), Value{std::string{}});
    const qint64 today = mz::dayNumber(in.today), netDay = mz::dayNumber(in.netPayDate),
                 dueDay = mz::dayNumber(in.contributionsDate);
    const std::string period = QStringLiteral("%1-%2").arg(in.period.year).arg(in.period.month, 2, 10, QChar('0')).toStdString();
    base[Entered] = today;
    for (int c = 0; c < 5; ++c)
        base[size_t(Payer + c)] = c == 4 ? withoutBlanks(text(company, 4)) : text(company, c);
    base[Payer + 5] = std::string("SI");
    base[Payer + 6] = std::string("99");
    base[RecipientCountry] = std::string("SI");
    base[Kind] = std::string("UPN");
    base[Source] = sqlite3_int64(1);
    base[SourceYear] = sqlite3_int64(in.period.year);
    base[SourceMonth] = sqlite3_int64(in.period.month);
    base[SourceId] = sqlite3_int64(0);
    base[Printed] = sqlite3_int64(0);
    const std::string salaryPurpose = text(company, 5), supplementPurpose = text(company, 6),
                      salaryCategory = text(company, 7), supplementCategory = text(company, 8);
    sqlite3_reset(company);

    Rows formed;
    sqlite3_int64 number = 0;
    auto add = [&](std::vector<Value> row) {
        row[RowId] = row[Number] = ++number;
        formed.push_back(std::move(row));
    };
    // The month's totals: the tax advance and the quota from the run, the
    // self-contributions from the per-code totals.
    sqlite3_step(run);
    const sqlite3_int64 tax = sqlite3_column_int64(run, 0), quota = sqlite3_column_int64(run, 1);
    sqlite3_reset(run);
    std::map<std::string, sqlite3_int64> selfContributions;
    while (sqlite3_step(totals) == SQLITE_ROW)
        selfContributions[text(totals, 0)] += sqlite3_column_int64(totals, 1);
    sqlite3_reset(totals);
    auto total = [&](std::vector<Value> row) {
        const std::string kind = std::get<std::string>(row[Purpose]);
        const std::string what = std::get<std::string>(row[Description]);
        if (kind == "INTX")
            row[Amount] = tax;
        else if (what.rfind("Kvota", 0) == 0)
            row[Amount] = quota;
        else if (what.rfind("Občinski", 0) == 0)
            row[Amount] = selfContributions["191"];
        else if (what.rfind("KS ", 0) == 0)
            row[Amount] = selfContributions["192"];
        add(std::move(row));
    };
    for (const auto &row : totalsBefore)
        total(row);

    std::map<std::string, std::string> posts;   // each post office read once
    while (sqlite3_step(slips) == SQLITE_ROW) {
        sqlite3_bind_int64(worker, 1, sqlite3_column_int64(slips, 0));
        if (sqlite3_step(worker) == SQLITE_ROW) {
            const std::string postal = text(worker, 3);
            auto town = posts.find(postal);
            if (town == posts.end()) {
                sqlite3_bind_text(post, 1, postal.data(), int(postal.size()), SQLITE_TRANSIENT);
                std::string name = sqlite3_step(post) == SQLITE_ROW ? text(post, 0) : std::string();
                sqlite3_reset(post);
                town = posts.emplace(postal, QString::fromStdString(postal).leftJustified(8).toStdString() + ' ' + name)
                           .first;
            }
            std::vector<Value> row = base;
            row[PayDay] = row[Due] = netDay;
            row[RecipientName] = trimmedRight(text(worker, 1));
            row[RecipientStreet] = trimmedRight(text(worker, 2));
            row[RecipientTown] = town->second;
            row[RecipientAccount] = withoutBlanks(text(worker, 4));
            const std::string model = trimmedRight(text(worker, 5));
            row[RecipientModel] = model.empty() ? std::string("00") : model;
            row[RecipientReference] = period;
            // the supplements paid apart, the net-pay order pays the rest of the transfer
            const sqlite3_int64 supplements = sqlite3_column_int64(slips, 2);
            row[Amount] = sqlite3_column_int64(slips, 1) - supplements;
            row[Description] = row[PurposeText] = "Plače: " + period;
            row[Comment] = "Plača: " + period;
            row[Purpose] = salaryPurpose;
            row[Category] = salaryCategory;
            add(row);
            if (supplements != 0) {
                row[Amount] = supplements;
                row[Description] = row[PurposeText] = row[Comment] = "Dodatki plače za " + period;
                row[Purpose] = supplementPurpose;
                row[Category] = supplementCategory;
                add(row);
            }
        }
        sqlite3_reset(worker);
    }
    sqlite3_reset(slips);
    for (const auto &row : totalsAfter)
        total(row);
    std::map<sqlite3_int64, std::vector<Value>> creditors;   // each creditor fetched once
    while (sqlite3_step(items) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(items, 0);
        auto c = creditors.find(id);
        if (c == creditors.end()) {
            std::vector<Value> row = base;
            sqlite3_bind_int64(creditor, 1, id);
            if (sqlite3_step(creditor) == SQLITE_ROW) {
                row[RecipientName] = trimmedRight(text(creditor, 0));
                row[RecipientAccount] = withoutBlanks(text(creditor, 1));
                row[RecipientModel] = text(creditor, 2);
                row[RecipientReference] = text(creditor, 3);
                row[Purpose] = text(creditor, 4);
                row[Category] = text(creditor, 5);
                row[RecipientStreet] = text(creditor, 6);
                row[RecipientTown] = text(creditor, 7);
            }
            sqlite3_reset(creditor);
            row[PayDay] = row[Due] = dueDay;
            row[Description] = row[PurposeText] = row[Comment] = "Kredit: " + period;
            c = creditors.emplace(id, std::move(row)).first;
        }
        std::vector<Value> row = c->second;
        row[Amount] = sqlite3_column_int64(items, 1);
        add(std::move(row));
    }
    sqlite3_reset(items);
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
    for (const auto &row : formed) {
        for (int c = 0; c < kColumns; ++c) {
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
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (sqlite3_stmt *st : {company, last, rek, contribution, settings, run, slips, worker, post, totals, items,
                             creditor, deductions, insert})
        sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);

    // The two tables, order by order and column by column.
    const Rows probed = storedOrders(db);
    differs->clear();
    if (probed.size() != program.size())
        *differs = "the probe made " + std::to_string(probed.size()) + " orders, the program "
                   + std::to_string(program.size());
    for (size_t r = 0; r < std::min(probed.size(), program.size()) && differs->empty(); ++r)
        for (int c = 0; c < kColumns && differs->empty(); ++c)
            if (probed[r][size_t(c)] != program[r][size_t(c)])
                *differs = "order " + std::to_string(r + 1) + ", column " + (c == 0 ? "ROW_ID" : kOrderColumns[c - 1])
                           + " differs from the program's";
    return ms;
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
        if (round == 0)
            probe::resetPeak();   // the first turn measures the memory
        const long rssBefore = probe::statusKiB("VmRSS:");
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
        std::string differs;
        if (round == 0)
            malloc_trim(0);   // the probe's first turn pays for its pages as the program's did
        const double limit = probeMs(company.store->path(), in, &differs);
        if (!differs.empty())
            state.SkipWithError(differs.c_str());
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
MZ_BENCH_MAIN()
