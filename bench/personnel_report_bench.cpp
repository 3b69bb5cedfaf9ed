// The personnel report (R_KE_Delavci) of 10,000 active workers with an employment
// contract each: every worker read by name with the names of its post office, country
// and education, and its contracts and permits.
// - StaffReportToPdf, the job as a clerk runs it: the report written to a PDF, beside
//   the limit: the same rows read by one query through SQLite's C API (the workers by
//   name joined to the same code lists, their contracts and permits) and the same pages
//   drawn by a plain QPdfWriter loop (bench/plain_pdf.h) from the pages laid out
//   beforehand. The two take turns three times and each keeps its best; the ratio and
//   the peak memory growth of the program's first run are printed.
// - StaffReportLaidOut beside SqliteSameRows: the reading and the page layout alone
//   (pages to a sink, no PDF) beside the query alone, what the reading costs over the
//   query.
// The pages laid out and the PDF read back must show every active worker with its post
// office, tax number, country, contracts and permits as the source rows give them.

#include "size.h"
#include "main.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "month_probe.h"
#include "plain_pdf.h"
#include "printed.h"
#include "platform/core/daycount.h"
#include "personnel/staffreport.h"
#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"
#include "platform/store/collation.h"
#include "platform/store/store.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <sqlite3.h>

namespace {

const int kWorkers = bench::workers(10000);

struct Company {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;

    Company()
    {
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        fixtures::addGeneratedWorkers(*store, kWorkers);
        mz::Transaction tx(*store);
        DELOVNEPOGODBE c;
        for (int i = 0; i < kWorkers; ++i) {
            c.clear();
            c.SDELAVEC = fixtures::kFirstGeneratedWorker + i;
            c.DATUMSKLENITVE = QDate(2010, 1 + i % 12, 1);
            c.DATUMNASTOPADELA = c.DATUMSKLENITVE;
            c.VRSTAPOGODBE = "Nedoločen čas";
            c.POKLIC = "Strojni tehnik";
            c.URNATEDEN = 40;
            store->add(c);
        }
        tx.commit();
    }
};

Company &company()
{
    static Company c;
    return c;
}

struct CountingSink : mz::report::PageSink {
    qint64 pages = 0, items = 0;
    QStringList *lines = nullptr;   // the pages' lines, when asked for
    void page(const mz::report::Page &p) override
    {
        ++pages;
        items += qint64(p.items.size());
        if (lines)
            *lines << bench::pageLines(p);
    }
};

double programSeconds = 0, probeSeconds = 0;

std::vector<bench::PrintedRow> expectedWorkers(const QString &path);

void StaffReportLaidOut(benchmark::State &state)
{
    Company &c = company();
    qint64 pages = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto report = personnel::staffReport(c.store->path(), {fixtures::kCompany, QDateTime::currentDateTime()});
        mz::report::BandWriter writer(report->info().page, report->info().margins);
        CountingSink sink;
        writer.setPageSink(&sink);
        mz::report::RunControl control;
        report->layout(writer, control);
        writer.finish();
        programSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!report->error().isEmpty())
            state.SkipWithError(report->error().toStdString().c_str());
        pages = sink.pages;
        benchmark::DoNotOptimize(sink.items);
    }
    state.counters["pages"] = double(pages);
    // The pages laid out once more, outside the measured turns, their lines against the
    // source rows.
    auto report = personnel::staffReport(c.store->path(), {fixtures::kCompany, QDateTime::currentDateTime()});
    mz::report::BandWriter writer(report->info().page, report->info().margins);
    CountingSink sink;
    QStringList lines;
    sink.lines = &lines;
    writer.setPageSink(&sink);
    mz::report::RunControl control;
    report->layout(writer, control);
    writer.finish();
    if (const std::string wrong = bench::missingRow(lines, expectedWorkers(c.store->path()), 30); !wrong.empty())
        state.SkipWithError(wrong.c_str());
}
BENCHMARK(StaffReportLaidOut)->Unit(benchmark::kMillisecond)->Iterations(bench::turns(3));

