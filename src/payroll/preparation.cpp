#include "payroll/preparation.h"

#include "data/employment.h"

#include "data/globals/glo.h"
#include "data/runheader.h"
#include "data/workcalendar.h"
#include "payroll/keptamounts.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/sheet.h"
#include "platform/core/text.h"

#include <vector>

namespace payroll {

namespace {

using mz::Decimal;

Decimal percent(const Decimal &p) { return p / Decimal(100); }

// Calls f for every code the preparation prices so.
template <class F>
void eachPriced(HoursPricing pricing, F f)
{
    for (const PayCode &c : payCodes())
        if (c.pricing == pricing)
            f(c);
}

void pricedByRate(OBRACUN &obr, const Decimal &rate, const data::settings::CalculationSettings &s)
{
    eachPriced(HoursPricing::Rate, [&](const PayCode &c) { obr.*c.amount = rate * (obr.*c.hours); });
    eachPriced(HoursPricing::Supplement, [&](const PayCode &c) {
        obr.*c.amount = rate * (obr.*c.hours) * percent(s.dodatek[c.percentSlot]);
    });
    eachPriced(HoursPricing::Overtime, [&](const PayCode &c) {
        obr.*c.amount = rate * (obr.*c.hours) * percent(s.nadure[c.percentSlot]);
    });
}

void clearHours(OBRACUN &obr)
{
    for (const PayCode &c : payCodes())
        if (c.hours)
            obr.*c.hours = 0;
}

// Sick pay from the code's monthly base: base / the month's hours x hours x percent.
void sickFromBase(OBRACUN &obr, const PayCode &c, const Decimal &monthHours, const Decimal &percentOfCode)
{
    obr.*c.amount = Decimal(obr.*c.base) / monthHours * (obr.*c.hours) * percent(percentOfCode);
}

QString periodText(int year, int month)
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString rowName(const OBRACUN &obr, const DELAVCI &del, bool found)
{
    const QString name = mz::rightTrimmed(found ? QString(del.IME) : QString(obr.IME));
    return name.isEmpty() ? QStringLiteral("šifra %1").arg(obr.ID) : name;
}

// The amounts a clerk enters that the preparation clears or sets.
const AmountField kEnteredAmounts[] = {&OBRACUN::K021,      &OBRACUN::K026, &OBRACUN::K026_VNOS, &OBRACUN::K047,
                                       &OBRACUN::K047_NETO, &OBRACUN::K075, &OBRACUN::K076};

// Whether preparing turned an input of the row into something else. In entered-amount
// mode the provisional amounts of the hour codes are inputs too (the calculation takes
// them as they stand); otherwise the calculation computes them anew.
bool inputsChanged(const OBRACUN &before, const OBRACUN &after, bool amountsEntered)
{
    for (const PayCode &c : payCodes())
        if (c.hours && before.*c.hours != after.*c.hours)
            return true;
    for (AmountField f : kEnteredAmounts)
        if (before.*f != after.*f)
            return true;
    if (before.STEVILOKILOMETROV != after.STEVILOKILOMETROV || before.STEVILOPREVOZOVNADELO != after.STEVILOPREVOZOVNADELO
        || before.PREVOZNADELOKM != after.PREVOZNADELOKM || before.STEVILOMALIC != after.STEVILOMALIC
        || before.OSEBNAOCEN != after.OSEBNAOCEN || before.NORMA != after.NORMA)
        return true;
    if (!amountsEntered)
        return false;
    // the provisional amounts and sick-pay bases the preparation priced
    for (const PayCode &c : payCodes()) {
        if (c.pricing == HoursPricing::None)
            continue;
        if (before.*c.amount != after.*c.amount || (c.base && before.*c.base != after.*c.base))
            return true;
    }
    return false;
}

// The working days and holidays a worker is prepared for, with their hours: the
// header's for the whole month; for a worker who starts or leaves within it, those from
// his first to his last day of employment, at the header's hours per day.
struct WorkerDays {
    int working = 0;
    int holidays = 0;
    Decimal workHours, holidayHours;
};

WorkerDays workerDays(const DELAVCI &del, const PLACA &pla)
{
    WorkerDays w{pla.DNIDELO, pla.DNIPRAZNIKI, Decimal(int(pla.UREDELO)), Decimal(int(pla.UREPRAZNIKI))};
    if (!data::employedPartOfMonth(del, pla.LETO, pla.MESEC))
        return w;
    const data::DateSpan span = data::employedDaysOf(del, pla.LETO, pla.MESEC);
    const data::MonthDays days = data::daysBetween(span.first, span.last);
    const Decimal perDay = pla.DNIDELO ? Decimal(int(pla.UREDELO)) / Decimal(int(pla.DNIDELO)) : Decimal();
    const Decimal perHoliday =
        pla.DNIPRAZNIKI ? Decimal(int(pla.UREPRAZNIKI)) / Decimal(int(pla.DNIPRAZNIKI)) : perDay;
    w.working = days.weekdays - days.holidays;
    w.holidays = days.holidays;
    w.workHours = (perDay * w.working).roundPlaces(1);
    w.holidayHours = (perHoliday * w.holidays).roundPlaces(1);
    return w;
}

// The holiday allowance's rate and the last pay it was worked from: an earlier run's,
// none of what a new run pays.
void clearLastPayFigures(OBRACUN &obr)
{
    obr.REGRESENABOD = 0;
    obr.PLACAENABOD = 0;
    obr.PLACAENAPRISPEVKI = 0;
    obr.PLACAENADOHODNINA = 0;
    obr.REGRESPROCENTDAVKA = 0;
    obr.REGRESOSNOVAPLACE = 0;
    obr.REGRESDAVEKLESTVICA = 0;
}

QString names(const QStringList &all)
{
    constexpr int shown = 10;   // more make the question too long to read
    QString text = all.mid(0, shown).join(QStringLiteral(", "));
    if (all.size() > shown)
        text += QStringLiteral(" in še %1 drugih").arg(all.size() - shown);
    return text;
}

} // namespace

bool holdsEnteredInputs(const OBRACUN &obr)
{
    for (const PayCode &c : payCodes()) {
        if (c.hours && !(obr.*c.hours).isZero())
            return true;
        if (c.role != PayCodeRole::Result && !(obr.*c.amount).isZero())
            return true;
    }
    return false;
}

PreparationSettings PreparationSettings::current()
{
    return {data::settings::readCalculationSettings(data::settings::SettingReader::Preparation),
            GLO::NETOIZRACUN.get() != 0};
}

EnteredInputs enteredInputsAtRisk(mz::Context &ctx, int year, int month, const data::settings::CalculationSettings &s,
                                  bool netMode)
{
    mz::Store &store = ctx.store();
    EnteredInputs out;
    const SheetPeriod sheet = sheetPeriod(store);
    const bool sameMonth = sheet.state != SheetState::Unknown && sheet.year == year && sheet.month == month;
    // Another run's sheet is worth a question while nothing was paid from it, prepared or
    // calculated: once its pay slips are made, its inputs are on them, even when a row was
    // touched afterwards; a run deleted since has no use for them.
    PLACA sheetRun;
    sheetRun.LETO = sheet.year;
    sheetRun.MESEC = quint8(sheet.month);
    const bool unpaid = sheet.state != SheetState::Unknown && !sameMonth &&
                        !data::runHasSlips(store, data::Period{sheet.year, sheet.month}) &&
                        store.fetch(PLACA::KEY_LETOMESEC, sheetRun);
    if (!sameMonth && !unpaid)
        return out;
    out.year = sheet.year;
    out.month = sheet.month;
    out.calculated = unpaid && sheet.state == SheetState::Calculated;

    PLACA pla;
    pla.LETO = year;
    pla.MESEC = quint8(month);
    const bool header = store.fetch(PLACA::KEY_LETOMESEC, pla);
    // A regular month without hours is refused before any row changes.
    if (header && pla.TIP == RegularRun && !netMode && pla.STEVILOUR == 0)
        return out;

    const data::DateSpan days = data::runDays(year, month, pla.LETOPLACE, pla.MESECPLACE).days;
    OBRACUN obr;
    DELAVCI del;
    for (mz::Cursor c = store.read(OBRACUN::KEY_ID); c.next(obr);) {
        del.clear();
        del.ID = obr.ID;
        const bool found = store.fetch(DELAVCI::KEY_SIFRA, del);
        // What the row holds beyond what a preparation sets: for a worker who is gone or
        // a month without a header, anything at all.
        bool changed;
        if (!found || !header) {
            changed = holdsEnteredInputs(obr);
        } else {
            OBRACUN after = obr;
            if (pla.TIP == RegularRun)
                applyRegularMonth(after, del, pla, s, netMode);
            else if (pla.TIP == HolidayAllowanceRun)
                applyHolidayAllowance(after, del, pla);
            else if (pla.TIP == HolidayAllowanceSecondPart)
                applyHolidayAllowanceSecondPart(after, pla);
            changed = inputsChanged(obr, after, s.vnosBod == 1 && !netMode);
        }
        if (!changed)
            continue;
        if (found && belongsInSheet(del, days))
            out.replaced << rowName(obr, del, found);
        else
            out.removed << rowName(obr, del, found);
    }
    return out;
}

QString replaceInputsQuestion(const EnteredInputs &in, int year, int month)
{
    const bool same = in.year == year && in.month == month;
    QString text = same ? QStringLiteral("Podatki za obračun plače za %1 so že pripravljeni in imajo vpisane ure "
                                         "ali zneske.")
                              .arg(periodText(year, month))
                   : in.calculated
                       ? QStringLiteral("Plača za %1 je izračunana, plačilnih list zanjo pa še ni; podatki za obračun "
                                        "imajo vpisane ure ali zneske.")
                             .arg(periodText(in.year, in.month))
                       : QStringLiteral("Podatki za obračun plače za %1 še niso obračunani, vpisane pa imajo ure "
                                        "ali zneske.")
                             .arg(periodText(in.year, in.month));
    if (!in.replaced.isEmpty())
        text += QStringLiteral("||Priprava za %1 bi nadomestila vpisane ure in zneske delavcev: %2.")
                    .arg(periodText(year, month), names(in.replaced));
    if (!in.removed.isEmpty())
        text += QStringLiteral("||Delavci niso več aktivni ali v mesecu niso zaposleni, "
                               "njihove vrstice bi bile izbrisane z vpisanimi podatki vred: %1.").arg(names(in.removed));
    text += QStringLiteral("||Ali res želite pripraviti podatke na novo?");
    return text;
}

QString inputsKeptText()
{
    return QStringLiteral("Vpisane ure in zneski so ostali, kot so bili: podatki za obračun niso bili spremenjeni.");
}

bool belongsInSheet(const DELAVCI &worker, const data::DateSpan &days)
{
    return worker.STATUS == 1 && !data::employedOnNoDayOf(worker, days);
}

QStringList leftOutOfMonth(mz::Store &store, const data::RunDays &run)
{
    QStringList out;
    DELAVCI del;
    for (mz::Cursor c = store.read(DELAVCI::KEY_SIFRA); c.next(del);)
        if (del.STATUS == 1 && data::employedOnNoDayOf(del, run.days))
            out << QStringLiteral("%1 (%2)").arg(mz::rightTrimmed(del.IME), data::notEmployedText(del, run.days));
    return out;
}

QString leftOutText(const QStringList &workers, const data::RunDays &run)
{
    return QStringLiteral("Delavci, ki %1 niso zaposleni, niso pripravljeni za obračun: %2.")
        .arg(run.text(), workers.join(QStringLiteral(", ")));
}

QString partOfMonthText(const QStringList &workers, int year, int month)
{
    return QStringLiteral("Delavci, ki so zaposleni le del %1. meseca %2, so pripravljeni za delovne dni in praznike "
                          "od prvega do zadnjega dne zaposlitve: %3.")
        .arg(month)
        .arg(year)
        .arg(workers.join(QStringLiteral(", ")));
}

QString headerCancelledText() { return QStringLiteral("Vnos podatkov o plači je bil prekinjen!"); }

QString noHeaderNotice(int year, int month)
{
    return QStringLiteral("Podatkov o plači za %1/%2 še ni (Plače › Podatki o plači).")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year);
}

