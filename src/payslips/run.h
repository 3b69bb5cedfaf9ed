#pragma once
// The pay-slip run (W_Izdelava_Vudar's work without its window): turns the month's
// calculated sheet OBRACUN into the month's pay slips and everything derived from
// them. In one pass it replaces the month's LISTA, POSTAVKELISTA,
// POSTAVKELISTAPRISPEVKI, POSTAVKEREK, PLACAZBIR and SPPRISPEVKIREK rows, brings
// the header PLACA up to date and has the recapitulation rebuilt.
//
// The run works inside the caller's transaction, so a month is replaced whole or
// not at all: a failure (a store error, or whatever the progress callback throws to
// cancel) leaves the month as it was once the caller rolls back.
//
// The per-code totals, the loan instalments, the run totals and the header's returns
// fields and quota are added through RunExtensions at the points where the run does
// that work.

#include "data/period.h"
#include "data/tables.h"
#include "payroll/sheet.h"
#include "platform/store/context.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace payslips {

// The window's fields.
struct RunInput {
    data::Period period;      // LOC:LETO and LOC:MESEC
    QDate paymentDate;        // LOC:DATUMIZPLACILA
    QString periodText;       // LOC:OBDOBJE, the pay period's text on the slips
    bool testRun = false;     // LOC:TESTNIOBRACUN: loans are not advanced
};

// What the run has worked out so far; its extensions read it.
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
};

// The work that other parts of the program add to the run, at the points named.
// Every function runs inside the run's transaction; the run's rows written so far are
// in the store. The defaults do nothing.
class RunExtensions {
public:
    virtual ~RunExtensions() = default;
    // An active worker before the slip: the quota count and the run totals.
    virtual void workerTotals(mz::Context &, const RunState &, const OBRACUN &, const DELAVCI &) {}
    // After the slip, before its items: the per-code totals "197", "900" and "070" to "076".
    virtual void slipTotals(mz::Context &, const RunState &, const OBRACUN &, const DELAVCI &) {}
    // After each item the run adds (the totals of "190", "191", "192"; the tax items'
    // run totals).
    virtual void itemAdded(mz::Context &, const RunState &, const POSTAVKELISTA &, const OBRACUN &,
                           const DELAVCI &) {}
    // After the items, in runs of kind 1 for a worker whose OBR:K199 is not 0: the loan
    // instalments (items "199", their totals, the loans' counters unless a test run).
    virtual void loanInstalments(mz::Context &, const RunState &, const OBRACUN &, const DELAVCI &) {}
    // After the main pass, before the sole-proprietor summary: the header's returns
    // fields and quota.
    virtual void headerFields(mz::Context &, const RunState &) {}
};

// The extensions the program's own run works with (the window's job).
std::unique_ptr<RunExtensions> standardExtensions();

// What a month offers for a run: looked at before the window asks its question.
struct MonthCheck {
    bool validPeriod = false;      // data::Period::isValid()
    bool headerFound = false;
    bool slipsExist = false;
    payroll::SheetPeriod sheet;    // what the sheet was last prepared or calculated for
    bool sheetCalculated = false;  // calculated for exactly this month and unchanged since
};
MonthCheck checkMonth(mz::Store &store, data::Period period);

// The texts of the run.
QString runCaption();                                  // " Izdelava plačilne liste"
QString noHeaderText(data::Period period);
QString slipsExistText(data::Period period);           // the question, "|" a line break
QString sheetNotCalculatedText(data::Period period, const payroll::SheetPeriod &sheet);
QString doneCaption();                                 // " Izdelava plač!"
QString doneText();                                    // " Izdelava plač je končana! "

class PayslipRun {
public:
    enum Outcome {
        Done,
        InvalidPeriod,        // nothing written
        NoHeader,             // nothing written
        SheetNotCalculated,   // the sheet holds another month or is not calculated: nothing written
    };

    PayslipRun(mz::Context &ctx, const RunInput &input, RunExtensions *extensions = nullptr);

    // Rows of the sheet done of its rows, once per row (active or not); may throw to
    // stop the run, and the caller rolls its transaction back.
    std::function<void(qint64 done, qint64 total)> progress;

    // The whole run, inside the caller's transaction. Store errors are thrown.
    Outcome run();

    const RunState &state() const { return state_; }

private:
    void removeMonth();
    void countingPass();
    void updateHeader();
    void mainPass();
    void addSlip(const OBRACUN &obr, const DELAVCI &del);
    void addItems(const OBRACUN &obr, const DELAVCI &del);
    void addContributionLines(const OBRACUN &obr, const DELAVCI &del);
    void writeRek1Lines();
    void soleProprietorSummary();

    mz::Context &ctx_;
    RunExtensions none_;
    RunExtensions *ext_;
    RunState state_;
    QList<PRISPEVKI> contributions_;
    std::map<std::pair<QString, qint16>, POSTAVKEREK> rek1_;
};

} // namespace payslips
