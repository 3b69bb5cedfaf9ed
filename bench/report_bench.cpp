// A report of 1,000 pages (24,000 lines, a slip of 8 lines per worker with its total,
// a running total at the foot of each page) read from a database inside one read
// transaction, as the printed reports read, and laid out on the page model:
// - LayOut: the reading and the layout alone, beside the limit: the same rows read by
//   one statement through SQLite's C API in the same order, each line's texts formed
//   and the workers' totals and the grand total summed.
// - LayOutAndWritePdf: the same report written to a PDF, beside the limit: the rows
//   read as above and the report's pages, laid out beforehand, drawn by the plain
//   QPdfWriter loop of bench/plain_pdf.h.
// Before the ratio is printed, the names and amounts the program printed (every line's and every
// worker's total, in order) must be the probe's, the last page's running total the
// probe's grand total and, for the PDF, the two files must hold as many pages and the
// PDF read back must show every line's name and amount and every worker's total. The two
// take turns three times and each keeps its best; "ratio" is program / probe and the
// peak memory growth is the program's first turn's.

#include "size.h"
#include "main.h"
#include "month_probe.h"
#include "plain_pdf.h"
#include "printed.h"
#include "platform/core/decimal.h"
#include "platform/report/layout.h"
#include "platform/report/pdfwriter.h"
#include "platform/store/collation.h"
#include "platform/store/readtransaction.h"
#include "platform/store/store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace mz::report;

namespace {

#define BENCH_LINE_FIELDS(F) F(ID, LONG) F(DELAVEC, LONG) F(IME, STRING(40)) F(ZNESEK, DECIMAL(11, 2))
#define BENCH_LINE_KEYS(K) K(KEY_ID, UNIQUE, "ID")
MZ_TABLE(BENCH_LINE, BLI)

constexpr int kLinesPerPage = 24;
constexpr int kLinesPerWorker = 8;
constexpr double kNameLeft = 22;      // where the lines' names stand (mm)
constexpr double kAmountLeft = 150;   // where the lines' and the workers' amounts stand (mm)
constexpr double kTotalLeft = 130;    // where the page's running total stands (mm)

// The report's lines in a database of their own, one per size.
struct Lines {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;