QString noHeaderQuestion(int year, int month)
{
    return QStringLiteral("Podatkov o plači za %1/%2 še ni: brez njih priprava ne pozna števila dni in ur meseca "
                          "ne splošne olajšave.|Ali jih vnesete zdaj?")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year);
}
QString preparationDoneCaption() { return QStringLiteral(" Priprava plače!"); }
QString preparationDoneText() { return QStringLiteral(" Priprava za izračun plače je končana."); }
QString zeroHoursText(int year, int month)
{
    return QStringLiteral("Podatki o plači za %1. mesec %2 nimajo števila ur (0).|"
                          "Iz ur ni mogoče izračunati zneskov. Vpišite število ur v podatke o plači "
                          "in ponovite pripravo.|Podatki za obračun niso bili spremenjeni.")
        .arg(month)
        .arg(year);
}

void provisionalAmounts(OBRACUN &obr, const DELAVCI &del, const PLACA &pla, const data::settings::CalculationSettings &s,
                        bool netMode)
{
    if (!netMode) {
        const Decimal H = Decimal(int(pla.STEVILOUR));
        if (!Decimal(del.POGODBABTO).isZero()) {
            // A contract gross pay: every hour at the contract's hourly share.
            const Decimal rate = Decimal(del.POGODBABTO) / H;
            pricedByRate(obr, rate, s);
            eachPriced(HoursPricing::Disability, [&](const PayCode &c) { obr.*c.amount = rate * (obr.*c.hours); });
            eachPriced(HoursPricing::SickWithin, [&](const PayCode &c) {
                obr.*c.base = Decimal(del.POGODBABTO);
                sickFromBase(obr, c, H, s.bolniskaDo[c.percentSlot]);
            });
            eachPriced(HoursPricing::SickBeyond, [&](const PayCode &c) {
                obr.*c.base = Decimal(obr.K067) * obr.K067_KOEFICIENT * H;
                sickFromBase(obr, c, H, s.bolniskaNad[c.percentSlot]);
            });
        } else {
            if (s.vnosBod == 1) {
                obr.URNAPOSTAVKA = Decimal(del.URNAPOSTAVKA);
                const Decimal rate = obr.URNAPOSTAVKA;
                pricedByRate(obr, rate, s);
                eachPriced(HoursPricing::SickWithin, [&](const PayCode &c) {
                    obr.*c.base = rate * H;
                    sickFromBase(obr, c, H, s.bolniskaDo[c.percentSlot]);
                });
            } else if (s.izracun == 1) {
                // sick pay from last month's hourly rate
                eachPriced(HoursPricing::SickWithin, [&](const PayCode &c) {
                    obr.*c.amount = Decimal(obr.K069) * (obr.*c.hours) * percent(s.bolniskaDo[c.percentSlot]);
                    obr.*c.base = Decimal(obr.K069) * (obr.*c.hours);
                });
            }
            eachPriced(HoursPricing::SickBeyond, [&](const PayCode &c) {
                obr.*c.base = !Decimal(obr.K067).isZero() ? Decimal(obr.K067) * H * obr.K067_KOEFICIENT
                                                          : Decimal(obr.URNAPOSTAVKA) * H;
                sickFromBase(obr, c, H, s.bolniskaNad[c.percentSlot]);
            });
        }
        if (del.DODATEKVZNESKU == 1 && Decimal(obr.K021).isZero())
            obr.K021 = s.koda021;
    }
    Decimal total;
    for (const PayCode &c : payCodes())
        if (c.monthHours)
            total += obr.*c.hours;
    obr.STEVILOUR = total;
}

