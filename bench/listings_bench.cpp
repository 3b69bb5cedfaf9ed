// Over the year of 10,000 workers (year_company.h: 12 runs, a union item and a municipal
// item on every slip among its items; this program adds a local-community item on every
// third worker's slips and a loan instalment on every tenth's):
// - each item listing (union dues, local community, municipality, loans): the list's
//   first page and the report's rows read and summed through the program, beside the
//   same rows read and summed by one SQLite statement; the two take turns three times
//   and each keeps its best, and their rows and sums must agree;
// - the transfer lists of every bank for one month written to PDF, beside the same
//   rows read by one SQLite statement and the same pages drawn by a plain QPdfWriter
//   loop (each keeps its best of five alternating turns).
// - each item listing of June printed to PDF, beside the same rows read by one SQLite
//   statement and the same pages drawn by a plain QPdfWriter loop (best of five turns).
// Each probe goes through SQLite's C API in the same run; "ratio" is program / probe.
// Every row a listing reads must be the source's (period, worker, name, amount and the
// recipient or the creditor and loan account); the banks' PDF, read back, must show
// every bank, every transfer's name and amount and each bank's sum; an item listing's
// PDF on every page its title, its period's two lines and its number, the items that
// follow the page before's (each with its month, year, worker and amount, a loan's
// creditor and account) and the total of every item up to the page's end.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "main.h"
#include "month_probe.h"
#include "payments/listings/items.h"
#include "payments/listings/transfers.h"
#include "plain_pdf.h"
#include "platform/report/chain.h"
#include "platform/store/collation.h"
#include "platform/store/context.h"
#include "platform/store/readtransaction.h"
#include "platform/ui/list/listmodel.h"
#include "printed.h"
#include "size.h"
#include "year_company.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace data::listing;
using namespace payments::listings;

constexpr int kYear = bench::kYear;

// The year, with the local-community items and the loan instalments added once.
bench::YearCompany &company()
{
    GLO::SIFRAPODJETJE = fixtures::kCompany;
    static bench::YearCompany &y = []() -> bench::YearCompany & {
        bench::YearCompany &c = bench::yearCompany();
        mz::Store &store = *c.store;
        mz::Transaction tx(store);
        DELAVCI d;
        for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + bench::kYearWorkers; i += 3) {
            d.ID = i;
            store.fetch(DELAVCI::KEY_SIFRA, d);
            d.SIFRAKRAJEVNESKUPNOSTI = fixtures::kLocalCommunity;
            store.put(d);
        }
        POSTAVKELISTA p;
        for (int m = 1; m <= bench::kYearMonths; ++m)
            for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + bench::kYearWorkers; ++i) {
                const bool community = (i - bench::kFirstYearWorker) % 3 == 0, loan = i % 10 == 0;
                for (const char *code : {"192", "199"}) {
                    if (code[2] == '2' ? !community : !loan)
                        continue;
                    p.clear();
                    p.LETO = kYear;
                    p.MESEC = quint8(m);
                    p.ID = i;
                    p.KODA = code;
                    p.NETO = mz::Decimal::fromUnits(2000 + i % 89, 2);
                    if (loan && code[2] == '9') {
                        p.IDKREDITORJA = fixtures::kCreditor;
                        p.PARTIJAKREDITA = QStringLiteral("K-%1").arg(i);
                    }
                    store.add(p);
                }
            }
        tx.commit();
        return c;
    }();
    return y;
}

Selection year(qint64 recipient)
{
    Selection s;
    s.fromYear = s.toYear = kYear;
    s.fromMonth = 1;
    s.toMonth = 12;
    s.recipient = recipient;
    return s;
}

// The recipient a listing is run for: the fixture's union, municipality or local
// community; 0 for the loans.
qint64 recipientOf(const ItemListing &l)
{
    return l.payCode == QLatin1String("190")   ? fixtures::kUnion
           : l.payCode == QLatin1String("191") ? fixtures::kMunicipality
           : l.payCode == QLatin1String("192") ? fixtures::kLocalCommunity
                                               : 0;
}

struct Listed {
    int rows = 0;
    qint64 cents = 0;
};