    explicit Lines(int pages)
    {
        store = std::make_unique<mz::Store>(dir.filePath(QStringLiteral("bench.db")));
        store->ensureSchema({&BENCH_LINE::table()});
        mz::Transaction tx(*store);
        BENCH_LINE l;
        for (int i = 1; i <= pages * kLinesPerPage; ++i) {
            l.ID = i;
            l.DELAVEC = i / kLinesPerWorker;
            l.IME = QStringLiteral("Delavec %1, postavka č š ž").arg(i);
            l.ZNESEK = mz::Decimal::fromUnits(qint64(i) * 137, 2);
            store->add(l);
        }
        tx.commit();
    }
};

// By size; emptied before main returns, while the database connections' registry
// still stands.
std::map<int, std::unique_ptr<Lines>> &madeLines()
{
    static std::map<int, std::unique_ptr<Lines>> made;
    return made;
}

Lines &lines(int pages)
{
    auto &l = madeLines()[pages];
    if (!l)
        l = std::make_unique<Lines>(pages);
    return *l;
}

struct Line {
    qint32 worker;
    QString name;
    mz::Decimal amount;
};

// The program: the lines read by key inside one read transaction, the report laid out.
Document layOut(const QString &path)
{
    mz::Store store(path);
    mz::ReadTransaction reading(store);
    const qint64 n = store.count(BENCH_LINE::table());
    auto cursor = std::make_shared<mz::Cursor>(store.read(BENCH_LINE::KEY_ID));
    RecordSource<Line> source{[cursor](std::stop_token) -> std::optional<Line> {
                                  BENCH_LINE l;
                                  if (!cursor->next(l))
                                      return std::nullopt;
                                  return Line{qint32(l.DELAVEC), QString(l.IME).trimmed(), mz::Decimal(l.ZNESEK)};
                              },
                              n};
    Report<Line> r({"R_Bench", "Izpis", "Plačilna lista"}, std::move(source));
    auto &total = r.sum([](const Line &l) { return l.amount; });
    auto &worker = r.group([](const Line &l) { return l.worker; });
    auto &workerTotal = worker.sum([](const Line &l) { return l.amount; });
    r.pageHeader(20, [](Band &b, const Line &) {
        b.fill(0, 0, 190, 8);
        b.text(0, 0, 190, 8, QStringLiteral("Plačilna lista"), FontSpec{.pointSize = 12, .bold = true},
               Qt::AlignCenter);
        b.line(0, 18, 190, 18);
    });
    r.detail(9, [](Band &b, const Line &l) {
        b.text(0, 0, 20, 9, QString::number(l.worker));
        b.text(kNameLeft, 0, 100, 9, l.name);
        b.text(kAmountLeft, 0, 40, 9, l.amount.toDisplay(2), Qt::AlignRight | Qt::AlignVCenter);
    });
    worker.footer(8, [&workerTotal](Band &b, const Line &) {
        b.box(100, 0, 90, 7);
        b.text(kAmountLeft, 0, 40, 7, workerTotal.value().toDisplay(2), Qt::AlignRight | Qt::AlignVCenter);
    });
    r.pageFooter(10, [&total](Band &b, const Line &) {
        b.text(0, 0, 60, 5, QStringLiteral("Stran %1 od %2").arg(b.pageNumber()).arg(Band::pageCount()));
        b.text(kTotalLeft, 0, 60, 5, total.value().toDisplay(2), Qt::AlignRight);
    });
    BandWriter writer;
    RunControl control;
    r.layout(writer, control);
    return writer.finish();
}

// What the report prints that the probe works out too: every line's worker, name and
// amount and, after a worker's last line, the worker's total, in order; the grand total.
struct Printed {
    QStringList amounts, names, workers;
    QString total;
    bool operator==(const Printed &) const = default;
};

// The amounts as the program printed them: the texts standing at the amounts' place in
// the pages' order, and the last page's running total.
Printed printedBy(const Document &doc)
{
    Printed p;
    for (const Page &page : doc.pages)
        for (const Item &item : page.items)
            if (const auto *t = std::get_if<TextItem>(&item)) {
                if (qFuzzyCompare(t->box.left() - Margins{}.left + 1, kAmountLeft + 1))
                    p.amounts << t->text;
                else if (qFuzzyCompare(t->box.left() - Margins{}.left + 1, kNameLeft + 1))
                    p.names << t->text;
                else if (qFuzzyCompare(t->box.left() - Margins{}.left + 1, 1) && qFuzzyCompare(t->box.width(), 20))
                    p.workers << t->text;
            }
    if (!doc.pages.empty())
        for (const Item &item : doc.pages.back().items)
            if (const auto *t = std::get_if<TextItem>(&item))
                if (qFuzzyCompare(t->box.left() - Margins{}.left + 1, kTotalLeft + 1))
                    p.total = t->text;
    return p;
}

// The limit's reading: one statement in the key's order, each line's texts formed, the
// workers' totals and the grand total summed. Null when the statement fails.
std::optional<Printed> probeRead(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    mz::registerSlovenianCollation(db);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT DELAVEC, IME, ZNESEK FROM BENCH_LINE ORDER BY ID", -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "probe: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return std::nullopt;
    }
    Printed p;
    qint64 total = 0, workerTotal = 0;
    std::optional<qint64> worker;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const qint64 w = sqlite3_column_int64(st, 0);
        if (worker && *worker != w) {
            p.amounts << bench::shown(workerTotal);
            workerTotal = 0;
        }
        worker = w;
        p.workers << QString::number(w);
        p.names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1))
                       .trimmed();
        const qint64 cents = sqlite3_column_int64(st, 2);
        p.amounts << bench::shown(cents);
        workerTotal += cents;
        total += cents;
    }
    if (worker)
        p.amounts << bench::shown(workerTotal);
    p.total = bench::shown(total);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return p;
}

// The PDF as the probe expects it printed from the source rows: every line with its
// worker before its name and its amount after it, a worker's last line followed by the worker's total.
std::vector<bench::PrintedRow> expectedLines(const QString &path)
{
    std::vector<bench::PrintedRow> out;
    qint64 worker = -1, workerTotal = 0;
    for (const auto &r : probe::valuesOf(path, "SELECT DELAVEC, RTRIM(IME), ZNESEK FROM BENCH_LINE ORDER BY ID")) {
        if (r[0].i != worker && !out.empty()) {
            out.back().values << bench::shown(workerTotal);
            workerTotal = 0;
        }
        worker = r[0].i;
        workerTotal += r[2].i;
        out.push_back({QString::fromStdString(r[1].t), {bench::shown(r[2].i)}, {QString::number(r[0].i)}});
    }
    if (!out.empty())
        out.back().values << bench::shown(workerTotal);
    return out;
}

// The pages a PDF file holds.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

