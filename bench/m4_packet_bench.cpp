// The M-4 packet of the year of 10,000 workers (year_company.h, its M-4 rows gathered by
// the program first, every worker with an EMŠO), beside a probe that reads the same rows
// through SQLite's C API and writes the same bytes with unlocked stdio (the files are compared
// byte for byte). The probe checks in one query that every year row's worker exists,
// then reads the year rows and the workers in worker order, merged, and writes each
// form into a temporary file beside the target, synced and renamed over it; the header
// before the first form and the count after the last (a few hundred bytes) are the
// program's, copied. The two take turns three times and each keeps its best; printed:
// both times, their ratio and the file's size.

#include "annual/m4/gathering.h"
#include "annual/m4/packet.h"
#include "month_probe.h"
#include "year_company.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char *kRegistration = "5012345000";

struct Yes : taxreturns::efiling::ExportEvents {
    bool confirmReplace(const QString &) override { return true; }
};

// The year's M-4 rows as the gathering leaves them, the company's registration number
// and an EMŠO for every worker.
void prepareYear(bench::YearCompany &year, benchmark::State &state)
{
    mz::Store &store = *year.store;
    if (store.count(M4::table(), mz::Where().eq("LETO", bench::kYear)) > 0)
        return;
    annual::m4::GatheringInput in;
    in.year = bench::kYear;
    in.digestAsked = annual::m4::yearDigest(store, in.year);
    mz::JobControl control;
    mz::Transaction tx(store);
    const annual::m4::GatheringResult r = annual::m4::gatherYear(store, in, control);
    store.exec(QStringLiteral("UPDATE DELAVCI SET EMSO = printf('%013d', 1000000000 + ID * 7919)"));
    store.exec(QStringLiteral("UPDATE PODJETJE SET REGISTRSKASTEVILKA = ?"), {QString::fromLatin1(kRegistration)});
    tx.commit();
    if (r.slips != bench::kYearWorkers * bench::kYearMonths)
        state.SkipWithError("not every slip was gathered");
}

struct Frame {
    QByteArray head, tail;
};

Frame frameOf(const QByteArray &file)
{
    const QByteArray open = "  <ob:Obrazec ", close = "</ob:Obrazec>\n";
    const qsizetype first = file.indexOf(open), last = file.lastIndexOf(close);
    return {file.left(first), file.mid(last + close.size())};
}

std::string_view trimmed(sqlite3_stmt *st, int c)
{
    std::string_view v(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), size_t(sqlite3_column_bytes(st, c)));
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}

void escaped(FILE *f, std::string_view s)
{
    for (char ch : s) {
        switch (ch) {
        case '<': fputs_unlocked("&lt;", f); break;
        case '>': fputs_unlocked("&gt;", f); break;
        case '&': fputs_unlocked("&amp;", f); break;
        default: fputc_unlocked(ch, f);
        }
    }
}

// A number formatted with snprintf, written unlocked.
template <class... A>
void formatted(FILE *f, const char *format, A... a)
{
    char text[96];
    fwrite_unlocked(text, 1, size_t(std::snprintf(text, sizeof text, format, a...)), f);
}

// yyyy-mm-dd, a day past the month's end (or a month outside 1-12) brought to the
// nearest that exists.
void periodDate(FILE *f, qint64 year, qint64 month, qint64 day)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const qint64 m = std::clamp<qint64>(month, 1, 12);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const qint64 last = days[m - 1] + (m == 2 && leap ? 1 : 0);
    formatted(f, "%04lld-%02lld-%02lld", year, m, std::clamp<qint64>(day, 1, last));
}

void amount(FILE *f, qint64 cents)
{
    formatted(f, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100, std::llabs(cents) % 100);
}

