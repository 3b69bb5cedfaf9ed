// The REK-1 file of a pay run of 1,000, 10,000 and 50,000 workers (three items and four
// contribution lines on each slip), beside a probe that reads the same rows through
// SQLite's C API and writes the same bytes with plain stdio (probeMs below; the files are
// compared byte for byte). The two take turns three times and each keeps its best;
// printed: both times, their ratio, the file's size and how much the process's peak
// memory grew during the program's first export.

#include "size.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "month_probe.h"
#include "platform/store/collation.h"
#include "platform/store/store.h"
#include "taxreturns/efiling/frame.h"
#include "taxreturns/efiling/rek1.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// The limit: the same file written by a plain stdio writer. The probe reads what
// the export reads in one transaction through SQLite's C API (the run, its REK-1
// lines and brackets, the non-residents' check, then the slips with their workers,
// items and contribution lines merged in worker order) and writes each slip's item
// with unlocked stdio (snprintf for numbers, a buffer the size of the program's) into
// a temporary file beside the target, synced and renamed over it.
// The part before the first item and after the last (the envelope, the form's lines,
// the brackets: a few kilobytes whatever the month's size) is the program's, copied.
struct Frame {
    QByteArray head, tail, indent;
};

Frame frameOf(const QByteArray &file)
{
    const QByteArray open = "<podo:AnalyticalDataItem>", close = "</podo:AnalyticalDataItem>\n";
    const qsizetype first = file.indexOf(open), last = file.lastIndexOf(close);
    const qsizetype lineStart = file.lastIndexOf('\n', first) + 1;
    return {file.left(lineStart), file.mid(last + close.size()), file.mid(lineStart, first - lineStart)};
}

qint64 drain(sqlite3_stmt *st)
{
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
            n += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : sqlite3_column_int64(st, c);
    sqlite3_reset(st);
    return n;
}

// An amount of `places` stored places as the file gives it: two places, half away
// from zero, right-justified to 14.
void amount14(FILE *f, qint64 units, int places)
{
    for (; places > 2; --places)
        units = units >= 0 ? (units + 5) / 10 : (units - 5) / 10;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%s%lld.%02lld", units < 0 ? "-" : "", std::llabs(units) / 100,
                                std::llabs(units) % 100);
    if (n < 14)
        fwrite_unlocked("              ", 1, size_t(14 - n), f);
    fwrite_unlocked(text, 1, size_t(n), f);
}

void escaped(FILE *f, const char *s, int n)
{
    for (int i = 0; i < n; ++i) {
        switch (s[i]) {
        case '<': fputs_unlocked("&lt;", f); break;
        case '>': fputs_unlocked("&gt;", f); break;
        case '&': fputs_unlocked("&amp;", f); break;
        case '"': fputs_unlocked("&quot;", f); break;
        default: fputc_unlocked(s[i], f);
        }
    }
}

// The stored text of a column, blanks at its end left off.
std::string_view trimmed(sqlite3_stmt *st, int c)
{
    std::string_view v(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), size_t(sqlite3_column_bytes(st, c)));
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}

int column(sqlite3_stmt *st, const char *name)
{
    for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
        if (qstrcmp(sqlite3_column_name(st, c), name) == 0)
            return c;
    throw std::runtime_error(name);
}

