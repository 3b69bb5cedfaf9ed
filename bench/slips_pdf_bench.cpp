// Every pay slip of a generated, calculated month (1,000 and 10,000 workers) printed to
// PDF as the clerk prints them: the pay-slip report read and laid out by the report
// chain into a PDF file. Beside it the limit: a plain QPdfWriter loop drawing the same
// page content (texts, rules, boxes, shading) at the same places, from the pages laid
// out beforehand and held in memory, with nothing measured or clipped and the painter's
// font and pen changed only when the next item needs another, into a file put in place
// as the program puts its own (synced, renamed over the target, the folder synced).
//
// Each size runs in a process of its own (the benchmark starts itself again with
// --slips=N), so what one size leaves on the heap does not count in the next. Inside
// it the month is generated, calculated and its slips made; the store is closed and the
// freed heap handed back; then the peak is reset through /proc/self/clear_refs and the
// print's peak is VmHWM read after it. Printed per size: the program's and the plain
// loop's milliseconds, their ratio, the pages, the process's peak resident memory during
// the print and how much it grew above the resident size the print started from, and
// of the program's time the part that reads and lays out the slips without drawing. The
// program and the plain loop take turns five times (SLIPS_PDF_ROUNDS) and each keeps its
// best time: the machine is shared, and a figure taken while another job ran says little.
// The PDF the program wrote is read back (bench/printed.h): every slip, with its name,
// items, contributions, tax, net, loans and amount paid, must be the month's slips'.

#include "size.h"
#include "main.h"
#include "month_company.h"
#include "month_probe.h"
#include "plain_pdf.h"
#include "printed.h"
#include "payroll/engine/calculation_run.h"
#include "payslips/print/slipreport.h"
#include "payslips/run.h"
#include "platform/report/chain.h"
#include "platform/report/render.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <variant>

