// Over the year of 10,000 workers (year_company.h):
// - gathering its 120,000 pay slips with four items each into the annual totals and
//   items (and the 12,000 of a year of 1,000 workers, the 600,000 of one of 50,000, whose
//   peak memory is to be the 10,000's), beside the limit probe
//   (month_probe.h) that reads the same slips and items in one pass each and writes the
//   same rows through SQLite's C API;
// - VIR.DAT of a year of 1,000, 10,000 and 50,000 workers, three income codes each,
//   written to its file, beside a
//   probe reading the same totals and each worker once through SQLite's C API and
//   writing the same bytes with plain snprintf and unlocked stdio into a temporary file
//   put in place as the program puts its own (the files compared byte for byte; each
//   keeps its best of three).
// - copying that VIR.DAT to a chosen folder as "Prenos dohodnine" does, of years of
//   1,000, 10,000 and 50,000 workers: the file built again from the data and compared
//   with the one in the data folder, then copied, beside a probe doing the same through
//   SQLite's C API and stdio (its peak memory, too, the same at every size).
// - deleting months 4-9 of that gathered year, and of years of 1,000 and 50,000 workers
//   (the peak memory the same at every size): every worker's total of pay reduced by his
//   items of those months, which go, while those of the months kept stay; every seventh
//   worker's holiday allowance of June, its only item, goes with its total; every
//   eleventh worker's total typed by hand without items stays. Beside it the probe
//   reads the same items and totals and does the same writes through SQLite's C API:
//   the items deleted in one statement, as the program deletes them, the totals one by
//   one; each total left, its amounts worked out from the totals and items before the
//   run, must be the program's.
// "ratio" is program / probe.

#include "size.h"
#include "main.h"
#include "durable_file.h"
#include "annual/incometax/deletion.h"
#include "annual/incometax/gathering.h"
#include "annual/incometax/taxfiles.h"
#include "month_probe.h"
#include "year_company.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <optional>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the gathering reads besides the rows it writes, each read whole once: the
// company, income codes, runs and workers' tax offices, the slips paid from January to
// the next January and every item, of each only the fields the gathering takes.
probe::Reads gatheringReads()
{
    const std::string from = std::to_string(mz::dayNumber(QDate(bench::kYear, 1, 1)));
    const std::string to = std::to_string(mz::dayNumber(QDate(bench::kYear + 1, 1, 31)));
    return {{
                "SELECT * FROM PODJETJE",
                "SELECT * FROM PREJEMEK",
                "SELECT * FROM PLACA WHERE LETO = 2012",
                "SELECT ID, ID_DAVCNAIZPOSTAVA FROM DELAVCI",
                "SELECT LETO, MESEC, ID, DOHODNINA, BOD, PRISPEVKIIZPLACE, DATUMNAKAZILA FROM LISTA "
                "WHERE DATUMNAKAZILA BETWEEN " + from + " AND " + to + " ORDER BY DATUMNAKAZILA, ROW_ID",
                "SELECT LETO, MESEC, ID, KODA, BRUTO, NETO, IDKREDITORJA FROM POSTAVKELISTA "
                "ORDER BY LETO, MESEC, ID, ROW_ID",
            },
            false};
}

// A turn of the gathering is a second of one core's work; on the shared machine a turn
// is often slowed by others by half or more, so each side keeps its best of five.
constexpr int kGatheringTurns = 5;

