#include "payroll/engine/calculation_run.h"

#include "data/employment.h"
#include "data/reliefs.h"
#include "data/yearlaw.h"
#include "payroll/engine/holiday_row.h"
#include "payroll/engine/regular_row.h"
#include "payroll/keptamounts.h"
#include "payroll/lookups.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/sheet.h"
#include "payroll/untaxedallowance.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"
#include "platform/store/changedcolumns.h"
#include "platform/store/groupreader.h"
#include "platform/store/readtransaction.h"
#include "platform/store/rows.h"

#include <algorithm>
#include <span>

namespace payroll {

using mz::Decimal;
using mz::Where;

namespace {
const QString kCannotCalculate = QStringLiteral(" Izračun ni možen!");
const QString kPayroll = QStringLiteral(" Obračun plač!");

QString period(int year, int month)
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}
QString workerName(const DELAVCI &w) { return mz::rightTrimmed(w.IME); }
// The kinds of run whose rows the calculation works out.
bool calculatesRows(const PLACA &header) { return preparesRows(header.TIP); }
// A run as the clerk knows it: "2012-11", "regres 2012-13", "drugi del regresa 2012-14";
// the period alone when its header is gone.
QString runName(mz::Store &store, int year, int month)
{
    PLACA run;
    run.LETO = year;
    run.MESEC = quint8(month);
    if (store.fetch(PLACA::KEY_LETOMESEC, run) && isAllowanceRun(run.TIP))
        return QStringLiteral("%1 %2").arg(run.TIP == HolidayAllowanceRun ? QStringLiteral("regres")
                                                                          : QStringLiteral("drugi del regresa"),
                                           period(year, month));
    return period(year, month);
}
// The reliefs of the year that taxes a run of this year and month, and the figures
// they lack (every one when the company has no row of that year).
struct TaxYearReliefs {
    std::optional<OLAJSAVELETA> row;
    QStringList missing;
};
// The fields of a worker the calculation reads: every number and the name. The other
// texts (addresses, accounts, tax and identity numbers) it neither takes nor shows, and
// they are most of the work of reading a worker's row.
const QStringList &workerFields()
{
    static const QStringList fields = [] {
        QStringList out;
        for (const mz::FieldDef &f : DELAVCI::table().fields)
            if (!f.isText() || f.name == QLatin1String("IME"))
                out << f.name;
        return out;
    }();
    return fields;
}
TaxYearReliefs taxYearReliefs(mz::Store &store, int taxYear)
{
    TaxYearReliefs r;
    r.row = data::readTaxYearReliefs(store, taxYear);
    r.missing = r.row ? data::missingReliefs(*r.row) : data::allReliefFigures();
    return r;
}
} // namespace

QString missingScaleText(int year, int month) { return missingLawText(year, month, true, {}); }

QString missingLawText(int year, int month, bool scaleMissing, const QStringList &reliefsMissing)
{
    PLACA header;
    header.LETO = year;
    header.MESEC = quint8(month);
    return missingLawText(header, scaleMissing, reliefsMissing);
}

