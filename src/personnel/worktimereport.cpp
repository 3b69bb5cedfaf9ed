/*
 * Prints the working-time rows of one month, grouped by worker. A callback run with the opened
 * store reads the company's name, counts the rows and returns a source that yields one TimeLine at
 * a time. The drawing functions see only that line and the shared Head, and they never touch the
 * store. Head is filled by the callback and read by the page header, so the callback has to run
 * before the first page is drawn. Grouping relies on the rows arriving in worker order, which the
 * key used for reading provides.
 */
#include "personnel/worktimereport.h"

#include "data/company.h"
#include "data/tables.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"

namespace personnel {

using data::listing::kRight;
using data::listing::sans;
using mz::report::Band;

namespace {

constexpr double kWidth = 190;
constexpr double kLine = 4;

// A working-time row with its worker's name.
struct TimeLine {
    DELOVNICAS row;
    QString name;
};

struct Head {
    QString company;
};

// The columns: the date, then seven of hours (x of each, right-aligned in kHours).
constexpr double kDate = 8, kHours = 20;
// Columns start 22 apart and are kHours wide, leaving a gap of 2. Column 0 starts at 32 and column
// 6 at 164, which ends at 184, inside kWidth.
constexpr double hoursColumn(int i) { return 32 + i * 22; }

void drawHead(Band &b, const Head &h, const WorkTimeReportInput &in)
{
    b.text(0, 0, 110, 4, h.company, sans(9, true));
    b.text(110, 0, 25, 4, in.started.date().toString(QStringLiteral("dd.MM.yyyy")), sans(8));
    b.text(135, 0, 20, 4, in.started.time().toString(QStringLiteral("hh:mm:ss")), sans(8));
    b.text(160, 0, 30, 4, QStringLiteral("Stran %1").arg(b.pageNumber()), sans(8), kRight);
    b.text(0, 5, 12, 4, QStringLiteral("Leto:"), sans(8));
    b.text(12, 5, 12, 4, data::listing::yearText(in.year), sans(8, true));
    b.text(26, 5, 12, 4, QStringLiteral("Mesec:"), sans(8));
    b.text(38, 5, 8, 4, data::listing::monthText(in.month), sans(8, true));
    b.text(0, 10, kWidth, 6, QStringLiteral("Evidenca porabe časa"), sans(12, true),
           Qt::AlignHCenter | Qt::AlignVCenter);
    // The rule lies at 17 of the 19 reserved by pageHeader(), leaving 2 free above what follows.
    b.line(0, 17, kWidth, 17);
}

void drawGroupHead(Band &b, const TimeLine &l)
{
    b.text(0, 1, 16, kLine, QStringLiteral("Delavec:"), sans(8, true));
    b.text(16, 1, 16, kLine, data::listing::workerCodeText(l.row.SDELAVEC), sans(8, true));
    b.text(34, 1, 120, kLine, l.name, sans(8, true));
    const auto head = sans(7, true);
    const double y = 1 + kLine + 1;
    // One heading over columns 4 to 6: it starts at 120 and is 3 * 22 - 2 = 64 wide, so it ends at
    // 184 together with the last column.
    b.text(hoursColumn(4), y, 3 * 22 - 2, kLine, QStringLiteral("Neopravljene"), head, Qt::AlignHCenter | Qt::AlignVCenter);
    b.text(kDate, y + kLine, 22, kLine, QStringLiteral("Datum"), head);
    // The order must match values[] in drawRow(), because the two are paired by index alone.
    const char *heads[] = {"Število ur", "Polni čas", "Krajši čas", "Nadure", "ure delodajalec", "ure ostali",
                           "ure brez plačila"};
    for (int i = 0; i < 7; ++i)
        b.text(hoursColumn(i), y + kLine, kHours, kLine, QString::fromUtf8(heads[i]), head, kRight);
    // With y = 6 the rule falls at 14.5, within the height of 16 given to the group header. A
    // taller heading needs that height raised too.
    b.line(0, y + 2 * kLine + 0.5, kWidth, y + 2 * kLine + 0.5);
}

QString hours(qint32 n) { return QString::number(n); }

void drawRow(Band &b, const TimeLine &l)
{
    const DELOVNICAS &r = l.row;
    const auto f = sans(8);
    b.text(kDate, 0, 22, kLine, mz::dateDisplay(mz::dateFromDayNumber(r.DATUM)), f);
    const qint32 values[] = {r.UREOBVEZNOST,  r.UREREDNO, r.UREKRAJSE, r.NADURE, r.NEOPRAVLJENEUREDELODAJALEC,
                             r.NEOPRAVLJENEUREOSTALO, r.NEOPRAVLJENEUREBREZPLACNO};
    for (int i = 0; i < 7; ++i)
        b.text(hoursColumn(i), 0, kHours, kLine, hours(values[i]), f, kRight);
}

} // namespace

mz::report::ReportInfo workTimeReportInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_KE_IzrabaDelovnegaCasa"),
                                QStringLiteral("Kadrovska evidenca - Izraba časa"),
                                QStringLiteral("Evidenca izrabe delovnega časa"));
    info.progressTitle = QStringLiteral("Potek...");
    info.cancelText = QStringLiteral("Prekliči");
    return info;
}

