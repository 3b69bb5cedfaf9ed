#pragma once
// What a calculation run holds for its whole length: the calculation settings read
// from the settings file when the run starts, and the program settings it uses.

#include "data/settings/calculation.h"
#include "data/tables_frame.h"
#include "data/tables_personnel.h"

#include <optional>

namespace payroll {

struct RunSettings {
    data::settings::CalculationSettings calc;
    bool netMode = false;                   // gross from the entered net pay
    mz::Fixed<7, 2> waitingPercent;         // pay for waiting hours (code 002)
    bool seniorityOnSickWithin30 = false;   // seniority also on 060-062
    bool seniorityOnSickBeyond30 = false;   // ... on 063-065
    bool seniorityOnOvertime = false;       // ... on 040-043
    qint32 hoursPerDay = 8;
    bool mealsEntered = false;
    bool commutingEntered = false;
    bool noAdditionalRelief = false;
    struct Band {
        mz::Fixed<9, 2> from, to, amount;
    };
    Band relief1, relief2;
    // The reliefs of the year that taxes the run, in the run's currency, once the run has
    // taken them (takeTaxYearReliefs): the bands above are then that year's, and each
    // worker's children's relief is that year's for the number of children. Without
    // them (a row calculated on its own) the settings' bands and the worker's stored
    // amount count.
    std::optional<OLAJSAVELETA> taxYearReliefs;
    void takeTaxYearReliefs(const OLAJSAVELETA &reliefs);
    // The monthly children's relief of a worker: the tax year's for the worker's number
    // of children once the run has taken that year's reliefs, else the worker's stored one.
    mz::Decimal childrenReliefOf(const DELAVCI &worker) const;

    bool enteredAmounts() const { return calc.vnosBod == 1; }
    // How hours are paid: at the worker's points, or at the worker's coefficient of the
    // month's base pay.
    bool payFromPoints() const { return calc.izracun == 1; }
    bool payFromBasePay() const { return calc.izracun == 2; }

    // The settings as a run starting now sees them: the window takes this snapshot when
    // the job starts, and the calculation reads no setting but through it. Throws
    // data::settings::UnreadableSettings for a value of the file its field cannot hold.
    static RunSettings current(const QString &iniPath = {});
};

} // namespace payroll
