// Over the year of 1,000 and of 10,000 workers (year_company.h: 12 slips a worker, none
// of the workers on a cost carrier, so carrier 0 selects every slip):
// - the pay slips of one cost carrier printed for the year to PDF as the clerk prints
//   them (each slip with its allowances), beside the limit: one SQLite statement
//   reading the same slips with their workers and each slip's allowance items in one
//   read of their index, as the report reads them, and the report's own pages, laid out
//   beforehand, drawn by the plain QPdfWriter loop of bench/plain_pdf.h. Before the
//   ratio is printed, the probe's pages must be the program's in number and the
//   eight sums it read must stand on the program's last page;
// - the list of the same slips read again as its window reads it at every change of the
//   period or the code: its first page formed and the totals of the whole selection
//   summed (each slip with its six allowance reads, by the database), beside the same
//   statement with the six reads in it, which reads every row once.
// The report's PDF, read back, must show every slip's name and amounts and the totals
// line as the source rows give them; the list's totals and every row of its first page
// must be the source rows'.
// Each probe goes through SQLite's C API in the same run (for the report the two take
// turns five times and each keeps its best); "ratio" is program / probe.

#include "size.h"
#include "main.h"
#include "data/globals/glo.h"
#include "fixtures/company_fixture.h"
#include "ledger/costs/costreports.h"
#include "ledger/costs/ui/costlistings.h"
#include "month_probe.h"
#include "plain_pdf.h"
#include "printed.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/store/collation.h"
#include "platform/store/context.h"
#include "platform/ui/list/listmodel.h"
#include "year_company.h"

#include <QElapsedTimer>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace {

using namespace ledger::costs;

constexpr int kYear = bench::kYear;

int workers = bench::kYearWorkers;   // the year the benchmark running works on

// The year of `workers` workers with an allowance item on every slip (meal, commute,
// mileage and the three per diems in turn), added once, so that the report's and the
// list's four allowance sums are there to compare.
bench::YearCompany &company()
{
    GLO::SIFRAPODJETJE = fixtures::kCompany;
    bench::YearCompany &y = bench::yearCompany(workers);
    mz::Store &store = *y.store;
    if (store.count(POSTAVKELISTA::table(), mz::Where().eq("KODA", QStringLiteral("070"))) == 0) {
        mz::Transaction tx(store);
        POSTAVKELISTA p;
        for (int m = 1; m <= bench::kYearMonths; ++m)
            for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + y.workers; ++i) {
                p.clear();
                p.LETO = kYear;
                p.MESEC = quint8(m);
                p.ID = i;
                p.KODA = QStringLiteral("07%1").arg((i + m) % 6);
                p.NETO = mz::Decimal::fromUnits(1500 + (i + m) % 500, 2);
                store.add(p);
            }
        tx.commit();
    }
    return y;
}

data::listing::Selection year()
{
    data::listing::Selection s;
    s.fromYear = s.toYear = kYear;
    s.fromMonth = 1;
    s.toMonth = 12;
    s.recipient = 0;
    return s;
}

std::unique_ptr<data::listing::ListingReport> carrierReport()
{
    return costSlipReport(CostDimension::Carrier, company().store->path(), year(), fixtures::kCompany,
                          QDateTime(QDate(2013, 2, 4), QTime(9, 30)));
}

// The report written to a PDF as the clerk prints it.
double program(const QString &pdf, int *pages)
{
    QElapsedTimer t;
    t.start();
    auto job = carrierReport();
    const mz::report::RunResult result = mz::report::runReport(*job, {mz::report::Destination::Pdf, pdf});
    *pages = result.status == mz::report::RunResult::Status::Done ? result.pages : -1;
    if (!job->error().isEmpty())
        fprintf(stderr, "program: %s\n", qPrintable(job->error()));
    return t.nsecsElapsed() / 1e6;
}

