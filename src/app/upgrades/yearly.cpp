/*
 * Carries out the yearly payroll upgrades: new income-tax brackets for twelve periods, payroll-tax
 * rows, children's and general reliefs and, for 2007, the change from tolars to euros. Constant
 * tables keyed by year are joined once into a list of YearlyUpgrade members, and the steps read
 * their figures from the member they are given. runYearlyUpgrade checks the period, then the
 * company's data version, and does all its store writes in one transaction together with the raise
 * of that version. The settings file is written just before the commit, and the relief globals are
 * refreshed just after it. bracketsReplaced is meant to be asked beforehand, since the run itself
 * replaces brackets without a question.
 */
#include "app/upgrades/yearly.h"

#include "app/upgrades/euro.h"
#include "data/company.h"
#include "data/currency.h"
#include "data/globals/glo.h"
#include "data/reliefs.h"
#include "data/tables.h"
#include "data/yearlaw.h"
#include "platform/core/inifile.h"

#include <stdexcept>

using namespace data::settings;

namespace app::upgrades {

namespace {

// The tables keep their figures as text so that amounts such as 0.1 reach Decimal exactly, without
// passing through a binary floating-point number.
mz::Decimal d(const char *text) { return mz::Decimal::parse(QString::fromLatin1(text)); }

// The members: title lines, first period (editable or not), gate, new version and the
// range of the progress bar.
struct MemberRow {
    // The key that joins the tables: rowOf looks for the same year in the payroll-tax, children's
    // and additional-relief rows.
    int year;
    int firstMonth, firstYear;
    bool editable;
    qint32 gate, newVersion;
    // Should agree with the steps runYearlyUpgrade reports. For 2006 these are brackets, payroll
    // tax and workers, so 3; from 2010 on there is no payroll tax, so 2.
    int progressRange;
};
const MemberRow kMembers[] = {
    // year  first period  editable  gate  new  range
    {2006,   12, 2006,     false,    3,    4,   3},
    {2007,    1, 2007,     false,    4,    5,   10},
    {2008,   12, 2007,     false,    5,    6,   3},
    {2010,   12, 2009,     true,     7,    8,   2},
    {2011,   12, 2010,     true,     8,    9,   2},
    {2012,   12, 2011,     true,     9,    10,  2},
};

// Payroll-tax rows DPL:ID 1 to 4: from, to, rate; each row starts at the previous
// row's upper bound.
struct PayrollTaxRow {
    int year;
    const char *row[4][3];
};
// A year without a row here leaves the stored payroll-tax table as it is; that holds for 2010,
// 2011 and 2012.
const PayrollTaxRow kPayrollTax[] = {
    {2006, {{"0", "164999.33", "0"},             // tolars
            {"164999.33", "399999.90", "2.3"},
            {"399999.90", "749998.91", "4.7"},
            {"749998.91", "99999999.99", "8.9"}}},
    {2007, {{"0", "688.53", "0"},
            {"688.53", "1669.17", "2.3"},
            {"1669.17", "3129.69", "4.7"},
            {"3129.69", "999999.99", "8.9"}}},
    {2008, {{"0", "688.53", "0"},
            {"688.53", "1669.17", "1.1"},
            {"1669.17", "3129.69", "2.3"},
            {"3129.69", "999999.99", "4.4"}}},
};

// Monthly relief for dependent children by their number (0 to 6). The amounts of 2006
// are in euros and stored in tolars. The amounts of 2010 are running sums of 190.62,
// 207.23, 345.63, 484.03 and 622.43; the sixth child adds 760.83 (each step from the
// third child on adds 138.40 more than the one before).
struct ChildrenRow {
    int year;
    const char *amount[7];
};
// The position in a row is the number of children: in 2012 a worker with two gets amount[2],
// 414.32. Each amount is the whole relief for that number, not the addition for the last child.
const ChildrenRow kChildren[] = {
    // year   0     1         2         3         4          5          6
    {2006,  {"0", "172.17", "359.33", "671.50", "1108.67", "1670.83", "2358.00"}},   // euros, stored in tolars
    {2007,  {"0", "172.17", "359.33", "671.50", "1108.67", "1670.83", "2358.00"}},
    {2008,  {"0", "181.98", "379.82", "709.78", "1171.87", "1766.08", "2492.42"}},
    {2010,  {"0", "190.62", "397.85", "743.48", "1227.51", "1849.94", "2610.77"}},
    {2011,  {"0", "193.29", "403.42", "753.89", "1244.70", "1875.85", "2647.33"}},
    {2012,  {"0", "198.51", "414.32", "774.25", "1278.31", "1926.50", "2718.81"}},
};

// Additional general relief written to "Olajsava": the monthly twelfths of the year's
// amounts and income bounds, each rounded to the cent (2012: 3,144.79 / 12 = 262.0658
// gives 262.07; up to 10,622.06 / 12 = 885.17; band 2 1,090.85 / 12 = 90.90 above that
// up to 12,288.26 / 12 = 1,024.02). Band 2 starts at band 1's top, which itself stays
// in band 1 (the calculation's rule for bands that meet).
struct AdditionalReliefRow {
    int year;
    const char *amount1, *amount2, *from1, *to1, *from2, *to2;
    SettingReader reader;   // whose defaults the re-read uses: the member's own values
};
const AdditionalReliefRow kAdditionalRelief[] = {
    // year  Znesek 1  Znesek 2  Od 1  Do 1      Od 2      Do 2
    {2010,   "174.58", "87.29",  "0",  "724.52", "724.52", "838.00",  SettingReader::StartUp},
    {2011,   "255.18", "88.51",  "0",  "861.90", "861.90", "997.10",  SettingReader::Upgrade2011},
    {2012,   "262.07", "90.90",  "0",  "885.17", "885.17", "1024.02", SettingReader::Upgrade2012},
};

// These lines are only shown in the window; they do not steer the run. A change to the steps in
// runYearlyUpgrade has to be repeated here by hand.
QStringList linesOf(int year)
{
    if (year == 2006)
        return {QStringLiteral("1. Dodana nova lestvica za dohodnino v SIT."),
                QStringLiteral("2. Dodana nova lestvica za davek na plače v SIT."),
                QStringLiteral("3. Izračun nove olajšave za vzdrževanje člane SIT.")};
    if (year == 2007)
        return {QStringLiteral("1. Dodana nova lestvica za dohodnino v EURO."),
                QStringLiteral("2. Dodana nova lestvica za davek na plače v EURO."),
                QStringLiteral("3. Izračun nove olajšave za vzdrževanje člane EURO."),
                QStringLiteral("4. Preračun zneskov plače pri Delavcih v EURO."),
                QStringLiteral("5. Preračun zneskov malice v EURO."),
                QStringLiteral("6. Preračun zneskov prevoza v EURO."),
                QStringLiteral("7. Preračun zneskov dnevnic v EURO."),
                QStringLiteral("8. Preračun zneskov kilometrine v EURO."),
                QStringLiteral("9. Preračun zneskov kreditov v EURO.")};
    if (year == 2008)
        return {QStringLiteral("1. Dodana nova lestvica za dohodnino za 2008."),
                QStringLiteral("2. Dodana nova lestvica za davek na plače 2008."),
                QStringLiteral("3. Izračun nove olajšave za vzdrževanje člane 2008.")};
    // Serves 2010 and later, and any other year without a branch of its own above.
    return {QStringLiteral("1. Dodana nova lestvica za dohodnino za %1.").arg(year),
            QStringLiteral("2. Izračun nove olajšave za vzdrževanje člane %1.").arg(year),
            QStringLiteral("3. Izračun zneska dodatne splošne olajšave %1.").arg(year)};
}

// Answers the row of that year, or null when the table has none. Callers use the null to leave an
// optional part of the member unset.
template <class Row, std::size_t N>
const Row *rowOf(const Row (&rows)[N], int year)
{
    for (const Row &r : rows)
        if (r.year == year)
            return &r;
    return nullptr;
}

QList<YearlyUpgrade> buildMembers()
{
    QList<YearlyUpgrade> members;
    // The order of kMembers becomes the order of the list that yearlyUpgrades answers.
    for (const MemberRow &m : kMembers) {
        YearlyUpgrade u;
        u.year = m.year;
        u.procedure = QStringLiteral("W_Nadgradnja%1").arg(m.year);
        u.title = QStringLiteral("Nadgradnja %1").arg(m.year);
        u.lines = linesOf(m.year);
        u.firstPeriod = {m.firstMonth, m.firstYear};
        u.periodEditable = m.editable;
        u.gate = m.gate;
        u.newVersion = m.newVersion;
        u.progressRange = m.progressRange;

        // The brackets are the year's law, kept with the general relief for all to read.
        const std::array<data::IncomeTaxBracket, 3> &t = data::upgradeBrackets(m.year);
        for (int b = 0; b < 3; ++b)
            u.incomeTax[b] = Bracket{t[b].from, t[b].to, t[b].rate};
        // payrollTax stays unset when the year has no row, and runYearlyUpgrade then skips both
        // the table and its progress step.
        if (const PayrollTaxRow *p = rowOf(kPayrollTax, m.year)) {
            std::array<Bracket, 4> rows;
            for (int i = 0; i < 4; ++i)
                rows[i] = Bracket{d(p->row[i][0]), d(p->row[i][1]), d(p->row[i][2])};
            u.payrollTax = rows;
        }
        // Used without a null check, so each year in kMembers must have a row in kChildren.
        const ChildrenRow *c = rowOf(kChildren, m.year);
        for (int i = 0; i < 7; ++i)
            u.childrenRelief[i] = d(c->amount[i]);
        u.childrenReliefInEuros = m.year == 2006;
        // Without a row the member has no additional relief: neither the settings file nor the
        // relief globals are touched for 2006, 2007 and 2008.
        if (const AdditionalReliefRow *r = rowOf(kAdditionalRelief, m.year)) {
            u.additionalRelief = AdditionalRelief{d(r->amount1), d(r->amount2), d(r->from1),
                                                  d(r->to1),     d(r->from2),   d(r->to2)};
            u.reliefReader = r->reader;
        }
        u.euroChangeover = m.year == 2007;
        members.append(u);
    }
    return members;
}

} // namespace

// The income-tax brackets of twelve periods from `first`: the old ones deleted, the
// member's three added; answers the period after the twelfth.
Period writeIncomeTax(mz::Store &store, const YearlyUpgrade &u, Period first)
{
    // Starting from 12.2011 the rows cover 12.2011 to 11.2012, and the answer is 12.2012. The
    // window offers that as the next first period.
    Period p = first;
    // All twelve periods are emptied before anything is added, so no old bracket is left beside
    // the new three, not even one with an ID above 3.
    for (int i = 0; i < 12; ++i, p = p.next())
        store.removeWhere(DAVCNALESTVICA::table(),
                          mz::Where().eq(QStringLiteral("MESECLETO"), p.code()).ge(QStringLiteral("ID"), 0));
    p = first;
    for (int i = 0; i < 12; ++i, p = p.next()) {
        for (int b = 0; b < 3; ++b) {
            DAVCNALESTVICA row;
            row.clear();
            // IDs count from 1 while the member's array counts from 0; bracketsReplaced relies on
            // the same shift when it compares.
            row.ID = qint16(b + 1);
            row.MESECLETO = p.code();
            row.ZACETNAOSNOVA = u.incomeTax[b].from;
            row.KONCNAOSNOVA = u.incomeTax[b].to;
            row.STOPNJA = u.incomeTax[b].rate;
            store.add(row);
        }
    }
    return p;
}

// Lists the stored brackets that a run from the same period would replace with something
// different. It only reads. A period with no rows adds nothing to the list, and rows already equal
// to the member's are left out, so data that already hold these brackets raise no question.
QList<DAVCNALESTVICA> bracketsReplaced(mz::Store &store, const YearlyUpgrade &u, Period first)
{
    // The same choice of period as in runYearlyUpgrade; the two must stay alike, or the user would
    // be asked about other periods than those rewritten.
    if (!u.periodEditable || first == Period{})
        first = u.firstPeriod;
    QList<DAVCNALESTVICA> replaced;
    Period p = first;
    for (int i = 0; i < 12; ++i, p = p.next()) {
        DAVCNALESTVICA row;
        for (mz::Cursor c = store.read(DAVCNALESTVICA::KEY_ISKANJE, mz::Where().eq(QStringLiteral("MESECLETO"), p.code()));
             c.next(row);) {
            // ID 1 compares with incomeTax[0]. An ID of 0 or 4 falls outside the array and counts
            // as different, and the range test comes first so that the array is not read there.
            const int b = row.ID - 1;
            const bool same = b >= 0 && b < int(u.incomeTax.size()) && mz::Decimal(row.ZACETNAOSNOVA) == u.incomeTax[b].from
                && mz::Decimal(row.KONCNAOSNOVA) == u.incomeTax[b].to && mz::Decimal(row.STOPNJA) == u.incomeTax[b].rate;
            if (!same)
                replaced << row;
        }
    }
    return replaced;
}

static QString periodText(qint32 code)
{
    // The code holds the month above four digits of year: 122011 gives 12.2011, and 12007 gives
    // 01.2007 with the month padded to two digits.
    return QStringLiteral("%1.%2").arg(code / 10000, 2, 10, QLatin1Char('0')).arg(code % 10000);
}

// Names each period once but counts brackets: three differing rows in 12.2011 give one period and
// the number 3.
QString replacedBracketsQuestion(const YearlyUpgrade &u, const QList<DAVCNALESTVICA> &rows)
{
    QStringList periods;
    for (const DAVCNALESTVICA &r : rows) {
        const QString text = periodText(r.MESECLETO);
        if (!periods.contains(text))
            periods << text;
    }
    // The title and the periods go in with one arg call, so a percent sign in either is not taken
    // for a place marker.
    return QStringLiteral("%1 bo zamenjala davčno lestvico, ki je drugačna od lestvice nadgradnje, za obdobja: %2 "
                          "(razredov: %3).|Lestvica je v Šifranti › Plače › Dohodnina › Davčna lestvica (Dohodnina).||"
                          "Ali jo res zamenjam?")
        .arg(u.title, periods.join(QStringLiteral(", ")))
        .arg(rows.size());
}

namespace {

void writePayrollTax(mz::Store &store, const std::array<Bracket, 4> &rows)
{
    // The empty condition removes the whole table. These rows carry no period, so the new scale
    // takes the place of the old one outright, and only the caller's transaction can bring the old
    // one back.
    store.removeWhere(DAVEKNAPLACE::table(), {});
    for (int i = 0; i < 4; ++i) {
        DAVEKNAPLACE row;
        row.clear();
        row.ID = quint8(i + 1);
        row.ZACETNAPLACA = rows[i].from;
        row.KONCNAPLACA = rows[i].to;
        row.STOPNJA = rows[i].rate;
        store.add(row);
    }
}

// One pass over the workers: the children's relief by their number (a number outside
// the table keeps the stored amount) and, in 2007, the pay amounts in euros.
void writeWorkers(mz::Store &store, const YearlyUpgrade &u)
{
    DELAVCI worker;
    mz::Cursor c = store.readFileOrder(DELAVCI::table());
    while (c.next(worker)) {
        // The cast turns a negative number into a very large one, so this single test keeps out
        // both ends; 7 children or more also fail it.
        if (std::size_t(worker.STEVILOOTROK) < u.childrenRelief.size()) {
            const mz::Decimal amount = u.childrenRelief[worker.STEVILOOTROK];
            // The 2006 amounts are listed in euros while that year's data are still in tolars,
            // hence the multiplication; the other members store the amount as listed.
            worker.ZNESEKOLAJSAVEOTROK = u.childrenReliefInEuros ? amount * data::tolarsPerEuro() : amount;
        }
        if (u.euroChangeover)
            convertWorkerToEuro(worker);
        // Each worker is written back, even when neither the relief nor the pay amounts changed.
        store.put(worker);
    }
}

// The order must match the values array in writeAdditionalRelief, because the two are paired by
// position. repairReliefSettings looks up two of these keys by the same spelling, so a renamed key
// would slip past it.
const char *const kReliefKeys[6] = {"DodatnaSplosnaZnesek 1", "DodatnaSplosnaZnesek 2", "DodatnaSplosnaOd 1",
                                    "DodatnaSplosnaDo 1",     "DodatnaSplosnaOd 2",     "DodatnaSplosnaDo 2"};

void writeAdditionalRelief(const AdditionalRelief &r, const QString &iniPath)
{
    mz::IniFile ini(iniPath);
    const mz::Decimal values[6] = {r.amount1, r.amount2, r.from1, r.to1, r.from2, r.to2};
    for (int i = 0; i < 6; ++i)
        ini.write(QStringLiteral("Olajsava"), QString::fromLatin1(kReliefKeys[i]), values[i]);
}

} // namespace

// Goes by the member's own first period, not by one the user moved, so a shifted start does not
// change which tax year's reliefs are written.
int reliefYearOf(const YearlyUpgrade &u) { return data::taxYearOf(u.firstPeriod.year, u.firstPeriod.month); }

QString YearlyUpgrade::doneText() const { return QStringLiteral("Nadgradnja %1 končana!").arg(year); }

const QList<YearlyUpgrade> &yearlyUpgrades()
{
    // Built at the first call and kept until the program ends, so references and pointers to a
    // member stay good; the windows and their jobs hold on to them.
    static const QList<YearlyUpgrade> members = buildMembers();
    return members;
}

const YearlyUpgrade &yearlyUpgrade(int year)
{
    for (const YearlyUpgrade &u : yearlyUpgrades())
        if (u.year == year)
            return u;
    // A year without an upgrade, such as 2009, ends here, so callers need no check for a missing
    // member.
    throw std::out_of_range("no yearly upgrade of that year");
}

// A reading for display and gating. It can be out of date by the time the upgrade starts, which is
// why runYearlyUpgrade reads the row again.
qint32 dataVersion(mz::Store &store, qint16 company)
{
    return data::readCompany(store, company).PLACAVERZIJAPODATKOV;   // a missing row reads as version 0
}

QString alreadyDoneText(const YearlyUpgrade &u, qint32 version)
{
    return QStringLiteral("%1 ni mogoča: podatki so že nadgrajeni (verzija podatkov %2).|"
                          "Nadgradnja se izvede samo enkrat.")
        .arg(u.title)
        .arg(version);
}

QString invalidPeriodText()
{
    return QStringLiteral("Leto in mesec prvega obdobja nista pravilna.|Mesec je lahko od 1 do 12, leto od 1 do 9999.");
}

namespace {
// Used for the 2007 member alone, the one that converts stored amounts.
QString noCompanyText()
{
    return QStringLiteral("Podatkov o podjetju ni, zato se ne more zapisati, da so zneski že preračunani v EURO.|"
                          "Preračun ni bil narejen, da se zneski ne bi preračunali dvakrat.|"
                          "Najprej vnesite podatke o podjetju.");
}
} // namespace

UpgradeOutcome runYearlyUpgrade(mz::Store &store, const YearlyUpgrade &u, qint16 company, Period first,
                                const QString &iniPath)
{
    // For callers that show no progress: the steps report to a control nobody watches.
    mz::JobControl quiet;
    return runYearlyUpgrade(store, u, company, first, iniPath, quiet);
}

UpgradeOutcome runYearlyUpgrade(mz::Store &store, const YearlyUpgrade &u, qint16 company, Period first,
                                const QString &iniPath, mz::JobControl &job)
{
    // A period passed for a member with a fixed start is ignored, and an empty one stands for the
    // member's own.
    if (!u.periodEditable || first == Period{})
        first = u.firstPeriod;
    // Checked before the transaction opens, so a wrong period is refused with nothing touched.
    if (!first.isCalendarMonth())
        throw UpgradeRefused(invalidPeriodText().toStdString());

    int done = 0;
    // Counts finished steps, not rows; the control gets the running total against the member's
    // range.
    auto advance = [&](int steps = 1) {
        done += steps;
        job.progress(done, u.progressRange);
    };

    // Opened before the company row is read, so that the version check, the changes and the raised
    // version belong together. Any exception from here to the commit leaves the store as it was.
    mz::Transaction tx(store);
    PODJETJE cfg;
    const bool stored = data::readCompany(store, company, cfg);
    UpgradeOutcome outcome;
    outcome.fromVersion = outcome.toVersion = cfg.PLACAVERZIJAPODATKOV;
    if (!isOffered(u, cfg.PLACAVERZIJAPODATKOV))
        throw UpgradeRefused(alreadyDoneText(u, cfg.PLACAVERZIJAPODATKOV).toStdString());
    // The changeover must never run twice, and only the stored version can tell.
    if (u.euroChangeover && !stored)
        throw UpgradeRefused(noCompanyText().toStdString());

    // Kept in the outcome because the window sets its period globals from it once the job is done.
    outcome.nextPeriod = writeIncomeTax(store, u, first);
    advance();
    if (u.payrollTax) {
        writePayrollTax(store, *u.payrollTax);
        advance();
    }
    writeWorkers(store, u);
    // The reliefs of the year the member's scale taxes, written over the company's row.
    data::writeCarriedReliefs(store, reliefYearOf(u));
    // In 2007 the single pass over the workers does two of the listed steps, the children's relief
    // and the pay amounts, so it counts double.
    advance(u.euroChangeover ? 2 : 1);
    // These conversions share the transaction with the version: a failure in the loans, the last
    // of them, also takes back the workers' converted pay, so a repeated run starts from tolars
    // again.
    if (u.euroChangeover) {
        addEuroMealRow(store);
        advance();
        addEuroCommuteRows(store);
        advance();
        addEuroPerDiemRow(store);
        advance();
        addEuroMileageRow(store);
        advance();
        convertLoansToEuro(store);
        advance();
    }
    // Without a stored company row the other members still do their work, but no version is
    // recorded and toVersion stays equal to fromVersion. The comparison keeps a version from ever
    // being lowered.
    if (stored && cfg.PLACAVERZIJAPODATKOV < u.newVersion) {
        cfg.PLACAVERZIJAPODATKOV = u.newVersion;
        store.put(cfg);
        outcome.toVersion = u.newVersion;
    }
    const QString path = iniPath.isEmpty() ? settingsFilePath(SettingsFile::Program) : iniPath;
    if (u.additionalRelief)
        writeAdditionalRelief(*u.additionalRelief, path);   // last: a failure here still undoes the rest
    tx.commit();

    // Only after the commit, so the program does not calculate with reliefs of an upgrade that was
    // rolled back.
    takeAdditionalRelief(u, path);
    return outcome;
}

// Writes the member's relief on its own, outside a run; an empty path means the program's settings
// file. The inner call takes the AdditionalRelief overload, so it does not call itself.
void writeAdditionalRelief(const YearlyUpgrade &u, const QString &iniPath)
{
    if (u.additionalRelief)
        writeAdditionalRelief(*u.additionalRelief,
                              iniPath.isEmpty() ? settingsFilePath(SettingsFile::Program) : iniPath);
}

void takeAdditionalRelief(const YearlyUpgrade &u, const QString &iniPath)
{
    if (!u.additionalRelief)
        return;
    const AdditionalRelief &r = *u.additionalRelief;
    // The globals get the member's values first, and the settings file is read after that, so the
    // order matters: the path has to be the file the relief was written to.
    GLO::ZNESEKDODATNEOLAJSAVE1 = r.amount1;
    GLO::ZNESEKDODATNEOLAJSAVE2 = r.amount2;
    GLO::ODDODATNAOLAJSAVA1 = r.from1;
    GLO::DODODATNAOLAJSAVA1 = r.to1;
    GLO::ODDODATNAOLAJSAVA2 = r.from2;
    GLO::DODODATNAOLAJSAVA2 = r.to2;
    loadReliefSettings(u.reliefReader, iniPath.isEmpty() ? settingsFilePath(SettingsFile::Program) : iniPath);
}

} // namespace app::upgrades
