/*
 * Runs a job to its end on the calling thread, turning its progress reports into values of a
 * progress bar.
 */
#include "platform/ui/barjob.h"

#include <QProgressBar>

#include <algorithm>

namespace mz {

namespace {

class BarControl : public JobControl {
public:
    explicit BarControl(QProgressBar *bar) : bar_(bar) {}

protected:
    void shown(qint64 done, qint64 total, const QString &) override
    {
        // With a maximum of 0 Qt would show a busy bar, so a total of 0 becomes 1.
        bar_->setMaximum(int(std::max<qint64>(total, 1)));
        bar_->setValue(int(done));
    }

private:
    QProgressBar *bar_;
};

} // namespace

JobResult runJobOnBar(Store &store, const Job &job, QProgressBar *bar)
{
    BarControl control(bar);
    return runJob(store, job, control);
}

} // namespace mz
