#pragma once
// Gathering a tax year's income into the annual income-tax tables: the pay slips paid
// in a range of dates, and the other income of four kinds paid in the same range, each
// added to its worker's total and monthly item by income code (totals.h). The job runs
// in one transaction: a failure or a cancel leaves both tables as they were.

#include "annual/incometax/totals.h"
#include "platform/core/decimal.h"
#include "platform/core/job.h"
#include "platform/store/groupreader.h"
#include "platform/store/rows.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace mz {
class Store;
}

namespace annual::incometax {

// 1 when the amounts of a pay run of `runYear` are converted from tolars to euros as
// they are gathered into `taxYear` (a run stored in tolars into a year kept in euros),
// else 0.
int conversionFlag(qint32 runYear, qint32 taxYear);
// With flag 1 the tolar amount in euros to the cent, a half away from zero; with any
// other flag the amount unchanged.
mz::Decimal S_SITEUR_PRETVORI(int flag, const mz::Decimal &amount);

// Gathers pay slips into a tax year; the pay runs' kinds and the creditors' flags are
// read once each.
class SlipGatherer {
public:
    SlipGatherer(mz::Store &store, IncomeAdder &adder);
    // The pay slip `slip` into the rows of `taxYear`. Throws mz::StoreError.
    void gather(const LISTA &slip, qint32 taxYear);
    // The fields of a slip that gather() takes.
    static QStringList slipFields();

private:
    qint32 runIncomeCode(qint32 year, quint8 month);
    bool selfContributionCreditor(qint16 creditor);

    mz::Store &store_;
    IncomeAdder &adder_;
    // A run's items from a worker on in the order of their key: the slips come in the
    // order of their payment dates, which within a run's date is mostly the order of the
    // items' key, so a slip's items are read on from the slip before's, looked for only
    // when the slip is another run's or comes before the items read on.
    mz::Rows items_;
    bool itemsStarted_ = false, itemAhead_ = false;
    qint32 itemsYear_ = 0, itemsWorker_ = 0;   // the run read on and the worker of the slip before
    quint8 itemsMonth_ = 0;
    QHash<qint32, qint32> runCodes_;    // year * 256 + month -> 1101 or 1103
    QHash<qint16, bool> creditors_;
};

// The pay slip of `worker` in the pay run (`year`, `month`) into the rows of `taxYear`;
// a missing slip, run, worker, company or creditor reads as empty. Throws mz::StoreError.
void S_DOHODNINA_IZLISTE(mz::Store &store, qint32 worker, qint32 year, quint8 month, qint32 taxYear);

// What a tax year's rows are, to tell whether they changed between the question and
// the job: every row of both tables, digested.
QByteArray yearDigest(mz::Store &store, qint32 taxYear);
// Whether DOHODNINA holds rows of the tax year.
bool yearHasRows(mz::Store &store, qint32 taxYear);

struct GatheringInput {
    qint32 taxYear = 0;
    QDate from, to;                  // payment dates, both included
    bool slips = false;              // "Plača in Regres"
    bool authorsFees = false;        // "Avtorski Honorar"
    bool contractWork = false;       // "Podjemne Pogodbe"
    bool rent = false;               // "Najemnina"
    bool management = false;         // "Poslovodenje"
    bool replaceYear = false;        // the clerk answered Yes: the year's rows go first
    QByteArray digestAsked;          // yearDigest() when the clerk was asked
};

struct GatheringResult {
    enum Outcome { Gathered, ChangedMeanwhile };
    Outcome outcome = Gathered;
    qint64 slips = 0;         // pay slips gathered
    qint64 otherIncome = 0;   // other-income records gathered
};

// The whole gathering, to be run by mz::runJob (one transaction). When the year's rows
// are no longer what they were when the clerk was asked, nothing is written and the
// outcome says so. Progress counts the sources of each pass. Throws mz::StoreError.
GatheringResult gatherIncome(mz::Store &store, const GatheringInput &in, mz::JobControl &control);

// The window's texts.
QString gatheringCaption();                      // "Priprava dohodnine"
QString yearExistsQuestion(qint32 taxYear);
QString dataCaption();                           // " Priprava podatkov"
QString nothingGatheredText();
QString noSourceChosenText();                    // OK with no source checked
QString gatheringDoneText();
QString changedMeanwhileText(qint32 taxYear);

} // namespace annual::incometax