void applyRegularMonth(OBRACUN &obr, const DELAVCI &del, const PLACA &pla, const data::settings::CalculationSettings &s,
                       bool netMode)
{
    // Last month's hours (the regular and holiday hours are set anew below) and the
    // inputs that do not carry over.
    clearHours(obr);
    obr.K047 = 0;
    obr.K047_NETO = 0;
    obr.K075 = 0;
    obr.K076 = 0;
    obr.STEVILOKILOMETROV = 0;

    // The worker's standing values.
    obr.PROCENTOLAJSAVE = Decimal(del.PROCENTOLAJSAVE);
    obr.STEVILOOTROK = del.STEVILOOTROK;
    obr.URNAPOSTAVKA = Decimal(del.URNAPOSTAVKA);
    obr.VNOSNETO = Decimal(del.VNOSNETO);
    obr.BOD = Decimal(del.POGODBABTO);
    obr.OSEBNAOCEN = 100;
    obr.NORMA = 100;

    // The days he is employed on: the month's, or those from his first to his last day.
    const WorkerDays days = workerDays(del, pla);

    // Commuting by kind: 0 a trip per working day, 1 one trip, 2 none (kilometres kept).
    switch (del.NACINPREVOZA) {
    case 0:
        obr.STEVILOPREVOZOVNADELO = quint8(days.working);
        obr.PREVOZNADELOKM = qint32(days.working) * del.PREVOZKM;
        break;
    case 1: obr.STEVILOPREVOZOVNADELO = 1; break;
    case 2: obr.STEVILOPREVOZOVNADELO = 0; break;
    default: break;
    }

    obr.STEVILOMALIC = del.MALICA == 1 ? quint8(days.working) : quint8(0);

    // Regular and holiday hours: the month's, or the worker's hours per day.
    if (del.URNADAN == 0) {
        obr.K001_URE = days.workHours;
        obr.K006_URE = days.holidayHours;
    } else {
        obr.K001_URE = Decimal(del.URNADAN) * days.working;
        obr.K006_URE = Decimal(del.URNADAN) * days.holidays;
    }

    if (del.DODATEKVZNESKU == 1)
        obr.K021 = 0;

    // A holiday allowance's run may have come between this month and the last: its
    // allowance, the rate it was taxed at and the last pay that rate was taken from are
    // none of this month's, and it charges no benefit in kind, leaving their sum at 0
    // while the clerk's benefits stand. The benefits carry over with their sum, which
    // is what the calculation charges.
    obr.K026 = 0;
    obr.K026_VNOS = 0;
    clearLastPayFigures(obr);
    sumBenefits(obr);

    provisionalAmounts(obr, del, pla, s, netMode);
}

