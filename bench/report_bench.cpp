// A 1,000-page report laid out on the page model and written to PDF: time
// per run and the process's peak memory (VmHWM) as counters.

#include "size.h"
#include "platform/report/layout.h"
#include "platform/report/pdfwriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mz::report;

namespace {

struct Line {
    int worker;
    QString name;
    qint64 amount;
};

double peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// 24 lines a page, a slip of 8 lines per worker with its total.
Document layOut(int pages)
{
    const int n = pages * 24;
    RecordSource<Line> source{[i = 0, n](std::stop_token) mutable -> std::optional<Line> {
                                  if (i >= n)
                                      return std::nullopt;
                                  ++i;
                                  return Line{i / 8, QStringLiteral("Delavec %1, postavka č š ž").arg(i), i * 137};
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
        b.text(22, 0, 100, 9, l.name);
        b.text(150, 0, 40, 9, QString::number(l.amount), Qt::AlignRight | Qt::AlignVCenter);
    });
    worker.footer(8, [&workerTotal](Band &b, const Line &) {
        b.box(100, 0, 90, 7);
        b.text(150, 0, 40, 7, QString::number(workerTotal.value()), Qt::AlignRight | Qt::AlignVCenter);
    });
    r.pageFooter(10, [&total](Band &b, const Line &) {
        b.text(0, 0, 60, 5, QStringLiteral("Stran %1 od %2").arg(b.pageNumber()).arg(Band::pageCount()));
        b.text(130, 0, 60, 5, QString::number(total.value()), Qt::AlignRight);
    });
    BandWriter writer;
    RunControl control;
    r.layout(writer, control);
    return writer.finish();
}

void BM_LayOut(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state)
        pages = layOut(int(state.range(0))).pageCount();
    state.counters["pages"] = pages;
    state.counters["peak_KiB"] = peakKiB();
}

void BM_LayOutAndWritePdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("izpis.pdf"));
    int pages = 0;
    for (auto _ : state) {
        Document doc = layOut(int(state.range(0)));
        pages = doc.pageCount();
        if (!writePdf(doc, path, PdfInfo::forReport(QStringLiteral("R_Bench"))))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["pdf_KiB"] = QFile(path).size() / 1024.0;
    state.counters["peak_KiB"] = peakKiB();
}

} // namespace

BENCHMARK(BM_LayOut)->Apply(bench::sizes<1000>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutAndWritePdf)->Apply(bench::sizes<1000>)->Unit(benchmark::kMillisecond)->Iterations(bench::turns(3));

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
