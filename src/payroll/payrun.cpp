/*
 * Builds and reads the pay-run header PLACA. For a new header, calendar days are turned into hours
 * using settings passed in as a HeaderSettings, and relief, allowance limit and contribution rate
 * are then filled in from the store and the law's figures. The hour arithmetic is done in int by
 * hoursFromDays and narrowed to the header's byte fields only in applyHoursFromDays. LETO and
 * MESEC must be in the buffer before a header is primed, since the days, the relief and the
 * allowance limit are all looked up by them.
 */
#include "payroll/payrun.h"

#include "data/globals/glo.h"
#include "data/workcalendar.h"
#include "data/reliefs.h"
#include "data/yearlaw.h"
#include "payroll/contributions.h"
#include "data/tables_payslips.h"

#include <algorithm>

namespace payroll {

int settingAsNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int n = 0;
    bool any = false;
    // Stopping once n reaches 100000000 caps the result at 999999999, so the multiplication can't
    // overflow an int. " -12x" gives -12, while "x12" and a lone sign give 0.
    for (; i < t.size() && t[i].isDigit() && n < 100000000; ++i) {
        n = n * 10 + t[i].digitValue();
        any = true;
    }
    if (!any)
        return 0;
    return t.startsWith(QLatin1Char('-')) ? -n : n;
}

bool HeaderHours::fits() const
{
    for (int v : {totalHours, holidayHours, workingDays, workingHours})
        if (v < 0 || v > 255)
            return false;
    return true;
}

// With 22 days, 2 holidays and 8 hours a day: total 176, holiday hours 16, working days 20,
// working hours 160. With a fixed total of 170 the working hours become 154; a fixed total below
// the holiday hours makes them negative, which fits() reports.
HeaderHours hoursFromDays(int days, int holidays, int enteredTotal, int hoursPerDay, bool fixedTotal)
{
    HeaderHours h;
    h.totalHours = fixedTotal ? enteredTotal : days * hoursPerDay;
    h.workingDays = days - holidays;
    h.holidayHours = holidays * hoursPerDay;
    h.workingHours = h.totalHours - h.holidayHours;
    return h;
}

HeaderSettings HeaderSettings::current()
{
    HeaderSettings s;
    s.hoursPerDay = GLO::URNADAN.get();
    // Any non-zero number switches the fixed total on; blank or non-numeric text leaves it off.
    s.fixedTotalHours = settingAsNumber(GLO::FIKSNOSTEVILOUR.get()) != 0;
    s.generalRelief = GLO::SPLOSNAOLAJSAVA.get();
    return s;
}

bool applyHoursFromDays(PLACA &pla, const HeaderSettings &settings)
{
    // All four values are worked out before any field is written, because STEVILOUR is both an
    // input (the entered total) and an output.
    const HeaderHours h = hoursFromDays(pla.STEVILODNI, pla.DNIPRAZNIKI, pla.STEVILOUR, settings.hoursPerDay,
                                        settings.fixedTotalHours);
    auto byte = [](int v) { return quint8(std::clamp(v, 0, 255)); };
    pla.STEVILOUR = byte(h.totalHours);
    pla.DNIDELO = byte(h.workingDays);
    pla.UREPRAZNIKI = byte(h.holidayHours);
    pla.UREDELO = byte(h.workingHours);
    // Tests the values before clamping: 23 days at 12 hours is 276, stored as 255 and answered
    // with false.
    return h.fits();
}

mz::Fixed<7, 3> employeeContributionPercent(mz::Store &store)
{
    mz::Decimal sum;
    PRISPEVKI pri;
    for (mz::Cursor c = store.read(PRISPEVKI::KEY_SIFRA); c.next(pri);) {
        if (contributionBearer(pri) != ContributionSide::Employee)
            continue;
        sum += pri.PROCENT;
    }
    return sum;
}

namespace {
constexpr int kCustomaryDays = 22;
}

void proposeMonthDays(PLACA &pla, const HeaderSettings &settings)
{
    data::MonthDays days = data::monthDays(pla.LETO, pla.MESEC);
    // A further run numbered past 12 has no month of the calendar: it is proposed the
    // customary 22 days, as its hours must not be 0.
    if (days.weekdays == 0)
        days = {kCustomaryDays, 0};
    pla.STEVILODNI = quint8(days.weekdays);
    pla.DNIPRAZNIKI = quint8(days.holidays);
    // The total is proposed from the days even where it is entered by hand.
    pla.STEVILOUR = quint8(std::clamp(days.weekdays * settings.hoursPerDay, 0, 255));
    applyHoursFromDays(pla, settings);
}

