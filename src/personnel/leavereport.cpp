/*
 * Builds the review of one worker's leave items as a banded report. The source function, run with
 * the open store, reads the company name, the worker's name and hours per day once, counts the
 * items and opens a cursor; each later call turns one row into a line with its days. The page
 * bands print the company through a shared string that this function fills, so it has to run
 * before a band is drawn. Two sums run over the same lines and are printed by the footer of a
 * group spanning the whole report.
 */
#include "personnel/leavereport.h"

#include "data/company.h"
#include "data/tables.h"
#include "payroll/lookups.h"
#include "personnel/leave.h"
#include "platform/core/text.h"

namespace personnel {

using data::listing::kRight;
using data::listing::sans;
using mz::Decimal;
using mz::report::Band;

namespace {

// The right edge common to the rules, the centred title and the last column (155 + 25 = 180).
constexpr double kWidth = 180;

// A leave item with the worker's name and the days its hours make (none without hours
// per day).
struct LeaveLine {
    POSTAVKELISTA item;
    QString name;
    std::optional<qint64> days;
};

// The test and the print both use toInt, so an amount whose whole number is 0 prints blank instead
// of "0".
QString hoursText(const Decimal &hours) { return hours.toInt() == 0 ? QString() : QString::number(hours.toInt()); }
QString daysText(qint64 days) { return days == 0 ? QString() : QString::number(days); }

// A number of the right-hand columns; a blank one prints nothing.
void putNumber(Band &b, double x, double y, const QString &text, const mz::report::FontSpec &f)
{
    if (!text.isEmpty())
        b.text(x, y, 25, 4, text, f, kRight);
}

} // namespace

// The count and the cursor of the report both use this condition, so the progress total matches
// the rows read.
mz::Where leaveItems(const data::listing::Selection &period, qint32 worker)
{
    mz::Where w = period.itemsOfCode(kLeaveCode);
    // Names the worker here too, which binds the result to him whatever selection the caller
    // passes.
    w.eq("ID", worker);
    return w;
}

mz::report::ReportInfo leaveReviewInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_DopustPregled"), QStringLiteral("Dopust "),
                                QStringLiteral("Kode za delavca in obdobje"));
    info.printJobName = QStringLiteral("Izpis kode plač");
    return info;
}