// The limit: the slips of the year whose worker is on carrier 0, with the worker's name
// and the six items' net amounts, in key order. `perSlip`: as the report reads them,
// each slip's items "070" to "075" in one read of the key's index (the first of each
// code kept); otherwise each of the six by its own look-up, as the list's totals do.
double probe(int *rows, bool perSlip = false, std::array<sqlite3_int64, 8> *sums = nullptr)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(company().store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    mz::registerSlovenianCollation(db);
    const char *six =
        "(SELECT NETO FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND p.MESEC = l.MESEC AND p.ID = l.ID AND p.KODA = '071'), "
        "(SELECT NETO FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND p.MESEC = l.MESEC AND p.ID = l.ID AND p.KODA = '070'), "
        "(SELECT NETO FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND p.MESEC = l.MESEC AND p.ID = l.ID AND p.KODA = '075'), "
        "(SELECT NETO FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND p.MESEC = l.MESEC AND p.ID = l.ID AND p.KODA = '072'), "
        "(SELECT NETO FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND p.MESEC = l.MESEC AND p.ID = l.ID AND p.KODA = '073'), "
        "(SELECT NETO FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND p.MESEC = l.MESEC AND p.ID = l.ID AND p.KODA = '074') ";
    const std::string sql =
        std::string("SELECT l.LETO, l.MESEC, l.ID, d.IME, l.BOD, l.NETO, l.PRISPEVKIIZPLACE, l.PRISPEVKINAPLACO, "
                    "l.DAVEKNAPLACE, l.DOHODNINA")
        + (perSlip ? " " : std::string(", ") + six)
        + "FROM LISTA l LEFT JOIN DELAVCI d ON d.ID = l.ID "
          "WHERE l.LETO = ?1 AND l.MESEC BETWEEN 1 AND 12 AND coalesce(d.STROSKOVNINOSILEC, 0) = 0 "
          "ORDER BY l.LETO, l.MESEC, l.ID";
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr, *items = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db,
                              "SELECT ROW_ID, KODA, NETO FROM POSTAVKELISTA WHERE LETO = ? AND MESEC = ? AND ID = ? "
                              "AND KODA >= '070' AND KODA <= '075' ORDER BY LETO, MESEC, ID, KODA, ROW_ID",
                              -1, &items, nullptr)
               != SQLITE_OK)
        fprintf(stderr, "probe: %s\n", sqlite3_errmsg(db));
    sqlite3_bind_int(st, 1, kYear);
    int n = 0;
    sqlite3_int64 sum = 0;
    // Gross, net, both contributions (columns 4 to 7) and the four allowances the report
    // prints (meal 071, commute 070, mileage 075; per diems 072 to 074 together).
    std::array<sqlite3_int64, 8> eight{};
    constexpr int kAllowanceColumn[6] = {5, 4, 7, 7, 7, 6};   // "070" ... "075"
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
        for (int c = 4, end = sqlite3_column_count(st); c < end; ++c)
            sum += sqlite3_column_int64(st, c);
        for (int c = 0; c < 4; ++c)
            eight[size_t(c)] += sqlite3_column_int64(st, 4 + c);
        if (!perSlip) {
            // the six reads: "071", "070", "075", "072", "073", "074"
            constexpr int kSixColumn[6] = {4, 5, 6, 7, 7, 7};
            for (int c = 0; c < 6; ++c)
                eight[size_t(kSixColumn[c])] += sqlite3_column_int64(st, 10 + c);
        }
        if (perSlip) {
            sqlite3_reset(items);
            for (int c = 0; c < 3; ++c)
                sqlite3_bind_int64(items, c + 1, sqlite3_column_int64(st, c));
            bool seen[6] = {};
            while (sqlite3_step(items) == SQLITE_ROW) {
                const unsigned char *code = sqlite3_column_text(items, 1);
                const int k = code[2] - '0';
                if (sqlite3_column_bytes(items, 1) == 3 && code[0] == '0' && code[1] == '7' && k >= 0 && k <= 5
                    && !seen[k]) {
                    seen[k] = true;
                    sum += sqlite3_column_int64(items, 2);
                    eight[size_t(kAllowanceColumn[k])] += sqlite3_column_int64(items, 2);
                }
            }
        }
        ++n;
    }
    benchmark::DoNotOptimize(sum);
    *rows = n;
    if (sums)
        *sums = eight;
    sqlite3_finalize(items);
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

// Whether the eight sums (in cents) stand on the last page as the program printed them.
bool sumsPrinted(const bench::PlainDocument &doc, const std::array<sqlite3_int64, 8> &sums)
{
    if (doc.pages.empty())
        return false;
    std::set<QString> texts;
    for (const bench::PlainItem &i : doc.pages.back())
        if (i.kind == bench::PlainItem::Text)
            texts.insert(i.text);
    for (sqlite3_int64 cents : sums)
        if (cents == 0 || !texts.count(mz::Decimal::fromUnits(cents, 2).toDisplay(2, true)))
            return false;
    return true;
}

// A slip of the year as the source rows give it: its period, worker and name, the gross,
// net, both contributions and the payroll tax, its allowance (code "070" to "075" and
// amount) and the worker's cost carrier.
struct SourceSlip {
    qint64 year, month, worker;
    QString name;
    qint64 gross, net, employees, employers, payrollTax, allowance;
    int allowanceCode;   // 0 to 5 for "070" to "075", -1 for none
    qint64 carrier;
};