// The program: the list opened on its first page, then the report's rows read and summed
// inside one read transaction, as the printed report (StoreReport) reads them.
double program(const ItemListing &l, qint64 recipient, Listed *out)
{
    QElapsedTimer t;
    t.start();
    {
        mz::Context ctx(*company().store);
        mz::list::ListDef d = mz::list::ListDef::of<POSTAVKELISTA>(l.browse, l.caption);
        d.joins << mz::list::Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
        d.columns << mz::list::Column::of(QStringLiteral("Delavec"), "DEL", "IME");
        d.tabs << mz::list::Tab{QString(), POSTAVKELISTA::KEY_LETOMESEC, {}};
        d.filter = itemFilter(l, year(recipient));
        mz::list::ListModel model(d, ctx);
        model.open();
        benchmark::DoNotOptimize(model.data(model.index(0, 0)));
    }
    mz::Decimal sum;
    Listed listed;
    {
        mz::ReadTransaction reading(*company().store);
        ItemReader reader(*company().store, l, year(recipient));
        while (auto r = reader.next()) {
            sum = sum + r->amount;
            benchmark::DoNotOptimize(r->workerName.size() + r->creditor.size() + r->recipientName.size());
            ++listed.rows;
        }
    }
    listed.cents = sum.toUnits(2);
    const double ms = t.nsecsElapsed() / 1e6;
    *out = listed;
    return ms;
}

// The limits' statement (the year's listing and June's printed one): the items of the
// listing's pay code (?2) in `period` (a condition on p.LETO and p.MESEC, the year
// bound as ?1) joined with their slips, workers and the recipients (of the recipient
// ?3), or the creditors, in the order the listing reads them. Its columns: year, month,
// the worker's name, the amount, the recipient's name (and '') or the creditor's name
// and the loan account.
std::string itemsStatement(const ItemListing &l, const std::string &period)
{
    std::string sql = "SELECT p.LETO, p.MESEC, d.IME, p.NETO, ";
    if (const auto &r = l.recipient)
        sql += "x." + r->nameField.toStdString() +
               ", '' FROM POSTAVKELISTA p "
               "LEFT JOIN LISTA l ON l.LETO = p.LETO AND l.MESEC = p.MESEC AND l.ID = p.ID "
               "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN " +
               r->table.toStdString() + " x ON x." + r->codeField.toStdString() + " = d." +
               r->workerField.toStdString() + " WHERE p.KODA = ?2 AND " + period + " AND coalesce(x." +
               r->codeField.toStdString() + ", 0) = ?3";
    else
        sql += "k.NAZIV, p.PARTIJAKREDITA FROM POSTAVKELISTA p "
               "LEFT JOIN LISTA l ON l.LETO = p.LETO AND l.MESEC = p.MESEC AND l.ID = p.ID "
               "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN KREDITORJI k ON k.ID = p.IDKREDITORJA "
               "WHERE p.KODA = ?2 AND " +
               period;
    return sql + " ORDER BY p.LETO, p.MESEC, p.ID";
}

