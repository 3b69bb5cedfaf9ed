// The company list of annual income ("Dohodnina podjetje") of a year of 10,000 workers
// with three income codes each (year_company.h), printed to PDF as the clerk prints it:
// the report read and laid out by the report chain into a PDF file. Beside it the limit:
// a probe reading the same totals with each one's worker and income type through
// SQLite's C API and drawing the same texts at the same places with a plain QPdfWriter
// loop (the painter's font set once per page, nothing measured or clipped). Each keeps
// its best of three; "ratio" is program / probe.

#include "annual/incometax/reports/reports.h"
#include "month_probe.h"
#include "year_company.h"

#include "platform/report/chain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {

constexpr qint32 kListYear = 2013;
constexpr qint32 kCodes[] = {1101, 1102, 1103};

// The totals of the year: three codes for every worker, and the codes' texts.
void addTotals(mz::Store &store)
{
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
    for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + bench::kYearWorkers; ++i)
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

QString cents(sqlite3_int64 units, bool grouped)
{
    if (units == 0)
        return {};
    const mz::Decimal d = mz::Decimal::fromUnits(units, 2);
    QString s = d.toDisplay(2, true);
    return grouped ? s : s.remove(u'.');
}

// The limit: the rows through the C API, their texts drawn where the report draws them.
double probeList(const QString &path, const QString &pdf, int *pages)
{
    QElapsedTimer timer;
    timer.start();
    probe::Db db(path);
    sqlite3_stmt *rows = db.prepare("SELECT ID_DELAVEC, ID_PREJEMEK, BRUTO, STROSKI, PRISPEVKI, AKONTACIJA, "
                                    "AKONTACIJATUJINA FROM DOHODNINA WHERE LETO = 2013 ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK");
    sqlite3_stmt *worker = db.prepare("SELECT DAVCNA, IME FROM DELAVCI WHERE ID = ?");
    sqlite3_stmt *income = db.prepare("SELECT OPIS FROM PREJEMEK WHERE SIFRA = ?");
    QFile file(pdf);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QPdfWriter writer(&file);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    const double mm = 600 / 25.4;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    const double amountX[] = {179, 200.6, 222.2, 243.8, 265.4};
    const int perPage = 34;   // the rows under the header of a landscape page
    int onPage = perPage, number = 0;
    *pages = 0;
    auto text = [&](double x, double y, double w, const QString &t, int align = Qt::AlignLeft) {
        painter.drawText(QRectF(x * mm, y * mm, w * mm, 4.5 * mm), align | Qt::AlignVCenter | Qt::TextSingleLine, t);
    };
    auto line = [&](double y) { painter.drawLine(QPointF(10 * mm, y * mm), QPointF(287 * mm, y * mm)); };
    while (sqlite3_step(rows) == SQLITE_ROW) {
        if (onPage == perPage) {
            if (*pages > 0)
                writer.newPage();
            ++*pages;
            onPage = 0;
            painter.setFont(font);
            text(10, 10, 35, QStringLiteral("Naziv izplačevalca:"));
            text(10, 26, 200, QStringLiteral("Povzetek obračuna dohodkov, izplačanih v obdobju od 01.01. do 31.12. 2013"));
            line(32);
            line(42);
        }
        const qint64 id = sqlite3_column_int64(rows, 0);
        const qint64 code = sqlite3_column_int64(rows, 1);
        sqlite3_bind_int64(worker, 1, id);
        QString taxNumber, name, opis;
        if (sqlite3_step(worker) == SQLITE_ROW) {
            taxNumber = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(worker, 0)));
            name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(worker, 1)));
        }
        sqlite3_reset(worker);
        sqlite3_bind_int64(income, 1, code);
        if (sqlite3_step(income) == SQLITE_ROW)
            opis = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(income, 0)));
        sqlite3_reset(income);
        const double y = 43 + onPage * 4.5;
        text(10, y, 10, QStringLiteral("%1").arg(++number, 3, 10, QLatin1Char('0')));
        text(21, y, 18, taxNumber);
        text(40, y, 42, name.left(25));
        text(83, y, 11, QStringLiteral(" R "));
        text(95, y, 9, QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0')));
        text(105, y, 73, opis.left(50));
        for (int i = 0; i < 5; ++i)
            text(amountX[i], y, 21.6, cents(sqlite3_column_int64(rows, 2 + i), i < 4), Qt::AlignRight);
        ++onPage;
    }
    painter.end();
    sqlite3_finalize(rows);
    sqlite3_finalize(worker);
    sqlite3_finalize(income);
    return double(timer.nsecsElapsed()) / 1e6;
}

void CompanyListToPdf(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany();
    addTotals(*year.store);
    year.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString programPdf = year.dir.filePath(QStringLiteral("dohodnina_podjetje.pdf"));
    const QString probePdf = year.dir.filePath(QStringLiteral("probe.pdf"));
    double programMs = 0, probeMs = 0;
    int pages = 0, probePages = 0;
    for (auto _ : state)
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            auto job = annual::incometax::companyList(year.store->path(), kListYear, QDate(2014, 2, 5));
            const mz::report::RunResult result =
                mz::report::runReport(*job, {mz::report::Destination::Pdf, programPdf});
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (result.status != mz::report::RunResult::Status::Done || !job->error().isEmpty()) {
                state.SkipWithError("the list was not printed");
                return;
            }
            pages = result.pages;
            const double limit = probeList(year.store->path(), probePdf, &probePages);
            programMs = round == 0 ? ms : std::min(programMs, ms);
            probeMs = round == 0 ? limit : std::min(probeMs, limit);
        }
    state.SetIterationTime(programMs / 1000);
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeMs;
    state.counters["ratio"] = programMs / probeMs;
    state.counters["pages"] = pages;
    state.counters["probe_pages"] = probePages;
    state.counters["pdf_MB"] = double(QFile(programPdf).size()) / (1 << 20);
}
BENCHMARK(CompanyListToPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