// `db` is open already, its schema read, as the program's store is.
double probeMs(probe::Db &db, const QString &target, const Frame &frame)
{
    QElapsedTimer t;
    t.start();
    db.exec("BEGIN");
    sqlite3_stmt *company = db.prepare("SELECT REGISTRSKASTEVILKA FROM PODJETJE WHERE SIFRA = 1");
    sqlite3_stmt *missing = db.prepare("SELECT COUNT(*) FROM M4 m WHERE m.LETO = 2012 AND NOT EXISTS "
                                       "(SELECT 1 FROM DELAVCI d WHERE d.ID = m.ID_DELAVEC)");
    sqlite3_stmt *rows = db.prepare("SELECT ID_DELAVEC, LETO, ODDAN, ODMESEC, DODAN, DOMESEC, REDNOURE, NADUREURE, "
                                    "BRUTO, PRISPEVKI, NADOMESTILOURE, LETOOSNOVE, NADOMESTILOURE2, LETOOSNOVE2, "
                                    "TEDENSKISKLADUR, LETNISKLADUR, SIFRAPRIJAVE FROM M4 WHERE LETO = 2012 "
                                    "ORDER BY ID_DELAVEC");
    sqlite3_stmt *workers = db.prepare("SELECT ID, EMSO FROM DELAVCI ORDER BY ID");
    sqlite3_step(company);
    const std::string registration(trimmed(company, 0));
    sqlite3_step(missing);
    if (sqlite3_column_int64(missing, 0) != 0)
        throw std::runtime_error("a worker is missing");

    const QByteArray temporary = (target + QStringLiteral(".probe")).toLocal8Bit();
    FILE *f = std::fopen(temporary.constData(), "wb");
    std::setvbuf(f, nullptr, _IOFBF, 256 << 10);   // the program's buffer
    fwrite_unlocked(frame.head.constData(), 1, size_t(frame.head.size()), f);
    auto open = [&](const char *name) {
        fputs_unlocked("      <", f);
        fputs_unlocked(name, f);
        fputc_unlocked('>', f);
    };
    auto close = [&](const char *name) {
        fputs_unlocked("</", f);
        fputs_unlocked(name, f);
        fputs_unlocked(">\n", f);
    };
    auto element = [&](const char *name, qint64 v) {
        open(name);
        char digits[24];
        fwrite_unlocked(digits, 1, size_t(std::snprintf(digits, sizeof digits, "%lld", v)), f);
        close(name);
    };
    auto text = [&](const char *name, std::string_view v) {
        open(name);
        escaped(f, v);
        close(name);
    };
    qint64 forms = 0;
    bool worker = sqlite3_step(workers) == SQLITE_ROW;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        auto col = [&](int c) { return sqlite3_column_int64(rows, c); };
        const qint64 id = col(0), year = col(1);
        while (worker && sqlite3_column_int64(workers, 0) < id)
            worker = sqlite3_step(workers) == SQLITE_ROW;
        formatted(f, "  <ob:Obrazec obrazecId=\"%7lld\">\n    <ob:ZavezanecZavarovanec>\n", ++forms);
        formatted(f, "      <ob:letoPodatkov>%04lld</ob:letoPodatkov>\n", year);
        element("ob:sifraPrijave", col(16));
        text("ob:registrskaStDajalca", registration);
        text("ob:registrskaStZavezanca", registration);
        element("ob:tedenskiSkladUr", col(14));
        element("ob:letniSkladUr", col(15));
        text("ob:emso", worker ? trimmed(workers, 1) : std::string_view());
        fputs_unlocked("    </ob:ZavezanecZavarovanec>\n    <ob:PlacaOsnovaPlacaniPrispevki>\n", f);
        fputs_unlocked("      <ob:obdobjeOd>", f);
        periodDate(f, year, col(3), col(2));
        fputs_unlocked("</ob:obdobjeOd>\n      <ob:obdobjeDo>", f);
        periodDate(f, year, col(5), col(4));
        fputs_unlocked("</ob:obdobjeDo>\n", f);
        element("ob:stUrRednoDelo", col(6));
        element("ob:stNadur", col(7));
        fputs_unlocked("      <ob:znesekPlacaOsnova>", f);
        amount(f, col(8));
        fputs_unlocked("</ob:znesekPlacaOsnova>\n      <ob:znesekPrispevek>", f);
        amount(f, col(9));
        fputs_unlocked("</ob:znesekPrispevek>\n    </ob:PlacaOsnovaPlacaniPrispevki>\n", f);
        if (col(10) || col(11) || col(12) || col(13)) {
            fputs_unlocked("    <ob:NadomestiloPlacaniPrispevki>\n", f);
            const char *names[] = {"ob:stUrNadomestilo1", "ob:letoNadomestilo1", "ob:stUrNadomestilo2",
                                   "ob:letoNadomestilo2"};
            for (int i = 0; i < 4; ++i)
                if (col(10 + i))
                    element(names[i], col(10 + i));
            fputs_unlocked("    </ob:NadomestiloPlacaniPrispevki>\n", f);
        }
        fputs_unlocked("  </ob:Obrazec>\n", f);
    }
    fwrite_unlocked(frame.tail.constData(), 1, size_t(frame.tail.size()), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
    std::rename(temporary.constData(), target.toLocal8Bit().constData());
    db.exec("COMMIT");
    for (sqlite3_stmt *st : {company, missing, rows, workers})
        sqlite3_finalize(st);
    return double(t.nsecsElapsed()) / 1e6;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void M4PacketOfAYear(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany();
    prepareYear(year, state);
    const QString path = year.dir.filePath("M4.XML"), probePath = year.dir.filePath("PROBE.XML");
    const annual::m4::PacketNamespaces ns{QStringLiteral("http://example.org/M4PaketUpload"),
                                          QStringLiteral("http://example.org/M4Obrazec")};
    auto program = [&] {
        QElapsedTimer t;
        t.start();
        annual::m4::M4Packet packet(bench::kYear, QDate(2013, 2, 15), ns);
        Yes clerk;
        const auto r = taxreturns::efiling::exportDocument(*year.store, packet, path, clerk);
        if (r.outcome != taxreturns::efiling::ExportResult::Written)
            state.SkipWithError("export failed");
        return double(t.nsecsElapsed()) / 1e6;
    };
    double programMs = program();
    const QByteArray programFile = readAll(path);
    const Frame frame = frameOf(programFile);
    probe::Db db(year.store->path());
    db.scalar("SELECT COUNT(*) FROM sqlite_master");
    double probeBest = probeMs(db, probePath, frame);
    for (int round = 1; round < 3; ++round) {
        programMs = std::min(programMs, program());
        probeBest = std::min(probeBest, probeMs(db, probePath, frame));
    }
    for (auto _ : state)
        state.SetIterationTime(programMs / 1000);
    if (readAll(probePath) != programFile)
        state.SkipWithError("the probe's file differs from the program's");
    if (programFile.count("<ob:Obrazec ") != bench::kYearWorkers)
        state.SkipWithError("not every worker has a form");
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeBest;
    state.counters["ratio"] = programMs / probeBest;
    state.counters["file_MB"] = double(programFile.size()) / (1 << 20);
}

} // namespace

BENCHMARK(M4PacketOfAYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