// The rows the report prints, read through SQLite's C API; the number of rows, or -1
// when the statement cannot be prepared.
qint64 readSameRows(sqlite3 *db)
{
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT d.*, p.NAZIV, z.NAZIV, i.OPIS, g.*, v.* FROM DELAVCI d "
                           "LEFT JOIN POSTA p ON p.SIFRA = d.POSTA "
                           "LEFT JOIN DRZAVA z ON z.SIFRADRZ = d.SIFRADRZAVA "
                           "LEFT JOIN IZOBRAZBA i ON i.SIFRA = d.SIFRAIZOBRAZBE "
                           "LEFT JOIN DELOVNEPOGODBE g ON g.SDELAVEC = d.ID "
                           "LEFT JOIN DELOVNODOVOLJENJE v ON v.SDELAVEC = d.ID "
                           "WHERE d.STATUS = 1 ORDER BY d.IME, d.ROW_ID, g.ROW_ID, v.ROW_ID",
                           -1, &q, nullptr)
        != SQLITE_OK)
        return -1;
    qint64 rows = 0, bytes = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < sqlite3_column_count(q); ++i)
            bytes += sqlite3_column_bytes(q, i);
    }
    sqlite3_finalize(q);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

sqlite3 *openProbe(const Company &c)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(c.store->path()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The store's text columns sort by the Slovenian collation: without it no statement
    // naming them is prepared.
    mz::registerSlovenianCollation(db);
    return db;
}

void SqliteSameRows(benchmark::State &state)
{
    Company &c = company();
    sqlite3 *db = openProbe(c);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const qint64 rows = readSameRows(db);
        probeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rows < 0) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        if (rows < kWorkers)
            state.SkipWithError("not every worker was read");
    }
    sqlite3_close(db);
}
BENCHMARK(SqliteSameRows)->Unit(benchmark::kMillisecond)->Iterations(bench::turns(3));

// The report as the probe expects it printed from the source rows: every active
// worker by name with the postal code and its post office, the tax number and the
// country (a code other than 0 with its name), then each contract with its dates, kind,
// occupation and weekly hours, and each permit with its kind and number.
std::vector<bench::PrintedRow> expectedWorkers(const QString &path)
{
    std::map<qint64, QStringList> contracts, permits;
    auto date = [](qint64 day) { return day == 0 ? QString() : mz::dateFromDayNumber(int(day)).toString(QStringLiteral("dd.MM.yyyy")); };
    for (const auto &r : probe::valuesOf(path, "SELECT SDELAVEC, DATUMSKLENITVE, DATUMNASTOPADELA, RTRIM(VRSTAPOGODBE), "
                                               "RTRIM(POKLIC), URNATEDEN FROM DELOVNEPOGODBE ORDER BY SDELAVEC, ROW_ID"))
        contracts[r[0].i] << QStringLiteral("POGODBA O ZAPOSLITVI") << date(r[1].i) << date(r[2].i)
                          << QString::fromStdString(r[3].t) << QString::fromStdString(r[4].t) << QString::number(r[5].i);
    for (const auto &r : probe::valuesOf(path, "SELECT SDELAVEC, RTRIM(VRSTADOVOLJENJA), RTRIM(STEVILKADOVOLJENJA) FROM "
                                               "DELOVNODOVOLJENJE ORDER BY SDELAVEC, ROW_ID"))
        permits[r[0].i] << QStringLiteral("DELOVNO DOVOLJENJE") << QString::fromStdString(r[1].t)
                        << QString::fromStdString(r[2].t);
    std::vector<bench::PrintedRow> out;
    for (const auto &r : probe::valuesOf(path, "SELECT d.ID, RTRIM(d.IME), d.POSTA, RTRIM(COALESCE(p.NAZIV, '')), "
                                               "RTRIM(d.DAVCNA), d.SIFRADRZAVA, RTRIM(COALESCE(z.NAZIV, '')) FROM DELAVCI d "
                                               "LEFT JOIN POSTA p ON p.SIFRA = d.POSTA LEFT JOIN DRZAVA z ON z.SIFRADRZ = "
                                               "d.SIFRADRZAVA WHERE d.STATUS = 1 ORDER BY d.IME, d.ROW_ID")) {
        const QString postalCode = r[2].text ? QString::fromStdString(r[2].t).trimmed() : QString::number(r[2].i);
        QStringList v{postalCode + u' ' + QString::fromStdString(r[3].t), QString::fromStdString(r[4].t)};
        if (r[5].i != 0)
            v << QStringLiteral("%1 %2").arg(r[5].i, 3, 10, QChar('0')).arg(QString::fromStdString(r[6].t));
        v << contracts[r[0].i] << permits[r[0].i];
        v.removeAll(QString());
        out.push_back({QString::fromStdString(r[1].t), v});
    }
    return out;
}

