// The M-4 packet of a year of 1,000 and of 10,000 workers (year_company.h, its M-4 rows
// gathered by the program first, every worker with a valid EMŠO), beside a probe that
// does the same work through SQLite's C API and writes the same bytes with unlocked
// stdio (the files are compared byte for byte). The probe reads the year's rows with
// their workers in one pass and runs the packet's checks on each (the worker exists,
// its EMŠO is 13 digits, a birth date not after today and its check digit, every figure
// and the period's days and months in range), keeping the rows; then writes each form
// from them into a temporary file beside the target, synced and renamed over it (the
// folder synced too); the header before the first form and the count after the last (a
// few hundred bytes) are the program's, copied, and held against the company and the year's M-4 rows. The two take turns three times and each keeps its best;
// printed: both times, their ratio, the file's size and the peak memory growth of the
// program's first turn.

#include "annual/m4/gathering.h"
#include "main.h"
#include "durable_file.h"
#include "annual/m4/packet.h"
#include "month_probe.h"
#include "year_company.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>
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
    store.exec(QStringLiteral("UPDATE PODJETJE SET REGISTRSKASTEVILKA = ?"), {QString::fromLatin1(kRegistration)});
    tx.commit();
    if (r.slips != year.workers * bench::kYearMonths)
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

// The packet's check of an EMŠO: 13 digits, the first seven a birth date (DDMMYYY, 9xx
// for the 1900s) not after `today` (yyyymmdd), the last the check digit.
bool emsoPasses(std::string_view e, int today)
{
    if (e.size() != 13 || !std::all_of(e.begin(), e.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto n = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i)
            v = v * 10 + (e[i] - '0');
        return v;
    };
    const int day = n(0, 2), month = n(2, 2), yyy = n(4, 3), year = yyy >= 900 ? 1000 + yyy : 2000 + yyy;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1] + (month == 2 && leap ? 1 : 0)
        || year * 10000 + month * 100 + day > today)
        return false;
    static const int weights[12] = {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (size_t i = 0; i < 12; ++i)
        sum += (e[i] - '0') * weights[i];
    const int check = sum % 11 == 0 ? 0 : 11 - sum % 11;
    return check != 10 && check == e[12] - '0';
}

// A year row as the probe's check keeps it for the file.
struct ProbeForm {
    qint64 v[16];   // ODDAN, ODMESEC, DODAN, DOMESEC, the ten figures, BRUTO, PRISPEVKI
    std::string emso;
};

// `db` is open already, its schema read, as the program's store is.
double probeMs(probe::Db &db, const QString &target, const Frame &frame)
{
    QElapsedTimer t;
    t.start();
    db.exec("BEGIN");
    sqlite3_stmt *company = db.prepare("SELECT REGISTRSKASTEVILKA FROM PODJETJE WHERE SIFRA = 1");
    // The ten figures in the packet's order: year, code, regular, overtime, compensation
    // hours 1, its year, hours 2, its year, weekly and yearly funds.
    sqlite3_stmt *rows = db.prepare(
        "SELECT m.ID_DELAVEC, d.ROW_ID IS NOT NULL, d.EMSO, m.ODDAN, m.ODMESEC, m.DODAN, m.DOMESEC, m.LETO, "
        "m.SIFRAPRIJAVE, m.REDNOURE, m.NADUREURE, m.NADOMESTILOURE, m.LETOOSNOVE, m.NADOMESTILOURE2, "
        "m.LETOOSNOVE2, m.TEDENSKISKLADUR, m.LETNISKLADUR, m.BRUTO, m.PRISPEVKI FROM M4 m "
        "LEFT JOIN DELAVCI d ON d.ID = m.ID_DELAVEC WHERE m.LETO = 2012 ORDER BY m.ID_DELAVEC");
    sqlite3_step(company);
    const std::string registration(trimmed(company, 0));
    const QDate now = QDate::currentDate();
    const int today = now.year() * 10000 + now.month() * 100 + now.day();
    static const qint64 lowest[14] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static const qint64 highest[14] = {31, 12, 31, 12, 9999, 999, 9999, 9999, 9999, 9999, 9999, 9999, 99, 9999};
    std::vector<ProbeForm> forms;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        if (sqlite3_column_int(rows, 1) == 0)
            throw std::runtime_error("a worker is missing");
        ProbeForm form;
        for (int i = 0; i < 16; ++i)
            form.v[i] = sqlite3_column_int64(rows, 3 + i);
        for (int i = 0; i < 14; ++i)
            if (form.v[i] < lowest[i] || form.v[i] > highest[i])
                throw std::runtime_error("a figure is out of range");
        form.emso = trimmed(rows, 2);
        if (!emsoPasses(form.emso, today))
            throw std::runtime_error("an EMŠO fails its check");
        forms.push_back(std::move(form));
    }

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
    qint64 count = 0;
    for (const ProbeForm &form : forms) {
        auto col = [&](int c) { return form.v[c]; };
        const qint64 year = col(4);
        formatted(f, "  <ob:Obrazec obrazecId=\"%7lld\">\n    <ob:ZavezanecZavarovanec>\n", ++count);
        formatted(f, "      <ob:letoPodatkov>%04lld</ob:letoPodatkov>\n", year);
        element("ob:sifraPrijave", col(5));
        text("ob:registrskaStDajalca", registration);
        text("ob:registrskaStZavezanca", registration);
        element("ob:tedenskiSkladUr", col(12));
        element("ob:letniSkladUr", col(13));
        text("ob:emso", form.emso);
        fputs_unlocked("    </ob:ZavezanecZavarovanec>\n    <ob:PlacaOsnovaPlacaniPrispevki>\n", f);
        fputs_unlocked("      <ob:obdobjeOd>", f);
        periodDate(f, year, col(1), col(0));
        fputs_unlocked("</ob:obdobjeOd>\n      <ob:obdobjeDo>", f);
        periodDate(f, year, col(3), col(2));
        fputs_unlocked("</ob:obdobjeDo>\n", f);
        element("ob:stUrRednoDelo", col(6));
        element("ob:stNadur", col(7));
        fputs_unlocked("      <ob:znesekPlacaOsnova>", f);
        amount(f, col(14));
        fputs_unlocked("</ob:znesekPlacaOsnova>\n      <ob:znesekPrispevek>", f);
        amount(f, col(15));
        fputs_unlocked("</ob:znesekPrispevek>\n    </ob:PlacaOsnovaPlacaniPrispevki>\n", f);
        if (col(8) || col(9) || col(10) || col(11)) {
            fputs_unlocked("    <ob:NadomestiloPlacaniPrispevki>\n", f);
            const char *names[] = {"ob:stUrNadomestilo1", "ob:letoNadomestilo1", "ob:stUrNadomestilo2",
                                   "ob:letoNadomestilo2"};
            for (int i = 0; i < 4; ++i)
                if (col(8 + i))
                    element(names[i], col(8 + i));
            fputs_unlocked("    </ob:NadomestiloPlacaniPrispevki>\n", f);
        }
        fputs_unlocked("  </ob:Obrazec>\n", f);
    }
    fwrite_unlocked(frame.tail.constData(), 1, size_t(frame.tail.size()), f);
    bench::replaceDurably(f, temporary, target);
    db.exec("COMMIT");
    for (sqlite3_stmt *st : {company, rows})
        sqlite3_finalize(st);
    return double(t.nsecsElapsed()) / 1e6;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The part of the packet the probe copies, held against the source rows: the sender is