QString missingLawText(const PLACA &header, bool scaleMissing, const QStringList &reliefsMissing)
{
    const int year = header.LETO, month = header.MESEC;
    const int taxYear = data::taxYearOfRun(header);
    const QString where = data::scaleWindowPath();
    QString text = scaleMissing ? QStringLiteral(" Nisem našel lestvice dohodnine za: ") + period(year, month) + QLatin1Char('.')
                                : QStringLiteral(" Olajšave leta %1 niso vse vpisane.").arg(taxYear);
    if (month == 12)
        text += QStringLiteral("|Plača za december %1 se izplača v letu %2, zato se obdavči po lestvici dohodnine "
                               "in olajšavah leta %2.")
                    .arg(year)
                    .arg(taxYear);
    else if (month > 12 && taxYear != year)
        text += QStringLiteral("|Izplačilo %1 se izplača s plačo za %2/%3, zato se obdavči po lestvici dohodnine "
                               "in olajšavah leta %4.")
                    .arg(period(year, month))
                    .arg(int(header.MESECPLACE))
                    .arg(header.LETOPLACE)
                    .arg(taxYear);
    if (!reliefsMissing.isEmpty())
        text += QStringLiteral("|Manjka za leto %1: %2.").arg(taxYear).arg(reliefsMissing.join(QStringLiteral(", ")));
    if (const int upgrade = data::upgradeOfTaxYear(taxYear)) {
        text += QStringLiteral("|Lestvico in olajšave leta %1 zapiše Razno › Nadgradnja podatkov › Nadgradnja plače %1 "
                               "(obračuni od 12.%2 do 11.%1)")
                    .arg(upgrade)
                    .arg(upgrade - 1);
        if (scaleMissing)
            text += QStringLiteral(", ali pa lestvico vnesite v %1 za leto %2, mesec %3").arg(where).arg(year).arg(month);
        if (!reliefsMissing.isEmpty())
            text += QStringLiteral(", olajšave pa v %1 za leto %2").arg(data::reliefsWindowPath()).arg(taxYear);
        return text + QLatin1Char('.');
    }
    const int latest = data::upgradeYears().last();
    text += QStringLiteral("|Zakona leta %1 program nima: zadnja nadgradnja, Nadgradnja plače %2, zapiše lestvico in "
                           "olajšave leta %2 za obračune od 12.%3 do 11.%2.")
                .arg(taxYear)
                .arg(latest)
                .arg(latest - 1);
    if (scaleMissing)
        text += QStringLiteral("|Lestvico leta %1 vnesite v %2 za leto %3, mesec %4.")
                    .arg(taxYear)
                    .arg(where)
                    .arg(year)
                    .arg(month);
    if (!reliefsMissing.isEmpty())
        text += QStringLiteral("|Olajšave leta %1 vnesite v %2 za leto %1.").arg(taxYear).arg(data::reliefsWindowPath());
    return text;
}

QString leftOnSheetText(const QStringList &workers, const data::RunDays &run)
{
    return QStringLiteral(
               " Delavci %1 niso zaposleni, zato jih ni mogoče obračunati: "
               "%2.|Pripravite obračun znova (F5 Nova plača), ki jih izpusti, ali izbrišite njihove vrstice.")
        .arg(run.text(), workers.join(QStringLiteral(", ")));
}

QStringList CalculationRun::leftOnSheet(const PLACA &header)
{
    QStringList out;
    // The days of the month, or of a further run up to the end of its pay month.
    const data::RunDays run = data::runDays(year_, month_, header.LETOPLACE, header.MESECPLACE);
    if (!run.days.isValid())
        return out;
    // Only the workers whose dates may leave them out are read (name and both days), in
    // the sheet's order; the run's one rule (data::employedOnNoDayOf) decides.
    mz::Rows dated(ctx_.store(),
                   QStringLiteral("SELECT d.\"IME\", d.\"DATUMPRIHODA\", d.\"DATUMODHODA\" FROM \"OBRACUN\" o "
                                  "JOIN \"DELAVCI\" d ON d.\"ID\" = o.\"ID\" "
                                  "WHERE (d.\"DATUMODHODA\" > 0 AND d.\"DATUMODHODA\" < ?) OR d.\"DATUMPRIHODA\" > ? "
                                  "ORDER BY o.\"ID\", o.\"ROW_ID\""),
                   {mz::dayNumber(run.days.first), mz::dayNumber(run.days.last)});
    DELAVCI worker;
    while (dated.next()) {
        worker.IME = dated.text(0);
        worker.DATUMPRIHODA = qint32(dated.integer(1));
        worker.DATUMODHODA = qint32(dated.integer(2));
        if (data::employedOnNoDayOf(worker, run.days))
            out << QStringLiteral("%1 (%2)").arg(workerName(worker), data::notEmployedText(worker, run.days));
    }
    return out;
}

QString prepareMonthFirstText(int year, int month)
{
    return QStringLiteral(" Od zadnje priprave redne plače je bil izračunan regres: vrstice delavcev nimajo ur meseca "
                          "in ne zneskov, ki jim ostanejo iz meseca v mesec.|"
                          "Pred izračunom plače za %1 pripravite mesec (F5 Nova plača), ki vpiše ure meseca in vrne "
                          "zneske, ki jih je regres odstranil iz vrstic.")
        .arg(period(year, month));
}

QString otherRunsSheetText(bool calculated, const QString &sheetRun, const QString &run, bool regularMonth,
                           bool amountsKeptAside)
{
    const QString text =
        QStringLiteral(" Obračun plač je %1 za %2, ne za %3.|")
            .arg(calculated ? QStringLiteral("izračunan") : QStringLiteral("pripravljen"), sheetRun, run);
    if (!regularMonth)
        return text + QStringLiteral("Pred izračunom za %1 pripravite obračun zanj (F5 Nova plača).").arg(run);
    return text + QStringLiteral("Pred izračunom plače za %1 pripravite mesec (F5 Nova plača), ki vpiše ure meseca%2.")
                      .arg(run, amountsKeptAside
                                    ? QStringLiteral(" in vrne zneske, ki jih je regres odstranil iz vrstic")
                                    : QString());
}

