// The company list of annual income ("Dohodnina podjetje") of a year of 1,000 and of
// 10,000 workers with three income codes each (year_company.h), printed to PDF as the
// clerk prints it: the report read and laid out by the report chain into a PDF file.
// Beside it the limit: the same totals read through SQLite's C API (each worker once,
// each row's income type, the sums by code) and the report's own pages, laid out
// beforehand, drawn by the plain QPdfWriter loop of bench/plain_pdf.h. Before the
// ratio is printed, the probe's page count must equal the program's and the code
// totals the probe summed must stand on the program's last page. Each keeps its best
// of five alternating turns; "ratio" is program / probe. The PDF, read back, must show
// every total's line (name, code and text, gross, contributions, advance, foreign tax)
// and every code's total line as the source rows give them.

#include "size.h"
#include "main.h"
#include "annual/incometax/reports/reports.h"
#include "month_probe.h"
#include "plain_pdf.h"
#include "printed.h"
#include "year_company.h"

#include "platform/report/bandwriter.h"
#include "platform/report/chain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr qint32 kListYear = 2013;
constexpr qint32 kCodes[] = {1101, 1102, 1103};

// The totals of the year: three codes for every worker, and the codes' texts.
void addTotals(bench::YearCompany &year)
{
    mz::Store &store = *year.store;
    if (store.count(DOHODNINA::table(), mz::Where().eq("LETO", kListYear)) > 0)
        return;
    mz::Transaction tx(store);
    PREJEMEK pre;
    for (qint32 code : kCodes) {
        pre.clear();
        pre.SIFRA = code;
        if (!store.fetch(PREJEMEK::KEY_SIFRA, pre)) {
            pre.SIFRA = code;
            pre.OPIS = QStringLiteral("Dohodek vrste %1").arg(code);
            store.add(pre);
        }
    }
    DOHODNINA d;
    for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + year.workers; ++i)
        for (qint32 code : kCodes) {
            d.clear();
            d.LETO = kListYear;
            d.ID_DELAVEC = i;
            d.ID_PREJEMEK = code;
            d.BRUTO = mz::Decimal::fromUnits(1800000 + i, 2);
            d.PRISPEVKI = mz::Decimal::fromUnits(400000 + i, 2);
            d.AKONTACIJA = mz::Decimal::fromUnits(200000 + i, 2);
            d.AKONTACIJATUJINA = mz::Decimal::fromUnits(i, 2);
            store.add(d);
        }
    tx.commit();
}

