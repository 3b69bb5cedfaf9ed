/*
 * Holds the permitted range of each whole-number figure and checks a row against them in two
 * stages. figuresOutOfRange tests each value alone; periodProblems tests the period as a whole,
 * and only once its four values are in range, so that one mistake is not told twice. Values are
 * matched to the tables by position, so callers must keep the tables' order. An empty result means
 * nothing was found.
 */
#include "annual/m4/figures.h"

#include <QDate>
#include <algorithm>

namespace annual::m4 {

namespace {

// The order is part of the interface: figuresOutOfRange pairs entry i with the caller's value i,
// so a new entry in the middle shifts every figure after it.
constexpr FigureRange kRanges[] = {
    {"LETO", "Leto", 0, 9999},
    {"SIFRAPRIJAVE", "Šifra prijave", 0, 999},
    {"REDNOURE", "Redno Ure", 0, 9999},
    {"NADUREURE", "Nadure Ure", 0, 9999},
    {"NADOMESTILOURE", "Nadomestilo ure 1", 0, 9999},
    {"LETOOSNOVE", "Leto osnove 1", 0, 9999},
    {"NADOMESTILOURE2", "Nadomestilo Ure 2", 0, 9999},
    {"LETOOSNOVE2", "Leto osnove 2", 0, 9999},
    {"TEDENSKISKLADUR", "Tedenski sklad ur", 0, 99},
    {"LETNISKLADUR", "Letni sklad ur", 0, 9999},
};

// The order must also match the enum in periodProblems. The lowest value is 1 throughout and is
// therefore not stored.
constexpr PeriodLimit kPeriodLimits[] = {
    {"ODDAN", "Od dan", 31}, {"ODMESEC", "Od mesec", 12}, {"DODAN", "Do dan", 31}, {"DOMESEC", "Do mesec", 12}};

QString outOfRange(const char *label, qint64 value, qint64 lowest, qint64 highest)
{
    return QStringLiteral("»%1« %2 (od %3 do %4)").arg(QString::fromUtf8(label)).arg(value).arg(lowest).arg(highest);
}

} // namespace

std::span<const FigureRange> figureRanges() { return kRanges; }

// Needs the exact field name, case included. The pointer leads into the static table, so it stays
// valid and is not to be freed.
const FigureRange *figureRange(const QString &field)
{
    for (const FigureRange &r : kRanges)
        if (field == QLatin1String(r.field))
            return &r;
    return nullptr;
}

std::span<const PeriodLimit> periodLimits() { return kPeriodLimits; }

const PeriodLimit *periodLimit(const QString &field)
{
    for (const PeriodLimit &p : kPeriodLimits)
        if (field == QLatin1String(p.field))
            return &p;
    return nullptr;
}

QStringList figuresOutOfRange(std::span<const qint64> period, std::span<const qint64> figures)
{
    QStringList out;
    // Stops at the shorter of table and row: missing values are not reported and surplus ones are
    // ignored.
    for (size_t i = 0; i < std::size(kPeriodLimits) && i < period.size(); ++i) {
        const PeriodLimit &p = kPeriodLimits[i];
        if (period[i] < 1 || period[i] > p.highest)
            out << outOfRange(p.label, period[i], 1, p.highest);
    }
    for (size_t i = 0; i < std::size(kRanges) && i < figures.size(); ++i) {
        const FigureRange &r = kRanges[i];
        if (figures[i] < r.lowest || figures[i] > r.highest)
            out << outOfRange(r.label, figures[i], r.lowest, r.highest);
    }
    return out;
}

std::vector<PeriodProblem> periodProblems(qint64 year, std::span<const qint64> period)
{
    std::vector<PeriodProblem> out;
    // Must come before the indexing below, which reads all four values.
    if (period.size() < std::size(kPeriodLimits))
        return out;
    for (size_t i = 0; i < std::size(kPeriodLimits); ++i)
        if (period[i] < 1 || period[i] > kPeriodLimits[i].highest)
            return out; // told by figuresOutOfRange
    // the days of a month in `year`; a year outside the calendar (told as a figure) is
    // taken as a common year
    const int y = year >= 1 && year <= 9999 ? int(year) : 2001;
    enum { FromDay, FromMonth, ToDay, ToMonth };
    // a start past its month's end is no day; an end past it is the month's end, as the
    // gathering writes a month worked to its end (31)
    const int fromDays = QDate(y, int(period[FromMonth]), 1).daysInMonth();
    // Returned at once, because no valid start date could be built for the comparison below. Year
    // 0 is taken as 2001, so 29 February is refused there with 28 days.
    if (period[FromDay] > fromDays)
        return {{QStringLiteral("»%1« %2 je za %3. mesec %4 preveč (ta ima %5 dni)")
                     .arg(QString::fromUtf8(kPeriodLimits[FromDay].label))
                     .arg(period[FromDay])
                     .arg(period[FromMonth])
                     .arg(y)
                     .arg(fromDays),
                 kPeriodLimits[FromDay].field}};
    const QDate from(y, int(period[FromMonth]), int(period[FromDay]));
    const QDate toMonth(y, int(period[ToMonth]), 1);
    // Cutting the end to the month's length keeps the date valid: 31 April becomes 30 April, and a
    // period from 30 to 31 April passes as one day.
    const QDate to(y, int(period[ToMonth]), std::min(int(period[ToDay]), toMonth.daysInMonth()));
    // Equal dates are a period of one day. The field named is the one that turns the period
    // backwards: 20 May to 10 March gives DOMESEC, 20 May to 10 May gives DODAN.
    if (to < from) {
        const QString format = QStringLiteral("dd.MM.yyyy");
        out.push_back({QStringLiteral("obdobje od %1 do %2 se konča pred začetkom")
                           .arg(from.toString(format), to.toString(format)),
                       period[ToMonth] < period[FromMonth] ? kPeriodLimits[ToMonth].field
                                                           : kPeriodLimits[ToDay].field});
    }
    return out;
}

} // namespace annual::m4
