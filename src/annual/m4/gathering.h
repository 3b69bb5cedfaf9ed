#pragma once
// Gathering a year's M-4 pension data from the pay slips of a range of months: each
// slip's hours, pay and the pension contributions it charged into its worker's year row
// (M4) and one month row (PM4). The job runs in one transaction: a failure or a cancel leaves both tables
// as they were.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/core/job.h"
#include "platform/store/groupreader.h"
#include "platform/store/rowadder.h"
#include "taxreturns/efiling/rek1.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace mz {
class Store;
}

namespace annual::m4 {

// The sums of one slip, before they are stored.
struct SlipSums {
    mz::Decimal regularHours, pay, overtimeHours, compensationHours;
    // The pension and disability contributions the slip charged, the worker's and the
    // employer's: what the REK-1 of the month files for the worker under them.
    mz::Decimal pensionContributions;
    bool compensation = false; // an item of the compensation codes was met
};
// Adds the item of pay code `code` (its quantity and gross) into every sum whose codes
// hold it; a code in no set counts nowhere.
void addItem(SlipSums &sums, const QString &code, const mz::Decimal &quantity, const mz::Decimal &gross);

// Which of a slip's contribution lines are pension and disability insurance: those the
// REK-1 files on its pension lines (the worker's 502, the employer-borne 505 and 506 on
// the worker's side, the employer's 602), as the contributions list has them when it is
// read (once).
class PensionLines {
public:
    explicit PensionLines(mz::Store &store); // throws mz::StoreError
    // Whether the line of contribution `code` kept on `side` ("1", "2") is one of them.
    bool counts(qint16 code, QStringView side) const;
    // The contribution codes such a line may carry: no other code is filed on those lines.
    static QString codesSql(); // "302, 305, 306, 402"

private:
    taxreturns::efiling::Rek1Lines lines_;
};

// The sums of the items and contribution lines of `worker`'s slip in the run
// `year`/`month`. Throws mz::StoreError.
SlipSums slipSums(mz::Store &store, qint32 worker, qint32 year, qint32 month);
SlipSums slipSums(mz::Store &store, const PensionLines &pension, qint32 worker, qint32 year, qint32 month);
// An hours sum as the whole number it is stored as, a half away from zero.
qint32 wholeHours(const mz::Decimal &hours);

// The yearly hours fund of a worker's M-4 row: the worker's own; else the company's,
// which is a full-time worker's, scaled to the worker's own weekly hours when they
// differ from the company's (a half-time worker of 20 hours has 1.044 of 2.088), to
// the whole hour, a half away from zero.
qint32 yearlyHoursFund(qint32 workerWeekly, qint32 workerYearly, qint32 companyWeekly, qint32 companyYearly);

// Gathers the sums of pay slips into M4 and PM4; the company's hours funds are read
// once, a worker's dates and funds (those four fields alone) once per row gathered.
//
// Written at once (the default), every slip reads and writes its worker's year row.
// Given worker by worker, the slips of a worker come together, in the order of their
// runs (a worker's first slip ends the one before); into a year that holds no year rows
// yet, the year row of the worker at hand is kept alone until the next worker's first
// slip comes or finish(), so nothing of the workers before stays, and the rows made wait
// in a batch of a fixed size that is written whole (the month rows in the order they
// came, then the year rows in theirs): the reading of many slips and the writing of many
// rows each run on their own, which keeps the processor's caches on one kind of work. A
// year that held rows is written at once, slip by slip.
class SlipGatherer {
public:
    enum class Writing { AtOnce, WorkerByWorker };
    explicit SlipGatherer(mz::Store &store, Writing writing = Writing::AtOnce);
    // The pay slip of `worker` in the run `year`/`month`, whose items add up to `sums`.
    // Throws mz::StoreError.
    void gather(qint32 worker, qint32 year, qint32 month, const SlipSums &sums);
    // Writes the year row kept and the rows waiting (WorkerByWorker; nothing otherwise).
    // Throws mz::StoreError.
    void finish();

    // What a slip needs of its worker.
    struct Worker {
        qint32 arrived = 0, left = 0;  // day numbers
        qint32 weekly = 0, yearly = 0; // hours funds of the year row
    };
    // The figures of a year row that the slips make, between slips.
    struct Figures {
        quint8 fromDay = 0, fromMonth = 0, toDay = 0, toMonth = 0;
        qint32 regular = 0, overtime = 0, compensation = 0, baseYear = 0;
        qint64 pay = 0, contributions = 0; // in cents
    };

private:
    Worker readWorker(qint32 worker);
    bool yearHadRows(qint32 year);
    void keepYearRow();
    void writeWaiting();

    mz::Store &store_;
    Writing writing_;
    qint32 companyWeekly_ = 0, companyYearly_ = 0;
    mz::GroupReader<DELAVCI> workerReader_; // a worker's dates and funds
    M4 row_;                                // a row written at once
    // WorkerByWorker: the year row of the worker at hand, until it is written.
    struct Kept {
        qint32 year = 0, worker = 0;
        Worker del;
        Figures figures;
    };
    std::optional<Kept> kept_;
    // WorkerByWorker: the rows made and not yet written, at most kWaiting month rows and
    // one year row more (every year row but the kept one has a month row).
    static constexpr size_t kWaiting = 128;
    std::vector<PM4> monthRows_;
    std::vector<M4> yearRows_;
    mz::RowAdder<PM4> monthAdder_;
    mz::RowAdder<M4> yearAdder_;
    QHash<qint32, bool> yearHadRows_;
};

// The pay slip of `worker` in the run `year`/`month` into the worker's M4 row of the
// year and a PM4 row. A missing worker gives days 1 and 31 and the company's hours
// funds; a missing company funds of 0. A further run (month above 12) adds to the year
// row without moving its period. Throws mz::StoreError.
void S_M4_IZLISTE(mz::Store &store, qint32 worker, qint32 year, qint32 month);

// Every M4 and PM4 row of the year, digested: whether they changed between the
// question and the job.
QByteArray yearDigest(mz::Store &store, qint32 year);
// Whether M4 holds rows of the year.
bool yearHasRows(mz::Store &store, qint32 year);

struct GatheringInput {
    qint32 year = 0;
    qint32 fromMonth = 1, toMonth = 12;
    bool replaceYear = false; // the clerk answered Yes: the year's rows go first
    QByteArray digestAsked;   // yearDigest() when the window looked
};

struct GatheringResult {
    enum Outcome { Gathered, ChangedMeanwhile };
    Outcome outcome = Gathered;
    qint64 slips = 0;
};

// The whole gathering, to be run by mz::runJob (one transaction): the year's rows go
// when asked to, then every slip of the year in the month range, worker by worker in
// the order of their codes, each worker's slips in the order of their runs; the slips,
// items and pension contribution lines of each run are read once, in one pass of that
// run's own in the same order, and matched as they come. When the year's rows are no longer what they were when the
// window looked, nothing is written and the outcome says so. Throws mz::StoreError.
GatheringResult gatherYear(mz::Store &store, const GatheringInput &in, mz::JobControl &control);

// The window's texts.
QString gatheringCaption(); // "Priprava M4"
QString yearExistsQuestion(qint32 year);
QString dataCaption(); // " Priprava podatkov"
QString gatheringDoneText();
QString changedMeanwhileText(qint32 year);

} // namespace annual::m4
