/*
 * Answers the pay calculation's questions about taxes, dated rates, route costs, length of
 * service, loans and leave. Several look-ups come in two forms: one reads through the Context's
 * shared record buffers, which the next look-up on the same table overwrites, and the other works
 * on rows or years handed in, so that a run over many workers can reuse one read. The reading form
 * mostly fetches its rows and passes them to the other, which holds the rule. A rate, bracket or
 * place that is not found gives 0, not an error.
 */
#include "payroll/lookups.h"

#include "data/tables.h"
#include "data/loanrules.h"
#include "payroll/paycodes.h"
#include "platform/core/daycount.h"

namespace payroll {

using mz::Decimal;
using mz::Where;

// The day is added as an offset from the first of the month, so a day past the month's end runs on
// into the next month. Month 14 of 2024 becomes 2024 + 13 / 12 = 2025 and 13 % 12 + 1 = 2,
// February 2025.
QDate periodDate(int year, int month, int day)
{
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    return QDate(year, month, 1).addDays(day - 1);
}

// December asks for month 13, which periodDate() turns into 1 January of the next year; the day
// before is 31 December.
QDate lastDayOfMonth(int year, int month) { return periodDate(year, month + 1, 1).addDays(-1); }

namespace {

// The row of a date-keyed rate table in force on `day`: the newest valid-from date on
// or before it. False (buffer cleared) when none is.
template <class Rate> bool rateInForce(mz::Context &ctx, Rate &buf, const QDate &day)
{
    buf.DATUM = day;
    mz::Cursor c = ctx.store().readFrom(Rate::KEY_DATUM, buf);
    if (c.next(buf))
        return true;
    buf.clear();
    return false;
}

// Sum of the rate in force on each day of the month, divided by the month's days. The
// rows in force on some day of it are read once, newest first (the key's order): the
// first of them dated on or before a day is the one in force on that day.
template <class Rate, class Pick> Amount monthAverage(mz::Context &ctx, int year, int month, Pick pick)
{
    // For a 30-day month with a rate of 8 and a new one of 10 valid from the 16th, the sum is 15 *
    // 10 + 15 * 8 = 270 and the average 9.
    const QDate first = periodDate(year, month, 1), last = lastDayOfMonth(year, month);
    QList<Rate> inForce;
    Rate row;
    row.DATUM = last;
    for (mz::Cursor c = ctx.store().readFrom(Rate::KEY_DATUM, row); c.next(row);) {
        inForce << row;
        // A row valid by the first day covers the rest of the month, so older rows cannot matter.
        if (row.DATUM <= first)
            break;
    }
    Decimal sum;
    int days = 0;
    auto rate = inForce.cbegin();
    // Days run backwards because the rows are newest first: the iterator then only ever moves
    // forward, and one pass over both is enough.
    for (QDate d = last; d >= first; d = d.addDays(-1), ++days) {
        while (rate != inForce.cend() && rate->DATUM > d)
            ++rate;
        // A day before the oldest rate adds nothing to the sum but still counts in the divisor, so
        // a rate that starts in mid-month is averaged over the whole month.
        if (rate != inForce.cend())
            sum += pick(*rate);
    }
    return days ? Amount(sum / days) : Amount();
}

} // namespace

Amount S_DAVCNALESTVICA_DAVEK(mz::Context &ctx, int year, int month, const Decimal &base, quint8 flatRate)
{
    return Amount(scaleIncomeTax(ctx, year, month, base, flatRate));
}

Decimal scaleIncomeTax(mz::Context &ctx, int year, int month, const Decimal &base, quint8 flatRate)
{
    // The flat rate and a base of 0 or less need no brackets, so the table is not read and an
    // empty list is passed on.
    if (flatRate != 0 || base <= Decimal())
        return scaleIncomeTax(QList<DAVCNALESTVICA>(), base, flatRate);
    return scaleIncomeTax(incomeTaxBrackets(ctx.store(), year, month), base);
}

Decimal flatIncomeTaxPercent() { return Decimal(25); }

QList<DAVCNALESTVICA> incomeTaxBrackets(mz::Store &store, int year, int month)
{
    QList<DAVCNALESTVICA> brackets;
    DAVCNALESTVICA dav;
    // The key packs month and year into one number: March 2024 is 3 * 10000 + 2024 = 32024.
    const qint32 period = month * 10000 + year;
    for (mz::Cursor c = store.read(DAVCNALESTVICA::KEY_ISKANJE, Where().eq("MESECLETO", period)); c.next(dav);)
        brackets << dav;
    return brackets;
}

Amount incomeTaxAdvance(const QList<DAVCNALESTVICA> &brackets, const Decimal &base, quint8 flatRate)
{
    return Amount(scaleIncomeTax(brackets, base, flatRate));
}

// With brackets 0 to 1000 at 10 % and 1000 to 3000 at 20 %, a base of 1500 pays 100.00 for the
// full first bracket and 500 * 20 / 100 = 100 in the second, together 200. The brackets must come
// in ascending order, since each one starts from the top of the one before.
Decimal scaleIncomeTax(const QList<DAVCNALESTVICA> &brackets, const Decimal &base, quint8 flatRate)
{
    if (flatRate != 0)
        return base * flatIncomeTaxPercent() / 100;
    Decimal result;
    if (base <= Decimal())
        return result;
    // Each bracket taxes the excess over the previous bracket's top (the first bracket
    // over its own lower bound), the tax of the full lower brackets held in cents: the
    // published monthly table's rule. Scales stored with each bracket starting a cent
    // above the previous top then lose no cent in between.
    bool first = true;
    Decimal lower;
    for (const DAVCNALESTVICA &dav : brackets) {
        if (first)
            lower = dav.ZACETNAOSNOVA;
        first = false;
        // This can hold only at the first bracket, for a base not above its lower bound; later on,
        // `lower` is a top already found to be below the base.
        if (base <= lower)
            break;
        // A base exactly at a bracket's top is not above it, so it takes the unrounded branch
        // below.
        if (dav.KONCNAOSNOVA < base) {
            result += ((dav.KONCNAOSNOVA - lower) * dav.STOPNJA / 100).roundPlaces(2);
            lower = dav.KONCNAOSNOVA;
            continue;
        }
        result += (base - lower) * dav.STOPNJA / 100;
        break;
    }
    return result;
}

// For brackets 0 to 1000 at 10 % and 1000 to 3000 at 20 %, `from` becomes 0, 1000 and `below`
// becomes 0, 100, 500. `below` has one entry more than there are brackets, so even an empty scale
// has a valid last entry, 0.
IncomeTaxScale IncomeTaxScale::of(QList<DAVCNALESTVICA> brackets)
{
    IncomeTaxScale scale;
    scale.brackets = std::move(brackets);
    Decimal lower, tax;
    for (qsizetype b = 0; b < scale.brackets.size(); ++b) {
        const DAVCNALESTVICA &dav = scale.brackets[b];
        if (b == 0)
            lower = dav.ZACETNAOSNOVA;
        scale.from.push_back(lower);
        scale.below.push_back(tax);
        // as scaleIncomeTax() takes a bracket the base lies above
        tax += ((dav.KONCNAOSNOVA - lower) * dav.STOPNJA / 100).roundPlaces(2);
        lower = dav.KONCNAOSNOVA;
    }
    scale.below.push_back(tax);
    return scale;
}

// Must give the same tax as the form over a plain list, so a change to the bracket rule or its
// rounding has to be made there, in IncomeTaxScale::of() and here.
Decimal scaleIncomeTax(const IncomeTaxScale &scale, const Decimal &base, quint8 flatRate)
{
    if (flatRate != 0)
        return base * flatIncomeTaxPercent() / 100;
    if (base <= Decimal())
        return Decimal();
    const qsizetype n = scale.brackets.size();
    for (qsizetype b = 0; b < n; ++b) {
        const DAVCNALESTVICA &dav = scale.brackets[b];
        // Reached only at the first bracket, where the tax below is 0.
        if (base <= scale.from[size_t(b)])
            return scale.below[size_t(b)];
        if (dav.KONCNAOSNOVA < base)
            continue;
        // A base of 1500 in a bracket that starts at 1000 with 20 % and has 100 below it gives 100
        // + 500 * 20 / 100 = 200.
        return scale.below[size_t(b)] + (base - scale.from[size_t(b)]) * dav.STOPNJA / 100;
    }
    // The base lies above the last top, or there are no brackets: the tax is that of all full
    // brackets.
    return scale.below[size_t(n)];
}

Amount incomeTaxAdvance(const IncomeTaxScale &scale, const Decimal &base, quint8 flatRate)
{
    return Amount(scaleIncomeTax(scale, base, flatRate));
}

// The year and month are accepted but not used, as these brackets carry no period.
Amount S_DAVEKNAPLACE_ZNESEK(mz::Context &ctx, int, int, const Decimal &base)
{
    const QList<DAVEKNAPLACE> brackets = payrollTaxBrackets(ctx.store());
    const PayrollTax tax = payrollTax(brackets, base);
    DAVEKNAPLACE &dpl = ctx.buf<DAVEKNAPLACE>();
    // The result points into the local list, so the bracket is copied into the shared buffer
    // before that list goes away.
    if (tax.bracket)
        dpl = *tax.bracket;
    else
        dpl.clear();
    return tax.amount;
}

QList<DAVEKNAPLACE> payrollTaxBrackets(mz::Store &store)
{
    QList<DAVEKNAPLACE> brackets;
    DAVEKNAPLACE dpl;
    for (mz::Cursor c = store.read(DAVEKNAPLACE::KEY_ISKANJE); c.next(dpl);)
        brackets << dpl;
    return brackets;
}

// Unlike the income tax, this one is not progressive: a base of 1000 in a bracket of 5 % pays 50
// on the whole amount. Both bounds belong to the bracket, so a base on a shared bound goes to the
// earlier one. The returned pointer is valid only while the caller's list lives unchanged.
PayrollTax payrollTax(const QList<DAVEKNAPLACE> &brackets, const Decimal &baseIn)
{
    // A negative base is looked up as 0, and so can still find a bracket that starts at 0.
    const Decimal base = baseIn < Decimal() ? Decimal() : baseIn;
    for (const DAVEKNAPLACE &dpl : brackets)
        if (dpl.ZACETNAPLACA <= base && base <= dpl.KONCNAPLACA)
            return {Amount(base * dpl.STOPNJA / 100), &dpl};
    return {};
}

Amount S_DNEVNICA_POVPRECJE(mz::Context &ctx, int year, int month, int kind)
{
    return monthAverage<DNEVNICA>(ctx, year, month, [kind](const DNEVNICA &d) -> Decimal {
        switch (kind) {
        case 1: return d.DNEVNICA_;
        case 2: return d.POLDNEVNICA;
        case 3: return d.ZNIZANADNEVNICA;
        // An unknown kind averages zeros and so gives 0.
        default: return Decimal();
        }
    });
}

Amount S_MALICA_POVPRECJE(mz::Context &ctx, int year, int month, const Decimal &entered, bool mealsEntered)
{
    if (mealsEntered)
        return Amount(entered);
    return monthAverage<MALICA>(ctx, year, month, [](const MALICA &m) -> Decimal { return m.ZNESEK; });
}

Amount S_KILOMETRINE_CENA(mz::Context &ctx, int year, int month, int kind)
{
    KILOMETRINE &kil = ctx.buf<KILOMETRINE>();
    if (!rateInForce(ctx, kil, lastDayOfMonth(year, month)))
        return Amount();
    return kind == 1 ? Amount(kil.KILOMETRINA) : kind == 2 ? Amount(kil.KILOMETRINAPREVOZ) : Amount();
}

Amount S_PREVOZ_ZNESEK(mz::Context &ctx, int year, int month, const Decimal &entered, bool commutingEntered,
                       int commutingKind, const Decimal &trips, int route)
{
    // An entered amount is taken as it stands; neither the route nor the trips are looked at.
    if (commutingEntered)
        return Amount(entered);
    const Decimal result = commutingRouteAmount(ctx, year, month, route);
    // At 1.30 for one trip, 42 trips make 54.60, while a monthly ticket stays at the route's
    // amount.
    return Amount(commutingKind == 1 ? result : result * trips);
}

Decimal commutingRouteAmount(mz::Context &ctx, int year, int month, int route)
{
    RELACIJE &rel = ctx.buf<RELACIJE>();
    rel.SIFRA = qint16(route);
    ctx.store().fetch(RELACIJE::KEY_SIFRA, rel);
    if (rel.POKILOMETRIH == 1) {
        KILOMETRINE &kil = ctx.buf<KILOMETRINE>();
        // The rate is the one in force on the month's first day, whereas S_KILOMETRINE_CENA()
        // takes that of the last day.
        if (rateInForce(ctx, kil, periodDate(year, month, 1)))
            return kil.KILOMETRINAPREVOZ * Decimal(int(rel.KILOMETRI));
        return Decimal();
    }
    RELACIJESTROSKI &rst = ctx.buf<RELACIJESTROSKI>();
    rst.SIFRA = rel.SIFRA;
    rst.DATUM = lastDayOfMonth(year, month);
    mz::Cursor c = ctx.store().readFrom(RELACIJESTROSKI::KEY_SIFRA, rst);
    // The read goes on along the key and can hand back a row of another route, so the code is
    // compared before its price is used.
    if (c.next(rst) && rst.SIFRA == rel.SIFRA)
        return rst.ZNESEK;
    return Decimal();
}

// Two prior years, 6 months and 10 days count 730 + 180 + 10 = 920 days; with 400 days since
// hiring that is 1320 / 365, so 3 full years. A hire date that is missing or after the month's end
// adds no days, but the prior service still counts.
qint64 seniorityYears(int year, int month, int priorYears, int priorMonths, int priorDays, const QDate &hired)
{
    const QDate last = lastDayOfMonth(year, month);
    const qint64 days = hired.isValid() && hired <= last ? hired.daysTo(last) : 0;
    const qint64 total = days + priorDays + 30 * qint64(priorMonths) + 365 * qint64(priorYears);
    return total / 365;
}

Amount S_MINULODELO_PROCENT(mz::Context &ctx, int year, int month, int priorYears, int priorMonths, int priorDays,
                            const QDate &hired)
{
    return seniorityPercent(ctx, seniorityYears(year, month, priorYears, priorMonths, priorDays, hired));
}

Amount seniorityPercent(mz::Context &ctx, qint64 years)
{
    MINULODELO &min = ctx.buf<MINULODELO>();
    // Above 255 years no row is looked up; the buffer is cleared so that it does not keep an
    // earlier worker's row.
    if (years > 255) {
        min.clear();
        return Amount();
    }
    // Takes the first row at or above the years, so a row's own year count still gets that row's
    // percent, unlike in tenurePercent().
    if (ctx.store().fetchFirst(min, Where().ge("LETA", years), &MINULODELO::KEY_LETA.def()))
        return Amount(min.PROCENT);
    return Amount();
}

// Counts from the hire date alone; service before it belongs to seniorityYears().
qint64 tenureYears(int year, int month, const QDate &hired)
{
    const QDate last = lastDayOfMonth(year, month);
    const qint64 days = hired.isValid() && hired <= last ? hired.daysTo(last) : 0;
    return days / 365;
}

Amount S_STALNOST_PROCENT(mz::Context &ctx, int year, int month, const QDate &hired)
{
    return tenurePercent(ctx, tenureYears(year, month, hired));
}

Amount tenurePercent(mz::Context &ctx, qint64 years)
{
    STALNOST &sta = ctx.buf<STALNOST>();
    // With rows for 5, 10 and 15 years, both 5 and 7 years take the percent of row 10. Exactly 15
    // keeps that of row 15, as no higher row follows, and 16 finds no row and gets 0.
    Amount result;
    // From the first row at or above the years, each row's percent, until a row lies
    // above them: exactly a row's years take the next row's percent.
    for (mz::Cursor c = ctx.store().read(STALNOST::KEY_LETO, Where().ge("LETO", years)); c.next(sta);) {
        result = sta.PROCENT;
        if (sta.LETO > years)
            break;
    }
    return result;
}

Amount S_SINDIKAT_PROCENT(mz::Context &ctx, int unionCode)
{
    SINDIKAT &sin = ctx.buf<SINDIKAT>();
    sin.SIFRA = qint16(unionCode);
    return ctx.store().fetch(SINDIKAT::KEY_SIFRA, sin) ? Amount(sin.PROCENT) : Amount();
}

namespace {
// The 15th decides for the whole month, so a percent that starts on the 16th first counts in the
// next month. Both dates must be set: a row without an end date gives 0.
template <class Place> Amount percentOnThe15th(const Place &p, int year, int month)
{
    const QDate day = periodDate(year, month, 15);
    const QDate from = p.VELJAOD, to = p.VELJADO;
    if (from.isValid() && to.isValid() && from <= day && day <= to)
        return Amount(p.PROCENT);
    return Amount();
}
} // namespace

Amount S_OBCINA_PROCENT(mz::Context &ctx, int year, int month, qint32 worker)
{
    DELAVCI &del = ctx.buf<DELAVCI>();
    del.ID = worker;
    // The outcome of the fetch is not tested here, because the form called next returns 0 for a
    // worker without a row id.
    ctx.store().fetch(DELAVCI::KEY_SIFRA, del);
    return S_OBCINA_PROCENT(ctx, year, month, del);
}

Amount S_OBCINA_PROCENT(mz::Context &ctx, int year, int month, const DELAVCI &worker)
{
    if (worker.rowId == 0)
        return Amount();
    OBCINA &obc = ctx.buf<OBCINA>();
    obc.SIFRA = worker.SIFRAOBCINA;
    if (!ctx.store().fetch(OBCINA::KEY_SIFRA, obc))
        return Amount();
    return percentOnThe15th(obc, year, month);
}

Amount S_KRAJEVNESKUPNOSTI_PROCENT(mz::Context &ctx, int year, int month, qint32 worker)
{
    DELAVCI &del = ctx.buf<DELAVCI>();
    del.ID = worker;
    ctx.store().fetch(DELAVCI::KEY_SIFRA, del);
    return S_KRAJEVNESKUPNOSTI_PROCENT(ctx, year, month, del);
}

Amount S_KRAJEVNESKUPNOSTI_PROCENT(mz::Context &ctx, int year, int month, const DELAVCI &worker)
{
    if (worker.rowId == 0)
        return Amount();
    KRAJEVNESKUPNOSTI &krs = ctx.buf<KRAJEVNESKUPNOSTI>();
    krs.ID = worker.SIFRAKRAJEVNESKUPNOSTI;
    if (!ctx.store().fetch(KRAJEVNESKUPNOSTI::KEY_SIFRA, krs))
        return Amount();
    return percentOnThe15th(krs, year, month);
}

Amount S_KREDIT_OBROKI(mz::Context &ctx, qint32 worker)
{
    KREDIT &krd = ctx.buf<KREDIT>();
    Amount sum;
    for (mz::Cursor c = ctx.store().read(KREDIT::KEY_DELAVEC, Where().eq("DELAVEC", worker)); c.next(krd);)
        if (data::takesInstalment(krd))
            sum += krd.OBROK1;
    return sum;
}

// Uses the same test of a loan as S_KREDIT_OBROKI(), so both give a worker the same sum. A worker
// with no current instalment has no entry, which callers read as 0.
QHash<qint32, Amount> loanInstalmentsByWorker(mz::Store &store)
{
    QHash<qint32, Amount> sums;
    KREDIT krd;
    for (mz::Cursor c = store.read(KREDIT::KEY_DELAVEC); c.next(krd);)
        if (data::takesInstalment(krd))
            sums[krd.DELAVEC] += krd.OBROK1;
    return sums;
}

// The total is split by 365 and then by 30: 1320 days are 3 years (1095), 7 months (210) and 15
// days. The parts always add up to the total, and the months can reach 12 when 360 to 364 days
// remain after the years.
qint32 S_DELOVNADOBA(int kind, int year, int month, int priorYears, int priorMonths, int priorDays,
                     const QDate &start, const QDate &endIn, const QDate &today)
{
    // A given end date wins; without one the period's last day is used, then `today`, then the
    // clock.
    QDate end = endIn;
    if (!end.isValid())
        end = (year != 0 && month != 0) ? lastDayOfMonth(year, month)
                                        : today.isValid() ? today : QDate::currentDate();
    // A missing start date counts from day 0 of the day count, as the stored numbers do.
    const qint64 days = std::max<qint64>(0, qint64(mz::dayNumber(end)) - mz::dayNumber(start));
    const qint64 total = days + priorDays + 30 * qint64(priorMonths) + 365 * qint64(priorYears);
    // A year counts 365 days and a month 30.
    const qint64 years = total / 365;
    const qint64 months = (total - 365 * years) / 30;
    const qint64 restDays = total - 365 * years - 30 * months;
    switch (kind) {
    case ServiceYears: return qint32(years);
    case ServiceMonths: return qint32(months);
    case ServiceDays: return qint32(restDays);
    default: return qint32(total);
    }
}

Amount S_DOPUST_PORABLJEN(mz::Context &ctx, int year, int month, qint32 worker, qint32 generalHoursPerDay)
{
    DELAVCI &del = ctx.buf<DELAVCI>();
    del.ID = worker;
    ctx.store().fetch(DELAVCI::KEY_SIFRA, del);
    POSTAVKELISTA &pli = ctx.buf<POSTAVKELISTA>();
    QList<Decimal> hours;
    // Only the asked month is left out, so slips of later months in the same year count too.
    const Where items = Where().eq("LETO", year).eq("ID", worker).eq("KODA", kAnnualLeaveCode).ne("MESEC", month);
    for (mz::Cursor c = ctx.store().read(POSTAVKELISTA::KEY_LETO_ID_KODA, items); c.next(pli);)
        hours << pli.KOLICINA;
    return S_DOPUST_PORABLJEN(del, hours, generalHoursPerDay);
}

QHash<qint32, QList<Decimal>> earlierLeaveHoursByWorker(mz::Store &store, int year, int month)
{
    QHash<qint32, QList<Decimal>> hours;
    POSTAVKELISTA pli;
    // The same filter as for a single worker but without the worker, so the rows are sorted into
    // lists by worker as they are read.
    const Where items = Where().eq("LETO", year).eq("KODA", kAnnualLeaveCode).ne("MESEC", month);
    for (mz::Cursor c = store.read(POSTAVKELISTA::KEY_LETO_ID_KODA, items); c.next(pli);)
        hours[pli.ID] << pli.KOLICINA;
    return hours;
}

Amount S_DOPUST_PORABLJEN(const DELAVCI &worker, const QList<Decimal> &earlierHours, qint32 generalHoursPerDay)
{
    const qint32 hoursPerDay = workerHoursPerDay(worker.URNADAN, generalHoursPerDay);
    // Without any hours per day the days cannot be worked out; returning here also avoids a
    // division by 0.
    if (hoursPerDay == 0)
        return Amount();
    Decimal days;
    for (const Decimal &h : earlierHours)
        days += h / hoursPerDay;
    // The days are added up first and brought to two decimals only here: 8 and 4 hours at 8 a day
    // make 1.5 days.
    return Amount(days);
}

// The two additions compound instead of adding up: 160 hours at a base of 2, a point value of 3
// and a norm of 100 make 960, and with 10 % and 5 % that is 960 * 1.10 * 1.05 = 1108.80, not
// 1104.00.
Amount S_URE_ZNESEK(const Decimal &hours, const Decimal &hourlyBase, const Decimal &pointValue, const Decimal &norm,
                    const Decimal &seniority, const Decimal &tenure)
{
    return Amount(hours * hourlyBase * pointValue * norm / 100 * (Decimal(1) + seniority / 100)
                  * (Decimal(1) + tenure / 100));
}

} // namespace payroll
