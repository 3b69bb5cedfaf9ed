// A list over 100,000 rows: opening it (first page read, first screen formed) and
// scrolling it to the end (every page read, every row's shown texts formed once, a
// joined look-up per row). Beside each, the probe: one statement through SQLite's C API
// reading the same rows in the same order with the same join (for the opening, the
// list's first page), each row's texts formed once; for the opening the first screen's
// texts, for the scroll the names of every row, in order, must be the list's; and every
// text of every row must be the source rows' (read again after the measured turns). The two
// take turns (ten times for the opening, three for the scroll) and keep their best;
// "ratio" is program / probe, the peak memory growth the program's first turn's.

#include "size.h"
#include "main.h"
#include "month_probe.h"
#include "shown.h"
#include "platform/core/daycount.h"
#include "platform/store/collation.h"
#include "platform/store/context.h"
#include "platform/ui/list/listmodel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <optional>
#include <sqlite3.h>

namespace {

#define BENCH_PERSON_FIELDS(F) F(ID, LONG) F(IME, STRING(40))
#define BENCH_PERSON_KEYS(K) K(KEY_ID, UNIQUE, "ID")
MZ_TABLE(BENCH_PERSON, BPE)

#define BENCH_PAY_FIELDS(F) \
    F(ID, LONG) F(IME, STRING(40)) F(BOD, DECIMAL(11, 2)) F(NETO, DECIMAL(11, 2)) F(DATUM, DATE)
#define BENCH_PAY_KEYS(K) K(KEY_IME, DUP, "IME")
MZ_TABLE(BENCH_PAY, BPA)

const int kRows = bench::workers(100000);

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    Data()
    {
        store = std::make_unique<mz::Store>(dir.filePath("bench.db"));
        store->ensureSchema({&BENCH_PERSON::table(), &BENCH_PAY::table()});
        mz::Transaction tx(*store);
        BENCH_PERSON w;
        BENCH_PAY p;
        for (int i = 1; i <= kRows; ++i) {
            const QString name = QStringLiteral("Priimek %1 Ime").arg(i, 6, 10, QChar('0'));
            w.ID = i;
            w.IME = name;
            store->add(w);
            p.ID = i;
            p.IME = name;
            p.BOD = mz::Decimal::fromUnits(100000 + i, 2);
            p.NETO = mz::Decimal::fromUnits(70000 + i, 2);
            p.DATUM = QDate(2026, 1, i % 28 + 1);
            store->add(p);
        }
        tx.commit();
    }
};

Data &data()
{
    static Data d;
    return d;
}

mz::list::ListDef payList()
{
    using namespace mz::list;
    ListDef d = ListDef::of<BENCH_PAY>("B_Pay", "Plače");
    d.joins << Join::of<BENCH_PERSON>(BENCH_PERSON::KEY_ID, {{"ID", "ID"}});
    d.columns << Column::of("ID", "BPA", "ID", Format::picture("p### ###p"))
              << Column::of("Ime", "BPE", "IME")
              << Column::of("BOD", "BPA", "BOD", Format::amount(2, true))
              << Column::of("Neto", "BPA", "NETO", Format::amount())
              << Column::of("Datum", "BPA", "DATUM", Format::date());
    d.tabs << Tab{"Po imenu", BENCH_PAY::KEY_IME, {}, Locator::Entry};
    return d;
}

void formScreen(mz::list::ListModel &m, int first, int rows, QStringList *names = nullptr)
{
    for (int r = first; r < std::min(first + rows, m.rowCount()); ++r) {
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c)));
        if (names)
            *names << m.data(m.index(r, 1)).toString();
    }
}