// The values of itemsStatement() bound: the year, the listing's code (`code` must
// outlive the statement's run) and the recipient.
void bindItems(sqlite3_stmt *st, const QByteArray &code, qint64 recipient)
{
    sqlite3_bind_int(st, 1, kYear);
    sqlite3_bind_text(st, 2, code.constData(), int(code.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, recipient);
}

// The limit: one statement joining items, slips, workers and the recipients (or the
// creditors), its first 100 rows and then the sum of every row, through SQLite's C API.
double probe(const ItemListing &l, qint64 recipient, Listed *out)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(company().store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    mz::registerSlovenianCollation(db); // the text columns' order
    // the year's rows, asked so that SQLite walks the items' period index in the listing's
    // order: a range on the year would have it sort every item before the first row
    const std::string sql = itemsStatement(l, "p.LETO = ?1 AND p.MESEC BETWEEN 1 AND 12");
    const QByteArray code = l.payCode.toUtf8();
    QElapsedTimer t;
    t.start();
    Listed listed;
    for (int pass = 0; pass < 2; ++pass) { // the first page, then every row for the total
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            fprintf(stderr, "probe: %s\n", sqlite3_errmsg(db));
        bindItems(st, code, recipient);
        int n = 0;
        sqlite3_int64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
            sum += sqlite3_column_int64(st, 3);
            if (++n == 100 && pass == 0)
                break;
        }
        if (pass == 1)
            listed = {n, sum};
        sqlite3_finalize(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    *out = listed;
    return ms;
}

// Every row of a listing, as text: year, month, worker, name, amount in cents, the
// creditor and loan account or the recipient's name.
using RowTexts = std::vector<std::string>;

// The program's rows, read again through its reader after the measured turns.
RowTexts programRows(const ItemListing &l, qint64 recipient)
{
    RowTexts out;
    mz::ReadTransaction reading(*company().store);
    ItemReader reader(*company().store, l, year(recipient));
    while (auto r = reader.next())
        out.push_back(QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8")
                          .arg(r->year)
                          .arg(r->month)
                          .arg(r->worker)
                          .arg(r->workerName.trimmed())
                          .arg(r->amount.toUnits(2))
                          .arg(l.recipient ? r->recipientName.trimmed() : r->creditor.trimmed())
                          .arg(l.recipient ? QString() : r->loanAccount.trimmed())
                          .arg(QString())
                          .toStdString());
    return out;
}

// The same rows from the source through SQLite: the items of the pay code and year,
// of the recipient's workers (or every loan item), with the slip's worker.
RowTexts sourceRows(const ItemListing &l, qint64 recipient)
{
    probe::Db db(company().store->path());
    std::string sql = "SELECT p.LETO, p.MESEC, p.ID, COALESCE(RTRIM(d.IME), ''), p.NETO, ";
    if (const auto &r = l.recipient)
        sql += "COALESCE(RTRIM(x." + r->nameField.toStdString() +
               "), ''), '' FROM POSTAVKELISTA p "
               "LEFT JOIN LISTA l ON l.LETO = p.LETO AND l.MESEC = p.MESEC AND l.ID = p.ID "
               "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN " +
               r->table.toStdString() + " x ON x." + r->codeField.toStdString() + " = d." +
               r->workerField.toStdString() +
               " WHERE p.KODA = ?2 AND p.LETO = ?1 "
               "AND COALESCE(x." +
               r->codeField.toStdString() + ", 0) = ?3";
    else
        sql += "COALESCE(RTRIM(k.NAZIV), ''), COALESCE(RTRIM(p.PARTIJAKREDITA), '') FROM POSTAVKELISTA p "
               "LEFT JOIN LISTA l ON l.LETO = p.LETO AND l.MESEC = p.MESEC AND l.ID = p.ID "
               "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN KREDITORJI k ON k.ID = p.IDKREDITORJA "
               "WHERE p.KODA = ?2 AND p.LETO = ?1 AND ?3 = 0";
    sql += " ORDER BY p.LETO, p.MESEC, p.ID, p.ROW_ID";
    sqlite3_stmt *st = db.prepare(sql);
    const QByteArray code = l.payCode.toUtf8();
    sqlite3_bind_int(st, 1, kYear);
    sqlite3_bind_text(st, 2, code.constData(), int(code.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, recipient);
    RowTexts out;
    auto text = [&](int c) { return std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c))); };
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back(std::to_string(sqlite3_column_int64(st, 0)) + "/" + std::to_string(sqlite3_column_int64(st, 1)) +
                      " " + std::to_string(sqlite3_column_int64(st, 2)) + " " + text(3) + " " +
                      std::to_string(sqlite3_column_int64(st, 4)) + " " + text(5) + " " + text(6) + " ");
    sqlite3_finalize(st);
    return out;
}

std::string firstDifference(const RowTexts &program, const RowTexts &source)
{
    if (source.empty())
        return "the probe read no row";
    for (size_t i = 0; i < std::max(program.size(), source.size()); ++i)
        if (i >= program.size() || i >= source.size() || program[i] != source[i])
            return "row " + std::to_string(i + 1) + ": the program's \"" +
                   (i < program.size() ? program[i] : "(none)") + "\", the source's \"" +
                   (i < source.size() ? source[i] : "(none)") + "\"";
    return {};
}