// the company's registration number, the packet's number that number, the day it is
// made and 01, and the count at the end the year's M-4 rows. Empty when it holds them.
std::string wrongFrame(const QByteArray &file, const QString &db)
{
    const auto company = probe::valuesOf(db, "SELECT RTRIM(REGISTRSKASTEVILKA) FROM PODJETJE ORDER BY ROW_ID LIMIT 1");
    const auto forms = probe::valuesOf(db, "SELECT COUNT(*) FROM M4 WHERE LETO = 2012");
    if (company.empty() || forms.empty())
        return "the probe read no company or no M-4 row";
    const QString text = QString::fromUtf8(file);
    auto element = [&](const QString &name) {
        const QRegularExpression e(QStringLiteral("<%1>([^<]*)</%1>").arg(QRegularExpression::escape(name)));
        return e.match(text).captured(1).trimmed();
    };
    const QString registration = QString::fromStdString(company[0][0].t);
    const std::pair<QString, QString> want[] = {
        {QStringLiteral("ns1:posiljatelj"), registration},
        {QStringLiteral("ns1:paketIDUpo"), registration + QStringLiteral("2013021501")},
        {QStringLiteral("ns1:stObrazcev"), QString::number(forms[0][0].i)},
    };
    for (const auto &[name, value] : want)
        if (element(name) != value)
            return name.toStdString() + ": the probe's \"" + value.toStdString() + "\", the file's \""
                   + element(name).toStdString() + "\"";
    return {};
}

void M4PacketOfAYear(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany(int(state.range(0)));
    prepareYear(year, state);
    const QString path = year.dir.filePath("M4.XML"), probePath = year.dir.filePath("PROBE.XML");
    const annual::m4::PacketNamespaces ns{QStringLiteral("http://example.org/M4PaketUpload"),
                                          QStringLiteral("http://example.org/M4Obrazec")};
    QString refusal;
    auto program = [&] {
        QElapsedTimer t;
        t.start();
        annual::m4::M4Packet packet(bench::kYear, QDate(2013, 2, 15), ns);
        Yes clerk;
        const auto r = taxreturns::efiling::exportDocument(*year.store, packet, path, clerk);
        if (r.outcome != taxreturns::efiling::ExportResult::Written)
            refusal = r.notice.text.left(300);
        return double(t.nsecsElapsed()) / 1e6;
    };
    probe::resetPeak();
    const long rssBefore = probe::statusKiB("VmRSS:");
    double programMs = program();
    const long peakGrowth = probe::statusKiB("VmHWM:") - rssBefore;
    const QByteArray programFile = readAll(path);
    const Frame frame = frameOf(programFile);
    probe::Db db(year.store->path());
    db.scalar("SELECT COUNT(*) FROM sqlite_master");
    double probeBest = probeMs(db, probePath, frame);
    for (int round = 1; round < bench::turns(3); ++round) {
        programMs = std::min(programMs, program());
        probeBest = std::min(probeBest, probeMs(db, probePath, frame));
    }
    for (auto _ : state)
        state.SetIterationTime(programMs / 1000);
    if (!refusal.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("export failed: ") + refusal));
    else if (readAll(probePath) != programFile)
        state.SkipWithError("the probe's file differs from the program's");
    else if (programFile.count("<ob:Obrazec ") != year.workers)
        state.SkipWithError("not every worker has a form");
    // The part the probe copied, against the source rows.
    if (refusal.isEmpty())
        if (const std::string wrong = wrongFrame(programFile, year.store->path()); !wrong.empty())
            state.SkipWithError(wrong.c_str());
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeBest;
    state.counters["ratio"] = programMs / probeBest;
    state.counters["file_MB"] = double(programFile.size()) / (1 << 20);
    state.counters["peak_growth_KiB"] = double(peakGrowth);
}

} // namespace

BENCHMARK(M4PacketOfAYear)
    ->Apply(bench::sizes<1000, 10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
MZ_BENCH_MAIN()
