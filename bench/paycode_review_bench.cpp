// The pay-code review of every worker (T_VudarKoda) over the year of 10,000 workers
// (year_company.h: 480,000 slip items): the window open on the year, a code range typed
// (1 to 191: the gross, union and municipal items, 360,000 of them) and accepted, the
// list's first page read and shown and the net and gross sums under it computed over
// every item that passes. Beside it, the limit: SQLite's C API reading the same first
// page with its slips' workers and summing the same items. The ratio is printed. The
// count, the net and gross sums and every text of every row of the first page (period, worker, code, amounts)
// must be the probe's, text for text, else the run fails.

#include "size.h"
#include "main.h"
#include "data/globals/glo.h"
#include "data/listing/ui/listingwindow.h"
#include "data/tables.h"
#include "platform/store/collation.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/settings.h"
#include "reports/reviews/ui/paycodereviews.h"

#include "month_probe.h"
#include "shown.h"
#include "year_company.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

long peakGrowthKiB = 0;   // of the program's refresh

constexpr int kFirstCode = 1;
constexpr int kLastCode = 191;
const qint64 kPassing = qint64(bench::kYearWorkers) * bench::kYearMonths * 3;

bench::YearCompany &year()
{
    static bool settings = (mz::setSettingsPath(bench::yearCompany().dir.filePath("Mezdovar.INI")), true);
    (void)settings;
    return bench::yearCompany();
}

double programSeconds = 0, probeSeconds = 0;
qint64 probeCount = 0, probeGross = 0, probeNet = 0;
mz::Decimal programGross, programNet;
// The texts of each row of the list's first page (the program's), and what each row
// must show (the probe's: the item's year, month and worker's code, the worker's name,
// the pay code, the quantity, the gross, net, contributions and tax, an amount of zero
// blank).
QList<QStringList> programPage, probePage;

void PayCodeReviewOfAYear(benchmark::State &state)
{
    bench::YearCompany &y = year();
    for (auto _ : state) {
        GLO::IzborParameter = 0;
        GLO::IzborParaameterDo = 0;
        mz::Context ctx(*y.store);
        auto *w = new data::listing::ui::ListingWindow(reports::reviews::ui::vudarKodaSpec(), ctx);
        if (!w->open()) {
            state.SkipWithError("window did not open");
            return;
        }
        w->fromYear()->setValue(bench::kYear);
        w->toYear()->setValue(bench::kYear);
        w->fromMonth()->setValue(1);
        w->toMonth()->setValue(bench::kYearMonths);
        w->codeField()->setText(QString::number(kFirstCode));
        emit w->codeField()->editingFinished();
        w->codeToField()->setText(QString::number(kLastCode));
        // The refresh measured: the last code accepted, the list and its sums read again.
        const probe::PeakGrowth peak;
        const auto t0 = std::chrono::steady_clock::now();
        emit w->codeToField()->editingFinished();
        mz::list::ListModel &m = w->list()->model();
        for (int r = 0; r < std::min(40, m.rowCount()); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c)));
        programSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        programNet = m.totals().value(0);
        programGross = m.totals().value(1);
        programPage.clear();
        for (int r = 0; r < std::min(mz::list::ListModel::kPageRows, m.rowCount()); ++r) {
            QStringList texts;
            for (int c = 0; c < m.columnCount(); ++c)
                texts << m.data(m.index(r, c)).toString().trimmed();
            programPage << texts;
        }
        peakGrowthKiB = std::max(peakGrowthKiB, peak.kib());
        delete w;
    }
    state.counters["items"] = double(kPassing);
}
BENCHMARK(PayCodeReviewOfAYear)->Unit(benchmark::kMillisecond)->Iterations(bench::turns(3));

