#pragma once
// The calculation of a month: checks the month's pay-run header and income-tax scale,
// then calculates every calculation row by the kind of run, keeps each worker's
// service length and leave counters, and reports what the clerk must know.

#include "data/tables.h"
#include "payroll/engine/regular_row.h"
#include "payroll/engine/run_settings.h"
#include "payroll/engine/run_warnings.h"
#include "platform/store/context.h"

#include <QString>
#include <functional>

namespace payroll {

struct RunMessage {
    enum Icon { None, Stop, Information, Warning };
    QString text;
    QString caption;
    Icon icon = None;
};

class CalculationRun {
public:
    CalculationRun(mz::Context &ctx, int year, int month);

    // The pay-run header form for a month without a header: answers 1 when it added one.
    std::function<int(int year, int month)> headerForm;
    std::function<void(const RunMessage &)> message;
    std::function<void(int done, int total)> progress;
    // Asked between rows; true stops the run (the caller rolls its transaction back).
    std::function<bool()> cancelled;

    // Checks the header (offering the form) and the scale. False: the run must not go on
    // (the messages have been given).
    bool prepare();
    // Calculates every row with the given settings. Call after prepare() (in the same or
    // another Context), inside the caller's transaction. False when cancelled or when
    // the header went meanwhile.
    bool calculate(const RunSettings &settings);
    // prepare() and calculate() in one transaction, with the settings of the moment.
    bool run(const QString &iniPath = {});

    int rowsCalculated() const { return rows_; }
    // What the last calculate() found wrong in its results (also in its end message).
    const RunWarnings &warnings() const { return warnings_; }

private:
    void say(const QString &text, const QString &caption, RunMessage::Icon icon);
    void employmentWarnings(const DELAVCI &worker);
    void keepLeaveCounters(DELAVCI &worker, const OBRACUN &row, qint32 hoursPerDaySetting, const MonthRates &rates);

    mz::Context &ctx_;
    const int year_, month_;
    int rows_ = 0;
    RunWarnings warnings_;
};

} // namespace payroll