// One item listing over the year; argument: its place in itemListings().
void ItemListingOfAYear(benchmark::State &state)
{
    const ItemListing &l = itemListings()[int(state.range(0))];
    const qint64 recipient = recipientOf(l);
    state.SetLabel(l.browse.toStdString());
    company();
    for (auto _ : state) {
        Listed ours, limit;
        // The machine is shared: the two take turns three times and each keeps its best.
        const probe::PeakGrowth peak;
        double programMs = program(l, recipient, &ours);
        const long peakGrowth = peak.kib();
        double probeMs = probe(l, recipient, &limit);
        for (int round = 1; round < bench::turns(3); ++round) {
            programMs = std::min(programMs, program(l, recipient, &ours));
            probeMs = std::min(probeMs, probe(l, recipient, &limit));
        }
        if (ours.rows == 0 || ours.rows != limit.rows || ours.cents != limit.cents)
            state.SkipWithError("the program's rows or sum differ from the probe's");
        // Every row the program reads for the report against the source's.
        if (const std::string wrong = firstDifference(programRows(l, recipient), sourceRows(l, recipient));
            !wrong.empty())
            state.SkipWithError(wrong.c_str());
        state.counters["rows"] = ours.rows;
        state.counters["probe_rows"] = limit.rows;
        state.counters["program_ms"] = programMs;
        state.counters["probe_ms"] = probeMs;
        state.counters["ratio"] = programMs / probeMs;
        state.counters["peak_growth_KiB"] = double(peakGrowth);
    }
}

// Every bank's transfer list of June to PDF.
Selection june()
{
    Selection s = year(fixtures::kUnion);
    s.fromMonth = s.toMonth = 6;
    return s;
}

double allBanksToPdf(int *pages)
{
    auto job = allTransfersReport(TransferKind::Banks, company().store->path(), june(), fixtures::kCompany);
    QElapsedTimer t;
    t.start();
    const auto result =
        mz::report::runReport(*job, {mz::report::Destination::Pdf, company().dir.filePath("banke.pdf")});
    *pages = result.pages;
    return t.nsecsElapsed() / 1e6;
}

// The limit: the rows the lists show read by one statement through SQLite's C API, and
// the same pages drawn by a plain QPdfWriter loop (bench/plain_pdf.h) from the pages
// laid out beforehand and held in memory.
double allBanksProbe(const bench::PlainDocument &pages, int *rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(company().store->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    mz::registerSlovenianCollation(db); // the text columns' order
    const char *sql = "SELECT l.ID, l.NAKAZILO, d.IME, d.TRANSAKCIJSKIRACUN, b.NAZIV, b.RACUN FROM LISTA l "
                      "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN BANKA b ON b.SIFRA = l.SIFRABANKE "
                      "WHERE l.LETO = ?1 AND l.MESEC = 6 ORDER BY l.LETO, l.MESEC, l.SIFRABANKE";
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kYear);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
        ++n;
    }
    sqlite3_finalize(st);
    *rows = n;
    bench::drawPlain(pages, company().dir.filePath("banke_plain.pdf"));
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

// The transfer lists as the probe expects them printed from June's slips: each bank by
// its code with its name, its workers' transfers (the name and the amount) and their
// sum.
std::vector<bench::PrintedRow> expectedTransfers()
{
    std::vector<bench::PrintedRow> out;
    qint64 bank = -1, sum = 0;
    auto close = [&] {
        if (bank >= 0)
            out.push_back({QStringLiteral("Skupaj:"), {bench::shown(sum)}});
    };
    for (const auto &r :
         probe::valuesOf(company().store->path(),
                         "SELECT l.SIFRABANKE, RTRIM(COALESCE(b.NAZIV, '')), RTRIM(d.IME), l.NAKAZILO FROM "
                         "LISTA l LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN BANKA b ON b.SIFRA = "
                         "l.SIFRABANKE WHERE l.LETO = 2012 AND l.MESEC = 6 ORDER BY l.SIFRABANKE, l.ID")) {
        if (r[0].i != bank) {
            close();
            bank = r[0].i;
            sum = 0;
            out.push_back({QString::fromStdString(r[1].t), {}});
        }
        out.push_back({QString::fromStdString(r[2].t), {bench::shown(r[3].i)}});
        sum += r[3].i;
    }
    close();
    return out;
}