void SqliteSameWork(benchmark::State &state)
{
    bench::YearCompany &y = year();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(y.store->path()).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    mz::registerSlovenianCollation(db);   // the text columns' order
    const char *where = " WHERE p.LETO = ?1 AND p.MESEC BETWEEN 1 AND ?2 "
                        "AND CAST(p.KODA AS INTEGER) BETWEEN ?3 AND ?4";
    const QByteArray pageSql =
        QByteArray("SELECT p.ROW_ID, p.LETO, p.MESEC, p.ID, p.KODA, p.KOLICINA, p.BRUTO, p.NETO, p.PRISPEVKI, "
                   "p.DOHODNINA, l.ID, d.IME FROM POSTAVKELISTA p "
                   "LEFT JOIN LISTA l ON l.LETO = p.LETO AND l.MESEC = p.MESEC AND l.ID = p.ID "
                   "LEFT JOIN DELAVCI d ON d.ID = l.ID")
        + where + " ORDER BY p.LETO, p.MESEC, p.ID, p.ROW_ID LIMIT 100";
    const QByteArray sumSql = QByteArray("SELECT COUNT(*), SUM(p.NETO), SUM(p.BRUTO) FROM POSTAVKELISTA p") + where;
    auto bind = [](sqlite3_stmt *st) {
        sqlite3_bind_int(st, 1, bench::kYear);
        sqlite3_bind_int(st, 2, bench::kYearMonths);
        sqlite3_bind_int(st, 3, kFirstCode);
        sqlite3_bind_int(st, 4, kLastCode);
    };
    for (auto _ : state) {
        malloc_trim(0);   // the probe pays for its pages as the program's refresh did
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_stmt *sums = nullptr, *page = nullptr;
        if (sqlite3_prepare_v2(db, sumSql.constData(), -1, &sums, nullptr) != SQLITE_OK)
            std::printf("probe: %s\n", sqlite3_errmsg(db));
        bind(sums);
        if (sqlite3_step(sums) != SQLITE_ROW) {
            std::printf("probe: %s\n", sqlite3_errmsg(db));
        } else {
            probeCount = sqlite3_column_int64(sums, 0);
            probeNet = sqlite3_column_int64(sums, 1);
            probeGross = sqlite3_column_int64(sums, 2);
        }
        if (sqlite3_prepare_v2(db, pageSql.constData(), -1, &page, nullptr) != SQLITE_OK)
            std::printf("probe: %s\n", sqlite3_errmsg(db));
        bind(page);
        int rows = 0;
        QList<QStringList> texts;
        while (sqlite3_step(page) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(page, 11));
            if (rows < mz::list::ListModel::kPageRows) {
                auto text = [&](int c) {
                    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(page, c))).trimmed();
                };
                QStringList row{bench::shownDigits(sqlite3_column_int64(page, 1), 4),
                                bench::shownDigits(sqlite3_column_int64(page, 2), 2),
                                bench::shownCode(sqlite3_column_int64(page, 3)),
                                sqlite3_column_type(page, 10) == SQLITE_NULL ? QString() : text(11), text(4),
                                bench::shown(sqlite3_column_int64(page, 5))};
                for (int c : {6, 7, 8, 9})
                    row << (sqlite3_column_int64(page, c) != 0 ? bench::shown(sqlite3_column_int64(page, c)) : QString());
                texts << row;
            }
            ++rows;
        }
        probePage = texts;
        sqlite3_finalize(sums);
        sqlite3_finalize(page);
        probeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
    state.counters["items"] = double(probeCount);
}
BENCHMARK(SqliteSameWork)->Unit(benchmark::kMillisecond)->Iterations(bench::turns(3));

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    // A count, a sum or a row of the first page that differs fails the run (the test command's too).
    if (probeCount != kPassing)
        bench::fail("the probe summed " + std::to_string(probeCount) + " items, not " + std::to_string(kPassing));
    if (programGross != mz::Decimal::fromUnits(probeGross, 2) || probeGross == 0)
        bench::fail("the gross sums differ: " + programGross.toDisplay(2).toStdString() + ", SQLite "
                    + std::to_string(probeGross) + " cents");
    if (programNet != mz::Decimal::fromUnits(probeNet, 2) || probeNet == 0)
        bench::fail("the net sums differ: " + programNet.toDisplay(2).toStdString() + ", SQLite "
                    + std::to_string(probeNet) + " cents");
    if (programPage.size() != probePage.size() || probePage.isEmpty())
        bench::fail("the first page has " + std::to_string(programPage.size()) + " rows, the probe's "
                    + std::to_string(probePage.size()));
    if (const std::string wrong = bench::differingRow(programPage, probePage); !wrong.empty())
        bench::fail(wrong);
    if (probeSeconds > 0)
        std::printf("pay-code review refresh / SQLite: %.1f ms / %.1f ms = %.1f\n", programSeconds * 1000,
                    probeSeconds * 1000, programSeconds / probeSeconds);
    std::printf("pay-code review refresh: peak memory growth %ld KiB\n", peakGrowthKiB);
    return bench::failed() ? 1 : status;
}
