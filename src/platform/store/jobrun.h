#pragma once
// Runs a job in one transaction: it commits when the job returns, and rolls back when
// the job throws or was cancelled, so a table is never left half-built. A job may
// return a value (the counts, the outcome the clerk is told); the result carries it
// only when the transaction was committed. Needs no window.

#include "platform/core/job.h"
#include "platform/store/store.h"

#include <QMetaType>
#include <any>
#include <functional>
#include <type_traits>

namespace mz {

// A job over a store; what it returns travels in JobResult::value.
using Job = std::function<std::any(Store &store, JobControl &control)>;
// A job that returns nothing.
using BatchJob = std::function<void(Store &store, JobControl &control)>;

struct JobResult {
    enum Outcome { Done, Failed, Cancelled };
    Outcome outcome = Done;
    QString error;               // the failure's text
    std::any value;              // what the job returned; empty unless Done
    QList<JobNotice> notices;    // what the job left for the clerk, in order
    qint64 done = 0;             // the last progress count

    // The job's value as T, or null (not Done, or the job returned something else).
    template <class T> const T *valueAs() const { return std::any_cast<T>(&value); }
};

// Any callable over (Store &, JobControl &), returning a value or nothing, as a Job.
template <class F> Job toJob(F job)
{
    using R = std::invoke_result_t<F &, Store &, JobControl &>;
    if constexpr (std::is_void_v<R>)
        return [job = std::move(job)](Store &s, JobControl &c) mutable { job(s, c); return std::any(); };
    else
        return [job = std::move(job)](Store &s, JobControl &c) mutable { return std::any(job(s, c)); };
}
inline Job toJob(Job job) { return job; }

// Runs `job` in one transaction on `store`.
JobResult runJob(Store &store, const Job &job, JobControl &control);
template <class F> JobResult runJob(Store &store, F job, JobControl &control)
{
    return runJob(store, toJob(std::move(job)), control);
}

} // namespace mz

Q_DECLARE_METATYPE(mz::JobResult)
