#pragma once
// The calculation of a month: checks the month's pay-run header and income-tax scale,
// then calculates every calculation row by the kind of run, keeps each worker's
// service length and leave counters, and reports what the clerk must know.
//
// The job it is given is told the rows done of the sheet's rows, stops the run when
// cancelled (mz::JobCancelled: the caller's transaction rolls the sheet back) and gets
// the messages for the clerk as notices, in order.

#include "data/employment.h"
#include "data/tables.h"
#include "payroll/engine/regular_row.h"
#include "payroll/engine/run_settings.h"
#include "payroll/engine/run_warnings.h"
#include "platform/core/job.h"
#include "platform/store/context.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace payroll {

// Why a regular run of this year and month has no income-tax scale, and where the
// clerk gets it: the year whose law taxes the run (a December run is paid, and taxed,
// in the next year) and the upgrade that writes its scale or, for a year the program
// does not carry, where its scale and the header's general relief are typed.
QString missingScaleText(int year, int month);
// The same for every part of the law the run lacks at once: the month's scale (when
// `scaleMissing`) and each relief of the taxing year not entered, with where each is
// written or entered for that year.
QString missingLawText(int year, int month, bool scaleMissing, const QStringList &reliefsMissing);
// The same for the run of `header`: a further run that names its pay month is taxed by
// the law of that month's pay (data::taxYearOfRun), which the text names.
QString missingLawText(const PLACA &header, bool scaleMissing, const QStringList &reliefsMissing);

// The refusal of a run whose sheet holds workers employed on none of its days
// (data::runDays: a month's, a further run's up to the end of its pay month), each
// "Luka Breznik (zadnji dan zaposlitve 30.11.2012)", "Jure Kos (prvi dan zaposlitve
// 16.07.2012)".
QString leftOnSheetText(const QStringList &workers, const data::RunDays &run);

// The refusal of a regular month calculated over a sheet an allowance run prepared or
// calculated last (`lastRun`, "regres 2012-13"; empty when its header is gone): its rows
// hold none of the month's hours, and the amounts the workers carry from month to month
// are kept aside until a regular month is prepared, which the text asks for.
QString prepareMonthFirstText(int year, int month, const QString &lastRun);

class CalculationRun {
public:
    CalculationRun(mz::Context &ctx, int year, int month);

    // The pay-run header form for a month without a header: answers 1 when it added one.
    std::function<int(int year, int month)> headerForm;

    // Checks the header (offering the form), that a regular month's sheet was not left
    // by an allowance run, the scale, that every worker on the sheet is employed on some
    // day of the month and that every holiday allowance on it can be taxed. False: the
    // run must not go on, nothing is changed (the notices say why).
    bool prepare(mz::JobControl &job);
    // Calculates every row with the given settings. Call after prepare() (in the same or
    // another Context), inside the caller's transaction. False when the header went
    // meanwhile; a cancel throws mz::JobCancelled.
    bool calculate(const RunSettings &settings, mz::JobControl &job);
    // prepare() and calculate() in one transaction, with the settings of the moment.
    bool run(mz::JobControl &job, const QString &iniPath = {});
    // The same with nobody watching: the notices go nowhere.
    bool run(const QString &iniPath = {});

    int rowsCalculated() const { return rows_; }
    // What the last calculate() found wrong in its results (also in its end message).
    const RunWarnings &warnings() const { return warnings_; }

private:
    void say(const QString &text, const QString &caption, mz::JobNotice::Kind kind);
    void employmentWarnings(const DELAVCI &worker);
    // The sheet's workers employed on none of the run's days.
    QStringList leftOnSheet(const PLACA &header);
    // Whether the sheet holds an allowance run's rows: the last run it was prepared or
    // calculated for is one, or an allowance run's calculation cleared amounts no regular
    // month's preparation has put back. The run's name and period, empty when unknown.
    std::optional<QString> allowanceRunOnSheet();
    // Works out the worker's leave used and left; true when either changed.
    bool keepLeaveCounters(DELAVCI &worker, const OBRACUN &row, qint32 hoursPerDaySetting, const MonthRates &rates);

    mz::Context &ctx_;
    const int year_, month_;
    int rows_ = 0;
    RunWarnings warnings_;
    mz::JobControl *job_ = nullptr;   // of the step under way
};

} // namespace payroll