std::vector<SourceSlip> sourceSlips()
{
    std::vector<SourceSlip> out;
    for (const auto &r : probe::valuesOf(
             company().store->path(),
             "SELECT l.LETO, l.MESEC, l.ID, RTRIM(d.IME), l.BOD, l.NETO, l.PRISPEVKIIZPLACE, l.PRISPEVKINAPLACO, "
             "l.DAVEKNAPLACE, (SELECT SUM(p.NETO) FROM POSTAVKELISTA p WHERE p.LETO = l.LETO AND p.MESEC = l.MESEC AND "
             "p.ID = l.ID AND p.KODA BETWEEN '070' AND '075'), (SELECT MIN(p.KODA) FROM POSTAVKELISTA p WHERE p.LETO = "
             "l.LETO AND p.MESEC = l.MESEC AND p.ID = l.ID AND p.KODA BETWEEN '070' AND '075'), "
             "COALESCE(d.STROSKOVNINOSILEC, 0) FROM LISTA l LEFT JOIN DELAVCI d ON d.ID = l.ID WHERE l.LETO = 2012 AND "
             "COALESCE(d.STROSKOVNINOSILEC, 0) = 0 ORDER BY l.LETO, l.MESEC, l.ID"))
        out.push_back({r[0].i, r[1].i, r[2].i, QString::fromStdString(r[3].t), r[4].i, r[5].i, r[6].i, r[7].i, r[8].i,
                       r[9].i, r[10].text ? r[10].t.back() - '0' : -1, r[11].i});
    return out;
}

// The report as the probe expects it printed from the source rows: every slip of the
// year in its order with its year, month and worker's code before the worker's name,
// the gross, the net, both contributions and the slip's allowance after it, then the
// line of the eight totals.
std::vector<bench::PrintedRow> expectedSlips()
{
    std::vector<bench::PrintedRow> out;
    std::array<qint64, 8> totals{};
    constexpr int kAllowanceColumn[6] = {5, 4, 7, 7, 7, 6};   // "070" ... "075": commute, meal, per diems, mileage
    for (const SourceSlip &s : sourceSlips()) {
        QStringList v;
        for (qint64 a : {s.gross, s.net, s.employees, s.employers})
            v << bench::shown(a);
        totals[0] += s.gross;
        totals[1] += s.net;
        totals[2] += s.employees;
        totals[3] += s.employers;
        if (s.allowance != 0) {
            v << bench::shown(s.allowance);
            totals[size_t(kAllowanceColumn[s.allowanceCode])] += s.allowance;
        }
        out.push_back({s.name, v, {QString::number(s.year), QString::number(s.month), bench::shownCode(s.worker)}});
    }
    QStringList rest;
    for (size_t c = 1; c < totals.size(); ++c)
        rest << bench::shown(totals[c]);
    out.push_back({bench::shown(totals[0]), rest});
    return out;
}

// The list's rows as the probe expects them from the source rows: year, month, code,
// name, gross, net, the employer's and the employee's contributions, the payroll tax
// (blank when none), the meal (blank when none), commute, mileage and per diems, the
// worker's cost carrier.
QList<QStringList> expectedListRows(qsizetype rows)
{
    QList<QStringList> out;
    for (const SourceSlip &s : sourceSlips()) {
        if (out.size() == rows)
            break;
        qint64 meal = 0, commute = 0, mileage = 0, perDiems = 0;
        qint64 *allowance[6] = {&commute, &meal, &perDiems, &perDiems, &perDiems, &mileage};
        if (s.allowanceCode >= 0)
            *allowance[s.allowanceCode] += s.allowance;
        auto blankZero = [](qint64 cents) { return cents ? bench::shown(cents) : QString(); };
        out << QStringList{bench::shownDigits(s.year, 4), bench::shownDigits(s.month, 2), bench::shownCode(s.worker),
                           s.name, bench::shown(s.gross), bench::shown(s.net), bench::shown(s.employers),
                           bench::shown(s.employees), blankZero(s.payrollTax), blankZero(meal), bench::shown(commute),
                           bench::shown(mileage), bench::shown(perDiems), QString::number(s.carrier)};
    }
    return out;
}