std::optional<QString> CalculationRun::otherRunsRows(const PLACA &header)
{
    mz::Store &store = ctx_.store();
    const SheetPeriod sheet = sheetPeriod(store);
    const bool regularMonth = header.TIP == RegularRun;
    const bool keptAside = regularMonth && store.count(OBRACUNSHRANJENO::table()) > 0;
    if (sheet.state != SheetState::Unknown && (sheet.year != year_ || sheet.month != month_))
        return otherRunsSheetText(sheet.state == SheetState::Calculated, runName(store, sheet.year, sheet.month),
                                  runName(store, year_, month_), regularMonth, keptAside);
    // With no record (a folder from before it was kept) the amounts a further run keeps
    // aside tell that a regular month's rows lack them.
    if (keptAside)
        return prepareMonthFirstText(year_, month_);
    return std::nullopt;
}

CalculationRun::CalculationRun(mz::Context &ctx, int year, int month) : ctx_(ctx), year_(year), month_(month) {}

void CalculationRun::say(const QString &text, const QString &caption, mz::JobNotice::Kind kind)
{
    // A stop beeps, as every refusal to calculate does.
    job_->notice({kind, caption, text, kind == mz::JobNotice::Error});
}

bool CalculationRun::prepare(mz::JobControl &job)
{
    job_ = &job;
    PLACA &header = ctx_.buf<PLACA>();
    header.LETO = year_;
    header.MESEC = quint8(month_);
    if (!ctx_.store().fetch(PLACA::KEY_LETOMESEC, header)) {
        const int added = headerForm ? headerForm(year_, month_) : 0;
        if (added == 0) {
            say(QStringLiteral("Vnos podatkov o plači je bil prekinjen!"), QString(), mz::JobNotice::Plain);
        }
        header.LETO = year_;
        header.MESEC = quint8(month_);
        if (!ctx_.store().fetch(PLACA::KEY_LETOMESEC, header)) {
            say(QStringLiteral(" Nisem našel skupnih podatkov o plači za: ") + period(year_, month_), kCannotCalculate,
                mz::JobNotice::Error);
            return false;
        }
    }
    // The law and the sheet are checked in one picture of the data.
    mz::ReadTransaction reading(ctx_.store());
    // A run works from the rows prepared for it (calculate() checks again as it writes).
    if (calculatesRows(header))
        if (const std::optional<QString> refusal = otherRunsRows(header)) {
            say(*refusal, kCannotCalculate, mz::JobNotice::Error);
            return false;
        }
    // Every run whose rows are calculated (a regular month, a holiday allowance and its
    // second part) takes the reliefs of the year that taxes it, and a regular run of a
    // calendar month the month's income-tax scale: whatever of them is missing is named
    // at once.
    if (calculatesRows(header)) {
        const bool scaleOfMonth = header.TIP == RegularRun && month_ <= 12;
        const qint64 brackets = scaleOfMonth
            ? ctx_.store().count(DAVCNALESTVICA::table(), Where().eq("MESECLETO", month_ * 10000 + year_))
            : 1;
        const QStringList missing = taxYearReliefs(ctx_.store(), data::taxYearOfRun(header)).missing;
        if (brackets == 0 || !missing.isEmpty()) {
            say(missingLawText(header, brackets == 0, missing), kCannotCalculate, mz::JobNotice::Error);
            return false;
        }
    }
    // The sheet holds no worker employed on none of the run's days.
    if (const QStringList left = leftOnSheet(header); !left.isEmpty()) {
        say(leftOnSheetText(left, data::runDays(year_, month_, header.LETOPLACE, header.MESECPLACE)), kCannotCalculate,
            mz::JobNotice::Error);
        return false;
    }
    // Every allowance of a holiday-allowance run has a rate to be taxed at: a row without
    // one is calculated in no part.
    if (const QStringList untaxed = untaxableAllowances(ctx_.store(), header); !untaxed.isEmpty()) {
        say(untaxableAllowancesText(untaxed, header), kCannotCalculate, mz::JobNotice::Error);
        return false;
    }
    // A regular month divides by its hours: without them nothing can be calculated.
    if (header.TIP == RegularRun && header.STEVILOUR == 0) {
        say(QStringLiteral(" Število ur v mesecu je 0 (skupni podatki o plači za: %1). Vnesite število ur!")
                .arg(period(year_, month_)),
            kCannotCalculate, mz::JobNotice::Error);
        return false;
    }
    return true;
}