void applyHolidayAllowance(OBRACUN &obr, const DELAVCI &del, const PLACA &pla)
{
    obr.K001 = 0;
    obr.K006 = 0;
    obr.K010 = 0;
    clearHours(obr);
    obr.K195 = 0;
    obr.K196 = 0;
    obr.K197 = 0;
    obr.K198 = 0;
    clearLastPayFigures(obr);

    obr.PROCENTOLAJSAVE = Decimal(del.PROCENTOLAJSAVE);
    obr.STEVILOOTROK = del.STEVILOOTROK;
    obr.OSEBNAOCEN = 100;
    obr.NORMA = 100;

    if (!Decimal(pla.ZNESEKREGRESA).isZero())
        obr.K026 = Decimal(pla.ZNESEKREGRESA);
}

void applyHolidayAllowanceSecondPart(OBRACUN &obr, const PLACA &pla)
{
    clearHours(obr);
    if (!Decimal(pla.ZNESEKREGRESA).isZero())
        obr.K026_VNOS = Decimal(pla.ZNESEKREGRESA);
}

PreparationResult prepareMonth(mz::Context &ctx, int year, int month)
{
    PreparationQuestions none;
    mz::JobControl unwatched;
    return prepareMonth(ctx, year, month, none, unwatched);
}

PreparationResult prepareMonth(mz::Context &ctx, int year, int month, PreparationQuestions &questions,
                               mz::JobControl &job)
{
    PreparationSettings s;
    try {
        s = PreparationSettings::current();
    } catch (const data::settings::UnreadableSettings &e) {
        job.notice({mz::JobNotice::Error, QStringLiteral(" Nova plača!"), e.text(), true});
        PreparationResult refused;
        refused.outcome = PreparationResult::SettingsUnreadable;
        return refused;
    }
    return prepareMonth(ctx, year, month, questions, job, s.calc, s.netMode);
}