// The year's items: every worker of the slips paid in the span, their gross, tax
// advance and contributions summed as the slips hold them; union dues and the
// self-contribution as the items "190" and "191" hold them.
std::vector<probe::Expected> gatheringFigures()
{
    const std::string from = std::to_string(mz::dayNumber(QDate(bench::kYear, 1, 1)));
    const std::string to = std::to_string(mz::dayNumber(QDate(bench::kYear + 1, 1, 31)));
    return {
        {"each worker's income-tax items",
         "SELECT ID, SUM(BOD), SUM(DOHODNINA), SUM(PRISPEVKIIZPLACE) FROM LISTA WHERE DATUMNAKAZILA "
         "BETWEEN " + from + " AND " + to + " GROUP BY ID ORDER BY ID",
         "SELECT ID_DELAVEC, SUM(BRUTO), SUM(AKONTACIJA), SUM(PRISPEVKI) FROM DOHODNINAPOSTAVKA "
         "WHERE LETO = 2012 GROUP BY ID_DELAVEC ORDER BY ID_DELAVEC"},
        {"each worker's dues in the income-tax items",
         "SELECT ID, SUM(CASE WHEN KODA = '190' THEN NETO ELSE 0 END), SUM(CASE WHEN KODA = '191' THEN NETO ELSE 0 END) "
         "FROM POSTAVKELISTA WHERE LETO = 2012 GROUP BY ID ORDER BY ID",
         "SELECT ID_DELAVEC, SUM(SINDIKATCLANARINA), SUM(SAMOPRISPEVKI) FROM DOHODNINAPOSTAVKA WHERE LETO = 2012 "
         "GROUP BY ID_DELAVEC ORDER BY ID_DELAVEC"},
        // An item per slip paid in the span: its month, the day it was paid, the income
        // code of regular pay.
        {"each slip's income-tax item",
         "SELECT ID, MESEC, DATUMNAKAZILA, 1101 FROM LISTA WHERE DATUMNAKAZILA BETWEEN " + from + " AND " + to
             + " ORDER BY ID, MESEC",
         "SELECT ID_DELAVEC, MESEC, DATUM, ID_PREJEMEK FROM DOHODNINAPOSTAVKA WHERE LETO = 2012 ORDER BY ID_DELAVEC, MESEC"},
        // A total per worker and income code: the payer's (the company's) tax number, the
        // worker's tax office, the sums of its items.
        {"each worker's income-tax total",
         "SELECT l.ID, 2012, (SELECT RTRIM(SUBSTR(DAVCNASTEVILKA, 1, 15)) FROM PODJETJE WHERE SIFRA = 1), d.ID_DAVCNAIZPOSTAVA, 1101, SUM(l.BOD), SUM(l.DOHODNINA), "
         "SUM(l.PRISPEVKIIZPLACE), (SELECT SUM(NETO) FROM POSTAVKELISTA p WHERE p.ID = l.ID AND p.LETO = 2012 AND "
         "p.KODA = '191'), (SELECT SUM(NETO) FROM POSTAVKELISTA p WHERE p.ID = l.ID AND p.LETO = 2012 AND p.KODA = '190') "
         "FROM LISTA l LEFT JOIN DELAVCI d ON d.ID = l.ID WHERE l.DATUMNAKAZILA BETWEEN " + from + " AND " + to
             + " GROUP BY l.ID ORDER BY l.ID",
         "SELECT ID_DELAVEC, LETO, RTRIM(DAVCNASTEVILKA), ID_DAVCNAIZPOSTAVA, ID_PREJEMEK, BRUTO, AKONTACIJA, PRISPEVKI, "
         "SAMOPRISPEVKI, SINDIKATCLANARINA FROM DOHODNINA WHERE LETO = 2012 ORDER BY ID_DELAVEC, ID_PREJEMEK"},
        // The income code the totals name, with its text, in the code list the gathering
        // fills when it is empty.
        {"the income code of the totals", "SELECT 1101, 'Plače, nadomestilo plače in povračila stroškov v zvezi z delom'",
         "SELECT SIFRA, RTRIM(OPIS) FROM PREJEMEK WHERE SIFRA IN (SELECT ID_PREJEMEK FROM DOHODNINA)"},
    };
}