std::unique_ptr<data::listing::ListingReport> workTimeReport(const QString &databasePath,
                                                             const WorkTimeReportInput &in)
{
    // Shared by the callback that fills it and the page header that reads it, as both outlive this
    // function.
    auto head = std::make_shared<Head>();
    auto report = std::make_unique<data::listing::StoreReport<TimeLine>>(
        workTimeReportInfo(), databasePath, [in, head](mz::Store &store) {
            head->company = mz::rightTrimmed(data::readCompany(store, in.company).NAZIV);
            const mz::Where period = mz::Where().eq("LETO", in.year).eq("MESEC", in.month);
            // Counted with the same condition as the cursor, so that n agrees with the rows the
            // source goes on to yield.
            const qint64 n = store.count(DELOVNICAS::table(), period);
            // The key brings all rows of a worker together; in another order, a worker could open
            // several groups and be fetched again and again.
            auto cursor = std::make_shared<mz::Cursor>(store.read(DELOVNICAS::KEY_LETOMESECDELAVEC, period));
            auto worker = std::make_shared<DELAVCI>();
            // The source holds the store by reference, so the store must stay open until the last
            // row is read. The cursor and the worker record are shared pointers and live as long
            // as the source does.
            return mz::report::RecordSource<TimeLine>{
                [cursor, worker, &store](std::stop_token) -> std::optional<TimeLine> {
                    TimeLine l;
                    if (!cursor->next(l.row))
                        return std::nullopt;
                    // The worker is fetched only when the code changes: rows for 5, 5, 8 need two
                    // fetches if both are found. The rowId test covers the start, when nothing has
                    // been loaded yet and the IDs might match by chance.
                    if (worker->ID != l.row.SDELAVEC || !worker->rowId) {
                        worker->clear();
                        worker->ID = l.row.SDELAVEC;
                        // The fetch searches by the ID set just above. When no worker is found,
                        // the record is cleared, so the row still prints, with a blank name
                        // instead of the previous worker's.
                        if (!store.fetch(DELAVCI::KEY_SIFRA, *worker))
                            worker->clear();
                    }
                    l.name = mz::rightTrimmed(worker->IME);
                    return l;
                },
                n};
        });
    report->pageHeader(19, [head, in](Band &b, const TimeLine &) { drawHead(b, *head, in); });
    auto &worker = report->group([](const TimeLine &l) { return QVariant(l.row.SDELAVEC); });
    worker.header(2 + 3 * kLine + 2, drawGroupHead);
    worker.footer(3, [](Band &b, const TimeLine &) { b.line(0, 1, kWidth, 1); });
    report->detail(kLine, drawRow);
    return report;
}

} // namespace personnel