void CalculationRun::employmentWarnings(const DELAVCI &worker)
{
    const QDate hired = mz::dateFromDayNumber(worker.DATUMPRIHODA);
    const QDate left = mz::dateFromDayNumber(worker.DATUMODHODA);
    if (!hired.isValid()) {
        say(QStringLiteral(" OPOZORILO!   Delavec: ") + workerName(worker) + QStringLiteral(" nima vpisanega datuma začetka zaposlitve!"),
            kPayroll, mz::JobNotice::Information);
    } else if (year_ < hired.year() || (year_ == hired.year() && month_ < hired.month())) {
        say(QStringLiteral(" OPOZORILO!   Delavec: ") + workerName(worker) + QStringLiteral(": zaposlitev se začne šele ")
                + hired.toString(QStringLiteral("dd.MM.yyyy")) + u'!',
            kPayroll, mz::JobNotice::Information);
    }
    // A worker who leaves within the month is paid for it; one who left before is not
    // calculated at all (prepare() refuses the run).
    if (left.isValid() && year_ == left.year() && month_ == left.month())
        say(QStringLiteral(" OPOZORILO!   Delavec: ") + workerName(worker) + QStringLiteral(": ") + data::lastDayText(worker)
                + u'.',
            kPayroll, mz::JobNotice::Information);
}

bool CalculationRun::keepLeaveCounters(DELAVCI &worker, const OBRACUN &row, qint32 hoursPerDaySetting,
                                       const MonthRates &rates)
{
    const qint32 hoursPerDay = workerHoursPerDay(worker.URNADAN, hoursPerDaySetting);
    if (hoursPerDay == 0) {
        say(QStringLiteral(" OPOZORILO!   Delavec: ") + workerName(worker)
                + QStringLiteral(" nima vpisanega števila ur na dan, porabljenega dopusta ni mogoče izračunati!"),
            kPayroll, mz::JobNotice::Information);
        return false;
    }
    const Decimal used =
        Decimal(S_DOPUST_PORABLJEN(worker, rates.earlierLeaveHours.value(worker.ID), hoursPerDaySetting))
        + row.K010_URE / hoursPerDay;
    const quint8 usedBefore = worker.DOPUSTPORABLJEN, leftBefore = worker.DOPUSTNAVOLJO;
    // The counters hold whole days from 0 to 255.
    worker.DOPUSTPORABLJEN = quint8(std::clamp<qint64>(used.toInt(), 0, 255));
    const int left = int(worker.DOPUST) - worker.DOPUSTIZRABLJEN - worker.DOPUSTPORABLJEN + worker.DOPUSTPRENOS;
    worker.DOPUSTNAVOLJO = quint8(std::clamp(left, 0, 255));
    // A worker whose counters stand is not written again.
    return worker.DOPUSTPORABLJEN != usedBefore || worker.DOPUSTNAVOLJO != leftBefore;
}