// The probe: the rows in the list's order with the person's name joined, each row's
// texts formed once; `names` the names in order.
double probeScroll(QStringList *names)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(data().store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    mz::registerSlovenianCollation(db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT a.ID, p.IME, a.BOD, a.NETO, a.DATUM FROM BENCH_PAY a LEFT JOIN BENCH_PERSON p "
                       "ON p.ID = a.ID ORDER BY a.IME, a.ROW_ID",
                       -1, &st, nullptr);
    names->clear();
    while (sqlite3_step(st) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(st, 0);
        benchmark::DoNotOptimize(QStringLiteral("%1 %2").arg(id / 1000, 3, 10, QChar('0')).arg(id % 1000, 3, 10, QChar('0')));
        *names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)),
                                    sqlite3_column_bytes(st, 1))
                      .trimmed();
        benchmark::DoNotOptimize(mz::Decimal::fromUnits(sqlite3_column_int64(st, 2), 2).toDisplay(2, true));
        benchmark::DoNotOptimize(mz::Decimal::fromUnits(sqlite3_column_int64(st, 3), 2).toDisplay(2));
        benchmark::DoNotOptimize(mz::dateFromDayNumber(int(sqlite3_column_int64(st, 4))).toString(QStringLiteral("dd.MM.yyyy")));
    }
    sqlite3_finalize(st);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

constexpr int kScreen = 40;   // the rows a screen shows

// Every row's texts as the source rows give them, in the list's order: the code as
// "### ###", the person's name, the two amounts as printed, the date (read after the
// measured turns, for the comparison alone).
QStringList sourceTexts()
{
    probe::Db db(data().store->path());
    sqlite3_stmt *st = db.prepare("SELECT a.ID, p.IME, a.BOD, a.NETO, a.DATUM FROM BENCH_PAY a LEFT JOIN BENCH_PERSON p "
                                  "ON p.ID = a.ID ORDER BY a.IME, a.ROW_ID");
    QStringList texts;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(st, 0);
        texts << QStringLiteral("%1 %2").arg(id / 1000, 3, 10, QChar('0')).arg(id % 1000, 3, 10, QChar('0'))
              << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).trimmed()
              << bench::shown(sqlite3_column_int64(st, 2)) << bench::shown(sqlite3_column_int64(st, 3))
              << mz::dateFromDayNumber(int(sqlite3_column_int64(st, 4))).toString(QStringLiteral("dd.MM.yyyy"));
    }
    sqlite3_finalize(st);
    return texts;
}

// Every row's texts as the list shows them, scrolled to the end.
QStringList listTexts()
{
    mz::Context ctx(*data().store);
    mz::list::ListModel m(payList(), ctx);
    m.open();
    while (m.canFetchMore())
        m.fetchMore();
    QStringList texts;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            texts << m.data(m.index(r, c)).toString().trimmed();
    return texts;
}

// Empty when the two lists of texts are one; else the first that differs.
std::string firstDifference(const QStringList &shown, const QStringList &source)
{
    if (source.isEmpty())
        return "the probe read nothing";
    for (qsizetype i = 0; i < std::max(shown.size(), source.size()); ++i)
        if (shown.value(i) != source.value(i))
            return "row " + std::to_string(i / 5 + 1) + ", text " + std::to_string(i % 5 + 1) + ": the list's \""
                   + shown.value(i).toStdString() + "\", the source's \"" + source.value(i).toStdString() + "\"";
    return {};
}

// The texts of the first screen, trimmed, row after row.
QStringList screenTexts(mz::list::ListModel &m)
{
    QStringList texts;
    for (int r = 0; r < std::min(kScreen, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            texts << m.data(m.index(r, c)).toString().trimmed();
    return texts;
}

// The probe of the opening: one statement reading the list's first page (the rows the
// list reads at once) in its order with the person's name joined, the first screen's
// texts formed.
double probeOpen(QStringList *texts)
{
    // The list works on the store already open: the connection is opened before the clock.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(data().store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    mz::registerSlovenianCollation(db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT a.ID, p.IME, a.BOD, a.NETO, a.DATUM FROM BENCH_PAY a LEFT JOIN BENCH_PERSON p "
                           "ON p.ID = a.ID ORDER BY a.IME, a.ROW_ID LIMIT ?",
                           -1, &st, nullptr)
        != SQLITE_OK)
        std::fprintf(stderr, "probe: %s\n", sqlite3_errmsg(db));
    sqlite3_bind_int(st, 1, mz::list::ListModel::kPageRows);
    texts->clear();
    for (int row = 0; sqlite3_step(st) == SQLITE_ROW; ++row) {
        if (row >= kScreen)
            continue;
        const qint64 id = sqlite3_column_int64(st, 0);
        *texts << QStringLiteral("%1 %2").arg(id / 1000, 3, 10, QChar('0')).arg(id % 1000, 3, 10, QChar('0'))
               << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1))
                      .trimmed()
               << mz::Decimal::fromUnits(sqlite3_column_int64(st, 2), 2).toDisplay(2, true).trimmed()
               << mz::Decimal::fromUnits(sqlite3_column_int64(st, 3), 2).toDisplay(2).trimmed()
               << mz::dateFromDayNumber(int(sqlite3_column_int64(st, 4))).toString(QStringLiteral("dd.MM.yyyy"));
    }
    sqlite3_finalize(st);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