void compare(benchmark::State &state, const Printed &ours, const std::optional<Printed> &probed, int lines)
{
    if (!probed) {
        state.SkipWithError("the probe read nothing");
        return;
    }
    if (probed->amounts.size() != lines + lines / kLinesPerWorker + 1 || ours != *probed) {
        std::fprintf(stderr, "program: %lld amounts, total %s; probe: %lld amounts, total %s\n",
                     qint64(ours.amounts.size()), qPrintable(ours.total), qint64(probed->amounts.size()),
                     qPrintable(probed->total));
        for (qsizetype i = 0; i < std::min(ours.amounts.size(), probed->amounts.size()); ++i)
            if (ours.amounts[i] != probed->amounts[i]) {
                std::fprintf(stderr, "first difference at %lld: the program's %s, the probe's %s\n", qint64(i),
                             qPrintable(ours.amounts[i]), qPrintable(probed->amounts[i]));
                break;
            }
        state.SkipWithError("the report prints other workers, names or amounts than the probe read");
    }
}

void BM_LayOut(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QString path = lines(pages).store->path();
    for (auto _ : state) {
        double ours = 1e12, limit = 1e12;
        long peakGrowth = 0;
        Printed printed;
        std::optional<Printed> probed;
        int laidOut = 0;
        for (int turn = 0; turn < bench::turns(3); ++turn) {
            std::optional<probe::PeakGrowth> peak;
            if (turn == 0)
                peak.emplace();
            QElapsedTimer t;
            t.start();
            const Document doc = layOut(path);
            ours = std::min(ours, t.nsecsElapsed() / 1e6);
            if (turn == 0) {
                peakGrowth = peak->kib();
                printed = printedBy(doc);
                laidOut = doc.pageCount();
            }
            malloc_trim(0);
            t.restart();
            probed = probeRead(path);
            limit = std::min(limit, t.nsecsElapsed() / 1e6);
        }
        compare(state, printed, probed, pages * kLinesPerPage);
        state.SetIterationTime(ours / 1000);
        state.counters["pages"] = laidOut;
        state.counters["program_ms"] = ours;
        state.counters["probe_ms"] = limit;
        state.counters["ratio"] = ours / limit;
        state.counters["peak_growth_KiB"] = double(peakGrowth);
    }
}

void BM_LayOutAndWritePdf(benchmark::State &state)
{
    const int pages = int(state.range(0));
    Lines &l = lines(pages);
    const QString path = l.store->path();
    const QString ours = l.dir.filePath(QStringLiteral("izpis.pdf")), plainPdf = l.dir.filePath(QStringLiteral("izpis_plain.pdf"));
    // The program's own pages, laid out before the clock starts, for the plain loop.
    const bench::PlainDocument plain = bench::plainOf(layOut(path));
    for (auto _ : state) {
        double a = 1e12, b = 1e12;
        long peakGrowth = 0;
        Printed printed;
        std::optional<Printed> probed;
        for (int turn = 0; turn < bench::turns(3); ++turn) {
            std::optional<probe::PeakGrowth> peak;
            if (turn == 0)
                peak.emplace();
            QElapsedTimer t;
            t.start();
            const Document doc = layOut(path);
            const bool written = writePdf(doc, ours, PdfInfo::forReport(QStringLiteral("R_Bench")));
            a = std::min(a, t.nsecsElapsed() / 1e6);
            if (turn == 0) {
                peakGrowth = peak->kib();
                printed = printedBy(doc);
            }
            if (!written)
                state.SkipWithError("PDF not written");
            malloc_trim(0);
            t.restart();
            probed = probeRead(path);
            bench::drawPlain(plain, plainPdf);
            b = std::min(b, t.nsecsElapsed() / 1e6);
        }
        compare(state, printed, probed, pages * kLinesPerPage);
        // The PDF the program wrote, read back, against the source rows.
        if (const std::string wrong = bench::missingRow(bench::pdfLines(ours), expectedLines(path), 20); !wrong.empty())
            state.SkipWithError(wrong.c_str());
        const int ourPages = pdfPages(ours), plainPages = pdfPages(plainPdf);
        if (ourPages <= 0 || ourPages != plainPages) {
            std::fprintf(stderr, "pages in the PDF: the program's %d, the plain loop's %d\n", ourPages, plainPages);
            state.SkipWithError("the PDF holds another number of pages than the plain loop's");
        }
        state.SetIterationTime(a / 1000);
        state.counters["pages"] = ourPages;
        state.counters["pdf_KiB"] = QFile(ours).size() / 1024.0;
        state.counters["program_ms"] = a;
        state.counters["probe_ms"] = b;
        state.counters["ratio"] = a / b;
        state.counters["peak_growth_KiB"] = double(peakGrowth);
    }
}

} // namespace

BENCHMARK(BM_LayOut)->Apply(bench::sizes<1000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_LayOutAndWritePdf)->Apply(bench::sizes<1000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    bench::keepHeap();
    QGuiApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    madeLines().clear();
    return status;
}