void CostCarrierReportOfAYear(benchmark::State &state)
{
    workers = int(state.range(0));
    const QString pdf = company().dir.filePath(QStringLiteral("nosilec.pdf"));
    const QString plainPdf = company().dir.filePath(QStringLiteral("nosilec_plain.pdf"));
    // The program's own pages, laid out before the clock starts, for the plain loop.
    bench::PlainDocument plain;
    {
        auto job = carrierReport();
        mz::report::BandWriter writer(job->info().page, job->info().margins);
        mz::report::RunControl control;
        job->layout(writer, control);
        plain = bench::plainOf(writer.finish());
    }
    for (auto _ : state) {
        int pages = 0, rows = 0;
        std::array<sqlite3_int64, 8> sums{};
        const probe::BestTurns best = probe::bestOfTurns(
            bench::kPdfTurns, [&] { return program(pdf, &pages); },
            [&] {
                QElapsedTimer t;
                t.start();
                probe(&rows, true, &sums);
                bench::drawPlain(plain, plainPdf);
                return t.nsecsElapsed() / 1e6;
            });
        if (pages != int(plain.pages.size()))
            state.SkipWithError("the plain loop drew another number of pages");
        if (rows != workers * bench::kYearMonths || !sumsPrinted(plain, sums))
            state.SkipWithError("the probe's sums differ from the printed report's");
        // The PDF the program wrote, read back, against the source rows.
        if (const std::string wrong = bench::missingRow(bench::pdfLines(pdf), expectedSlips()); !wrong.empty())
            state.SkipWithError(wrong.c_str());
        state.counters["pages"] = pages;
        state.counters["peak_growth_KiB"] = double(best.peakGrowthKiB);
        state.counters["probe_rows"] = rows;
        state.counters["program_ms"] = best.programMs;
        state.counters["probe_ms"] = best.probeMs;
        state.counters["ratio"] = best.programMs / best.probeMs;
    }
}

// The list reread: its rows from the top, the first page's cells formed as the view
// shows them, and every total (`totals` their texts, in the list's order).
// The texts of each row of the list's first page, as the list last showed them.
QList<QStringList> listPage;

double listReread(int *rows, QStringList *totals)
{
    year().store();   // the selection the list's filter reads
    mz::Context ctx(*company().store);
    mz::list::ListModel model(ledger::costs::ui::costListingSpec(CostDimension::Carrier).list(), ctx);
    QElapsedTimer t;
    t.start();
    model.open();
    for (int r = 0; r < model.rowCount() && r < 50; ++r)
        benchmark::DoNotOptimize(model.data(model.index(r, 3)));
    const double ms = t.nsecsElapsed() / 1e6;
    *rows = model.rowCount();
    for (int i = 0; i < 8; ++i)
        *totals << model.totalText(i);
    listPage.clear();
    for (int r = 0; r < std::min(mz::list::ListModel::kPageRows, model.rowCount()); ++r) {
        QStringList texts;
        for (int c = 0; c < model.columnCount(); ++c)
            texts << model.data(model.index(r, c)).toString().trimmed();
        listPage << texts;
    }
    return ms;
}

void CostCarrierListOfAYear(benchmark::State &state)
{
    workers = int(state.range(0));
    company();
    for (auto _ : state) {
        int rows = 0, probeRows = 0;
        QStringList totals;
        std::array<sqlite3_int64, 8> sums{};
        const probe::PeakGrowth peak;
        const double ours = listReread(&rows, &totals);
        const long peakGrowth = peak.kib();
        malloc_trim(0);   // the probe pays for its pages as the program did
        const double limit = probe(&probeRows, false, &sums);
        // The list's totals: gross, employer's contributions, meal, mileage, net,
        // employee's contributions, commute, per diems.
        QStringList expected;
        for (int i : {0, 3, 4, 6, 1, 2, 5, 7})
            expected << (sums[size_t(i)] == 0 ? QString() : bench::shown(sums[size_t(i)]));
        if (totals != expected || probeRows != workers * bench::kYearMonths || rows == 0) {
            std::fprintf(stderr, "list: %s\nprobe: %s\n", qPrintable(totals.join(u' ')), qPrintable(expected.join(u' ')));
            state.SkipWithError("the list's totals differ from the probe's");
        }
        // Every row of the first page shows, text for text, the slip's period, worker and
        // amounts as the source rows give them.
        if (const std::string wrong = bench::differingRow(listPage, expectedListRows(mz::list::ListModel::kPageRows));
            !wrong.empty())
            state.SkipWithError(wrong.c_str());
        state.counters["peak_growth_KiB"] = double(peakGrowth);
        state.counters["first_rows"] = rows;
        state.counters["probe_rows"] = probeRows;
        state.counters["program_ms"] = ours;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
    }
}

} // namespace

BENCHMARK(CostCarrierReportOfAYear)->Apply(bench::sizes<1000, 10000>)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CostCarrierListOfAYear)->Apply(bench::sizes<1000, 10000>)->Unit(benchmark::kMillisecond)->Iterations(bench::turns(3));

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::keepHeap();
    QApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    return status;
}
