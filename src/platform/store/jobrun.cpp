/*
 * Runs a job under a transaction guard and turns its exceptions into outcomes.
 */
#include "platform/store/jobrun.h"

namespace mz {

JobResult runJob(Store &store, const Job &job, JobControl &control)
{
    JobResult r;
    try {
        Transaction t(store);
        std::any value = job(store, control);
        if (control.cancelRequested()) {
            r.outcome = JobResult::Cancelled;   // rolled back by the guard
        } else {
            // The value is moved only after the commit, so a commit that throws leaves it empty.
            t.commit();
            r.value = std::move(value);
        }
    } catch (const JobCancelled &) {
        r.outcome = JobResult::Cancelled;
    } catch (const std::exception &e) {
        r.outcome = JobResult::Failed;
        r.error = QString::fromUtf8(e.what());
    } catch (...) {
        r.outcome = JobResult::Failed;
        r.error = QStringLiteral("neznana napaka");
    }
    // Read on every path, so failed jobs report their notices too.
    r.notices = control.notices();
    r.done = control.done();
    return r;
}

} // namespace mz