// `db` is open already, its schema read, as the program's store is.
double probeMs(sqlite3 *db, const QString &target, const Frame &frame)
{
    QElapsedTimer t;
    t.start();
    auto prepare = [&](const char *sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return st;
    };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *run = prepare("SELECT * FROM PLACA WHERE LETO=2012 AND MESEC=7");
    sqlite3_stmt *rek = prepare("SELECT * FROM POSTAVKEREK WHERE LETO=2012 AND MESEC=7 AND TIP=? ORDER BY SIFRA");
    sqlite3_stmt *brackets = prepare("SELECT * FROM PLACAZBIR WHERE LETO=2012 AND MESEC=7 AND KODA='197' ORDER BY SIFRA");
    sqlite3_stmt *check = prepare("SELECT d.IME FROM LISTA l JOIN DELAVCI d ON d.ID = l.ID WHERE l.LETO=2012 AND "
                                  "l.MESEC=7 AND d.BREZSPLOSNEOLAJSAVE <> 0 AND d.SIFRADRZAVA = 0 ORDER BY l.ID");
    sqlite3_stmt *slips = prepare("SELECT ID, BOD, DOHODNINA FROM LISTA WHERE LETO=2012 AND MESEC=7 ORDER BY ID");
    sqlite3_stmt *workers = prepare("SELECT ID, DAVCNA, IDENTIFIKACIJSKASTEVILKA, IME, BREZSPLOSNEOLAJSAVE, SIFRADRZAVA "
                                    "FROM DELAVCI ORDER BY ID");
    sqlite3_stmt *items = prepare("SELECT ID, KODA, BRUTO FROM POSTAVKELISTA WHERE LETO=2012 AND MESEC=7 ORDER BY ID, KODA");
    sqlite3_stmt *lines = prepare("SELECT ID, TIP, SIFRA, PROCENT, ZNESEK FROM POSTAVKELISTAPRISPEVKI "
                                  "WHERE LETO=2012 AND MESEC=7 ORDER BY ID, SIFRA");
    sqlite3_step(run);
    const qint64 kind = sqlite3_column_int64(run, column(run, "TIP"));
    qint64 sink = drain(run) + drain(brackets) * 2 + drain(check);
    for (const char *side : {"2", "1"}) {
        sqlite3_bind_text(rek, 1, side, 1, SQLITE_STATIC);
        sink += drain(rek);
    }

    const QByteArray temporary = (target + QStringLiteral(".probe")).toLocal8Bit();
    FILE *f = std::fopen(temporary.constData(), "wb");
    std::setvbuf(f, nullptr, _IOFBF, 256 << 10);   // the program's buffer
    fwrite_unlocked(frame.head.constData(), 1, size_t(frame.head.size()), f);
    const std::string in1 = frame.indent.toStdString(), in2 = in1 + "  ", in3 = in2 + "  ";
    auto element = [&](const std::string &indent, const char *name, const char *value) {
        fputs_unlocked(indent.c_str(), f);
        fputc_unlocked('<', f);
        fputs_unlocked(name, f);
        fputc_unlocked('>', f);
        fputs_unlocked(value, f);
        fputs_unlocked("</", f);
        fputs_unlocked(name, f);
        fputs_unlocked(">\n", f);
    };
    auto amountElement = [&](const std::string &indent, const char *name, qint64 units, int places) {
        fputs_unlocked(indent.c_str(), f);
        fputc_unlocked('<', f);
        fputs_unlocked(name, f);
        fputc_unlocked('>', f);
        amount14(f, units, places);
        fputs_unlocked("</", f);
        fputs_unlocked(name, f);
        fputs_unlocked(">\n", f);
    };
    auto income = [&](const char *type, qint64 cents) {
        fputs_unlocked(in2.c_str(), f);
        fputs_unlocked("<podo:IncomeTax>\n", f);
        element(in3, "podo:A051", type);
        amountElement(in3, "podo:A052", cents, 2);
        fputs_unlocked(in2.c_str(), f);
        fputs_unlocked("</podo:IncomeTax>\n", f);
    };
    auto base = [&](const char *type, qint64 cents) {
        fputs_unlocked(in2.c_str(), f);
        fputs_unlocked("<podo:Contributions>\n", f);
        element(in3, "podo:A061", type);
        amountElement(in3, "podo:A062", cents, 2);
        fputs_unlocked(in2.c_str(), f);
        fputs_unlocked("</podo:Contributions>\n", f);
    };
    struct Line {
        char side;
        qint64 code, rate, amount;
    };
    struct Pass {
        char side;
        qint64 code;
        const char *rate, *calculated, *paid;
    };
    static const Pass employee[] = {
        {'2', 302, "podo:A071S", "podo:A071O", "podo:A071P"}, {'2', 301, "podo:A072S", "podo:A072O", "podo:A072P"},
        {'2', 304, "podo:A073S", "podo:A073O", "podo:A073P"}, {'2', 303, "podo:A074S", "podo:A074O", "podo:A074P"}};
    static const Pass employer[] = {
        {'1', 402, "podo:A081S1", "podo:A081O", "podo:A081P"}, {'1', 401, "podo:A082S1", "podo:A082O", "podo:A082P"},
        {'1', 404, "podo:A083S", "podo:A083O", "podo:A083P"},  {'1', 403, "podo:A084S", "podo:A084O", "podo:A084P"},
        {'1', 405, "podo:A085S", "podo:A085O", "podo:A085P"}};
    std::vector<Line> workerLines;
    auto passes = [&](const auto &list) {
        qint64 sum = 0;
        for (const Pass &p : list)
            for (const Line &l : workerLines)
                if (l.side == p.side && l.code == p.code) {
                    amountElement(in2, p.rate, l.rate, 3);
                    amountElement(in2, p.calculated, l.amount, 2);
                    amountElement(in2, p.paid, l.amount, 2);
                    sum += l.amount;
                }
        return sum;
    };

    bool worker = sqlite3_step(workers) == SQLITE_ROW, item = sqlite3_step(items) == SQLITE_ROW,
         line = sqlite3_step(lines) == SQLITE_ROW;
    while (sqlite3_step(slips) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(slips, 0);
        while (worker && sqlite3_column_int64(workers, 0) < id)
            worker = sqlite3_step(workers) == SQLITE_ROW;
        const bool found = worker && sqlite3_column_int64(workers, 0) == id;
        fputs_unlocked(in1.c_str(), f);
        fputs_unlocked("<podo:AnalyticalDataItem>\n", f);
        // The recipient: tax number, identification, name with the first word last, residence.
        char tax[9];
        std::snprintf(tax, sizeof tax, "%-8.8s", found ? reinterpret_cast<const char *>(sqlite3_column_text(workers, 1)) : "");
        fputs_unlocked(in2.c_str(), f);
        fputs_unlocked("<podo:A001>", f);
        escaped(f, tax, 8);
        fputs_unlocked("</podo:A001>\n", f);
        if (found && !trimmed(workers, 2).empty()) {
            char ident[21];
            std::snprintf(ident, sizeof ident, "%-20.20s", reinterpret_cast<const char *>(sqlite3_column_text(workers, 2)));
            fputs_unlocked(in2.c_str(), f);
            fputs_unlocked("<podo:A002>", f);
            escaped(f, ident, 20);
            fputs_unlocked("</podo:A002>\n", f);
        }
        {
            const std::string_view name = found ? trimmed(workers, 3) : std::string_view();
            const size_t space = name.find(' ');
            const std::string_view first = name.substr(0, space), rest =
                space == std::string_view::npos ? std::string_view() : name.substr(space + 1, 20);
            char text[64];
            int n = std::snprintf(text, sizeof text, "%-20.*s %.*s", int(rest.size()), rest.data(), int(first.size()),
                                  first.data());
            while (n > 0 && text[n - 1] == ' ')
                --n;
            for (int i = 0; i < n; ++i)
                text[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
            fputs_unlocked(in2.c_str(), f);
            fputs_unlocked("<podo:A003>", f);
            escaped(f, text, n);
            fputs_unlocked("</podo:A003>\n", f);
        }
        if (!found || sqlite3_column_int64(workers, 4) == 0) {
            element(in2, "podo:A004", "R");
        } else {
            element(in2, "podo:A004", "N");
            char country[16];
            std::snprintf(country, sizeof country, "%03lld", sqlite3_column_int64(workers, 5));
            element(in2, "podo:A004a", country);
        }
        for (const char *e : {"podo:A005", "podo:A011", "podo:A012", "podo:A013", "podo:A014", "podo:A015", "podo:A016"})
            element(in2, e, "false");
        // Incomes and bases from the slip's items.
        qint64 benefits = 0, holiday = 0;
        while (item && sqlite3_column_int64(items, 0) < id)
            item = sqlite3_step(items) == SQLITE_ROW;
        for (; item && sqlite3_column_int64(items, 0) == id; item = sqlite3_step(items) == SQLITE_ROW) {
            const std::string_view code = trimmed(items, 1);
            if (code == "000") {
                income("1102", sqlite3_column_int64(items, 2));
                benefits += sqlite3_column_int64(items, 2);
            } else if (code == "026") {
                income("1103", sqlite3_column_int64(items, 2));
                holiday += sqlite3_column_int64(items, 2);
            }
        }
        const qint64 payBase = sqlite3_column_int64(slips, 1) - holiday;
        if (payBase > 0)
            income("1101", payBase);
        if (kind == 1 && payBase + holiday > 0)
            base("P01", payBase + holiday);
        if (benefits > 0)
            base("P04", benefits);
        // The contribution lines in nine passes, each side's sum after its passes.
        workerLines.clear();
        while (line && sqlite3_column_int64(lines, 0) < id)
            line = sqlite3_step(lines) == SQLITE_ROW;
        for (; line && sqlite3_column_int64(lines, 0) == id; line = sqlite3_step(lines) == SQLITE_ROW)
            workerLines.push_back({trimmed(lines, 1).empty() ? ' ' : trimmed(lines, 1)[0], sqlite3_column_int64(lines, 2),
                                   sqlite3_column_int64(lines, 3), sqlite3_column_int64(lines, 4)});
        const qint64 employees = passes(employee);
        amountElement(in2, "podo:A075O", employees, 2);
        amountElement(in2, "podo:A075P", employees, 2);
        const qint64 employers = passes(employer);
        amountElement(in2, "podo:A086O", employers, 2);
        amountElement(in2, "podo:A086P", employers, 2);
        amountElement(in2, "podo:A091O", sqlite3_column_int64(slips, 2), 2);
        amountElement(in2, "podo:A091P", sqlite3_column_int64(slips, 2), 2);
        fputs_unlocked(in1.c_str(), f);
        fputs_unlocked("</podo:AnalyticalDataItem>\n", f);
    }
    fwrite_unlocked(frame.tail.constData(), 1, size_t(frame.tail.size()), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
    std::rename(temporary.constData(), target.toLocal8Bit().constData());
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (sqlite3_stmt *st : {run, rek, brackets, check, slips, workers, items, lines})
        sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);
    return double(t.nsecsElapsed()) / 1e6;
}

void Rek1FileOfARun(benchmark::State &state)
{
    Company company(int(state.range(0)));
    const QString path = company.dir.filePath("REK1.XML"), probePath = company.dir.filePath("PROBE.XML");
    auto program = [&] {
        QElapsedTimer t;
        t.start();
        taxreturns::efiling::Rek1File ret(2012, 7);
        Yes clerk;
        const auto r = taxreturns::efiling::exportReturn(*company.store, ret, path, {}, clerk);
        if (r.outcome != taxreturns::efiling::ExportResult::Written)
            state.SkipWithError("export failed");
        return double(t.nsecsElapsed()) / 1e6;
    };
    // The peak memory growth of the first export.
    probe::resetPeak();
    const long rssBefore = probe::statusKiB("VmRSS:");
    double programMs = program();
    const long peakGrowth = probe::statusKiB("VmHWM:") - rssBefore;
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    const QByteArray programFile = written.readAll();
    written.close();
    const Frame frame = frameOf(programFile);
    // The machine is shared: the two take turns and each keeps its best.
    probe::Db db(company.store->path());   // the Slovenian collation orders the text columns
    db.scalar("SELECT COUNT(*) FROM sqlite_master");
    double probeBest = probeMs(db.db, probePath, frame);
    for (int round = 1; round < bench::turns(3); ++round) {
        programMs = std::min(programMs, program());
        probeBest = std::min(probeBest, probeMs(db.db, probePath, frame));
    }
    for (auto _ : state)
        state.SetIterationTime(programMs / 1000);
    QFile probeFile(probePath);
    probeFile.open(QIODevice::ReadOnly);
    if (probeFile.readAll() != programFile)
        state.SkipWithError("the probe's file differs from the program's");
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeBest;
    state.counters["ratio"] = programMs / probeBest;
    state.counters["file_MB"] = double(programFile.size()) / (1 << 20);
    state.counters["peak_growth_KiB"] = double(peakGrowth);
}

} // namespace

BENCHMARK(Rek1FileOfARun)->Apply(bench::sizes<1000, 10000, 50000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
