// The income-tax list (T_Dohodnina) opening on a year of 1,000 and of 10,000 workers
// with three income codes each (year_company.h): the window opened, the first page of
// the year's totals read and the first screen's texts formed, the worker, income code
// and tax office joined to each row, the columns fitted to the texts; and the list's
// rows alone, without the window. Beside them, the limit: a plain Qt table view
// (QTableView over a QStandardItemModel) given the same first page, read by one
// statement through SQLite's C API joining the same three tables, the same texts in its
// cells (one page of rows, as many as the window forms at once) and its columns fitted
// to them. Before the ratio is printed, the texts of every
// row of the first page must be the probe's. Each is timed over ten alternating turns
// and the best turn of each is compared; the ratios are printed.

#include "size.h"
#include "main.h"
#include "annual/incometax/ui/seznam.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "platform/store/collation.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/settings.h"

#include "month_probe.h"
#include "shown.h"
#include "year_company.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <optional>
#include <chrono>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

constexpr qint32 kCodes[] = {1101, 1102, 1103};

const int kTurns = bench::turns(10);
constexpr int kPage = mz::list::ListModel::kPageRows;    // the rows the window forms first: one page
constexpr int kRowsShown = 40;                            // the rows of a screen

// The year company of `workers` workers with the totals of 2012 and the code lists the
// list joins.
bench::YearCompany &year(int workers)
{
    bench::YearCompany &c = bench::yearCompany(workers);
    mz::setSettingsPath(c.dir.filePath("Mezdovar.INI"));
    mz::Store &s = *c.store;
    if (s.count(DOHODNINA::table(), mz::Where().eq("LETO", bench::kYear)) > 0)
        return c;
    mz::Transaction tx(s);
    DAVCNAIZPOSTAVA office;
    for (int i = 1; i <= 30; ++i) {
        office.clear();
        office.ID = qint16(i);
        office.NAZIV = QStringLiteral("Finančni urad %1").arg(i);
        s.add(office);
    }
    DOHODNINA d;
    for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + workers; ++i)
        for (qint32 code : kCodes) {
            d.clear();
            d.LETO = bench::kYear;
            d.ID_DELAVEC = i;
            d.ID_PREJEMEK = code;
            d.DAVCNASTEVILKA = QStringLiteral("12345679");
            d.ID_DAVCNAIZPOSTAVA = qint16(1 + i % 30);
            d.BRUTO = mz::Decimal::fromUnits(1800000 + i, 2);
            d.PRISPEVKI = mz::Decimal::fromUnits(400000 + i, 2);
            d.AKONTACIJA = mz::Decimal::fromUnits(200000 + i, 2);
            s.add(d);
        }
    tx.commit();
    return c;
}

// The texts of the first page of rows, trimmed, row after row (read after the clock
// stopped: the window forms its first screen, the page's other rows when scrolled to).
using Screen = QList<QStringList>;

template <class Model> Screen screenOf(const Model &m)
{
    Screen out;
    for (int r = 0; r < std::min(kPage, m.rowCount()); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.data(m.index(r, c)).toString().trimmed();
        out << row;
    }
    return out;
}

// The window opened and its first screen formed, as the clerk opens it.
double openWindow(bench::YearCompany &y, Screen *screen)
{
    const auto t0 = std::chrono::steady_clock::now();
    mz::Context ctx(*y.store);
    auto *w = new annual::incometax::ui::T_Dohodnina(ctx);
    if (!w->open()) {
        delete w;
        return -1;
    }
    mz::list::ListModel &m = w->list()->model();
    for (int r = 0; r < std::min(kRowsShown, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c)));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    *screen = screenOf(m);
    delete w;
    return ms;
}

// The same rows without the window: the list's model opened and its first screen formed.
double rowsAlone(bench::YearCompany &y, const mz::list::ListDef &def)
{
    const auto t0 = std::chrono::steady_clock::now();
    mz::Context ctx(*y.store);
    mz::list::ListModel m(def, ctx);
    m.open();
    for (int r = 0; r < std::min(kRowsShown, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c)));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

QString utf8(sqlite3_stmt *st, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
}

QString amount(sqlite3_stmt *st, int c)
{
    const sqlite3_int64 cents = sqlite3_column_int64(st, c);
    return cents == 0 ? QString() : bench::shown(cents);
}

