#pragma once
// One worker's row of a regular month: gross pay from hours and entered amounts,
// contributions, payroll tax and income tax, allowances, deductions, net and payout.
// The results are written into the row buffer; the caller stores it.

#include "data/tables.h"
#include "payroll/contributions.h"
#include "payroll/engine/run_settings.h"
#include "payroll/lookups.h"
#include "platform/store/context.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace payroll {

struct RowMessage {
    QString text;
    QString caption;
};

// The month's average meal and per-diem rates and its mileage rates, the contribution
// rows, every worker's loan instalments and earlier leave: the same for every row (the
// calculation writes none of them), so a run reads them once.
struct MonthRates {
    mz::Fixed<11, 2> mealAverage;
    mz::Fixed<11, 2> perDiem[3];      // full, half, reduced
    mz::Fixed<11, 2> mileage[2];      // business travel, commuting by own car
    std::vector<ContributionRule> contributions;   // in code order
    QHash<qint32, mz::Fixed<11, 2>> loanInstalments;
    QHash<qint32, QList<mz::Decimal>> earlierLeaveHours;
    IncomeTaxScale incomeTax;                  // the month's brackets
    QList<DAVEKNAPLACE> payrollTaxBrackets;    // in key order
    // The seniority and the tenure percents by years (MINULODELO, STALNOST) in the order
    // of their years, read once: a few dozen rows, where a look-up of each count of years
    // met cost a query of its own.
    std::vector<std::pair<qint64, mz::Fixed<11, 2>>> seniorityScale, tenureScale;
    // Percents and route amounts that depend on one code or count of years alone, kept
    // as first looked up: the tables behind them do not change during a run.
    mutable QHash<qint64, mz::Fixed<11, 2>> seniorityByYears, tenureByYears, unionByCode, municipalityByCode,
        communityById;
    mutable QHash<qint64, mz::Decimal> commutingByRoute;
    static MonthRates lookUp(mz::Context &ctx, int year, int month);
};

// The additional general relief of the settings' band `gross` falls in; 0 outside both.
// Where the bands overlap the second wins, but not at the first band's top where the
// second band starts there: that gross is the first band's.
mz::Decimal additionalRelief(const RunSettings &settings, const mz::Decimal &gross);

// The reliefs a worker's month takes against its income tax, of the year that taxes the
// run: the header's general relief, the children's relief and the additional relief of
// the band `gross` falls in. A worker taxed at a flat rate or without the general relief
// takes none of them.
struct MonthReliefs {
    bool apply = false;   // the worker takes reliefs at all
    mz::Decimal general, children, additional;
    mz::Decimal total() const { return general + children + additional; }
};
MonthReliefs monthReliefs(const RunSettings &settings, const PLACA &header, const DELAVCI &worker,
                          const mz::Decimal &gross);

// The minimum wage is the pay of a month's work in full working time, and a worker
// paid for fewer hours is due that share of it. It is due for the hours of work and of
// the time off the employer pays as work (holidays, leave, paid breaks; waiting hours
// at the waiting percent they are paid at), not for overtime, which is paid on top of
// it, nor for sick leave, unpaid absence or earlier months. Every part of the pay for
// those hours counts towards it: the hours' amounts, their supplements (afternoon,
// night, Sunday, holiday), the personal assessment and quality, seniority on them,
// tenure and the supplements entered in amounts (021, 044, 045, 047). What it does not
// reach is the top-up, 046. This is what a calculated row's pay lacks of it, to the
// cent (0 when nothing): its amounts are what the run worked out, its seniority percent
// the month's. A header without a minimum wage asks for nothing.
mz::Decimal minimumWageShortfall(const PLACA &header, const RunSettings &settings, const OBRACUN &row);

// Calculates `row` for `worker` in the month of `header`. Look-ups read their tables
// through `ctx`. `notify` receives messages about the row (the calculation goes on).
void calculateRegularRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const RunSettings &settings, int year, int month,
                         const std::function<void(const RowMessage &)> &notify = {},
                         const MonthRates *rates = nullptr);

} // namespace payroll
