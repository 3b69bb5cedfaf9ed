// The pay-slip review by payment date (T_VudarPregled, first tab) over a year of 1,000
// and of 10,000 workers (year_company.h, 12 slips a worker), used as a clerk uses it:
// the window open and active, the from-date typed, Tab to the to-date, the to-date
// typed and Tab out of the range; the list's first page read and shown and the count
// and sums under it computed for the new range. Beside it, the limit: SQLite's C API
// reading the same first page (each slip's worker's name by key) and summing the same
// rows once. Before the ratio is printed, the names of the first rows shown, every text
// of every row of the first page, and the count and sums must be the probe's. Each takes five alternating turns and keeps its
// best; "ratio" is program / probe.

#include "size.h"
#include "main.h"
#include "data/tables.h"
#include "payslips/ui/reviews.h"
#include "platform/core/daycount.h"
#include "platform/store/collation.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/settings.h"

#include "month_probe.h"
#include "shown.h"
#include "year_company.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <optional>
#include <sqlite3.h>

#include <algorithm>

namespace {

const int kTurns = bench::turns(5);
constexpr int kRowsShown = 40;   // the rows of a screen whose texts are formed
const QDate kFrom(2012, 1, 1), kTo(2013, 12, 31);

bench::YearCompany &year(int workers)
{
    bench::YearCompany &y = bench::yearCompany(workers);
    mz::setSettingsPath(y.dir.filePath("Mezdovar.INI"));
    return y;
}

// What a turn showed: the names of the first rows and the texts under the list (count,
// gross, net, contributions from and on the pay).
struct Shown {
    QStringList names, totals;
    bool operator==(const Shown &) const = default;
};

// Each row of the first page: the program's texts, the probe's the texts the row must
// show (the slip's year, month and payment date, the worker's code and name, the
// slip's gross, net, transfer and contributions).
QList<QStringList> programRows, probeRows;

// The clerk's turn: the two dates typed into the open window, the list rebuilt for
// them and its first screen formed.
double program(bench::YearCompany &y, Shown *shown)
{
    mz::Context ctx(*y.store);
    auto *w = new payslips::ui::T_VudarPregled(ctx);
    if (!w->open()) {
        delete w;
        return -1;
    }
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w)) {
        delete w;
        return -1;
    }
    w->fromEntry()->setFocus();
    w->fromEntry()->selectAll();
    QElapsedTimer t;
    t.start();
    QTest::keyClicks(w->fromEntry(), mz::dateDisplay(kFrom));
    QTest::keyClick(w->fromEntry(), Qt::Key_Tab);
    w->toEntry()->selectAll();
    QTest::keyClicks(w->toEntry(), mz::dateDisplay(kTo));
    QTest::keyClick(w->toEntry(), Qt::Key_Tab);
    mz::list::ListModel &m = w->list()->model();
    for (int r = 0; r < std::min(kRowsShown, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c)));
    const double ms = t.nsecsElapsed() / 1e6;
    shown->names.clear();
    for (int r = 0; r < std::min(kRowsShown, m.rowCount()); ++r)
        shown->names << m.data(m.index(r, 4)).toString().trimmed();
    programRows.clear();
    for (int r = 0; r < std::min(mz::list::ListModel::kPageRows, m.rowCount()); ++r) {
        QStringList texts;
        for (int c = 0; c < m.columnCount(); ++c)
            texts << m.data(m.index(r, c)).toString().trimmed();
        programRows << texts;
    }
    shown->totals.clear();
    for (int i = 0; w->list()->totalLabel(i); ++i)
        shown->totals << w->list()->totalLabel(i)->text();
    delete w;
    return ms;
}

QString text(sqlite3_stmt *st, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
}