// Opening the list: the first page read, the first screen's texts formed, beside the
// probe; the texts must be the probe's.
void BM_OpenList(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        double ours = 1e12, limit = 1e12;
        long peakGrowth = 0;
        QStringList shown, probed;
        for (int turn = 0; turn < bench::turns(10); ++turn) {
            std::optional<probe::PeakGrowth> peak;
            if (turn == 0)
                peak.emplace();
            QElapsedTimer t;
            t.start();
            mz::Context ctx(*d.store);
            mz::list::ListModel m(payList(), ctx);
            m.open();
            formScreen(m, 0, kScreen);
            ours = std::min(ours, double(t.nsecsElapsed()) / 1e6);
            if (turn == 0) {
                peakGrowth = peak->kib();
                shown = screenTexts(m);
            }
            limit = std::min(limit, probeOpen(&probed));
        }
        const QStringList source = sourceTexts().mid(0, kScreen * 5);
        if (shown.size() != kScreen * 5 || shown != probed || shown != source) {
            for (qsizetype i = 0; i < std::max(shown.size(), probed.size()); ++i)
                if (shown.value(i) != probed.value(i)) {
                    std::fprintf(stderr, "text %lld: the list's \"%s\", the probe's \"%s\"\n", qint64(i),
                                 qPrintable(shown.value(i)), qPrintable(probed.value(i)));
                    break;
                }
            state.SkipWithError("the list's first screen differs from the probe's");
        }
        state.SetIterationTime(ours / 1000);
        state.counters["program_ms"] = ours;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
        state.counters["peak_growth_KiB"] = double(peakGrowth);
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_ScrollToEnd(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        double ours = 1e12, limit = 1e12;
        long peakGrowth = 0;
        QStringList shownNames, probedNames;
        for (int round = 0; round < bench::turns(3); ++round) {
            std::optional<probe::PeakGrowth> peak;
            if (round == 0)
                peak.emplace();
            QElapsedTimer t;
            t.start();
            shownNames.clear();
            mz::Context ctx(*d.store);
            mz::list::ListModel m(payList(), ctx);
            m.open();
            int shown = 0;
            for (;;) {
                formScreen(m, shown, 40, &shownNames);
                shown = std::min(shown + 40, m.rowCount());   // a screen cut by the page's end goes on after it
                if (shown >= m.rowCount()) {
                    if (!m.canFetchMore())
                        break;
                    m.fetchMore();
                }
            }
            ours = std::min(ours, double(t.nsecsElapsed()) / 1e6);
            if (round == 0) {
                peakGrowth = peak->kib();
                malloc_trim(0);
            }
            if (m.rowCount() != kRows)
                state.SkipWithError("not every row was read");
            limit = std::min(limit, probeScroll(&probedNames));
        }
        if (shownNames != probedNames)
            state.SkipWithError("the list shows other rows than the probe read");
        // Every text of every row against the source rows, outside the measured turns.
        if (const std::string wrong = firstDifference(listTexts(), sourceTexts()); !wrong.empty())
            state.SkipWithError(wrong.c_str());
        state.SetIterationTime(ours / 1000);
        state.counters["program_ms"] = ours;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
        state.counters["peak_growth_KiB"] = double(peakGrowth);
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    return status;
}
