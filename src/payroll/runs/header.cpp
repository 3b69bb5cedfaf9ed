/*
 * Fills a new pay-run header with its defaults and decides whether a header may be stored,
 * renumbered or deleted. A run is known by its year and month, with months above 12 for further
 * runs, and the checks look that key up in PLACA or ask whether pay slips exist for it. A refusal
 * comes back as a text for the clerk and an empty text means consent; store errors pass through to
 * the caller. The functions change only the row they are given and leave storing it to the caller.
 */
#include "payroll/runs/header.h"

#include "data/period.h"
#include "data/reliefs.h"
#include "data/yearlaw.h"
#include "payroll/payrun.h"
#include "data/runheader.h"

namespace payroll::runs {

void primeListHeader(mz::Store &store, PLACA &pla, qint32 year, qint32 month, const HeaderSettings &settings)
{
    pla.clear();
    pla.LETO = year;
    pla.MESEC = quint8(month);
    pla.TIP = RegularRun;
    pla.VRSTAIZPLACILA = "R";
    pla.SPLOSNAOLAJSAVA = settings.generalRelief;
    pla.SPLOSNAOLAJSAVAZNESEK = data::primedGeneralRelief(store, year, month);
    // The proposals work from the header itself, so its year and month must be filled in by now.
    proposeMonthDays(pla, settings);
    pla.PROCENTDOHODNINE = 16;
    pla.PROCENTREGRESA = 70;
    pla.REGRESBREZ = proposedAllowanceLimit(pla).amount;
    pla.REK1_011A = 1;
    pla.PROCENTPRISPEVKOVIZBOD = employeeContributionPercent(store);
}

QString duplicateHeaderText(qint32 year, qint32 month, quint8 kind, qint32 firstFreeFurther)
{
    const QString taken = QStringLiteral("Podatki o plači za %1. mesec %2 že obstajajo.|").arg(month).arg(year);
    if (kind != HolidayAllowanceRun && kind != HolidayAllowanceSecondPart)
        return taken + QStringLiteral("Izberite drug mesec.");
    // A month's own pay keeps its month: the allowance is a further run of the year.
    return taken +
           QStringLiteral("Regres je dodatno izplačilo leta in dobi mesec nad 12: regres mesec 13, drugi del regresa "
                          "mesec 14 (prvi prosti mesec leta %1 nad 12 je %2); s katero plačo se izplača, povesta "
                          "polji \"Leto plače\" in \"Mesec plače\".|Izberite drug mesec.")
               .arg(year)
               .arg(firstFreeFurther);
}

qint32 firstFreeFurtherMonth(mz::Store &store, qint32 year)
{
    for (qint32 month = 13; month < data::Period::kLastMonth; ++month) {
        PLACA other;
        other.LETO = year;
        other.MESEC = quint8(month);
        if (!store.fetch(PLACA::KEY_LETOMESEC, other))
            return month;
    }
    // With the months before the last one all taken, the last is returned without a lookup; if it
    // is taken too, headerRefusal() finds the duplicate.
    return data::Period::kLastMonth;
}

bool numberAsFurtherRun(mz::Store &store, PLACA &pla)
{
    if ((pla.TIP != HolidayAllowanceRun && pla.TIP != HolidayAllowanceSecondPart) || pla.MESEC < 1 || pla.MESEC > 12)
        return false;
    // The pay month counts as unnamed only when both fields are 0. This has to come before MESEC
    // is overwritten: an allowance entered for 5/2012 becomes month 13, if that is free, with pay
    // month 5/2012.
    if (pla.LETOPLACE == 0 && pla.MESECPLACE == 0) {
        pla.LETOPLACE = pla.LETO;
        pla.MESECPLACE = pla.MESEC;
    }
    pla.MESEC = quint8(firstFreeFurtherMonth(store, pla.LETO));
    return true;
}

QString periodOfRunWithSlipsText(qint32 year, qint32 month)
{
    return QStringLiteral("Za plačo %1. meseca %2 so plačilne liste že izdelane.|"
                          "Leta in meseca te plače ni mogoče spremeniti, ker bi plačilne liste ostale brez plače.")
        .arg(month)
        .arg(year);
}

QString deleteRunWithSlipsText(qint32 year, qint32 month)
{
    return QStringLiteral("Za plačo %1. meseca %2 so plačilne liste že izdelane.|"
                          "Plačo s plačilnimi listami izbrišete z \"Brisanje plač\".")
        .arg(month)
        .arg(year);
}

QString headerRefusal(mz::Store &store, const PLACA &pla, const PLACA *original)
{
    if (!data::Period{pla.LETO, pla.MESEC}.isValid())
        return data::invalidPeriodText();
    // A new header has no original and counts as changed. An unchanged period returns early,
    // because the lookup below would find the header's own row and refuse it as a duplicate.
    const bool periodChanged = !original || original->LETO != pla.LETO || original->MESEC != pla.MESEC;
    if (!periodChanged)
        return {};
    if (original && data::runHasSlips(store, {original->LETO, original->MESEC}))
        return periodOfRunWithSlipsText(original->LETO, original->MESEC);
    PLACA other;
    other.LETO = pla.LETO;
    other.MESEC = pla.MESEC;
    if (store.fetch(PLACA::KEY_LETOMESEC, other))
        return duplicateHeaderText(pla.LETO, pla.MESEC, pla.TIP, firstFreeFurtherMonth(store, pla.LETO));
    return {};
}

QString headerDeletionRefusal(mz::Store &store, const PLACA &pla)
{
    if (data::runHasSlips(store, {pla.LETO, pla.MESEC}))
        return deleteRunWithSlipsText(pla.LETO, pla.MESEC);
    return {};
}

} // namespace payroll::runs