void IncomeTaxGathering(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany(int(state.range(0)));
    annual::incometax::GatheringInput in;
    in.taxYear = bench::kYear;
    in.from = QDate(bench::kYear, 1, 1);
    in.to = QDate(bench::kYear + 1, 1, 31);
    in.slips = true;
    const QString program = year.store->path();
    const QString before = year.dir.filePath("before.db");
    for (auto _ : state)
        probe::measureInTurns(state, *year.store, program, before, gatheringReads(), [&] {
            in.digestAsked = annual::incometax::yearDigest(*year.store, in.taxYear);
            mz::JobControl control;
            mz::Transaction tx(*year.store);
            const annual::incometax::GatheringResult r = annual::incometax::gatherIncome(*year.store, in, control);
            tx.commit();
            if (r.slips != year.workers * bench::kYearMonths)
                state.SkipWithError("not every slip was gathered");
        }, kGatheringTurns, gatheringFigures());
    state.counters["slips"] = year.workers * bench::kYearMonths;
}
BENCHMARK(IncomeTaxGathering)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The totals of 2013: three codes for every worker of the year company `year`.
void addTotals(bench::YearCompany &year)
{
    mz::Store &store = *year.store;
    if (store.count(DOHODNINA::table(), mz::Where().eq("LETO", 2013)) > 0)
        return;
    mz::Transaction tx(store);
    DOHODNINA d;
    for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + year.workers; ++i)
        for (qint32 code : {1101, 1102, 1103}) {
            d.clear();
            d.LETO = 2013;
            d.ID_DELAVEC = i;
            d.ID_PREJEMEK = code;
            d.DAVCNASTEVILKA = QStringLiteral("12345679");
            d.BRUTO = mz::Decimal::fromUnits(1800000 + i, 2);
            d.PRISPEVKI = mz::Decimal::fromUnits(400000 + i, 2);
            d.AKONTACIJA = mz::Decimal::fromUnits(200000 + i, 2);
            store.add(d);
        }
    tx.commit();
}