void primeNewHeader(mz::Store &store, PLACA &pla, const HeaderSettings &settings)
{
    pla.TIP = RegularRun;
    pla.VRSTAIZPLACILA = "R";
    proposeMonthDays(pla, settings);
    pla.SPLOSNAOLAJSAVA = settings.generalRelief;
    pla.SPLOSNAOLAJSAVAZNESEK = data::primedGeneralRelief(store, pla.LETO, pla.MESEC);
    pla.PROCENTDOHODNINE = 17;
    pla.PROCENTREGRESA = 70;
    // Taken from the law's figure, not from PROCENTREGRESA above; the explanatory note is dropped
    // here.
    pla.REGRESBREZ = proposedAllowanceLimit(pla).amount;
    pla.PROCENTPRISPEVKOVIZBOD = employeeContributionPercent(store);
}

QString averageTaxPercentTip()
{
    return QStringLiteral("Povprečni procent dohodnine, le zapisan v podatkih o plači: obračun regresa ga ne "
                          "uporablja. Stopnjo delavca izračuna iz njegove zadnje plače (Leto in Mesec plače) in 1/12 "
                          "regresa, brez plačilne liste te plače pa velja »Procent davka regres« iz obračuna delavca; "
                          "pavšalno obdavčen delavec plača svojo pavšalno stopnjo. Stopnjo izpiše na plačilni listi.");
}

QString allowancePercentTip()
{
    return QStringLiteral("Procent regresa brez prispevkov, le zapisan v podatkih o plači: obračun ga ne uporablja. "
                          "Prispevkov prost del regresa je »Znesek regresa brez prispevkov«, ki ga program predlaga kot "
                          "70 % povprečne mesečne bruto plače v RS za predpretekli mesec plače; sprememba procenta "
                          "tega zneska ne spremeni.");
}

ProposedAllowanceLimit proposedAllowanceLimit(const PLACA &pla)
{
    // Year and month are used as a pair: if either is unusable, both come from the header itself.
    // Run 13 naming pay month 6 is looked up under 6; naming none, under 13.
    const bool named = pla.MESECPLACE >= 1 && pla.MESECPLACE <= 12 && pla.LETOPLACE > 0;
    const int year = named ? pla.LETOPLACE : pla.LETO;
    const int month = named ? int(pla.MESECPLACE) : int(pla.MESEC);
    const data::HolidayAllowanceLimit law = data::holidayAllowanceLimit(year, month);
    if (law.wageMonth == 0)
        return {mz::Decimal(),
                QStringLiteral("Vpišite leto in mesec plače, s katero se regres izplača: brez prispevkov je 70 % "
                               "povprečne mesečne bruto plače v RS za predpretekli mesec.")};
    const QString wageMonth = QStringLiteral("%1/%2").arg(law.wageMonth).arg(law.wageYear);
    const QString payMonth = QStringLiteral("%1/%2").arg(month).arg(year);
    // Here the wage month is known but its limit isn't, so the note can name the month whose
    // average has to be entered.
    if (!law.limit)
        return {mz::Decimal(),
                QStringLiteral("Povprečne mesečne bruto plače v RS za %1 (predpretekli mesec plače %2) program ne "
                               "pozna: vpišite 70 % nje.")
                    .arg(wageMonth, payMonth)};
    // Reads average as well as limit, relying on both being set together.
    return {*law.limit, QStringLiteral("70 % povprečne mesečne bruto plače v RS za %1 (%2 EUR), predpretekli mesec "
                                       "plače %3.")
                            .arg(wageMonth, law.average->toDisplay(2), payMonth)};
}

bool fetchHeader(mz::Context &ctx, int year, int month)
{
    PLACA &pla = ctx.buf<PLACA>();
    pla.clear();
    pla.LETO = year;
    pla.MESEC = quint8(month);
    if (ctx.store().fetch(PLACA::KEY_LETOMESEC, pla))
        return true;
    // Sets the key again after a miss, so the caller can prime a new header whatever the failed
    // fetch left in the shared buffer.
    pla.LETO = year;
    pla.MESEC = quint8(month);
    return false;
}

} // namespace payroll