void AllBanksOfAMonthToPdf(benchmark::State &state)
{
    company();
    bench::PlainDocument plain;
    {
        auto job = allTransfersReport(TransferKind::Banks, company().store->path(), june(), fixtures::kCompany);
        mz::report::BandWriter writer(job->info().page, job->info().margins);
        mz::report::RunControl control;
        job->layout(writer, control);
        plain = bench::plainOf(writer.finish());
    }
    for (auto _ : state) {
        int pages = 0, rows = 0;
        const probe::BestTurns best = probe::bestOfTurns(
            bench::kPdfTurns, [&] { return allBanksToPdf(&pages); }, [&] { return allBanksProbe(plain, &rows); });
        if (pages != int(plain.pages.size()))
            state.SkipWithError("the plain loop drew another number of pages");
        // The PDF the program wrote, read back, against the source rows.
        if (const std::string wrong =
                bench::missingRow(bench::pdfLines(company().dir.filePath("banke.pdf")), expectedTransfers());
            !wrong.empty())
            state.SkipWithError(wrong.c_str());
        state.counters["pages"] = pages;
        state.counters["probe_rows"] = rows;
        state.counters["program_ms"] = best.programMs;
        state.counters["probe_ms"] = best.probeMs;
        state.counters["ratio"] = best.programMs / best.probeMs;
        state.counters["peak_growth_KiB"] = double(best.peakGrowthKiB);
    }
}

// One item listing of June printed to PDF as the clerk prints it (argument: its place in
// itemListings()), beside the limit: the same items read by one statement through
// SQLite's C API and the report's own pages, laid out beforehand, drawn by the plain
// QPdfWriter loop.
Selection juneOf(qint64 recipient)
{
    Selection s = year(recipient);
    s.fromMonth = s.toMonth = 6;
    return s;
}

// The listing as the probe expects it printed from the source rows: on every page the
// head, the title with the recipient's name (over two lines where it wraps) and the
// period from and to, each on its own line; then every item of June in the order of
// worker with its month and year before the worker's name and the amount after it (a
// loan: the creditor, the amount and the loan account), and each page's foot the total
// of every item up to the page's end.
struct ExpectedListing {
    std::vector<std::pair<bench::PrintedRow, int>> head;
    std::vector<bench::PrintedRow> items;
    std::vector<qint64> cents; // each item's amount
    // The foot of a page whose last item is the `through`th.
    bench::PrintedRow foot(size_t through) const
    {
        qint64 total = 0;
        for (size_t i = 0; i < through; ++i)
            total += cents[i];
        return {QStringLiteral("Skupaj:"), {bench::shown(total)}};
    }
};

ExpectedListing expectedItems(const ItemListing &l, qint64 recipient)
{
    ExpectedListing out;
    std::string sql = "SELECT p.MESEC, p.LETO, COALESCE(RTRIM(d.IME), ''), p.NETO, ";
    if (const auto &r = l.recipient)
        sql += "COALESCE(RTRIM(x." + r->nameField.toStdString() +
               "), ''), '' FROM POSTAVKELISTA p "
               "LEFT JOIN LISTA l ON l.LETO = p.LETO AND l.MESEC = p.MESEC AND l.ID = p.ID "
               "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN " +
               r->table.toStdString() + " x ON x." + r->codeField.toStdString() + " = d." +
               r->workerField.toStdString() + " WHERE p.KODA = '" + l.payCode.toStdString() +
               "' AND p.LETO = 2012 AND p.MESEC = 6 AND COALESCE(x." + r->codeField.toStdString() +
               ", 0) = " + std::to_string(recipient);
    else
        sql += "COALESCE(RTRIM(k.NAZIV), ''), COALESCE(RTRIM(p.PARTIJAKREDITA), '') FROM POSTAVKELISTA p "
               "LEFT JOIN LISTA l ON l.LETO = p.LETO AND l.MESEC = p.MESEC AND l.ID = p.ID "
               "LEFT JOIN DELAVCI d ON d.ID = l.ID LEFT JOIN KREDITORJI k ON k.ID = p.IDKREDITORJA "
               "WHERE p.KODA = '" +
               l.payCode.toStdString() + "' AND p.LETO = 2012 AND p.MESEC = 6";
    sql += " ORDER BY p.LETO, p.MESEC, p.ID, p.ROW_ID";
    bool first = true;
    for (const auto &r : probe::valuesOf(company().store->path(), sql)) {
        if (first) {
            if (l.recipient)
                out.head.push_back({{l.title, {QString::fromStdString(r[4].t)}}, 2});
            else
                out.head.push_back({{l.title}, 1});
            out.head.push_back(
                {{QStringLiteral("Za obdobje od leta in meseca"), {bench::shownDigits(6, 2), QStringLiteral("2012")}},
                 1});
            out.head.push_back(
                {{QStringLiteral("do leta in meseca"), {bench::shownDigits(6, 2), QStringLiteral("2012")}}, 1});
            first = false;
        }
        const QString month = bench::shownDigits(r[0].i, 2), year = QString::number(r[1].i);
        if (l.recipient)
            out.items.push_back({QString::fromStdString(r[2].t), {bench::shown(r[3].i)}, {month, year}});
        else
            out.items.push_back({QString::fromStdString(r[2].t),
                                 {QString::fromStdString(r[4].t), bench::shown(r[3].i), QString::fromStdString(r[5].t)},
                                 {month, year}});
        out.cents.push_back(r[3].i);
    }
    return out;
}

