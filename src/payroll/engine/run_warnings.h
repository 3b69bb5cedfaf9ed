#pragma once
// What a finished calculation tells the clerk beside " Obračun plač je končan! ": the
// results that can't be right. A worker with paid hours and a gross of 0 (with the
// default settings, entered amounts and points, every worker without an hourly rate
// or a contract gross ends so), a header whose general relief is not its year's, and a month calculated without a single contribution
// in the contribution list (the slips then carry none). And what is missing from the
// data, each naming its workers and where it is mended: children without the relief
// for them, a general relief percent the calculation does not apply, meals, commuting
// or kilometres paid at 0 for want of a rate, years of service or with the company
// without a seniority or tenure table, and a fixed supplement (021) whose amount in the
// settings is 0. A holiday allowance's run names the rows that pay nothing, and why.

#include "data/tables.h"
#include "payroll/engine/run_settings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace mz {
class Store;
}

namespace payroll {

struct RunWarnings {
    QStringList zeroGross;            // names of the workers with paid hours and a gross of 0
    bool noContributions = false;     // no contribution charges the pay
    bool noMinimumWage = false;       // a regular run whose header's minimum wage is 0
    // Each a list of workers ("Novak Janez (2 otroka)" where a figure helps):
    QStringList childrenWithoutRelief;   // children, no relief amount, and reliefs due
    QStringList reliefPercent;           // a general relief percent other than 100
    QStringList mealsWithoutRate;        // meals, no meal amount for the month
    QStringList commutingAtZero;         // trips to work, commuting 0
    QStringList kilometresWithoutRate;   // kilometres, no rate per kilometre
    QStringList seniorityWithoutTable;   // years of service, the seniority table empty
    QStringList tenureWithoutTable;      // years with the company, the tenure table empty
    QStringList fixedSupplementUnset;    // marked for the fixed amount of 021, the settings' amount 0
    // Net mode: the workers whose entered net no gross gives to the cent, each with the
    // net reached, "Ime (1.500,01 namesto 1.500,00)".
    QStringList netNotReached;
    // The workers who get a slip whose payout ("Nakazilo") is 0 or below, each with it,
    // "Novak Janez (-156,65)": no order pays them, and below 0 they owe it.
    QStringList noPayout;
    // A holiday allowance's run (`allowanceKind` 2, or 3 for its second part): the
    // workers who get a slip whose row pays nothing, by why. No amount entered for them
    // (with the payout where it is not 0: a second part of 0 still settles the whole
    // allowance's tax), "Novak Janez (-12,30)"; or nothing left of the amount after its
    // contributions and tax, each with the payout. `allowanceField` is the row form's
    // label of the first part's amount (026).
    quint8 allowanceKind = 0;
    QStringList allowanceNotEntered;
    QStringList allowanceNothingLeft;
    QString allowanceField;
    // Where the clerk enters the top-up to the minimum wage (046): the workers whose pay
    // falls short of the minimum wage for their hours and who have none entered, each
    // with what is lacking, "Novak Janez (manjka 3,66)", and the top-up's field as the
    // worker's form labels it ("046 Razlika do minimalne plače").
    QStringList belowMinimumWage;
    QString topUpField;
    // The header's general relief where it differs from the one of the law of the year
    // the run is taxed in.
    struct HeaderRelief {
        mz::Decimal header, law;
        int taxYear = 0;
    };
    std::optional<HeaderRelief> headerRelief;
    // The contributions the run charges that no line of the REK-1 takes, named as the
    // REK-1's refusal names them: the month's REK-1 will be refused.
    QStringList rek1Untaken;
    bool any() const
    {
        return !zeroGross.isEmpty() || !rek1Untaken.isEmpty() || noContributions || noMinimumWage ||
               headerRelief.has_value() || !childrenWithoutRelief.isEmpty() || !reliefPercent.isEmpty() ||
               !mealsWithoutRate.isEmpty() || !commutingAtZero.isEmpty() || !kilometresWithoutRate.isEmpty() ||
               !seniorityWithoutTable.isEmpty() || !tenureWithoutTable.isEmpty() || !netNotReached.isEmpty() ||
               !noPayout.isEmpty() || !belowMinimumWage.isEmpty() || !allowanceNotEntered.isEmpty() ||
               !allowanceNothingLeft.isEmpty() || !fixedSupplementUnset.isEmpty();
    }
};

struct MonthRates;
// The data warnings of one calculated regular row of `worker` (see RunWarnings), added
// to `w`; `name` is how the worker is named. The two tables' emptiness is the run's.
struct EmptyTables {
    bool seniority = false, tenure = false;
    static EmptyTables of(mz::Store &store);
};
void addDataWarnings(RunWarnings &w, const QString &name, const DELAVCI &worker, const OBRACUN &row,
                     const RunSettings &settings, const MonthRates &rates, const EmptyTables &empty, int year,
                     int month);

// Why a run with these settings must not start, or empty: the net mode works only where
// the amounts are entered ("Vnos plače v BOD"), since where they follow from the hours
// the gross does not depend on the entered net.
QString settingsRefusal(const RunSettings &settings);

// Whether the row holds hours of a code that is paid as part of the gross (unpaid
// absence, 020, is not).
bool hasPaidHours(const OBRACUN &row);
// Whether the contribution list holds a contribution that charges the pay: one on top
// of the pay or withheld from it, with a rate.
bool contributionsInForce(mz::Store &store);

// The contributions with an amount in the calculated run `run` (its sheet's rows of the
// workers who get a pay slip) that no line of the REK-1 form takes, named and in code
// order as the REK-1's refusal names them. Read once per run: the contributions list,
// and only when one of them has no line, the sheet until each such one is found charged.
QStringList untakenByRek1(mz::Store &store, const PLACA &run);

// The run's end message: the end of the run, then each warning on lines of its own,
// with what the clerk can do about it under these settings.
QString endOfRunText(const RunWarnings &warnings, const RunSettings &settings);

} // namespace payroll
