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

// The refusal of a run calculated over the rows last prepared (or, `calculated`, last
// calculated) for another run, `sheetRun` ("2012-11", "regres 2012-13", "drugi del regresa
// 2012-14"): " Obračun plač je pripravljen za 2012-11, ne za regres 2012-13." and what to
// do: prepare the run, for a regular month the month, which also gives back the amounts
// a further run kept aside (`amountsKeptAside`).
QString otherRunsSheetText(bool calculated, const QString &sheetRun, const QString &run, bool regularMonth,
                           bool amountsKeptAside);

// The refusal of a regular month calculated over a sheet with no record of its run
// whose amounts the workers carry from month to month a further run keeps aside: its
// rows hold none of the month's hours nor those amounts until a regular month is
// prepared, which the text asks for.
QString prepareMonthFirstText(int year, int month);

class CalculationRun {
public:
    CalculationRun(mz::Context &ctx, int year, int month);

    // The pay-run header form for a month without a header: answers 1 when it added one.
    std::function<int(int year, int month)> headerForm;

    // Checks the header (offering the form), that the sheet's rows were last prepared or
    // calculated for this run, the scale, that every worker on the sheet is employed on some
    // day of the month and that every holiday allowance on it can be taxed. False: the
    // run must not go on, nothing is changed (the notices say why).
    bool prepare(mz::JobControl &job);
    // Calculates every row with the given settings. Call after prepare() (in the same or
    // another Context), inside the caller's write transaction. False, nothing changed,
    // when the header went meanwhile or the sheet was prepared for another run since;
    // a cancel throws mz::JobCancelled.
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
    // The refusal of a run of `header`'s kind over rows last prepared or calculated for
    // another run (or, with no record, a regular month over amounts kept aside); none
    // when the rows are this run's.
    std::optional<QString> otherRunsRows(const PLACA &header);
    // Works out the worker's leave used and left; true when either changed.
    bool keepLeaveCounters(DELAVCI &worker, const OBRACUN &row, qint32 hoursPerDaySetting, const MonthRates &rates);

    mz::Context &ctx_;
    const int year_, month_;
    int rows_ = 0;
    RunWarnings warnings_;
    mz::JobControl *job_ = nullptr;   // of the step under way
};

} // namespace payroll