namespace {

using namespace mz::report;
using bench::PlainDocument;
using bench::drawPlain;
using bench::plainOf;

constexpr int kYear = 2012;
constexpr int kMonth = 6;

// Every slip as the probe expects it printed from the month's slips, their items and
// contribution lines: the period above it; the worker's name, address, post office,
// EMŠO, account and tax number, the leave and the years and months of service; each
// gross item's code and
// amount, the gross, each employee's contribution, their sum, the tax, the net, each
// loan instalment, each employer's contribution, their sum and the amount paid out;
// the slips in the order of the names on them, as the clerk's list of slips shows them.
std::vector<bench::PrintedRow> expectedSlips(const QString &db)
{
    std::map<qint64, bench::PrintedRow> slips;
    std::vector<qint64> order;
    std::map<qint64, std::vector<probe::Cell>> slip;
    for (const auto &r : probe::valuesOf(db, "SELECT l.ID, RTRIM(d.IME), RTRIM(d.DAVCNA), l.BOD, l.PRISPEVKIIZPLACE, "
                                             "l.DOHODNINA, l.NETO, l.PRISPEVKINAPLACO, l.NAKAZILO, RTRIM(d.NASLOV), "
                                             "RTRIM(d.POSTA), RTRIM(COALESCE(p.NAZIV, '')), RTRIM(d.EMSO), "
                                             "RTRIM(d.TRANSAKCIJSKIRACUN), l.DOPUST, l.DOPUSTPORABLJEN, l.DOPUSTNAVOLJO, "
                                             "l.DELOVNADOBALET, l.DELOVNADOBAMESECEV, l.LETO, l.MESEC FROM LISTA l "
                                             "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN POSTA p ON p.SIFRA = d.POSTA "
                                             "WHERE l.LETO = 2012 AND l.MESEC = 6 ORDER BY l.IME, l.ID")) {
        order.push_back(r[0].i);
        slip[r[0].i] = r;
    }
    std::map<qint64, QStringList> gross, loans, employee, employer;
    for (const auto &r : probe::valuesOf(db, "SELECT ID, KODA, BRUTO, NETO FROM POSTAVKELISTA WHERE LETO = 2012 AND "
                                             "MESEC = 6 ORDER BY ID, KODA, ROW_ID")) {
        const QString code = QString::fromStdString(r[1].t).trimmed() + u' ';
        if (r[1].t < "070" && r[2].i != 0)
            gross[r[0].i] << code << bench::shown(r[2].i);
        else if (r[1].t == "199")
            loans[r[0].i] << code << bench::shown(r[3].i);
    }
    for (const auto &r : probe::valuesOf(db, "SELECT ID, TIP, SIFRA, ZNESEK FROM POSTAVKELISTAPRISPEVKI WHERE LETO = 2012 "
                                             "AND MESEC = 6 ORDER BY ID, SIFRA"))
        (r[1].t == "2" ? employee : employer)[r[0].i] << QString::number(r[2].i) + u' ' << bench::shown(r[3].i);
    std::vector<bench::PrintedRow> out;
    for (qint64 id : order) {
        const auto &r = slip[id];
        auto text = [&](int c) { return QString::fromStdString(r[size_t(c)].t); };
        auto labelled = [&](const char *label, int c) {
            return text(c).isEmpty() ? QStringList() : QStringList{QString::fromUtf8(label), text(c)};
        };
        // The slip's period heads it, on the line above the worker's name.
        out.push_back({QStringLiteral("%1/%2").arg(r[19].i).arg(r[20].i, 2, 10, QChar(' '))});
        QStringList v{text(9), text(10), text(11)};
        v << labelled("EMŠO:", 12) << labelled("TRR:", 13) << QStringLiteral("Davčna št:") << text(2);
        v << QStringLiteral("Dopust:") << QString::number(r[14].i) << QString::number(r[15].i) << QString::number(r[16].i)
          << QStringLiteral("Skupna delovna doba:") << bench::shownDigits(r[17].i, 2) << QStringLiteral("let")
          << bench::shownDigits(r[18].i, 2) << QStringLiteral("mesecev");
        v.removeAll(QString());
        v << gross[id] << QStringLiteral("Bruto plača:") << bench::shown(r[3].i) << employee[id]
          << QStringLiteral("Skupaj prispevki iz BOD") << bench::shown(r[4].i) << QStringLiteral("Davek")
          << bench::shown(r[5].i) << QStringLiteral("Čista plača") << bench::shown(r[6].i) << loans[id] << employer[id]
          << QStringLiteral("Skupaj prispevki na BOD") << bench::shown(r[7].i) << QStringLiteral("PLAČA DELAVCA:")
          << bench::shown(r[8].i);
        out.push_back({QString::fromStdString(r[1].t), v});
    }
    return out;
}

// One size in this process: prints "RESULT" and the figures on a line of its own.
int runSize(int slips, int rounds)
{
    bench::keepHeap();
    bench::MonthCompany company(slips);
    if (!payroll::CalculationRun(*company.ctx, kYear, kMonth).run()) {
        std::fprintf(stderr, "the calculation did not run\n");
        return 1;
    }
    payslips::RunInput in;
    in.period.year = kYear;
    in.period.month = kMonth;
    in.paymentDate = QDate(kYear, kMonth + 1, 5);
    in.company = fixtures::kCompany;
    {
        mz::Transaction tx(*company.store);
        payslips::PayslipRun run(*company.ctx, in);
        if (run.run() != payslips::PayslipRun::Done) {
            std::fprintf(stderr, "the pay-slip run did not finish\n");
            return 1;
        }
        tx.commit();
    }
    QSet<qint32> workers;
    LISTA lis;
    for (mz::Cursor c = company.store->read(LISTA::KEY_LETOMESEC, mz::Where().eq("LETO", kYear).eq("MESEC", kMonth));
         c.next(lis);)
        workers.insert(lis.ID);
    const QString db = company.dbPath();
    company.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    company.ctx.reset();
    company.store.reset();
    malloc_trim(0);

    const QString programPdf = company.dir.filePath(QStringLiteral("placilne_liste.pdf"));
    QElapsedTimer timer;
    RunResult result;
    auto printSlips = [&] {
        timer.restart();
        payslips::print::R_PlacilneListe job(db, kYear, kMonth, workers, {fixtures::kCompany, false});
        result = runReport(job, {Destination::Pdf, programPdf});
        if (result.status != RunResult::Status::Done || !job.error().isEmpty()) {
            std::fprintf(stderr, "the slips were not printed: %s %s\n", qPrintable(result.error),
                         qPrintable(job.error()));
            std::exit(1);
        }
        return double(timer.nsecsElapsed()) / 1e6;
    };
    // The peak of the first print, before the plain loop's pages are held in memory.
    probe::resetPeak();
    const long rssBefore = probe::statusKiB("VmRSS:");
    const double programMs = printSlips();
    const long peak = probe::statusKiB("VmHWM:");

    // Of the program's time: reading and laying out the slips alone, the pages dropped.
    double layoutMs = 0;
    {
        struct Drop : PageSink {
            void page(const Page &) override {}
        } drop;
        payslips::print::R_PlacilneListe again(db, kYear, kMonth, workers, {fixtures::kCompany, false});
        BandWriter writer(again.info().page, again.info().margins);
        writer.setPageSink(&drop);
        RunControl control;
        timer.restart();
        again.layout(writer, control);
        writer.finish();
        layoutMs = double(timer.nsecsElapsed()) / 1e6;
    }
    // The same pages laid out again, kept in memory for the plain loop.
    PlainDocument plain;
    {
        payslips::print::R_PlacilneListe again(db, kYear, kMonth, workers, {fixtures::kCompany, false});
        BandWriter writer(again.info().page, again.info().margins);
        RunControl control;
        again.layout(writer, control);
        plain = plainOf(writer.finish());
    }
    if (int(plain.pages.size()) != result.pages) {
        std::fprintf(stderr, "the plain loop has %d pages, the program %d\n", int(plain.pages.size()), result.pages);
        return 1;
    }
    const QString plainPdf = company.dir.filePath(QStringLiteral("plain.pdf"));
    auto drawPlainLoop = [&] {
        timer.restart();
        drawPlain(plain, plainPdf);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    // The first print, taken above, is the program's first turn.
    const probe::BestTurns best = probe::bestOfTurns(rounds, printSlips, drawPlainLoop, programMs);

    // The PDF the program wrote, read back, against the source rows.
    if (const std::string wrong =
            bench::missingRow(bench::pdfLines(programPdf), expectedSlips(db), 100, QStringLiteral("OBRAČUN PLAČE"));
        !wrong.empty())
        std::printf("WRONG %s\n", wrong.c_str());
    std::printf("RESULT %d %d %lld %.1f %.1f %ld %ld %lld %lld %.1f\n", slips, result.pages, plain.texts, best.programMs,
                best.probeMs, peak, peak - rssBefore, QFile(programPdf).size() / 1024, QFile(plainPdf).size() / 1024,
                layoutMs);
    std::fflush(stdout);
    return 0;
}

QString g_self;

void SlipsToPdf(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(g_self, {QStringLiteral("--slips=%1").arg(state.range(0))});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the size's process failed");
            return;
        }
        QStringList f;
        QString wrong;
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
            if (line.startsWith(QStringLiteral("RESULT ")))
                f = line.split(u' ');
            if (line.startsWith(QStringLiteral("WRONG ")))
                wrong = line.mid(6);
        }
        if (!wrong.isEmpty())
            state.SkipWithError(("the printed slips differ from the source rows: " + wrong).toUtf8().constData());
        if (f.size() != 11) {
            state.SkipWithError("no figures from the size's process");
            return;
        }
        const double programMs = f[4].toDouble(), plainMs = f[5].toDouble();
        state.SetIterationTime(programMs / 1000);
        state.counters["pages"] = f[2].toDouble();
        state.counters["texts"] = f[3].toDouble();
        state.counters["program_ms"] = programMs;
        state.counters["plain_ms"] = plainMs;
        state.counters["ratio"] = programMs / plainMs;
        state.counters["peak_MB"] = f[6].toDouble() / 1024;
        state.counters["peak_growth_MB"] = f[7].toDouble() / 1024;
        state.counters["pdf_MB"] = f[8].toDouble() / 1024;
        state.counters["plain_pdf_MB"] = f[9].toDouble() / 1024;
        state.counters["read_layout_ms"] = f[10].toDouble();
    }
}

} // namespace

BENCHMARK(SlipsToPdf)->Apply(bench::sizes<1000, 10000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (const QByteArray a(argv[i]); a.startsWith("--slips="))
            return runSize(a.mid(8).toInt(), qEnvironmentVariableIntValue("SLIPS_PDF_ROUNDS") > 0
                                                 ? qEnvironmentVariableIntValue("SLIPS_PDF_ROUNDS")
                                                 : bench::kPdfTurns);
    g_self = QCoreApplication::applicationFilePath();
    const int status = bench::runBenchmarks(argc, argv);
    return status;
}
