#pragma once
// How far a reading in the order of the workers' codes is, told without counting its
// rows first: a count reads the same keys the reading does, which for a printed listing
// of a month was a fourth of its work. The steps run from the lowest worker's code on
// file to the highest; a reading of a period's runs in the order of year, month and
// worker gives each run an equal share of them.
//
//   PeriodSteps steps(store, selection);
//   control.progress(steps.at(row.year, row.month, row.worker), steps.total());

#include "data/listing/selection.h"
#include "platform/store/store.h"

#include <algorithm>

namespace data::listing {

// The workers' codes as steps, from the lowest on file to the highest.
class WorkerSteps {
public:
    // Reads the lowest and the highest code. Throws mz::StoreError.
    explicit WorkerSteps(mz::Store &store);
    qint64 total() const { return total_; }
    // The steps before `worker`: 0 for the lowest code (or one below it), total() past the
    // highest.
    qint64 before(qint64 worker) const { return std::clamp<qint64>(worker - lowest_, 0, total_); }

private:
    qint64 lowest_ = 0;
    qint64 total_ = 1;
};

// A period's runs by worker: a run of each month of its years, the further runs of a
// year (months past 12) counted as one after its month 12.
class PeriodSteps {
public:
    // Throws mz::StoreError.
    PeriodSteps(mz::Store &store, const Selection &period);
    qint64 total() const { return runs_ * workers_.total(); }
    // The steps before the row of `worker` in the run of `year` and `month`.
    qint64 at(int year, int month, qint64 worker) const;

private:
    qint64 runOf(int year, int month) const;

    WorkerSteps workers_;
    int firstYear_;
    qint64 first_, runs_;
};

} // namespace data::listing