std::unique_ptr<data::listing::ListingReport> leaveReviewReport(const QString &databasePath,
                                                                const LeaveReviewInput &in)
{
    // The bands are set up before the name is known, so they hold this pointer and read the string
    // when they draw.
    auto company = std::make_shared<QString>();
    auto report = std::make_unique<data::listing::StoreReport<LeaveLine>>(
        leaveReviewInfo(), databasePath, [in, company](mz::Store &store) {
            *company = mz::rightTrimmed(data::readCompany(store, in.company).NAZIV);
            // One worker: his name and hours per day read once.
            DELAVCI worker;
            worker.clear();
            worker.ID = in.worker;
            // A worker who is not found leaves a cleared row: the name prints blank and his own
            // hours are 0, so the general hours are what is left to go by.
            if (!store.fetch(DELAVCI::KEY_SIFRA, worker))
                worker.clear();
            const QString name = mz::rightTrimmed(worker.IME);
            const qint32 perDay = payroll::workerHoursPerDay(worker.URNADAN, in.generalHoursPerDay);
            const mz::Where items = leaveItems(in.selection(), in.worker);
            const qint64 n = store.count(POSTAVKELISTA::table(), items);
            // Shared with the function returned below, which keeps the cursor open after this one
            // has ended. Rows come in the order of KEY_LETOMESEC.
            auto cursor = std::make_shared<mz::Cursor>(store.read(POSTAVKELISTA::KEY_LETOMESEC, items));
            return mz::report::RecordSource<LeaveLine>{
                [cursor, name, perDay](std::stop_token) -> std::optional<LeaveLine> {
                    LeaveLine l;
                    if (!cursor->next(l.item))
                        return std::nullopt;
                    l.name = name;
                    // 20 hours at 8 per day make 2 days; without a divisor the line has no days,
                    // which prints and sums as 0.
                    l.days = leaveDays(l.item.KOLICINA, perDay);
                    return l;
                },
                n};
        });
    // The last rule lies at 23.5 in a band 24 high, so another line of headings needs a higher
    // band.
    report->pageHeader(24, [company, in](Band &b, const LeaveLine &) {
        b.text(0, 0, 120, 5, *company, sans(9, true));
        b.text(0, 6, kWidth, 6, QStringLiteral("Seznam porabljenega dopusta"), sans(12, true),
               Qt::AlignHCenter | Qt::AlignVCenter);
        b.text(150, 0, 30, 5, QStringLiteral("Stran %1").arg(b.pageNumber()), sans(8), kRight);
        b.text(0, 13, 30, 4, QStringLiteral("Od meseca in leta:"), sans(8));
        b.text(30, 13, 20, 4,
               QStringLiteral("%1 %2").arg(data::listing::monthText(in.fromMonth), data::listing::yearText(in.fromYear)),
               sans(8, true));
        b.text(55, 13, 30, 4, QStringLiteral("do meseca in leta:"), sans(8));
        b.text(85, 13, 20, 4,
               QStringLiteral("%1 %2").arg(data::listing::monthText(in.toMonth), data::listing::yearText(in.toYear)),
               sans(8, true));
        b.line(0, 18, kWidth, 18);
        const auto head = sans(8, true);
        b.text(0, 19, 12, 4, QStringLiteral("Leto"), head);
        b.text(13, 19, 10, 4, QStringLiteral("Mes"), head);
        b.text(24, 19, 90, 4, QStringLiteral("Ime in priimek"), head);
        b.text(115, 19, 15, 4, QStringLiteral("Koda"), head);
        b.text(130, 19, 25, 4, QStringLiteral("Ure"), head, kRight);
        b.text(155, 19, 25, 4, QStringLiteral("Dni"), head, kRight);
        b.line(0, 23.5, kWidth, 23.5);
    });
    // The x positions and widths repeat those of the headings in the page header; move both
    // together.
    report->detail(4.5, [](Band &b, const LeaveLine &l) {
        const auto f = sans(8);
        b.text(0, 0, 12, 4, data::listing::yearText(l.item.LETO), f);
        b.text(13, 0, 10, 4, data::listing::monthText(l.item.MESEC), f);
        b.text(24, 0, 90, 4, l.name, f);
        b.text(115, 0, 15, 4, l.item.KODA.trimmed(), f);
        putNumber(b, 130, 0, hoursText(l.item.KOLICINA), f);
        putNumber(b, 155, 0, daysText(l.days.value_or(0)), f);
    });
    auto &hours = report->sum([](const LeaveLine &l) { return Decimal(l.item.KOLICINA); });
    // Adds days already cut to whole ones: two items of 12 hours at 8 per day give 1 + 1 = 2 days
    // beside 24 hours, not 3.
    auto &days = report->sum([](const LeaveLine &l) { return l.days.value_or(0); });
    // The sums once after the last line: a group that never breaks.
    report->group([](const LeaveLine &) { return QVariant(0); })
        .footer(7, [&hours, &days](Band &b, const LeaveLine &) {
            const auto f = sans(8, true);
            b.line(0, 0.5, kWidth, 0.5);
            b.text(24, 1.5, 30, 4, QStringLiteral("Skupaj:"), f);
            // The hours are added as decimals and made whole only here, so fractions of single
            // items count in the total: 7.5 + 7.5 prints 15.
            putNumber(b, 130, 1.5, hoursText(hours.value()), f);
            putNumber(b, 155, 1.5, daysText(days.value()), f);
        });
    report->pageFooter(8, [company](Band &b, const LeaveLine &) {
        b.line(0, 1, kWidth, 1);
        b.text(0, 2, 120, 4, *company, sans(8));
    });
    return report;
}

} // namespace personnel