// The limit: the rows through the C API (each worker read once, as the report reads
// them, each row's income type), summed by code, and the pages drawn by the plain
// loop. Returns the milliseconds; `rows` and `sums` (gross by code, in cents) are what
// it read.
double probeList(const QString &path, const bench::PlainDocument &pages, const QString &pdf, qint64 *rows,
                 std::map<qint64, qint64> *sums)
{
    QElapsedTimer timer;
    timer.start();
    {
        probe::Db db(path);
        sqlite3_stmt *company = db.prepare("SELECT NAZIV, DAVCNASTEVILKA, NASLOVULICA, MATICNAST, SIFRAPOSTA "
                                           "FROM PODJETJE ORDER BY ROW_ID LIMIT 1");
        sqlite3_stmt *totals = db.prepare("SELECT ID_DELAVEC, ID_PREJEMEK, BRUTO, STROSKI, PRISPEVKI, AKONTACIJA, "
                                          "AKONTACIJATUJINA FROM DOHODNINA WHERE LETO = 2013 "
                                          "ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK, ROW_ID");
        sqlite3_stmt *worker = db.prepare("SELECT DAVCNA, IME FROM DELAVCI WHERE ID = ? ORDER BY ROW_ID LIMIT 1");
        sqlite3_stmt *income = db.prepare("SELECT OPIS FROM PREJEMEK WHERE SIFRA = ? ORDER BY ROW_ID LIMIT 1");
        qint64 sink = probe::consume(company), lastWorker = -1;
        *rows = 0;
        sums->clear();
        while (sqlite3_step(totals) == SQLITE_ROW) {
            if (const qint64 id = sqlite3_column_int64(totals, 0); id != lastWorker) {
                sqlite3_bind_int64(worker, 1, id);
                sink += probe::consume(worker);
                lastWorker = id;
            }
            const qint64 code = sqlite3_column_int64(totals, 1);
            sqlite3_bind_int64(income, 1, code);
            sink += probe::consume(income);
            (*sums)[code] += sqlite3_column_int64(totals, 2);
            ++*rows;
        }
        for (sqlite3_stmt *st : {company, totals, worker, income})
            sqlite3_finalize(st);
        benchmark::DoNotOptimize(sink);
    }
    bench::drawPlain(pages, pdf);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Whether each code's gross the probe summed stands on the last page as the program
// printed it.
bool sumsPrinted(const bench::PlainDocument &doc, const std::map<qint64, qint64> &sums)
{
    if (doc.pages.empty())
        return false;
    std::set<QString> texts;
    for (const bench::PlainItem &i : doc.pages.back())
        if (i.kind == bench::PlainItem::Text)
            texts.insert(i.text);
    for (const auto &[code, cents] : sums)
        if (!texts.count(mz::Decimal::fromUnits(cents, 2).toDisplay(2, true)))
            return false;
    return !sums.empty();
}

// The list as the probe expects it printed from the source rows: a line per total
// (the worker's name, the income code and its text, the gross, the contributions, the
// advance and the foreign tax; costs are zero and blank), then a total line per code.
std::vector<bench::PrintedRow> expectedLines(const QString &path)
{
    std::vector<bench::PrintedRow> rows;
    struct Sum {
        QString text;
        qint64 gross = 0, contributions = 0, advance = 0, foreign = 0;
    };
    std::vector<std::pair<qint64, Sum>> sums;
    auto blankOrShown = [](qint64 cents) { return cents == 0 ? QString() : bench::shown(cents); };
    for (const auto &r : probe::valuesOf(path, "SELECT d.IME, t.ID_PREJEMEK, p.OPIS, t.BRUTO, t.PRISPEVKI, t.AKONTACIJA, "
                                               "t.AKONTACIJATUJINA FROM DOHODNINA t LEFT JOIN DELAVCI d ON d.ID = "
                                               "t.ID_DELAVEC LEFT JOIN PREJEMEK p ON p.SIFRA = t.ID_PREJEMEK WHERE "
                                               "t.LETO = 2013 ORDER BY t.ID_DELAVEC, t.ID_PREJEMEK, t.ROW_ID")) {
        const QString code = QStringLiteral("%1").arg(r[1].i, 4, 10, QChar('0')), text = QString::fromStdString(r[2].t);
        // the foreign tax without thousands separators
        const QString foreign = r[6].i == 0 ? QString() : bench::shown(r[6].i).remove(u'.');
        QStringList values{code, text, blankOrShown(r[3].i), blankOrShown(r[4].i), blankOrShown(r[5].i), foreign};
        values.removeAll(QString());
        rows.push_back({QString::fromStdString(r[0].t).left(25), values});
        auto it = std::find_if(sums.begin(), sums.end(), [&](const auto &s) { return s.first == r[1].i; });
        if (it == sums.end()) {
            sums.push_back({r[1].i, Sum{text.left(30)}});
            it = sums.end() - 1;
        }
        it->second.gross += r[3].i;
        it->second.contributions += r[4].i;
        it->second.advance += r[5].i;
        it->second.foreign += r[6].i;
    }
    for (const auto &[code, sum] : sums) {
        QStringList values{QStringLiteral("%1").arg(code, 4, 10, QChar('0')), sum.text, blankOrShown(sum.gross),
                           blankOrShown(sum.contributions), blankOrShown(sum.advance), blankOrShown(sum.foreign)};
        values.removeAll(QString());
        rows.push_back({QStringLiteral("Skupaj:"), values});
    }
    return rows;
}

void CompanyListToPdf(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany(int(state.range(0)));
    addTotals(year);
    year.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString programPdf = year.dir.filePath(QStringLiteral("dohodnina_podjetje.pdf"));
    const QString probePdf = year.dir.filePath(QStringLiteral("probe.pdf"));
    const QDate printed(2014, 2, 5);
    // The program's own pages, laid out before the clock starts, for the plain loop.
    bench::PlainDocument plain;
    {
        auto job = annual::incometax::companyList(year.store->path(), kListYear, printed);
        mz::report::BandWriter writer(job->info().page, job->info().margins);
        mz::report::RunControl control;
        job->layout(writer, control);
        plain = bench::plainOf(writer.finish());
    }
    int pages = 0;
    qint64 rows = 0;
    std::map<qint64, qint64> sums;
    bool done = true;   // every turn printed the whole list
    probe::BestTurns best;
    for (auto _ : state)
        best = probe::bestOfTurns(
            bench::kPdfTurns,
            [&] {
                QElapsedTimer timer;
                timer.start();
                auto job = annual::incometax::companyList(year.store->path(), kListYear, printed);
                const mz::report::RunResult result =
                    mz::report::runReport(*job, {mz::report::Destination::Pdf, programPdf});
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                done = done && result.status == mz::report::RunResult::Status::Done && job->error().isEmpty();
                pages = result.pages;
                return ms;
            },
            [&] { return probeList(year.store->path(), plain, probePdf, &rows, &sums); });
    if (!done) {
        state.SkipWithError("the list was not printed");
        return;
    }
    if (pages != int(plain.pages.size()))
        state.SkipWithError("the plain loop drew another number of pages");
    if (rows != qint64(year.workers) * 3 || !sumsPrinted(plain, sums))
        state.SkipWithError("the probe's totals differ from the printed list's");
    // Every line of the PDF the program wrote, read back, against the source rows.
    if (const std::string wrong = bench::missingRow(bench::pdfLines(programPdf), expectedLines(year.store->path()));
        !wrong.empty())
        state.SkipWithError(wrong.c_str());
    state.SetIterationTime(best.programMs / 1000);
    state.counters["program_ms"] = best.programMs;
    state.counters["probe_ms"] = best.probeMs;
    state.counters["ratio"] = best.programMs / best.probeMs;
    state.counters["pages"] = pages;
    state.counters["peak_growth_KiB"] = double(best.peakGrowthKiB);
    state.counters["pdf_MB"] = double(QFile(programPdf).size()) / (1 << 20);
}
BENCHMARK(CompanyListToPdf)->Apply(bench::sizes<1000, 10000>)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    bench::keepHeap();
    QGuiApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    return status;
}