// The limit: the first page with its workers' names and the sums of the range.
double probe(bench::YearCompany &y, Shown *shown)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(y.store->path()).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    mz::registerSlovenianCollation(db);
    const int from = mz::dayNumber(kFrom), to = mz::dayNumber(kTo);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *page = nullptr, *sums = nullptr, *worker = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ROW_ID, LETO, MESEC, ID, IME, BOD, NETO, NAKAZILO, PRISPEVKINAPLACO, PRISPEVKIIZPLACE, "
                       "DATUMNAKAZILA FROM LISTA WHERE DATUMNAKAZILA >= ? AND DATUMNAKAZILA <= ? "
                       "ORDER BY DATUMNAKAZILA, ROW_ID LIMIT 100",
                       -1, &page, nullptr);
    sqlite3_prepare_v2(db, "SELECT IME FROM DELAVCI WHERE ID = ? ORDER BY ROW_ID LIMIT 1", -1, &worker, nullptr);
    sqlite3_bind_int(page, 1, from);
    sqlite3_bind_int(page, 2, to);
    QStringList names;
    QList<QStringList> rows;
    while (sqlite3_step(page) == SQLITE_ROW) {
        sqlite3_bind_int(worker, 1, sqlite3_column_int(page, 3));
        const bool known = sqlite3_step(worker) == SQLITE_ROW;
        const QString name = (known ? text(worker, 0) : text(page, 4)).trimmed();
        if (names.size() < kRowsShown)
            names << name;
        if (rows.size() < mz::list::ListModel::kPageRows) {
            QStringList row{bench::shownDigits(sqlite3_column_int64(page, 1), 4),
                            bench::shownDigits(sqlite3_column_int64(page, 2), 2),
                            bench::shownDate(sqlite3_column_int64(page, 10)), bench::shownCode(sqlite3_column_int64(page, 3)),
                            name};
            for (int c = 5; c <= 9; ++c)
                row << bench::shown(sqlite3_column_int64(page, c));
            rows << row;
        }
        sqlite3_reset(worker);
    }
    probeRows = rows;
    sqlite3_prepare_v2(db,
                       "SELECT COUNT(*), SUM(BOD), SUM(NETO), SUM(PRISPEVKIIZPLACE), SUM(PRISPEVKINAPLACO) "
                       "FROM LISTA WHERE DATUMNAKAZILA >= ? AND DATUMNAKAZILA <= ?",
                       -1, &sums, nullptr);
    sqlite3_bind_int(sums, 1, from);
    sqlite3_bind_int(sums, 2, to);
    sqlite3_step(sums);
    sqlite3_int64 totals[5];
    for (int i = 0; i < 5; ++i)
        totals[i] = sqlite3_column_int64(sums, i);
    sqlite3_finalize(page);
    sqlite3_finalize(sums);
    sqlite3_finalize(worker);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    shown->names = names;
    shown->totals = {QString::number(totals[0])};
    for (int i = 1; i < 5; ++i)
        shown->totals << bench::shown(totals[i]);
    return ms;
}

double programMs[2], probeMs[2];
int workersAt[2];   // the size each slot was measured at

void ReviewByPaymentDate(benchmark::State &state)
{
    bench::YearCompany &y = year(int(state.range(0)));
    const int at = state.range(0) == 1000 ? 0 : 1;
    for (auto _ : state) {
        double ours = 1e12, limit = 1e12;
        Shown program_, probe_;
        long peakGrowth = 0;
        for (int turn = 0; turn < kTurns; ++turn) {
            // the heap handed back before the first turn alone: the others are timed as they run
            std::optional<probe::PeakGrowth> peak;
            if (turn == 0)
                peak.emplace();
            const double a = program(y, &program_);
            if (turn == 0)
                peakGrowth = peak->kib();
            if (a < 0) {
                state.SkipWithError("the window did not open");
                return;
            }
            ours = std::min(ours, a);
            limit = std::min(limit, probe(y, &probe_));
        }
        if (!(program_ == probe_) || program_.totals.value(0) != QString::number(y.workers * bench::kYearMonths))
            state.SkipWithError("the list shows other rows or sums than the probe read");
        // Every row of the first page shows, text for text, the period, payment date, code,
        // name and amounts of the slip the probe read.
        if (const std::string wrong = bench::differingRow(programRows, probeRows); !wrong.empty())
            state.SkipWithError(wrong.c_str());
        workersAt[at] = int(state.range(0));
        programMs[at] = ours;
        probeMs[at] = limit;
        state.counters["slips"] = y.workers * bench::kYearMonths;
        state.counters["program_ms"] = ours;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
        state.counters["peak_growth_KiB"] = double(peakGrowth);
    }
}
BENCHMARK(ReviewByPaymentDate)->Apply(bench::sizes<1000, 10000>)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    for (int at = 0; at < 2; ++at)
        if (probeMs[at] > 0)
            std::printf("review by payment date, %d workers / SQLite: %.1f ms / %.1f ms = %.2f\n",
                        workersAt[at], programMs[at], probeMs[at], programMs[at] / probeMs[at]);
    return status;
}
