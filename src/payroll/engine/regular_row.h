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

// Calculates `row` for `worker` in the month of `header`. Look-ups read their tables
// through `ctx`. `notify` receives messages about the row (the calculation goes on).
void calculateRegularRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const RunSettings &settings, int year, int month,
                         const std::function<void(const RowMessage &)> &notify = {},
                         const MonthRates *rates = nullptr);

} // namespace payroll