bool CalculationRun::calculate(const RunSettings &settings, mz::JobControl &job)
{
    job_ = &job;
    if (const QString refusal = settingsRefusal(settings); !refusal.isEmpty()) {
        say(refusal, kCannotCalculate, mz::JobNotice::Error);
        return false;
    }
    // The header as prepare() found it (the job may run in a Context of its own).
    PLACA &found = ctx_.buf<PLACA>();
    found.LETO = year_;
    found.MESEC = quint8(month_);
    if (!ctx_.store().fetch(PLACA::KEY_LETOMESEC, found)) {
        say(QStringLiteral(" Nisem našel skupnih podatkov o plači za: ") + period(year_, month_), kCannotCalculate,
            mz::JobNotice::Error);
        return false;
    }
    // The rows are this run's: read inside the caller's write transaction, so that no
    // other clerk's preparation comes between this and the rows calculated.
    if (calculatesRows(found))
        if (const std::optional<QString> refusal = otherRunsRows(found)) {
            say(*refusal, kCannotCalculate, mz::JobNotice::Error);
            return false;
        }
    OBRACUN &row = ctx_.buf<OBRACUN>();
    DELAVCI worker;
    const int total = int(ctx_.store().count(OBRACUN::table()));
    rows_ = 0;
    warnings_ = RunWarnings();
    RunSettings runSettings = settings;
    if (calculatesRows(found)) {
        // The reliefs of the year that taxes the run, whatever its kind (a further run's are
        // those of the pay month it is paid with, whose scale it is taxed on): the header
        // shows its general relief. Without all of them nothing is calculated (as prepare()
        // says).
        const int taxYear = data::taxYearOfRun(found);
        const TaxYearReliefs taken = taxYearReliefs(ctx_.store(), taxYear);
        if (!taken.missing.isEmpty()) {
            say(missingLawText(found, false, taken.missing), kCannotCalculate, mz::JobNotice::Error);
            return false;
        }
        const OLAJSAVELETA reliefs = data::reliefsInRunCurrency(*taken.row, year_);
        runSettings.takeTaxYearReliefs(reliefs);
        if (Decimal(found.SPLOSNAOLAJSAVAZNESEK) != Decimal(reliefs.SPLOSNA)) {
            warnings_.headerRelief = RunWarnings::HeaderRelief{found.SPLOSNAOLAJSAVAZNESEK, reliefs.SPLOSNA, taxYear};
            found.SPLOSNAOLAJSAVAZNESEK = reliefs.SPLOSNA;
            ctx_.store().put(found);
        }
    }
    const PLACA header = found;
    const MonthRates rates = MonthRates::lookUp(ctx_, year_, month_);
    // Each row is written back with the columns the run changes, not all of them, and
    // a worker with the leave counters alone.
    mz::ChangedColumnsWriter writer(ctx_.store()), workerWriter(ctx_.store());
    OBRACUN before;
    const EmptyTables emptyTables = EmptyTables::of(ctx_.store());
    // The top-up to the minimum wage is worked out only where the amounts follow from
    // the hours; elsewhere it is entered, and those who need it are named.
    const bool enteredTopUp =
        header.TIP == RegularRun && settings.calc.vnosBod != 0 && Decimal(header.MINIMALNAPLACA) > Decimal();
    if (enteredTopUp)
        warnings_.topUpField = mz::rightTrimmed(S_KODEPLAC_OPIS(ctx_, QStringLiteral("046")));
    // The rows' workers are read beside them, both in the order of the workers' codes,
    // with the fields the calculation takes (workerFields()).
    mz::GroupReader<DELAVCI> workers(ctx_.store(), DELAVCI::KEY_SIFRA, 1, {}, workerFields());
    DELAVCI asked;
    for (mz::Cursor c = ctx_.store().read(OBRACUN::KEY_ID); c.next(row);) {
        before = row;
        ++rows_;
        job.progressCount(rows_, total);
        asked.ID = row.ID;
        const std::span<const DELAVCI> found = workers.readNext(asked);
        const bool workerFound = !found.empty();
        if (workerFound)
            worker = found.front();
        else
            worker.clear();
        employmentWarnings(worker);
        // The worker's service length in this month, in years and months.
        const QDate hired = mz::dateFromDayNumber(worker.DATUMPRIHODA), left = mz::dateFromDayNumber(worker.DATUMODHODA);
        row.DELOVNADOBALET = quint8(S_DELOVNADOBA(ServiceYears, year_, month_, worker.DELOVNADOBALET,
                                                  worker.DELOVNADOBAMESECEV, worker.DELOVNADOBADNI, hired, left));
        row.DELOVNADOBAMESECEV = quint8(S_DELOVNADOBA(ServiceMonths, year_, month_, worker.DELOVNADOBALET,
                                                      worker.DELOVNADOBAMESECEV, worker.DELOVNADOBADNI, hired, left));
        if (workerFound && keepLeaveCounters(worker, row, settings.hoursPerDay, rates))
            workerWriter.put(worker, found.front());
        row.PRISPEVKIIZPLACEREFUNDACIJA = 0;
        if (header.TIP == RegularRun) {
            calculateRegularRow(ctx_, header, worker, row, runSettings, year_, month_, [this](const RowMessage &m) {
                say(m.text, m.caption, mz::JobNotice::Plain);
            }, &rates);
            writer.put(row, before);
            const QString name = workerFound ? workerName(worker) : QStringLiteral("šifra %1").arg(row.ID);
            if (Decimal(row.BOD).isZero() && hasPaidHours(row))
                warnings_.zeroGross << name;
            if (workerFound)
                addDataWarnings(warnings_, name, worker, row, runSettings, rates, emptyTables, year_, month_);
            // A worker who gets a slip and is paid nothing by it, or owes.
            if (workerFound && worker.STATUS == 1 && Decimal(row.NAKAZILO) <= Decimal())
                warnings_.noPayout << QStringLiteral("%1 (%2)").arg(name, Decimal(row.NAKAZILO).toDisplay());
            // Where the clerk enters the top-up to the minimum wage, a worker who gets a
            // slip, falls short of it and has none entered (one without any gross is named
            // above: his hours lack their amounts, not a top-up).
            if (enteredTopUp && workerFound && worker.STATUS == 1 && Decimal(row.K046).isZero() &&
                !Decimal(row.BOD).isZero())
                if (const Decimal lacking = minimumWageShortfall(header, runSettings, row); lacking > Decimal())
                    warnings_.belowMinimumWage << QStringLiteral("%1 (manjka %2)").arg(name, lacking.toDisplay());
            if (settings.netMode && row.VNOSNETO > Decimal() && Decimal(row.NETO) != Decimal(row.VNOSNETO))
                warnings_.netNotReached << QStringLiteral("%1 (%2 namesto %3)")
                                               .arg(name, Decimal(row.NETO).toDisplay(), Decimal(row.VNOSNETO).toDisplay());
        } else if (header.TIP == HolidayAllowanceRun || header.TIP == HolidayAllowanceSecondPart) {
            if (calculateHolidayRow(ctx_, header, worker, row, runSettings,
                                    [this](const RowMessage &m) { say(m.text, m.caption, mz::JobNotice::Information); })) {
                // What the allowance's row no longer shows is the clerk's for the next
                // regular month.
                keepClearedAmounts(ctx_.store(), before, row);
                writer.put(row, before);
                // A worker who gets a slip and is paid nothing by it, or owes: named with why.
                if (workerFound && worker.STATUS == 1) {
                    const Decimal payout = row.NAKAZILO;
                    const QString named = QStringLiteral("%1 (%2)").arg(workerName(worker), payout.toDisplay());
                    if (allowancePaidBy(row, header.TIP).isZero())
                        warnings_.allowanceNotEntered << (payout.isZero() ? workerName(worker) : named);
                    else if (payout <= Decimal())
                        warnings_.allowanceNothingLeft << named;
                }
            }
        }
        // Other kinds of run write no row; the leave counters above are kept all the same.
    }
    // The sheet now holds this month's results: a pay-slip run may take them.
    if (calculatesRows(header)) {
        recordSheetPeriod(ctx_.store(), year_, month_, SheetState::Calculated);
        warnings_.noContributions = !contributionsInForce(ctx_.store());
        warnings_.noMinimumWage = header.TIP == RegularRun && Decimal(header.MINIMALNAPLACA).isZero();
        warnings_.allowanceKind = header.TIP;
        if (header.TIP == HolidayAllowanceRun && !warnings_.allowanceNotEntered.isEmpty())
            warnings_.allowanceField = mz::rightTrimmed(S_KODEPLAC_OPIS(ctx_, QStringLiteral("026")));
        // Said now, before the month's slips, orders and voucher are made of it.
        warnings_.rek1Untaken = untakenByRek1(ctx_.store(), header);
    }
    say(endOfRunText(warnings_, runSettings), kPayroll, warnings_.any() ? mz::JobNotice::Warning : mz::JobNotice::Information);
    return true;
}

bool CalculationRun::run(mz::JobControl &job, const QString &iniPath)
{
    // A setting the file holds a value of that its field cannot hold stops the run before
    // anything is read or written: no pay is worked out with it as 0.
    RunSettings settings;
    try {
        settings = RunSettings::current(iniPath);
    } catch (const data::settings::UnreadableSettings &e) {
        job_ = &job;
        say(e.text(), kCannotCalculate, mz::JobNotice::Error);
        return false;
    }
    if (const QString refusal = settingsRefusal(settings); !refusal.isEmpty()) {
        job_ = &job;
        say(refusal, kCannotCalculate, mz::JobNotice::Error);
        return false;
    }
    if (!prepare(job))
        return false;
    mz::Transaction tx(ctx_.store());
    if (!calculate(settings, job))
        return false;
    tx.commit();
    return true;
}

bool CalculationRun::run(const QString &iniPath)
{
    mz::JobControl unwatched;
    return run(unwatched, iniPath);
}

} // namespace payroll
