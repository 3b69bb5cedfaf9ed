/*
 * Gathers what looks wrong in a payroll run and words it for the clerk. Some checks read the store
 * for the run as a whole, while addDataWarnings judges one calculated row against its worker and
 * the month's rates. Their findings meet in a RunWarnings value held by the caller, which
 * endOfRunText turns into one message in a fixed order, leaving out what is empty. settingsRefusal
 * stands apart: it belongs before the run, and its text says why nothing was calculated. The store
 * is only read here.
 */
#include "payroll/engine/run_warnings.h"

#include "data/rek1form.h"
#include "data/reliefs.h"
#include "payroll/contributions.h"
#include "payroll/engine/regular_row.h"
#include "payroll/lookups.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "platform/core/daycount.h"
#include "platform/store/rows.h"
#include "platform/store/store.h"

#include <QSet>

#include <vector>

namespace payroll {

namespace {
// More names than these make the message too long to read; the rest are counted.
constexpr int kNamesShown = 10;

// Joins at most kNamesShown entries and counts the rest: 13 names give the first ten and then "in
// še 3 drugih". An empty list gives an empty text, so the callers test the list before they build
// a sentence around it.
QString names(const QStringList &all)
{
    QString text = all.mid(0, kNamesShown).join(QStringLiteral(", "));
    if (all.size() > kNamesShown)
        text += QStringLiteral(" in še %1 drugih").arg(all.size() - kNamesShown);
    return text;
}
} // namespace

// Goes through the pay code table instead of naming the hour fields, so a code added there as
// gross with hours is covered here too. Hours count when they are not zero, whatever their sign: 8
// on one code and -8 on another still make a paid row, since nothing is summed.
bool hasPaidHours(const OBRACUN &row)
{
    // c.hours is a pointer to a field of the row and is null for a code without hours, so it has
    // to be tested before it is used on the row.
    for (const PayCode &c : payCodes())
        if (c.hours && c.role == PayCodeRole::Gross && !(row.*c.hours).isZero())
            return true;
    return false;
}

// Stops at the first contribution that has both a side and a rate. An empty list, or one in which
// every rate is 0, gives false.
bool contributionsInForce(mz::Store &store)
{
    PRISPEVKI pri;
    for (mz::Cursor c = store.read(PRISPEVKI::KEY_SIFRA); c.next(pri);) {
        // the sides the calculation charges
        if (contributionSide(pri) != ContributionSide::None && !pri.PROCENT.isZero())
            return true;
    }
    return false;
}

// Works in two passes: first the contribution list is narrowed to those that charge something and
// have no REK-1 line, then the sheet is read to see which of them really come to an amount. A rate
// alone is not enough, because a contribution whose amount is 0 on each row is not named.
QStringList untakenByRek1(mz::Store &store, const PLACA &run)
{
    // The record is kept for naming the contribution at the end, the rule for working out its
    // amount on each row.
    struct Untaken {
        PRISPEVKI pri;
        ContributionRule rule;
        bool charged = false;
    };
    std::vector<Untaken> untaken;
    PRISPEVKI pri;
    for (mz::Cursor c = store.read(PRISPEVKI::KEY_SIFRA); c.next(pri);) {
        if (contributionBearer(pri) == ContributionSide::None || pri.PROCENT.isZero())
            continue;   // charges nothing
        if (data::rek1FormLine(pri.SIFRA, bearerSide(pri), &pri) == 0)
            untaken.push_back({pri, ContributionRule(pri)});
    }
    // Usually the costly part ends here: with a REK-1 line for each charging contribution, neither
    // the workers nor the sheet are read.
    if (untaken.empty())
        return {};
    // Charged on a worker who gets a slip: a contribution line of the month's REK-1.
    QSet<qint32> active;
    for (mz::Rows workers(store, QStringLiteral("SELECT \"ID\" FROM \"DELAVCI\" WHERE \"STATUS\" = 1"));
         workers.next();)
        active.insert(qint32(workers.integer(0)));
    // Counts the contributions not yet found charged, so the reading of the sheet ends with the
    // last one found. With two candidates both charged on the first active row, one such row is
    // enough.
    std::size_t left = untaken.size();
    OBRACUN row;
    for (mz::Cursor c = store.read(OBRACUN::KEY_ID); left > 0 && c.next(row);) {
        if (!active.contains(row.ID))
            continue;
        // The bases depend on the row alone, so they are worked out once and shared by all the
        // candidates.
        const RowContributionBases b = rowContributionBases(run, row);
        for (Untaken &u : untaken)
            if (!u.charged && !u.rule.workerAmount(b.pay, b.pay, b.unpaidDifference, b.unpaidAbsence).isZero()) {
                // The mark keeps a contribution from being counted down twice. Without it, one
                // contribution charged on two rows would use up the count of two, and the other
                // would never be looked for.
                u.charged = true;
                --left;
            }
    }
    // The candidates are still in the order in which the list was read, by code, and not in the
    // order in which they were found charged.
    QStringList named;
    for (const Untaken &u : untaken)
        if (u.charged)
            named << data::rek1ContributionName(u.pri.SIFRA, &u.pri);
    return named;
}

// Counts rows, not percents: a table with a single row of 0 years at 0 % is not empty. That is how
// a company that pays no tenure supplement silences the warning, as the message itself advises.
EmptyTables EmptyTables::of(mz::Store &store)
{
    return {store.count(MINULODELO::table()) == 0, store.count(STALNOST::table()) == 0};
}

namespace {
// Slovene has a dual and a separate form for three and four: 1 otrok, 2 otroka, 3 otroci, 5 otrok.
// The caller passes only counts above 0.
QString children(int n)
{
    const char *word = n == 1 ? "otrok" : n == 2 ? "otroka" : n <= 4 ? "otroci" : "otrok";
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}
} // namespace

// Expects a row that has already been calculated, since some checks look at its results. The
// checks are independent, so one worker can end up in several lists, but one call adds him at most
// once to each.
void addDataWarnings(RunWarnings &w, const QString &name, const DELAVCI &worker, const OBRACUN &row,
                     const RunSettings &settings, const MonthRates &rates, const EmptyTables &empty, int year,
                     int month)
{
    // The reliefs count only for a worker taxed on the scale and resident.
    const bool reliefs = worker.DOHODNINAPAVSAL == 0 && worker.BREZSPLOSNEOLAJSAVE == 0;
    // (With the reliefs of the run's tax year the children's relief is that year's.)
    if (reliefs && !settings.taxYearReliefs && worker.STEVILOOTROK > 0 && mz::Decimal(worker.ZNESEKOLAJSAVEOTROK).isZero())
        w.childrenWithoutRelief << QStringLiteral("%1 (%2)").arg(name, children(worker.STEVILOOTROK));
    // Any percent but exactly 100 is named, 0 included, and the figure is shown with the name so
    // the clerk can see which it is.
    if (reliefs && mz::Decimal(worker.PROCENTOLAJSAVE) != mz::Decimal(100))
        w.reliefPercent << QStringLiteral("%1 (%2 %)").arg(name, mz::Decimal(worker.PROCENTOLAJSAVE).toDisplay(2));

    // Meals are judged by the month's rate, commuting below by the amount the calculation left in
    // K070, because commuting depends on the worker's route and has no single rate to test. Both
    // checks are skipped where the amounts are entered by hand.
    if (!settings.mealsEntered && row.STEVILOMALIC > 0 && mz::Decimal(rates.mealAverage).isZero())
        w.mealsWithoutRate << name;
    // A worker without a route has not chosen commuting (a new worker's kind is "each
    // working day" until the clerk chooses): nothing to warn of every month.
    if (!settings.commutingEntered && row.STEVILOPREVOZOVNADELO > 0 && mz::Decimal(row.K070).isZero()
        && worker.SIFRARELACIJE != 0)
        w.commutingAtZero << name;
    // Each kind of kilometres is tested against its own rate: business kilometres with mileage[0]
    // at 0 warn even if mileage[1] is set, and a missing rate nobody used does not.
    if ((row.STEVILOKILOMETROV > 0 && mz::Decimal(rates.mileage[0]).isZero())
        || (mz::Decimal(row.PREVOZNADELOKM) > mz::Decimal() && mz::Decimal(rates.mileage[1]).isZero()))
        w.kilometresWithoutRate << name;

    const QDate hired = mz::dateFromDayNumber(worker.DATUMPRIHODA);
    // Seniority takes the service brought from before (years, months, days) together with the
    // hiring date, while tenure below starts from the hiring date alone. A worker hired five
    // months ago with three earlier years thus counts for seniority and not for tenure. Less than
    // one full year warns of neither.
    if (empty.seniority
        && seniorityYears(year, month, worker.DELOVNADOBALET, worker.DELOVNADOBAMESECEV, worker.DELOVNADOBADNI, hired)
               >= 1)
        w.seniorityWithoutTable << name;
    if (empty.tenure && tenureYears(year, month, hired) >= 1)
        w.tenureWithoutTable << name;
    // A worker marked for the fixed supplement gets the settings' amount of 021 in place
    // of what was typed on the sheet: with none set, he gets 0.
    if (worker.DODATEKVZNESKU == 1 && mz::Decimal(settings.calc.koda021).isZero())
        w.fixedSupplementUnset << name;
}

QString settingsRefusal(const RunSettings &s)
{
    // Only the pairing of net mode with amounts derived from hours is refused. Whether those hours
    // are paid by points or by base pay makes no difference here.
    if (!s.netMode || s.enteredAmounts())
        return {};
    return QStringLiteral(" Vključen je \"Neto vnos plače\", \"Vnos plače v BOD\" pa ni: zneski se računajo iz ur, "
                          "zato bruto plača ni odvisna od vpisanega neto zneska in ga ne more doseči.|"
                          "V nastavitvah vključite \"Vnos plače v BOD\" ali izključite \"Neto vnos plače\". "
                          "Obračun ni bil narejen, podatki so ostali nespremenjeni.");
}

// Each warning opens with two bars, which set it apart from the text before it. With nothing to
// warn of, only the first sentence remains. A warning added here also needs its place in
// RunWarnings::any(), which lists the same conditions.
QString endOfRunText(const RunWarnings &w, const RunSettings &s)
{
    QString text = QStringLiteral(" Obračun plač je končan! ");
    if (!w.zeroGross.isEmpty()) {
        text += QStringLiteral("||OPOZORILO! Bruto plača je 0, čeprav so vpisane ure: ") + names(w.zeroGross)
              + QLatin1Char('.');
        // The order of the tests matters: a run in net mode also has entered amounts, or
        // settingsRefusal would have turned it away, so testing enteredAmounts first would hide
        // the advice about the net. The last branch takes points and any other value of
        // calc.izracun.
        if (s.netMode)
            text += QStringLiteral("|Vključen je neto vnos plače: vpišite neto znesek plače.");
        else if (s.enteredAmounts())
            text += QStringLiteral("|Vključen je \"Vnos plače v BOD\": zneski ur se vzamejo, kot so vpisani pri "
                                   "obračunu (iz pogodbene bruto plače ali urne postavke delavca), točke se ne "
                                   "upoštevajo. Delavcu vpišite urno postavko ali pogodbeno plačo ali v "
                                   "nastavitvah izključite \"Vnos plače v BOD\".");
        else if (s.payFromBasePay())
            text += QStringLiteral("|Izračun plače iz izhodiščne plače: preverite količnik delavca in izhodiščno "
                                   "plačo meseca.");
        else
            text += QStringLiteral("|Izračun plače s točkami: preverite točke delavca in vrednost točke v "
                                   "nastavitvah.");
    }
    if (!w.netNotReached.isEmpty())
        text += QStringLiteral("||OPOZORILO! Vpisanega neto zneska ni mogoče doseči na cent (zaokrožitve dodatkov "
                               "se seštejejo), izračunan je najbližji višji neto: ")
              + names(w.netNotReached) + QLatin1Char('.');
    if (!w.noPayout.isEmpty())
        text += QStringLiteral("||OPOZORILO! Nakazilo je 0 ali manj, zato ti delavci plače ne bodo prejeli (znesek "
                               "pod 0 delavec dolguje podjetju): ")
              + names(w.noPayout) + QLatin1Char('.');
    if (!w.allowanceNotEntered.isEmpty()) {
        // The two parts of the allowance share the sentence and differ in its subject and in the
        // field to fill. The second part's label is fixed here, while the first part's comes from
        // the caller.
        const bool second = w.allowanceKind == HolidayAllowanceSecondPart;
        // The three texts go into one arg call, which fills the places in a single pass, so a
        // percent sign followed by a digit in a worker's name is not mistaken for a place.
        text += QStringLiteral("||OPOZORILO! %1 ni vpisan znesek, zato ti delavci ne prejmejo ničesar: %2.|"
                               "Znesek za vse delavce vpišite v Plače › Podatki o plači (Spremeni), zavihek »Regres«, "
                               "polje »Bruto znesek Regresa«, in izplačilo pripravite znova (F5 Nova plača); "
                               "posameznemu delavcu pa v Plače › Obračun, delavec (Spremeni), zavihek »Regres (F8)«, "
                               "polje »%3«. Nato ponovite obračun.")
                    .arg(second ? QStringLiteral("Drugemu delu regresa") : QStringLiteral("Regresu"),
                         names(w.allowanceNotEntered),
                         second ? QStringLiteral("Drugi del regresa") : w.allowanceField);
    }
    if (!w.allowanceNothingLeft.isEmpty())
        text += QStringLiteral("||OPOZORILO! Od %1 po prispevkih in dohodnini ne ostane nič: nakazilo je 0 ali manj, "
                               "zato ti delavci ne prejmejo ničesar (znesek pod 0 delavec dolguje podjetju): %2.")
                    .arg(w.allowanceKind == HolidayAllowanceSecondPart ? QStringLiteral("drugega dela regresa")
                                                                       : QStringLiteral("regresa"),
                         names(w.allowanceNothingLeft));
    if (!w.belowMinimumWage.isEmpty())
        text += QStringLiteral("||OPOZORILO! Plača je nižja od minimalne plače za vpisane ure, razlika do minimalne "
                               "plače pa ni vpisana: %1.|Razliko vpišite v Plače › Obračun, delavec (Spremeni), "
                               "zavihek »Ostalo (F7)«, polje »%2«, in ponovite obračun. Minimalna plača pripada "
                               "sorazmerno uram dela, praznikov, dopusta, pavze in čakanja; nadure, bolniška in "
                               "neplačani izostanek se ne štejejo.")
                    .arg(names(w.belowMinimumWage), w.topUpField);
    // With the tax year's reliefs taken, the run has already used the right relief, so this is a
    // notice without "OPOZORILO". Without them the tax was worked out from the header's amount,
    // and the clerk must correct it and run again.
    if (w.headerRelief)
        text += s.taxYearReliefs
            ? QStringLiteral("||»Znesek splošne olajšave« v podatkih o plači je bil %1: obračun je upošteval splošno "
                             "olajšavo leta %2, %3 na mesec, in jo vpisal v podatke o plači.|Olajšave leta %2 so v %4.")
                  .arg(w.headerRelief->header.toDisplay())
                  .arg(w.headerRelief->taxYear)
                  .arg(w.headerRelief->law.toDisplay(), data::reliefsWindowPath())
            : QStringLiteral("||OPOZORILO! »Znesek splošne olajšave« v podatkih o plači je %1, splošna olajšava "
                               "leta %2 pa je %3 na mesec: dohodnina delavcev s splošno olajšavo je zato napačna.|"
                               "Znesek popravite v Plače › Podatki o plači (Spremeni) in ponovite obračun.")
                    .arg(w.headerRelief->header.toDisplay())
                    .arg(w.headerRelief->taxYear)
                    .arg(w.headerRelief->law.toDisplay());
    if (!w.rek1Untaken.isEmpty())
        text += QStringLiteral("||") + data::untakenContributionsWarning(w.rek1Untaken);
    if (w.noContributions)
        text += QStringLiteral("||OPOZORILO! V šifrantu prispevkov ni nobenega prispevka s stopnjo: obračun in "
                               "plačilne liste so brez prispevkov. Vpišite prispevke in ponovite obračun.");
    if (w.noMinimumWage)
        text += QStringLiteral("||OPOZORILO! »Minimalna plača« v podatkih o plači je 0,00, zato obračun nikomur ni dal "
                               "doplačila do minimalne plače.|Znesek vpišite v Plače › Podatki o plači (Spremeni), "
                               "polje »Minimalna plača«, in ponovite obračun.");
    // What is missing from the data: each the workers it touched and where it is mended.
    const struct {
        // The entries refer to the lists in w and copy nothing. Each text needs one %1 for the
        // names, and a percent sign meant literally must not be followed by a digit, or arg would
        // take it for a place. The order of the entries is the order in the message.
        const QStringList &workers;
        const char *text;
    } missing[] = {
        {w.childrenWithoutRelief,
         "Delavci z vpisanimi otroki nimajo olajšave za vzdrževane člane, zato jim olajšava za otroke ni upoštevana: "
         "%1.|Znesek vpišite v Šifranti › Plače › Delavci, zavihek »Davki in olajšave«, polje »Olajšava za "
         "vzdrževane člane«, ali zaženite Razno › Nadgradnja podatkov › Nadgradnja plače za to leto, ki ga vpiše "
         "vsem delavcem po številu otrok."},
        {w.reliefPercent,
         "»Odstotek splošne olajšave« ni 100 %, obračun pa vsakemu delavcu upošteva celotno splošno olajšavo meseca: "
         "%1.|Odstotek na obračun ne vpliva. Delavcu, ki mu olajšava ne pripada, v Šifranti › Plače › Delavci, "
         "zavihek »Davki in olajšave«, označite »Nerezident (brez olajšav)«; sicer mu vpišite 100 %."},
        {w.mealsWithoutRate,
         "Za ta mesec ni zneska malice, zato je malica 0: %1.|Znesek vpišite v Šifranti › Plače › Malica."},
        {w.commutingAtZero,
         "Prevoz na delo je 0, čeprav so vpisani prevozi: %1.|Delavcu v Šifranti › Plače › Delavci, zavihek "
         "»Prevoz in prehrana«, izberite relacijo (ceno relacije vpišite v Šifranti › Plače › Relacije) ali "
         "»Način prevoza« »brez prevoza«."},
        {w.kilometresWithoutRate,
         "Za ta mesec ni cene kilometra, zato je kilometrina 0: %1.|Ceno vpišite v Šifranti › Plače › Kilometrina."},
        {w.seniorityWithoutTable,
         "Šifrant »Minulo delo« je prazen, zato delavci z delovno dobo nimajo dodatka za minulo delo: %1.|Odstotke "
         "po letih delovne dobe vpišite v Šifranti › Plače › Minulo delo."},
        {w.fixedSupplementUnset,
         "Delavci z označenim »Dodatek v znesku (koda 021)« dobijo pri kodi 021 znesek nastavitve »Dodatek za 021« "
         "namesto zneska, vpisanega pri obračunu; nastavitev je 0,00, zato je njihov dodatek 021 enak 0: %1.|Znesek "
         "vpišite v Šifranti › Plače › Nastavitve programa, zavihek »5 Nadure in dodatki«, polje »Dodatek za 021«, "
         "in ponovite obračun. Delavcu, ki naj dobi znesek, vpisan pri obračunu, v Šifranti › Plače › Delavci, "
         "zavihek »Plača«, izključite »Dodatek v znesku (koda 021)«."},
        {w.tenureWithoutTable,
         "Šifrant »Stalnost« je prazen, zato delavci z leti v podjetju nimajo dodatka za stalnost: %1.|Če ga "
         "plačujete, odstotke po letih vpišite v Šifranti › Plače › Stalnost; če ga ne, vpišite tam 0 let z 0 %."},
    };
    for (const auto &m : missing)
        if (!m.workers.isEmpty())
            text += QStringLiteral("||OPOZORILO! ") + QString::fromUtf8(m.text).arg(names(m.workers));
    return text;
}

} // namespace payroll
