#pragma once
// A short job a window that is no batch window waits for (the combined card's figures):
// run by runJob in one transaction on the window's own thread, its progress shown on
// the window's bar as it goes.

#include "platform/store/jobrun.h"

class QProgressBar;

namespace mz {

JobResult runJobOnBar(Store &store, const Job &job, QProgressBar *bar);
template <class F> JobResult runJobOnBar(Store &store, F job, QProgressBar *bar)
{
    return runJobOnBar(store, toJob(std::move(job)), bar);
}

} // namespace mz
