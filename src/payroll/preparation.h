#pragma once
// The month preparation (W_Nova_Placa): sets the calculation sheet OBRACUN up for a
// new payroll month. For the year and month it makes sure the pay-run header exists,
// gives every active worker a row, removes the rows of workers no longer active,
// clears last month's hours and the inputs that must not carry over, copies each
// worker's standing values and the month's hours into the row and works out
// provisional amounts from the hours. A worker employed on none of the month's days
// (his employment ended before it or begins after it) gets no row; one who starts or
// leaves within it is prepared for the working days and holidays from his first to his
// last day of employment. The calculation run recomputes everything later.
//
// prepareMonth() works on a Context over a store and needs no window; the window runs
// it as a batch job in one transaction.

#include "data/employment.h"
#include "data/settings/calculation.h"
#include "data/tables_payroll.h"
#include "data/tables_personnel.h"
#include "platform/core/job.h"
#include "platform/store/context.h"

#include <QString>
#include <QStringList>

namespace payroll {

// Hours and amounts entered on the sheet that a preparation would replace, or delete
// with their rows. Asked about only when they belong to the month being prepared
// again, or to a run with no pay slips yet, prepared or calculated: the normal step from
// a paid month to the next one replaces last month's inputs without a question.
struct EnteredInputs {
    int year = 0;              // the month the sheet's rows belong to
    int month = 0;
    bool calculated = false;   // that other month is calculated (its slips not made)
    QStringList replaced;      // workers whose entered hours or amounts would be replaced
    QStringList removed;       // workers no longer active whose rows, with their inputs, would go
    bool any() const { return !replaced.isEmpty() || !removed.isEmpty(); }
};

// Whether a row holds any hours, or any amount of a code that is not a result of the
// calculation: what is lost when the row is deleted.
bool holdsEnteredInputs(const OBRACUN &row);

// The settings a preparation works with, taken once when it starts: "Vnos BOD",
// "Izracun", the percents and "Koda 021" of the settings file, and whether gross pay is
// found from the entered net (GLO:NETOIZRACUN). current() throws
// data::settings::UnreadableSettings for a value of the file its field cannot hold.
struct PreparationSettings {
    data::settings::CalculationSettings calc;
    bool netMode = false;
    static PreparationSettings current();
};

// What preparing year and month would do to entered inputs (nothing is changed).
EnteredInputs enteredInputsAtRisk(mz::Context &ctx, int year, int month, const data::settings::CalculationSettings &settings,
                                  bool netMode);
// The question put to the clerk before those inputs are replaced; "|" starts a line.
QString replaceInputsQuestion(const EnteredInputs &inputs, int year, int month);
QString inputsKeptText();   // the preparation stopped before it changed anything

// What the preparation asks of its caller before it changes anything.
class PreparationQuestions {
public:
    virtual ~PreparationQuestions() = default;
    // The sheet holds entered inputs the preparation would replace or delete: true to
    // go on. No answer keeps them.
    virtual bool replaceEnteredInputs(const EnteredInputs &inputs) { return false; }
    // The month has no header: add one (W_Placa_Podatki); true when a row was added.
    virtual bool addHeader(mz::Context &ctx, int year, int month) { return false; }
};

struct PreparationResult {
    enum Outcome {
        Done,
        HeaderCancelled,    // no header and none added: nothing changed
        ZeroHours,          // the header has 0 total hours: nothing changed
        InputsKept,         // entered inputs would have been replaced and were kept: nothing changed
        SettingsUnreadable, // a setting of the file cannot be read (the notice names it): nothing changed
    };
    Outcome outcome = Done;
    int added = 0;         // rows added for active workers
    int removed = 0;       // rows removed for missing or inactive workers
    int prepared = 0;      // rows written back
    QStringList leftOut;      // active workers employed on none of the month's days, left out
    QStringList partOfMonth;  // workers prepared for part of the month, with their dates and days
};

// The texts the preparation shows.
QString headerCancelledText();     // "Vnos podatkov o plači je bil prekinjen!"
// The month has no header yet: the line the window shows in place of its figures, and
// the question before OK opens the header's form ("|" a line break).
QString noHeaderNotice(int year, int month);
QString noHeaderQuestion(int year, int month);
QString preparationDoneCaption();  // " Priprava plače!"
QString preparationDoneText();     // " Priprava za izračun plače je končana."
QString zeroHoursText(int year, int month);
// Whether the worker has a row in the sheet of a run whose days (data::runDays) are
// `days`: he is active and employed on some day of them (data::employedOnNoDayOf). The
// preparation and the sheet's synchronisation with the workers both keep to it, so a
// leaver never comes back and a newcomer comes in with his first month.
bool belongsInSheet(const DELAVCI &worker, const data::DateSpan &days);
// The active workers employed on none of the run's days, each with the date that leaves
// him out ("Luka Breznik (zadnji dan zaposlitve 30.11.2012)", "Jure Kos (prvi dan
// zaposlitve 16.07.2012)"), in the order of their codes: the run's steps leave them out.
QStringList leftOutOfMonth(mz::Store &store, const data::RunDays &run);
// "Delavci, ki v 12. mesecu 2012 niso zaposleni, niso pripravljeni za obračun: ..."; for
// a further run "Delavci, ki od 01.01.2012 do 30.06.2012 (do konca meseca plače 6/2012)
// niso zaposleni, ..."
QString leftOutText(const QStringList &workers, const data::RunDays &run);

// "Delavci, ki so zaposleni le del 5. meseca 2012, so pripravljeni za delovne dni in
// praznike od prvega do zadnjega dne zaposlitve: Jure Kovač (prvi dan zaposlitve 15.05.2012:
// delovnih dni 13, praznikov 0)."
QString partOfMonthText(const QStringList &workers, int year, int month);

// Prepares year and month with the settings as they stand now
// (PreparationSettings::current()): asks before it replaces entered inputs (see
// EnteredInputs) and records the sheet's period as prepared; the working period is
// the caller's to set; a setting it cannot read refuses it (SettingsUnreadable, the
// notice naming it) before anything changes. `job` is told the rows of the sheet done of its rows, stops the
// preparation when cancelled (mz::JobCancelled) and gets the notices for the clerk
// (the end, a stop and why). Store errors are thrown (mz::StoreError); the caller's
// transaction keeps the sheet whole.
PreparationResult prepareMonth(mz::Context &ctx, int year, int month, PreparationQuestions &questions,
                               mz::JobControl &job);
// The same with the settings given.
PreparationResult prepareMonth(mz::Context &ctx, int year, int month, PreparationQuestions &questions,
                               mz::JobControl &job, const data::settings::CalculationSettings &settings,
                               bool netMode);
// The same with nobody watching and no one to ask: entered inputs are kept and a
// missing header stops it.
PreparationResult prepareMonth(mz::Context &ctx, int year, int month);

// The rules applied to one row of an active worker, by the header's kind of run. A
// regular month first puts back the amounts further runs cleared since the last regular
// month (payroll/keptamounts.h), so it starts from the row that month left.
void applyRegularMonth(OBRACUN &obr, const DELAVCI &del, const PLACA &pla,
                       const data::settings::CalculationSettings &settings, bool netMode);
void applyHolidayAllowance(OBRACUN &obr, const DELAVCI &del, const PLACA &pla);
// A holiday allowance's second part: the hours of the month before are cleared (a
// further run pays none) and the header's "Bruto znesek Regresa", when it has one, is
// the part each row pays ("Drugi del regresa"), as the first part's header amount is
// its rows'; everything else stands.
void applyHolidayAllowanceSecondPart(OBRACUN &obr, const PLACA &pla);
// The provisional amounts from the hours (the worker form repeats them). Needs a
// header with total hours other than 0 unless in net mode.
void provisionalAmounts(OBRACUN &obr, const DELAVCI &del, const PLACA &pla,
                        const data::settings::CalculationSettings &settings, bool netMode);

} // namespace payroll
