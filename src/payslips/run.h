#pragma once
// The pay-slip run (W_Izdelava_Vudar's work without its window): turns the month's
// calculated sheet OBRACUN into the month's pay slips and everything derived from
// them. Its steps, in order (PayslipRun::run):
//
//   1. the month's earlier slips, items, contribution lines, REK-1 lines, totals and
//      sole-proprietor summary go;
//   2. the loan instalments an earlier run of the month took are given back;
//   3. the sheet's rows are counted and the header PLACA takes the month's employee
//      contribution percent and number of payouts;
//   4. each active worker gets a slip with its items and contribution lines, the
//      per-code totals (PLACAZBIR) and, in a regular run, the loan instalments;
//   5. the REK-1 lines, the header's returns fields and quota, the sole-proprietor
//      summary and the recapitulation.
//
// The run works inside the caller's transaction, so a month is replaced whole or
// not at all: a failure (a store error, or a cancel asked of the job) leaves the
// month as it was once the caller rolls back.

#include "data/period.h"
#include "data/tables.h"
#include "payroll/sheet.h"
#include "payslips/returns.h"
#include "payslips/totals.h"
#include "platform/core/job.h"
#include "platform/store/context.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace payslips {

// The window's fields.
struct RunInput {
    data::Period period;      // LOC:LETO and LOC:MESEC
    QDate paymentDate;        // LOC:DATUMIZPLACILA
    QString periodText;       // LOC:OBDOBJE, the pay period's text on the slips
    bool testRun = false;     // LOC:TESTNIOBRACUN: loans are not advanced
    qint16 company = 0;       // the company record's key (GLO:SIFRAPODJETJE when the job
                              // started): its name, address and quota share go into the
                              // header's returns fields
    QuotaRules quota;         // the disabled-workers quota's settings when the job started
};

// What the run has worked out so far.
struct RunState {
    RunInput input;
    PLACA header;                              // the month's header as the run found it
    quint8 kind = 0;                           // PLA:TIP
    mz::Fixed<11, 2> employeePercent;          // p: PLA:PROCENTPRISPEVKOVIZBOD of this run
    qint32 rows = 0;                           // every row of the sheet
    qint32 residents = 0;                      // rows whose worker has DEL:BREZSPLOSNEOLAJSAVE 0
    qint32 nonResidents = 0;                   // the others
    qint32 slips = 0;                          // pay slips written (active workers)
    mz::Fixed<13, 2> taxAdvance;               // the "196" items' income tax
    // The contributions with an amount that no line of the REK-1 takes, named as the
    // REK-1's refusal names them (data::rek1ContributionName), by code.
    QStringList rek1Untaken;
    // The refusal of a run that holds allowances the calculation cannot tax (Outcome
    // AllowanceNotTaxed), naming the workers.
    QString untaxedAllowances;
};

// What a month offers for a run: looked at before the window asks its question.
struct MonthCheck {
    bool validPeriod = false;      // data::Period::isValid()
    bool headerFound = false;
    bool slipsExist = false;
    payroll::SheetPeriod sheet;    // what the sheet was last prepared or calculated for
    bool sheetCalculated = false;  // calculated for exactly this month and unchanged since
    // A holiday-allowance run whose sheet (of this month) holds allowances the
    // calculation cannot tax: the refusal naming the workers (payroll/untaxedallowance.h);
    // empty when none.
    QString untaxedAllowances;
};
MonthCheck checkMonth(mz::Store &store, data::Period period);

// The texts of the run.
QString runCaption();                                  // " Izdelava plačilne liste"
QString noHeaderText(data::Period period);
QString slipsExistText(data::Period period);           // the question, "|" a line break
QString sheetNotCalculatedText(data::Period period, const payroll::SheetPeriod &sheet);
QString doneCaption();                                 // " Izdelava plač!"
// " Izdelava plač je končana! ", and when the month carries contributions no line of the
// REK-1 takes, the REK-1's refusal of them, so that they are mended before the month is paid.
QString doneText(const QStringList &rek1Untaken = {});

class PayslipRun {
public:
    enum Outcome {
        Done,
        InvalidPeriod,        // nothing written
        NoHeader,             // nothing written
        SheetNotCalculated,   // the sheet holds another month or is not calculated: nothing written
        AllowanceNotTaxed,    // a holiday allowance on the sheet has no rate to be taxed at: nothing
                              // written (RunState::untaxedAllowances names the workers)
    };

    PayslipRun(mz::Context &ctx, const RunInput &input);

    // The whole run, inside the caller's transaction. `job` is told the rows of the
    // sheet done of its rows, once per row (active or not), and stops the run with
    // mz::JobCancelled when a cancel was asked for; store errors are thrown. Either
    // way the caller rolls its transaction back.
    Outcome run(mz::JobControl &job);
    // The same with nobody watching.
    Outcome run();

    const RunState &state() const { return state_; }

private:
    void removeMonth();
    void giveBackLoanInstalments();
    void readContributions();
    void updateHeader();
    void mainPass();
    void addSlip(const OBRACUN &obr, const DELAVCI &del);
    void addItems(const OBRACUN &obr, const DELAVCI &del, MonthTotals &totals);
    void addContributionLines(const OBRACUN &obr, const DELAVCI &del);
    // The sum of the worker's contributions withheld from the pay (those the employer
    // bears apart), each rounded as its line.
    mz::Decimal employeeContributionsWithheld(const OBRACUN &obr) const;
    // The REK-1 lines with an amount no line of the form takes, into state_.rek1Untaken.
    void noteUntakenContributions();
    const PRISPEVKI *contribution(qint16 code) const;   // of the list read, or nullptr
    void writeRek1Lines();
    void writeReturnsFields();
    void soleProprietorSummary();

    mz::Context &ctx_;
    mz::JobControl *job_ = nullptr;   // of the run under way
    RunState state_;
    RunTotals totals_;
    QList<PRISPEVKI> contributions_;
    std::map<std::pair<QString, qint16>, POSTAVKEREK> rek1_;
};

} // namespace payslips