PreparationResult prepareMonth(mz::Context &ctx, int year, int month, PreparationQuestions &questions,
                               mz::JobControl &job, const data::settings::CalculationSettings &s, bool netMode)
{
    mz::Store &store = ctx.store();
    PreparationResult result;

    // Inputs entered for a month not yet done with go only when the caller says so.
    if (const EnteredInputs risk = enteredInputsAtRisk(ctx, year, month, s, netMode);
        risk.any() && !questions.replaceEnteredInputs(risk)) {
        job.notice({mz::JobNotice::Information, preparationDoneCaption(), inputsKeptText(), false});
        result.outcome = PreparationResult::InputsKept;
        return result;
    }

    // The month's header, asked for when missing.
    if (!fetchHeader(ctx, year, month)) {
        if (!questions.addHeader(ctx, year, month) || !fetchHeader(ctx, year, month)) {
            job.notice({mz::JobNotice::Warning, QString(), headerCancelledText(), false});
            result.outcome = PreparationResult::HeaderCancelled;
            return result;
        }
    }
    const PLACA pla = ctx.buf<PLACA>();

    // The provisional amounts of a regular month divide by the month's hours.
    if (pla.TIP == RegularRun && !netMode && pla.STEVILOUR == 0) {
        job.notice({mz::JobNotice::Warning, QStringLiteral(" Opozorilo!"), zeroHoursText(year, month), true});
        result.outcome = PreparationResult::ZeroHours;
        return result;
    }

    OBRACUN &obr = ctx.buf<OBRACUN>();
    DELAVCI &del = ctx.buf<DELAVCI>();
    // The days a worker is employed on one of to be prepared: the month's, or a further
    // run's from its year's first day to the end of the pay month it is paid with.
    const data::RunDays run = data::runDays(year, month, pla.LETOPLACE, pla.MESECPLACE);

    // A row for every active worker that has none, but for one employed on none of the
    // run's days.
    for (mz::Cursor c = store.read(DELAVCI::KEY_SIFRA); c.next(del);) {
        if (!belongsInSheet(del, run.days))
            continue;
        obr.clear();
        obr.ID = del.ID;
        if (store.fetch(OBRACUN::KEY_ID, obr))
            continue;
        obr.clear();
        obr.ID = del.ID;
        obr.IME = del.IME;
        store.add(obr);
        ++result.added;
    }

    // Every row: removed for a missing or inactive worker or one employed on none of
    // the month's days, else set up for the month.
    std::vector<qint32> ids;
    {
        OBRACUN row;
        for (mz::Cursor c = store.read(OBRACUN::KEY_ID); c.next(row);)
            ids.push_back(row.ID);
    }
    const qint64 total = qint64(ids.size());
    qint64 done = 0;
    // What further runs cleared of the rows since the last regular month.
    KeptAmounts kept(store);
    for (qint32 id : ids) {
        ++done;
        job.progressCount(done, total);
        obr.clear();
        obr.ID = id;
        if (!store.fetch(OBRACUN::KEY_ID, obr))
            continue;
        del.clear();
        del.ID = id;
        const bool found = store.fetch(DELAVCI::KEY_SIFRA, del);
        if (!found || !belongsInSheet(del, run.days)) {
            // A further run leaves out a worker still on the books (one who joins after
            // its pay month): what stands on his row is his, kept for the next regular
            // month as the amounts a further run's calculation clears.
            if (found && del.STATUS == 1 && pla.TIP != RegularRun) {
                OBRACUN cleared;
                cleared.clear();
                cleared.ID = obr.ID;
                keepClearedAmounts(store, obr, cleared);
            }
            store.remove(obr);
            ++result.removed;
            continue;
        }
        if (pla.TIP == RegularRun) {
            // The row as the last regular month left it, then this month's rules.
            kept.putBack(obr);
            applyRegularMonth(obr, del, pla, s, netMode);
            if (data::employedPartOfMonth(del, year, month)) {
                const WorkerDays days = workerDays(del, pla);
                result.partOfMonth << QStringLiteral("%1 (%2: delovnih dni %3, praznikov %4)")
                                          .arg(mz::rightTrimmed(del.IME), data::partOfMonthText(del, year, month))
                                          .arg(days.working)
                                          .arg(days.holidays);
            }
        } else if (pla.TIP == HolidayAllowanceRun) {
            applyHolidayAllowance(obr, del, pla);
        } else if (pla.TIP == HolidayAllowanceSecondPart) {
            applyHolidayAllowanceSecondPart(obr, pla);
        }
        store.put(obr);
        ++result.prepared;
    }
    // A regular month has put back what was kept: the next further run keeps anew.
    if (pla.TIP == RegularRun)
        kept.clear();

    // The rows are now this run's; a run of another kind (a management run) leaves them
    // the run's before it, with their inputs.
    if (preparesRows(pla.TIP))
        recordSheetPeriod(store, year, month, SheetState::Prepared);
    result.leftOut = leftOutOfMonth(store, run);
    QString doneText = preparationDoneText();
    if (!result.partOfMonth.isEmpty())
        doneText += QLatin1Char('|') + partOfMonthText(result.partOfMonth, year, month);
    if (!result.leftOut.isEmpty())
        doneText += QLatin1Char('|') + leftOutText(result.leftOut, run);
    job.notice({mz::JobNotice::Information, preparationDoneCaption(), doneText, true});
    return result;
}

} // namespace payroll