// The probe's VIR.DAT of 2013 from the database `db`: the same totals and each worker once
// read through SQLite's C API, the same bytes made with plain snprintf (the year company's
// names and tax numbers are ASCII), each line handed to `out` as it is made. The lines.
template <class Out> qint64 probeVirLines(probe::Db &db, Out out)
{
    sqlite3_stmt *rows = db.prepare("SELECT DAVCNASTEVILKA, ID_DELAVEC, ID_PREJEMEK, BRUTO, STROSKI, PRISPEVKI, "
                                    "AKONTACIJA, AKONTACIJATUJINA FROM DOHODNINA WHERE LETO = 2013 "
                                    "ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK");
    sqlite3_stmt *worker =
        db.prepare("SELECT IME, DAVCNA, BREZSPLOSNEOLAJSAVE FROM DELAVCI WHERE ID = ? ORDER BY ROW_ID LIMIT 1");
    qint64 n = 0, lastWorker = 0;
    char payer[9] = "", names[41] = "", taxNumber[9] = "", line[160];
    char relief = 'R';
    struct Sum {
        qint64 code, a[5];
    };
    std::vector<Sum> sums;
    auto amount = [](char *at, qint64 v) {
        char field[24];
        if (v < 0)
            snprintf(field, sizeof field, "%011lld-", -v);
        else
            snprintf(field, sizeof field, "%012lld", v);
        memcpy(at, field, 12);
    };
    auto text = [](sqlite3_stmt *st, int c) {
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        return std::string(t ? t : "");
    };
    while (sqlite3_step(rows) == SQLITE_ROW) {
        std::string digits;
        for (char c : text(rows, 0))
            if (c >= '0' && c <= '9')
                digits += c;
        snprintf(payer, sizeof payer, "%-8.8s", digits.c_str());
        // each worker read once, when the totals come to them, as the program does
        if (const qint64 id = sqlite3_column_int64(rows, 1); n == 0 || id != lastWorker) {
            sqlite3_bind_int64(worker, 1, id);
            std::string name, tax;
            relief = 'R';
            if (sqlite3_step(worker) == SQLITE_ROW) {
                name = text(worker, 0);
                tax = text(worker, 1);
                relief = sqlite3_column_int64(worker, 2) == 1 ? 'N' : 'R';
            }
            sqlite3_reset(worker);
            const size_t blank = name.find(' ');
            std::string first = blank == std::string::npos ? name.substr(0, 20) : name.substr(blank + 1, 20);
            std::string last = blank == std::string::npos ? std::string() : name.substr(0, blank);
            while (!first.empty() && first.back() == ' ')
                first.pop_back();
            tax.erase(0, tax.find_first_not_of(' ') == std::string::npos ? tax.size() : tax.find_first_not_of(' '));
            snprintf(names, sizeof names, "%-20.20s%-20.20s", first.c_str(), last.c_str());
            snprintf(taxNumber, sizeof taxNumber, "%-8.8s", tax.c_str());
            lastWorker = id;
        }
        const qint64 code = sqlite3_column_int64(rows, 2);
        qint64 a[5];
        for (int i = 0; i < 5; ++i)
            a[i] = sqlite3_column_int64(rows, 3 + i);   // gross, costs, contributions, advance, abroad
        auto sum = std::find_if(sums.begin(), sums.end(), [code](const Sum &s) { return s.code == code; });
        if (sum == sums.end())
            sum = sums.insert(sums.end(), Sum{code, {}});
        for (int i = 0; i < 5; ++i)
            sum->a[i] += a[i];
        int at = snprintf(line, sizeof line, "13%s%07lld%s%s%-4lld", payer, ++n, taxNumber, names, code);
        for (int i = 0; i < 4; ++i, at += 12)
            amount(line + at, a[i]);
        line[at++] = relief;
        line[at++] = ' ';
        amount(line + at, a[4]);
        at += 12;
        at += snprintf(line + at, sizeof line - size_t(at), "%14s\r\n", "");
        out(line, size_t(at));
    }
    for (const Sum &sum : sums) {
        int at = snprintf(line, sizeof line, "13%s%07lld%48s%-4lld", payer, ++n, "", sum.code);
        for (int i = 0; i < 4; ++i, at += 12)
            amount(line + at, sum.a[i]);
        line[at++] = ' ';
        line[at++] = ' ';
        amount(line + at, sum.a[4]);
        at += 12;
        at += snprintf(line + at, sizeof line - size_t(at), "%14s\r\n", "");
        out(line, size_t(at));
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(worker);
    return n;
}

// The probe's VIR.DAT written with unlocked stdio into `target`, put in place durably. Kept
// a function of its own: under callgrind, --toggle-collect='*probeVirFile*' counts the
// probe's turns and --toggle-collect='*buildVirFile*' the program's.
[[gnu::noinline]] double probeVirFile(const QString &path, const QString &target, qint64 *lines)
{
    probe::Db db(path);
    QElapsedTimer timer;
    timer.start();
    const QByteArray temporary = (target + QStringLiteral(".probe")).toLocal8Bit();
    FILE *f = std::fopen(temporary.constData(), "wb");
    std::setvbuf(f, nullptr, _IOFBF, 256 << 10);   // the program's chunk
    *lines = probeVirLines(db, [f](const char *line, size_t size) { fwrite_unlocked(line, 1, size, f); });
    bench::replaceDurably(f, temporary, target);
    return double(timer.nsecsElapsed()) / 1e6;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void VirFileOfAYear(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany(int(state.range(0)));
    addTotals(year);
    year.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    double programMs = 0, probeMs = 0;
    qint64 lines = 0, probeLines = 0;
    bool same = true;
    const QString programPath = year.dir.filePath("VIR.DAT"), probePath = year.dir.filePath("PROBE.DAT");
    long peakGrowth = 0;
    for (auto _ : state)
        for (int round = 0; round < bench::turns(3); ++round) {
            // the heap handed back before the first turn alone: the others are timed as they run
            std::optional<probe::PeakGrowth> peak;
            if (round == 0)
                peak.emplace();
            QElapsedTimer timer;
            timer.start();
            annual::incometax::TaxFile file;
            QString error;
            const bool written = annual::incometax::writeTaxFile(
                programPath,
                [&](const annual::incometax::TaxFileLines &out) {
                    return annual::incometax::buildVirFile(*year.store, 2013, out);
                },
                &file, &error);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (round == 0)
                peakGrowth = peak->kib();
            if (!written)
                state.SkipWithError(qPrintable(error));
            lines = file.lines;
            const double limit = probeVirFile(year.store->path(), probePath, &probeLines);
            same = same && readAll(programPath) == readAll(probePath);
            programMs = round == 0 ? ms : std::min(programMs, ms);
            probeMs = round == 0 ? limit : std::min(probeMs, limit);
        }
    if (!same || lines != probeLines)
        state.SkipWithError("the probe's VIR.DAT differs from the program's");
    state.SetIterationTime(programMs / 1000);
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeMs;
    state.counters["ratio"] = programMs / probeMs;
    state.counters["lines"] = double(lines);
    state.counters["peak_growth_KiB"] = double(peakGrowth);
}
BENCHMARK(VirFileOfAYear)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Whether the file open in `in` holds the bytes the probe makes from the rows of `db`
// (probeVirLines), compared line by line as they are made, the file read in pieces into
// `piece`, and nothing after them.
bool probeVirMatches(probe::Db &db, FILE *in, std::vector<char> &piece)
{
    bool same = in != nullptr;
    probeVirLines(db, [&](const char *line, size_t size) {
        same = same && fread_unlocked(piece.data(), 1, size, in) == size && std::memcmp(piece.data(), line, size) == 0;
    });
    return same && fread_unlocked(piece.data(), 1, 1, in) == 0;
}

// The probe's copy action: its VIR.DAT made from the rows and compared with the file at
// `file` as it is made (probeVirMatches), then the file copied in pieces to `target` and
// put in place durably. Whether the file is the one the rows make.
double probeVirCopy(const QString &path, const QString &file, const QString &target, bool *same)
{
    probe::Db db(path);
    QElapsedTimer timer;
    timer.start();
    FILE *in = std::fopen(QFile::encodeName(file).constData(), "rb");
    std::setvbuf(in, nullptr, _IOFBF, 256 << 10);
    std::vector<char> piece(256 << 10);
    *same = probeVirMatches(db, in, piece);
    std::rewind(in);
    const QByteArray temporary = QFile::encodeName(bench::temporaryFor(target));
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t n; (n = fread_unlocked(piece.data(), 1, piece.size(), in)) > 0;)
        *same = *same && ::write(out, piece.data(), n) == ssize_t(n);
    std::fclose(in);
    bench::replaceDurably(out, temporary, target);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The old files a copy must refuse, made from the current one `built` (lines of 147
// bytes with their CR LF): one that differs at its very end, one with a worker's line
// changed in the middle, one with a line more after the built ones, one a line short.
// Each must be found earlier than the data by the program and not the rows' by the
// probe; the first wrong verdict, empty when all are right.
std::string oldFileVerdicts(mz::Store &store, const QByteArray &built, const QString &oldPath,
                            const std::function<annual::incometax::TaxFile(const annual::incometax::TaxFileLines &)> &build)
{
    constexpr qsizetype kLine = 147;
    auto digitChanged = [](QByteArray bytes, qsizetype at) {
        bytes[at] = bytes.at(at) == '1' ? '2' : '1';
        return bytes;
    };
    const qsizetype middle = built.size() / kLine / 2 * kLine;
    const struct {
        const char *name;
        QByteArray bytes;
    } olds[] = {
        // the last amount of the last line (a code's total), twelve places before the
        // fourteen blanks and CR LF that end it
        {"an old VIR.DAT whose last line's last amount differs", digitChanged(built, built.size() - 17)},
        {"an old VIR.DAT with one worker's gross changed in the middle", digitChanged(built, middle + 69 + 11)},
        {"an old VIR.DAT with one extra line at its end", built + built.right(kLine)},
        {"an old VIR.DAT without its last line", built.chopped(kLine)},
    };
    std::vector<char> piece(256 << 10);
    for (const auto &old : olds) {
        QFile out(oldPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(old.bytes) != old.bytes.size())
            return std::string("could not write ") + old.name;
        out.close();
        if (annual::incometax::earlierFileText(QStringLiteral("VIR.DAT"), oldPath, 2013, build).isEmpty())
            return std::string("the program took ") + old.name + " for the one the data make";
        probe::Db db(store.path());
        FILE *in = std::fopen(QFile::encodeName(oldPath).constData(), "rb");
        const bool probeSame = probeVirMatches(db, in, piece);
        if (in)
            std::fclose(in);
        if (probeSame)
            return std::string("the probe took ") + old.name + " for the one the rows make";
    }
    return {};
}

// "Prenos dohodnine (VIR.DAT) na disketo" of a year of 1,000, 10,000 and 50,000 workers
// (three income codes each, 2013): the file in the data folder, written by the window's
// build, built again from the data and compared, then copied to the chosen folder. The
// probe does the same from the rows through SQLite's C API; the program's copy must be the
// bytes the probe makes from the rows, and the file must be found current by both. After
// the timed turns, old files that differ from the data at their end, in one line and in
// length must each be found earlier by both (oldFileVerdicts).
void VirFileCopy(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany(int(state.range(0)));
    addTotals(year);
    year.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString file = year.dir.filePath("VIR.DAT");
    QDir(year.dir.path()).mkpath("disketa");
    QDir(year.dir.path()).mkpath("disketa-probe");
    const QString folder = year.dir.filePath("disketa"), probeFolder = year.dir.filePath("disketa-probe");
    const auto build = [&](const annual::incometax::TaxFileLines &out) {
        return annual::incometax::buildVirFile(*year.store, 2013, out);
    };
    annual::incometax::TaxFile written;
    QString error;
    if (!annual::incometax::writeTaxFile(file, build, &written, &error))
        state.SkipWithError(qPrintable(error));
    double programMs = 0, probeMs = 0;
    bool current = true, copied = true, same = true;
    long peakGrowth = 0;
    for (auto _ : state)
        for (int round = 0; round < bench::turns(3); ++round) {
            // the heap handed back before the first turn alone: the others are timed as they run
            std::optional<probe::PeakGrowth> peak;
            if (round == 0)
                peak.emplace();
            QElapsedTimer timer;
            timer.start();
            const QString earlier = annual::incometax::earlierFileText(QStringLiteral("VIR.DAT"), file, 2013, build);
            const annual::incometax::CopyOutcome outcome = annual::incometax::copyTaxFile(file, folder, &error);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (round == 0)
                peakGrowth = peak->kib();
            current = current && earlier.isEmpty();
            copied = copied && outcome == annual::incometax::CopyOutcome::Copied;
            bool probeSame = false;
            const double limit =
                probeVirCopy(year.store->path(), file, QDir(probeFolder).filePath("VIR.DAT"), &probeSame);
            same = same && probeSame;
            programMs = round == 0 ? ms : std::min(programMs, ms);
            probeMs = round == 0 ? limit : std::min(probeMs, limit);
        }
    // An old file on the medium is refused whichever way it differs from the data's.
    const std::string verdict = oldFileVerdicts(*year.store, readAll(file), year.dir.filePath("old-VIR.DAT"), build);
    if (!current)
        state.SkipWithError("the program took the file it built from the data for an earlier one");
    else if (!verdict.empty())
        state.SkipWithError(verdict.c_str());
    else if (!copied)
        state.SkipWithError(qPrintable(error));
    else if (!same || readAll(QDir(folder).filePath("VIR.DAT")) != readAll(QDir(probeFolder).filePath("VIR.DAT")))
        state.SkipWithError("the program's copy differs from the VIR.DAT the probe makes from the rows");
    state.SetIterationTime(programMs / 1000);
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeMs;
    state.counters["ratio"] = programMs / probeMs;
    state.counters["lines"] = double(written.lines);
    state.counters["peak_growth_KiB"] = double(peakGrowth);
}
BENCHMARK(VirFileCopy)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The year 2012 gathered from the year company's pay slips, once.
void gatherYear(bench::YearCompany &year)
{
    if (year.store->count(DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", bench::kYear)) > 0)
        return;
    annual::incometax::GatheringInput in;
    in.taxYear = bench::kYear;
    in.from = QDate(bench::kYear, 1, 1);
    in.to = QDate(bench::kYear + 1, 1, 31);
    in.slips = true;
    in.digestAsked = annual::incometax::yearDigest(*year.store, in.taxYear);
    mz::JobControl control;
    mz::Transaction tx(*year.store);
    annual::incometax::gatherIncome(*year.store, in, control);
    tx.commit();
}

// The months deleted: the items of the months before and after them stay.
constexpr int kFirstDeleted = 4, kLastDeleted = 9;
const std::string kDeletedMonths =
    "MESEC BETWEEN " + std::to_string(kFirstDeleted) + " AND " + std::to_string(kLastDeleted);

// Beside the gathered year, once: every seventh worker's holiday allowance paid with
// June's pay (income code 1102, its one item in June and its total) and every eleventh
// worker's total of other income typed by hand, without items (code 1103).
void addDeletionRows(bench::YearCompany &year)
{
    mz::Store &store = *year.store;
    if (store.count(DOHODNINA::table(), mz::Where().eq("LETO", bench::kYear).eq("ID_PREJEMEK", 1102)) > 0)
        return;
    mz::Transaction tx(store);
    DOHODNINAPOSTAVKA item;
    DOHODNINA total;
    for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + year.workers; ++i) {
        if (i % 7 == 0) {
            item.clear();
            item.LETO = bench::kYear;
            item.MESEC = 6;
            item.ID_DELAVEC = i;
            item.ID_PREJEMEK = 1102;
            item.DATUM = QDate(bench::kYear, 7, 5);
            item.BRUTO = mz::Decimal::fromUnits(70000 + i % 101, 2);
            item.AKONTACIJA = mz::Decimal::fromUnits(11000 + i % 37, 2);
            store.add(item);
            total.clear();
            total.LETO = bench::kYear;
            total.ID_DELAVEC = i;
            total.ID_PREJEMEK = 1102;
            total.DAVCNASTEVILKA = QStringLiteral("50223054");
            total.BRUTO = item.BRUTO;
            total.AKONTACIJA = item.AKONTACIJA;
            store.add(total);
        }
        if (i % 11 == 0) {
            total.clear();
            total.LETO = bench::kYear;
            total.ID_DELAVEC = i;
            total.ID_PREJEMEK = 1103;
            total.DAVCNASTEVILKA = QStringLiteral("50223054");
            total.BRUTO = mz::Decimal::fromUnits(25000 + i % 53, 2);
            total.AKONTACIJA = mz::Decimal::fromUnits(5000, 2);
            store.add(total);
        }
    }
    tx.commit();
}

// The probe reads the year's items and totals whole and deletes the items in one
// statement, as the program does; the totals are reduced or deleted one by one, as the
// program writes each total as its items end.
const probe::Reads kDeletionReads{
    {
        "SELECT * FROM DOHODNINAPOSTAVKA WHERE LETO = 2012 ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK, ROW_ID",
        "SELECT * FROM DOHODNINA WHERE LETO = 2012 ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK",
    },
    false,
    {{"DOHODNINAPOSTAVKA", "DELETE FROM DOHODNINAPOSTAVKA WHERE LETO = 2012 AND " + kDeletedMonths}}};

// What is left of the year, from the items and totals before the run: the items of the
// months kept; every total with an item kept or with none at all, each amount less what
// its items of the deleted months held (a total whose items were all deleted goes).
std::vector<probe::Expected> deletionFigures()
{
    const std::string amounts[] = {"BRUTO",     "STROSKI",       "AKONTACIJA",       "AKONTACIJATUJINA",
                                   "PRISPEVKI", "SAMOPRISPEVKI", "SINDIKATCLANARINA"};
    std::string taken, left, program;
    for (const std::string &a : amounts) {
        taken += ", SUM(CASE WHEN " + kDeletedMonths + " THEN " + a + " ELSE 0 END) " + a;
        left += ", t." + a + " - COALESCE(p." + a + ", 0)";
        program += ", " + a;
    }
    return {
        {"the items left", "SELECT COUNT(*) FROM DOHODNINAPOSTAVKA WHERE LETO = 2012 AND NOT " + kDeletedMonths,
         "SELECT COUNT(*) FROM DOHODNINAPOSTAVKA WHERE LETO = 2012"},
        // The items grouped once and joined to the totals: asked total by total, SQLite
        // would look for each one's items among all the year's items.
        {"each total left",
         "SELECT t.ID_DELAVEC, t.ID_PREJEMEK" + left + " FROM DOHODNINA t LEFT JOIN (SELECT ID_DELAVEC, ID_PREJEMEK" +
             taken + ", SUM(" + kDeletedMonths + ") deleted, COUNT(*) items FROM DOHODNINAPOSTAVKA " +
             "WHERE LETO = 2012 GROUP BY ID_DELAVEC, ID_PREJEMEK) p " +
             "ON p.ID_DELAVEC = t.ID_DELAVEC AND p.ID_PREJEMEK = t.ID_PREJEMEK WHERE t.LETO = 2012 " +
             "AND NOT (COALESCE(p.deleted, 0) > 0 AND p.deleted = p.items) ORDER BY t.ID_DELAVEC, t.ID_PREJEMEK",
         "SELECT ID_DELAVEC, ID_PREJEMEK" + program + " FROM DOHODNINA WHERE LETO = 2012 " +
             "ORDER BY ID_DELAVEC, ID_PREJEMEK"},
    };
}

// Deleting months 4-9 of the gathered year of 1,000, 10,000 and 50,000 workers, whose
// peak memory is to be the same.
void IncomeTaxDeletionOfAYear(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany(int(state.range(0)));
    gatherYear(year);
    addDeletionRows(year);
    annual::incometax::DeletionInput in;
    in.taxYear = bench::kYear;
    in.fromMonth = kFirstDeleted;
    in.toMonth = kLastDeleted;
    const qint64 items = year.store->count(
        DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", bench::kYear).between("MESEC", kFirstDeleted, kLastDeleted));
    // The totals whose items all lie in the months: every seventh worker's holiday allowance.
    const qint64 emptied =
        year.store->count(DOHODNINA::table(), mz::Where().eq("LETO", bench::kYear).eq("ID_PREJEMEK", 1102));
    const QString program = year.store->path();
    const QString before = year.dir.filePath("before-deletion.db");
    const std::vector<probe::Expected> figures = deletionFigures();
    for (auto _ : state)
        probe::measureInTurns(
            state, *year.store, program, before, kDeletionReads,
            [&] {
                mz::JobControl control;
                mz::Transaction tx(*year.store);
                const annual::incometax::DeletionResult r = annual::incometax::deleteMonths(*year.store, in, control);
                tx.commit();
                if (r.items != items || r.totalsDeleted != emptied)
                    state.SkipWithError("not every item of the months, or not every total they emptied, was deleted");
            },
            3, figures);
    // the year as gathered, for the benchmarks that follow
    probe::restore(*year.store, before);
    state.counters["items"] = double(items);
}
BENCHMARK(IncomeTaxDeletionOfAYear)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

MZ_BENCH_MAIN()
