/*
 * Describes the leave review as a ListingSpec: the period prompts, the worker look-up, the list
 * with its totals and the print button. The period lives in the shared GLO selection, while the
 * worker's code sits in a value shared by the callbacks of one spec. The list's filter combines
 * the two, and the print button receives the selection as an argument. Hours per day are fixed
 * when the spec is built, so list and report count days from the same figure.
 */
#include "personnel/ui/dopustpregled.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "payroll/lookups.h"
#include "personnel/leave.h"
#include "personnel/leavereport.h"

#include <memory>

namespace personnel::ui {

using namespace data::listing;
using namespace data::listing::ui;

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Tab;
using mz::list::Total;

namespace {

// The worker by the code of DELAVCI, his name beside it.
RecipientLookup workerCode()
{
    // The three callbacks work through the DELAVCI buffer of the context: seed puts a code in it,
    // find reads the row for that code, and chosen takes the code and name from the row the buffer
    // holds.
    RecipientLookup l;
    l.prompt = QStringLiteral("Delavec:");
    l.procedure = QStringLiteral("VALDELAVEC");
    l.nameWidth = 30;
    l.tip = QStringLiteral("Šifra delavca");
    l.seed = [](mz::Context &c, qint32 code) {
        DELAVCI &w = c.buf<DELAVCI>();
        // Clearing first keeps fields of the previous worker from staying beside the new code.
        w.clear();
        w.ID = code;
    };
    // Captures a copy of seed, because the local l is gone by the time the callback runs. A code
    // without a row gives nullopt, which differs from a worker whose name is empty.
    l.find = [seed = l.seed](mz::Context &c, qint32 code) -> std::optional<QString> {
        seed(c, code);
        DELAVCI &w = c.buf<DELAVCI>();
        if (!c.store().fetch(DELAVCI::KEY_SIFRA, w))
            return std::nullopt;
        return QString(w.IME).trimmed();
    };
    l.chosen = [](mz::Context &c) {
        const DELAVCI &w = c.buf<DELAVCI>();
        return std::pair<qint32, QString>(w.ID, QString(w.IME).trimmed());
    };
    return l;
}

// The whole part of a sum; blank when it is 0.
QString wholeOrBlank(const mz::Decimal &v)
{
    // The test is on the whole part, so a sum of 0.75 is blank too, while 7.50 shows as 7.
    const qint64 whole = v.toInt();
    return whole == 0 ? QString() : QString::number(whole);
}

} // namespace

void openOnTwoYears(qint32 year)
{
    // For 2024 this selects January 2023 to December 2024. These are shared globals, so the new
    // period is also what other users of the selection see.
    GLO::LetoOdIzbor = qint16(year - 1);
    GLO::LetoDoIzbor = qint16(year);
    GLO::MesecOdIzbor = 1;
    GLO::MesecDoIzbor = 12;
}

ListingSpec leaveReviewSpec(qint32 generalHoursPerDay)
{
    ListingSpec s;
    s.procedure = QStringLiteral("T_DopustPregled");
    s.caption = QStringLiteral("Pregled dopusta");
    s.periodPrompts = {QStringLiteral("Od leta:"), QStringLiteral("od meseca:"), QStringLiteral("do leta:"),
                       QStringLiteral("do meseca:")};
    s.yearsFirst = true;
    // The working year is read when the callback runs, not when the spec is built.
    s.opening = [] { openOnTwoYears(data::workingPeriod().year); };
    s.recipient = workerCode();
    // The callbacks outlive this function, so the code is held by shared pointer: ownCode writes
    // it and the list's filter reads the same value. It is 0 until a code is set.
    auto worker = std::make_shared<qint32>(0);
    s.ownCode = [worker](qint32 code) { *worker = code; };
    s.hiddenColumns = {2};
    s.closeText = QStringLiteral("&Zapri (F10)");
    s.list = [worker, generalHoursPerDay] {
        auto d = ListDef::of<POSTAVKELISTA>(QStringLiteral("T_DopustPregled"), QStringLiteral("Pregled dopusta"));
        // In these items the worker's code is in ID. The join supplies URNADAN, which the day
        // count below needs.
        d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
        // The days of the row: its hours over the worker's hours per day, the fraction
        // dropped; none without hours per day.
        auto days = [generalHoursPerDay](mz::Context &c) {
            // With 8 hours per day, 20 hours make 2 days. A worker whose own URNADAN is 0 is
            // counted with the general figure.
            return leaveDays(c.buf<POSTAVKELISTA>().KOLICINA,
                             payroll::workerHoursPerDay(c.buf<DELAVCI>().URNADAN, generalHoursPerDay));
        };
        d.columns << Column::of(QStringLiteral("Leto"), "PLI", "LETO", Format::digits(4, true))
                  << Column::of(QStringLiteral("Mes."), "PLI", "MESEC", Format::digits(2, true))
                  << Column::of(QStringLiteral("Delavec"), "PLI", "ID")
                  << Column::of(QStringLiteral("Koda"), "PLI", "KODA")
                  << Column::of(QStringLiteral("Ure"), "PLI", "KOLICINA", Format::amount(2))
                  << Column::computed(QStringLiteral("Dni"), [days](mz::Context &c) {
                         // No result becomes an empty cell, so an uncountable row is not mistaken
                         // for 0 days.
                         const std::optional<qint64> n = days(c);
                         return n ? QVariant(*n) : QVariant();
                     }, Format::whole());
        d.tabs << Tab{QString(), POSTAVKELISTA::KEY_LETOMESEC, {}};
        // Selection and worker are read on each call, so a changed choice needs no new list
        // definition.
        d.dynamicFilter = [worker](mz::Context &) { return leaveItems(Selection::current(), *worker); };
        Total hours = Total::sum(QStringLiteral("Skupaj ur:"),
                                 [](mz::Context &c) { return mz::Decimal(c.buf<POSTAVKELISTA>().KOLICINA); });
        hours.text = wholeOrBlank;
        // Adds up the days of the rows after each has lost its fraction. Two rows of 12 hours at 8
        // per day give 1 + 1 = 2 days, although the 24 hours together would make 3.
        Total dayTotal = Total::sum(QStringLiteral("Skupaj dni:"),
                                    [days](mz::Context &c) { return mz::Decimal(days(c).value_or(0)); });
        dayTotal.text = wholeOrBlank;
        d.totals << hours << dayTotal;
        return d;
    };
    s.reports << ReportButton{QStringLiteral("F9 Iz&pis"), Qt::Key_F9,
                              [generalHoursPerDay](const QString &path, const Selection &sel) {
                                  // Period and worker come from the selection handed to the
                                  // button, the hours per day from the value captured for the
                                  // list, and the company is read at the moment of printing.
                                  LeaveReviewInput in;
                                  in.fromYear = sel.fromYear;
                                  in.toYear = sel.toYear;
                                  in.fromMonth = sel.fromMonth;
                                  in.toMonth = sel.toMonth;
                                  in.worker = sel.recipient;
                                  in.generalHoursPerDay = generalHoursPerDay;
                                  in.company = GLO::SIFRAPODJETJE.get();
                                  return leaveReviewReport(path, in);
                              }};
    return s;
}

} // namespace personnel::ui
