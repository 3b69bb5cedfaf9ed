// The personnel report (R_KE_Delavci) of 10,000 active workers with an employment
// contract each: every worker read by name with the names of its post office, country
// and education, and its contracts and permits.
// - StaffReportToPdf, the job as a clerk runs it: the report written to a PDF, beside
//   the limit: the same rows read by one query through SQLite's C API (the workers by
//   name joined to the same code lists, their contracts and permits) and the same pages
//   drawn by a plain QPdfWriter loop (bench/plain_pdf.h) from the pages laid out
//   beforehand. The two take turns five times and each keeps its best; the ratio and
//   the peak memory growth of the program's first run are printed.
// - StaffReportLaidOut beside SqliteSameRows: the reading and the page layout alone
//   (pages to a sink, no PDF) beside the query alone, what the reading costs over the
//   query.
// The pages laid out and the PDF read back must show every active worker with every
// field the report prints of it, its contracts and its permits, as the source rows give
// them.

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
#include <QRegularExpression>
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
        // Every field the report prints filled, each worker's own, so that a field cut,
        // moved or taken from another worker shows.
        DELAVCI w;
        for (mz::Cursor cur = store->read(DELAVCI::KEY_SIFRA, mz::Where().ge("ID", fixtures::kFirstGeneratedWorker));
             cur.next(w);) {
            const qint32 i = w.ID - fixtures::kFirstGeneratedWorker;
            w.EMSO = QStringLiteral("%1").arg(101990500000LL + i, 13, 10, QChar('0'));
            w.NASLOV = QStringLiteral("Dolga ulica %1").arg(1 + i % 997);
            w.DATUMROJSTVA = mz::dayNumber(QDate(1960 + i % 40, 1 + i % 12, 1 + i % 28));
            w.KRAJROJSTVA = QStringLiteral("Kraj%1").arg(i % 53);
            w.DRZAVAROJSTVA = QStringLiteral("Rodna%1").arg(i % 7);
            w.DRZAVLJANSTVO = QStringLiteral("slovensko");
            w.SIFRAIZOBRAZBE = i % 2 ? 5 : 0;
            if (i % 3 == 0)
                w.NASLOVZACASNO = QStringLiteral("Kratka pot %1").arg(i % 89);
            w.INVALID = quint8(i % 7 == 0);
            if (w.INVALID)
                w.KATEGORIJAINVALIDNOSTI = QStringLiteral("III");
            w.DELNOUPOKOJEN = quint8(i % 11 == 0);
            w.DOPOLNILNODELO = quint8(i % 13 == 0);
            if (i % 5 == 0) {
                w.DRUGIDELODAJALEC = QStringLiteral("Firma%1").arg(i % 17);
                w.NASLOVDRUGIDELODAJALEC = QStringLiteral("Trg %1").arg(i % 19);
            }
            store->put(w);
        }
        DELOVNEPOGODBE c;
        for (int i = 0; i < kWorkers; ++i) {
            c.clear();
            c.SDELAVEC = fixtures::kFirstGeneratedWorker + i;
            c.DATUMSKLENITVE = QDate(2010, 1 + i % 12, 1);
            c.DATUMNASTOPADELA = QDate(2010, 1 + i % 12, 2 + i % 20);
            c.VRSTAPOGODBE = i % 4 ? "Nedoločen čas" : "Določen čas";
            if (i % 4 == 0)
                c.RAZLOGDOLOCENCAS = QStringLiteral("Nadomeščanje%1").arg(i % 9);
            c.POKLIC = "Strojni tehnik";
            c.STROKOVNAUSPOSOBLJENOST = QStringLiteral("Stopnja%1").arg(i % 5);
            c.DELOVNOMESTO = QStringLiteral("Mesto%1").arg(i % 31);
            c.URNATEDEN = quint8(36 + i % 5);
            c.RAZPOREDITEV = QStringLiteral("Izmena%1").arg(i % 3);
            c.KRAJDELA = QStringLiteral("Obrat%1").arg(i % 6);
            c.KONKURENCANKLAVZULA = quint8(i % 8 == 0);
            if (i % 6 == 0) {
                c.DATUMPRENEHANJA = QDate(2013, 1 + i % 12, 1 + i % 27);
                c.NACINPRENEHANJA = QStringLiteral("Sporazum%1").arg(i % 4);
            }
            store->add(c);
        }
        DELOVNODOVOLJENJE permit;
        for (int i = 0; i < kWorkers; i += 4) {
            permit.clear();
            permit.SDELAVEC = fixtures::kFirstGeneratedWorker + i;
            permit.VRSTADOVOLJENJA = QStringLiteral("Osebno%1").arg(i % 3);
            permit.STEVILKADOVOLJENJA = QStringLiteral("DD-%1").arg(i);
            permit.DATUMIZDAJE = QDate(2011, 1 + i % 12, 1 + i % 28);
            permit.DATUMIZTEKA = QDate(2014, 1 + i % 12, 1 + i % 28);
            permit.ORGANIZDAJE = QStringLiteral("Upravna%1").arg(i % 10);
            store->add(permit);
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
    sqlite3_open_v2(QFile::encodeName(c.store->path()).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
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
// worker by name, its code before the name, then every field of the worker's lines in
// their order (EMŠO, address, postal code and post office, tax number, birth date,
// place and country of birth; citizenship, the country (a code other than 0 with its
// name), education, temporary address, disability category, the other employer and
// its address; the marks set), then each contract with every field, and each permit
// with every field.
std::vector<bench::PrintedRow> expectedWorkers(const QString &path)
{
    std::map<qint64, QStringList> contracts, permits;
    auto text = [](const probe::Cell &c) { return QString::fromStdString(c.t); };
    auto mark = [](qint64 set, const char *label) {
        return set ? QStringList{QStringLiteral("X"), QString::fromUtf8(label)} : QStringList{QString::fromUtf8(label)};
    };
    for (const auto &r : probe::valuesOf(path, "SELECT SDELAVEC, DATUMSKLENITVE, DATUMNASTOPADELA, RTRIM(VRSTAPOGODBE), "
                                               "RTRIM(RAZLOGDOLOCENCAS), RTRIM(POKLIC), RTRIM(STROKOVNAUSPOSOBLJENOST), "
                                               "RTRIM(DELOVNOMESTO), URNATEDEN, RTRIM(RAZPOREDITEV), RTRIM(KRAJDELA), "
                                               "KONKURENCANKLAVZULA, DATUMPRENEHANJA, RTRIM(NACINPRENEHANJA) "
                                               "FROM DELOVNEPOGODBE ORDER BY SDELAVEC, ROW_ID"))
        contracts[r[0].i] << QStringLiteral("POGODBA O ZAPOSLITVI") << bench::shownDate(r[1].i) << bench::shownDate(r[2].i)
                          << text(r[3]) << text(r[4]) << text(r[5]) << text(r[6]) << text(r[7])
                          << (r[8].i ? QString::number(r[8].i) : QString()) << text(r[9]) << text(r[10])
                          << mark(r[11].i, "Konkurenčna klavzula") << bench::shownDate(r[12].i) << text(r[13]);
    for (const auto &r : probe::valuesOf(path, "SELECT SDELAVEC, RTRIM(VRSTADOVOLJENJA), RTRIM(STEVILKADOVOLJENJA), "
                                               "DATUMIZDAJE, DATUMIZTEKA, RTRIM(ORGANIZDAJE) FROM "
                                               "DELOVNODOVOLJENJE ORDER BY SDELAVEC, ROW_ID"))
        permits[r[0].i] << QStringLiteral("DELOVNO DOVOLJENJE") << text(r[1]) << text(r[2]) << bench::shownDate(r[3].i)
                        << bench::shownDate(r[4].i) << text(r[5]);
    std::vector<bench::PrintedRow> out;
    for (const auto &r : probe::valuesOf(
             path, "SELECT d.ID, RTRIM(d.IME), RTRIM(d.EMSO), RTRIM(d.NASLOV), d.POSTA, RTRIM(COALESCE(p.NAZIV, '')), "
                   "RTRIM(d.DAVCNA), d.DATUMROJSTVA, RTRIM(d.KRAJROJSTVA), RTRIM(d.DRZAVAROJSTVA), "
                   "RTRIM(d.DRZAVLJANSTVO), d.SIFRADRZAVA, RTRIM(COALESCE(z.NAZIV, '')), RTRIM(COALESCE(i.OPIS, '')), "
                   "RTRIM(d.NASLOVZACASNO), RTRIM(d.KATEGORIJAINVALIDNOSTI), RTRIM(d.DRUGIDELODAJALEC), "
                   "RTRIM(d.NASLOVDRUGIDELODAJALEC), d.INVALID, d.DELNOUPOKOJEN, d.DOPOLNILNODELO FROM DELAVCI d "
                   "LEFT JOIN POSTA p ON p.SIFRA = d.POSTA LEFT JOIN DRZAVA z ON z.SIFRADRZ = d.SIFRADRZAVA "
                   "LEFT JOIN IZOBRAZBA i ON i.SIFRA = d.SIFRAIZOBRAZBE WHERE d.STATUS = 1 ORDER BY d.IME, d.ROW_ID")) {
        const QString postalCode = r[4].text ? QString::fromStdString(r[4].t).trimmed() : QString::number(r[4].i);
        const QString other = QStringList{text(r[16]), text(r[17])}.filter(QRegularExpression(QStringLiteral("\\S"))).join(
            QStringLiteral(", "));
        QStringList v{text(r[2]), text(r[3]), (postalCode + u' ' + text(r[5])).trimmed(), text(r[6]),
                      bench::shownDate(r[7].i), text(r[8]), text(r[9]), text(r[10])};
        if (r[11].i != 0)
            v << QStringLiteral("%1 %2").arg(r[11].i, 3, 10, QChar('0')).arg(text(r[12]));
        v << text(r[13]) << text(r[14]) << text(r[15]) << other << mark(r[18].i, "Invalid")
          << mark(r[19].i, "Delno upokojen") << mark(r[20].i, "Dopolnilno delo");
        v << contracts[r[0].i] << permits[r[0].i];
        v.removeAll(QString());
        out.push_back({text(r[1]), v, {bench::shownCode(r[0].i)}});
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
        const probe::BestTurns best =
            probe::bestOfTurns(bench::kPdfTurns, [&] { return program(&pages); }, [&] { return probe(&rows); });
        if (pages != int(plain.pages.size()))
            state.SkipWithError("the plain loop drew another number of pages");
        if (rows < kWorkers)
            state.SkipWithError("not every worker was read");
        // The PDF the program wrote, read back, against the source rows.
        if (const std::string wrong = bench::missingRow(bench::pdfLines(ours), expectedWorkers(c.store->path()), 30);
            !wrong.empty())
            state.SkipWithError(wrong.c_str());
        pdfProgramMs = best.programMs;
        pdfProbeMs = best.probeMs;
        pdfPeakGrowthKiB = best.peakGrowthKiB;
        state.counters["pages"] = pages;
        state.counters["program_ms"] = best.programMs;
        state.counters["probe_ms"] = best.probeMs;
        state.counters["ratio"] = best.programMs / best.probeMs;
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