double itemsProbe(const ItemListing &l, qint64 recipient, const bench::PlainDocument &pages, const QString &pdf,
                  int *rows)
{
    Listed listed;
    QElapsedTimer t;
    t.start();
    probe::Db db(company().store->path());
    sqlite3_stmt *st = db.prepare(itemsStatement(l, "p.LETO = ?1 AND p.MESEC = 6"));
    const QByteArray code = l.payCode.toUtf8();
    bindItems(st, code, recipient);
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 5));
        listed.cents += sqlite3_column_int64(st, 3);
        ++listed.rows;
    }
    sqlite3_finalize(st);
    bench::drawPlain(pages, pdf);
    *rows = listed.rows;
    return t.nsecsElapsed() / 1e6;
}

void ItemListingOfJuneToPdf(benchmark::State &state)
{
    const ItemListing &l = itemListings()[int(state.range(0))];
    const qint64 recipient = recipientOf(l);
    state.SetLabel(l.report.toStdString());
    const QString path = company().store->path();
    const QString ours = company().dir.filePath(QStringLiteral("postavke.pdf")),
                  plainPdf = company().dir.filePath(QStringLiteral("postavke_plain.pdf"));
    bench::PlainDocument plain;
    {
        auto job = itemReport(l, path, juneOf(recipient));
        mz::report::BandWriter writer(job->info().page, job->info().margins);
        mz::report::RunControl control;
        job->layout(writer, control);
        plain = bench::plainOf(writer.finish());
    }
    auto program = [&](int *pages) {
        QElapsedTimer t;
        t.start();
        auto job = itemReport(l, path, juneOf(recipient));
        const auto result = mz::report::runReport(*job, {mz::report::Destination::Pdf, ours});
        *pages = result.status == mz::report::RunResult::Status::Done ? result.pages : -1;
        return t.nsecsElapsed() / 1e6;
    };
    for (auto _ : state) {
        int pages = 0, rows = 0;
        const probe::BestTurns best = probe::bestOfTurns(
            bench::kPdfTurns, [&] { return program(&pages); },
            [&] { return itemsProbe(l, recipient, plain, plainPdf, &rows); });
        const ExpectedListing expected = expectedItems(l, recipient);
        // The PDF the program wrote, read back page by page, against the source rows: on
        // every page the head with its number, the items that follow the page before's
        // in their order, and the total up to its last item.
        const std::vector<QStringList> printed = bench::textPages(fixtures::pdfText(ours));
        if (pages != int(plain.pages.size()))
            state.SkipWithError("the plain loop drew another number of pages");
        else if (rows != int(expected.items.size()))
            state.SkipWithError("the probe read another number of items than the listing prints");
        else if (int(printed.size()) != pages)
            state.SkipWithError("the PDF holds another number of pages than the listing laid out");
        else if (const std::string wrong =
                     bench::wrongPage(printed, expected.head, QStringLiteral("Stran"), expected.items, 2,
                                      [&](size_t through) { return expected.foot(through); });
                 !wrong.empty())
            state.SkipWithError(wrong.c_str());
        state.counters["pages"] = pages;
        state.counters["probe_rows"] = rows;
        state.counters["program_ms"] = best.programMs;
        state.counters["probe_ms"] = best.probeMs;
        state.counters["ratio"] = best.programMs / best.probeMs;
        state.counters["peak_growth_KiB"] = double(best.peakGrowthKiB);
    }
}

} // namespace

BENCHMARK(AllBanksOfAMonthToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
// The union listing first, then the local community, the municipality and the loans.
BENCHMARK(ItemListingOfAYear)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);
// The same four listings of June printed.
BENCHMARK(ItemListingOfJuneToPdf)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::keepHeap();
    QGuiApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    return status;
}