double pdfProgramMs = 0, pdfProbeMs = 0;
long pdfPeakGrowthKiB = 0;

void StaffReportToPdf(benchmark::State &state)
{
    Company &c = company();
    const personnel::StaffReportInput in{fixtures::kCompany, QDateTime(QDate(2012, 7, 3), QTime(10, 15))};
    bench::PlainDocument plain;
    {
        auto report = personnel::staffReport(c.store->path(), in);
        mz::report::BandWriter writer(report->info().page, report->info().margins);
        mz::report::RunControl control;
        report->layout(writer, control);
        plain = bench::plainOf(writer.finish());
    }
    const QString ours = c.dir.filePath(QStringLiteral("delavci.pdf")), limit = c.dir.filePath(QStringLiteral("delavci_plain.pdf"));
    auto program = [&](int *pages) {
        QElapsedTimer t;
        t.start();
        auto report = personnel::staffReport(c.store->path(), in);
        const auto result = mz::report::runReport(*report, {mz::report::Destination::Pdf, ours});
        *pages = result.pages;
        return t.nsecsElapsed() / 1e6;
    };
    auto probe = [&](qint64 *rows) {
        QElapsedTimer t;
        t.start();
        sqlite3 *db = openProbe(c);
        *rows = readSameRows(db);
        sqlite3_close(db);
        bench::drawPlain(plain, limit);
        return t.nsecsElapsed() / 1e6;
    };
    for (auto _ : state) {
        int pages = 0;
        qint64 rows = 0;
        probe::resetPeak();
        const long rssBefore = probe::statusKiB("VmRSS:");
        double a = program(&pages);
        pdfPeakGrowthKiB = probe::statusKiB("VmHWM:") - rssBefore;
        double b = probe(&rows);
        // The machine is shared: the two take turns three times and each keeps its best.
        for (int turn = 1; turn < 3; ++turn) {
            a = std::min(a, program(&pages));
            b = std::min(b, probe(&rows));
        }
        if (pages != int(plain.pages.size()))
            state.SkipWithError("the plain loop drew another number of pages");
        if (rows < kWorkers)
            state.SkipWithError("not every worker was read");
        // The PDF the program wrote, read back, against the source rows.
        if (const std::string wrong = bench::missingRow(bench::pdfLines(ours), expectedWorkers(c.store->path()), 30);
            !wrong.empty())
            state.SkipWithError(wrong.c_str());
        pdfProgramMs = a;
        pdfProbeMs = b;
        state.counters["pages"] = pages;
        state.counters["program_ms"] = a;
        state.counters["probe_ms"] = b;
        state.counters["ratio"] = a / b;
        state.counters["peak_growth_KiB"] = double(pdfPeakGrowthKiB);
    }
}
BENCHMARK(StaffReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::keepHeap();
    QGuiApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    if (probeSeconds > 0)
        std::printf("personnel report laid out / SQLite: %.1f ms / %.1f ms = %.1f\n", programSeconds * 1000,
                    probeSeconds * 1000, programSeconds / probeSeconds);
    if (pdfProbeMs > 0)
        std::printf("personnel report to PDF / rows read and drawn by a plain loop: %.1f ms / %.1f ms = %.2f, "
                    "peak memory growth %ld KiB\n",
                    pdfProgramMs, pdfProbeMs, pdfProgramMs / pdfProbeMs, pdfPeakGrowthKiB);
    return status;
}