QString digits(sqlite3_int64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// The limit: a plain table view given the same first page from one statement, its
// columns fitted to their texts. The page is read first and then joined, so that the
// statement reads the year's first rows along their key, as the list does.
double plainView(bench::YearCompany &y, Screen *screen)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(y.store->path()).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The store's text columns sort by the Slovenian collation: without it no statement
    // reading them whole is prepared.
    mz::registerSlovenianCollation(db);
    const auto t0 = std::chrono::steady_clock::now();
    auto view = std::make_unique<QTableView>();
    auto model = std::make_unique<QStandardItemModel>(0, 15);
    model->setHorizontalHeaderLabels({"Delavec", "Priimek in ime", "Šif.", "Prejemek", "Dohod", "Stroški",
                                      "Akontacija", "Prispevki", "Akontacija tujina", "Samoprispevki",
                                      "Članarina sindikata", "Izpos.", "Davčna izpostava", "Davčna številka", "Leto"});
    sqlite3_stmt *page = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT t.ID_DELAVEC, d.IME, t.ID_PREJEMEK, p.OPIS, t.BRUTO, t.STROSKI, t.AKONTACIJA, "
                       "t.PRISPEVKI, t.AKONTACIJATUJINA, t.SAMOPRISPEVKI, t.SINDIKATCLANARINA, t.ID_DAVCNAIZPOSTAVA, "
                       "o.NAZIV, t.DAVCNASTEVILKA, t.LETO FROM (SELECT * FROM DOHODNINA WHERE LETO = ? "
                       "ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK, ROW_ID LIMIT ?) t "
                       "LEFT JOIN DELAVCI d ON d.ROW_ID = (SELECT ROW_ID FROM DELAVCI WHERE ID = t.ID_DELAVEC "
                       "ORDER BY ROW_ID LIMIT 1) "
                       "LEFT JOIN PREJEMEK p ON p.ROW_ID = (SELECT ROW_ID FROM PREJEMEK WHERE SIFRA = t.ID_PREJEMEK "
                       "ORDER BY ROW_ID LIMIT 1) "
                       "LEFT JOIN DAVCNAIZPOSTAVA o ON o.ROW_ID = (SELECT ROW_ID FROM DAVCNAIZPOSTAVA "
                       "WHERE ID = t.ID_DAVCNAIZPOSTAVA ORDER BY ROW_ID LIMIT 1) "
                       "ORDER BY t.LETO, t.ID_DELAVEC, t.ID_PREJEMEK, t.ROW_ID",
                       -1, &page, nullptr);
    if (!page)
        std::fprintf(stderr, "probe: %s\n", sqlite3_errmsg(db));
    sqlite3_bind_int(page, 1, bench::kYear);
    sqlite3_bind_int(page, 2, kPage);
    while (sqlite3_step(page) == SQLITE_ROW) {
        const sqlite3_int64 worker = sqlite3_column_int64(page, 0);
        const QString texts[15] = {
            digits(worker / 1000, 3) + QLatin1Char(' ') + digits(worker % 1000, 3),
            utf8(page, 1).trimmed(),
            digits(sqlite3_column_int64(page, 2), 4),
            utf8(page, 3).trimmed(),
            amount(page, 4),
            amount(page, 5),
            amount(page, 6),
            amount(page, 7),
            amount(page, 8),
            amount(page, 9),
            amount(page, 10),
            digits(sqlite3_column_int64(page, 11), 4),
            utf8(page, 12).trimmed().left(18),
            utf8(page, 13).trimmed(),
            QString::number(sqlite3_column_int64(page, 14)),
        };
        QList<QStandardItem *> row;
        for (const QString &t : texts)
            row << new QStandardItem(t);
        model->appendRow(row);
    }
    sqlite3_finalize(page);
    view->setModel(model.get());
    view->resizeColumnsToContents();
    view->adjustSize();
    for (int r = 0; r < std::min(kRowsShown, model->rowCount()); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            benchmark::DoNotOptimize(model->data(model->index(r, c)));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    sqlite3_close(db);
    *screen = screenOf(*model);
    return ms;
}

double programMs[2], rowsMs[2], probeMs[2];
int workersAt[2];   // the size each slot was measured at

void OpenIncomeTaxList(benchmark::State &state)
{
    bench::YearCompany &y = year(int(state.range(0)));
    data::setWorkingPeriod({bench::kYear, 12});
    mz::list::ListDef def;
    {
        mz::Context owner(*y.store);
        auto *w = new annual::incometax::ui::T_Dohodnina(owner);
        if (!w->open()) {
            state.SkipWithError("window did not open");
            return;
        }
        def = w->list()->model().def();
        delete w;
    }
    const int i = state.range(0) == 1000 ? 0 : 1;
    for (auto _ : state) {
        double ours = 1e12, rows = 1e12, limit = 1e12;
        Screen shown, probed;
        long peakGrowth = 0;
        for (int turn = 0; turn < kTurns; ++turn) {
            // the heap handed back before the first turn alone: the others are timed as they run
            std::optional<probe::PeakGrowth> peak;
            if (turn == 0)
                peak.emplace();
            const double a = openWindow(y, &shown);
            if (turn == 0)
                peakGrowth = peak->kib();
            if (a < 0) {
                state.SkipWithError("window did not open");
                return;
            }
            ours = std::min(ours, a);
            rows = std::min(rows, rowsAlone(y, def));
            limit = std::min(limit, plainView(y, &probed));
        }
        for (int r = 0; r < std::min(shown.size(), probed.size()); ++r)
            if (shown[r] != probed[r]) {
                std::fprintf(stderr, "row %d: %s | %s\n", r, qPrintable(shown[r].join(u'|')),
                             qPrintable(probed[r].join(u'|')));
                break;
            }
        if (shown != probed || shown.size() != std::min(kPage, y.workers * 3))
            state.SkipWithError("the window's first page holds other rows than the plain view's");
        workersAt[i] = int(state.range(0));
        programMs[i] = ours;
        rowsMs[i] = rows;
        probeMs[i] = limit;
        state.counters["totals"] = y.workers * 3;
        state.counters["program_ms"] = ours;
        state.counters["rows_alone_ms"] = rows;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
        state.counters["peak_growth_KiB"] = double(peakGrowth);
    }
}
BENCHMARK(OpenIncomeTaxList)->Apply(bench::sizes<1000, 10000>)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    for (int i = 0; i < 2; ++i)
        if (probeMs[i] > 0)
            std::printf("income-tax list opening, %d workers / plain table view: %.2f ms / %.2f ms = %.2f "
                        "(its rows alone, no window: %.2f ms = %.2f)\n",
                        workersAt[i], programMs[i], probeMs[i], programMs[i] / probeMs[i], rowsMs[i],
                        rowsMs[i] / probeMs[i]);
    return status;
}
