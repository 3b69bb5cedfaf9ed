#pragma once
// The one interface a long job runs against, whoever runs it: a batch window, a test
// or another job. The job tells how far it is and leaves notices for the clerk; the
// caller asks it to stop. Nothing here knows of windows or threads beyond the cancel
// flag, so every calculation, builder and writer can take it and stay testable.
//
// The base reports nowhere; a caller that shows progress overrides shown().

#include <QList>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <stdexcept>

namespace mz {

// Thrown by JobControl when a cancel was asked for, to stop the job where it stands.
class JobCancelled : public std::runtime_error {
public:
    JobCancelled() : std::runtime_error("cancelled") {}
};

// Something the clerk is to read once the job has ended (a warning about a worker,
// the count of what was done).
struct JobNotice {
    // Plain: a message without an icon; Error: the job could not do its work.
    enum Kind { Information, Warning, Error, Plain };
    Kind kind = Information;
    QString caption;
    QString text;        // "|" starts a new line
    bool beep = false;

    bool operator==(const JobNotice &) const = default;
};

class JobControl {
public:
    virtual ~JobControl() = default;

    // `done` of `total` steps (total 0: unknown) and a text ("" keeps the last one).
    // Throws JobCancelled when a cancel was asked for, so a job that reports its
    // progress stops at its next step.
    void progress(qint64 done, qint64 total, const QString &text = {});
    // As progress(), with the count "done / total" as the text. A job counting its rows
    // calls it for every row: the text is formatted only when the count reaches another
    // percent or the end (no window shows it more often); between, the last text stands.
    void progressCount(qint64 done, qint64 total);
    // The last count reported, readable while the job runs.
    qint64 done() const { return done_.load(); }

    bool cancelRequested() const { return cancel_.load(); }
    void requestCancel() { cancel_.store(true); }
    // Throws JobCancelled when a cancel was asked for.
    void checkCancelled() const
    {
        if (cancel_.load())
            throw JobCancelled();
    }

    // Kept in order for the caller; written by the job alone, read once it has ended.
    void notice(const JobNotice &n) { notices_.append(n); }
    const QList<JobNotice> &notices() const { return notices_; }

protected:
    // Where the progress goes (called on the job's thread).
    virtual void shown(qint64 done, qint64 total, const QString &text) { (void)done, (void)total, (void)text; }

private:
    std::atomic<bool> cancel_{false};
    std::atomic<qint64> done_{0};
    QList<JobNotice> notices_;
    // The percent and total whose count text was shown last (the job's thread alone).
    qint64 countPercent_ = -1;
    qint64 countTotal_ = -1;
};

inline void JobControl::progress(qint64 done, qint64 total, const QString &text)
{
    done_.store(done);
    shown(done, total, text);
    checkCancelled();
}

inline void JobControl::progressCount(qint64 done, qint64 total)
{
    const qint64 percent = total > 0 ? done * 100 / total : done;
    if (percent == countPercent_ && total == countTotal_ && done < total) {
        progress(done, total);
        return;
    }
    countPercent_ = percent;
    countTotal_ = total;
    progress(done, total, QStringLiteral("%1 / %2").arg(done).arg(total));
}

} // namespace mz
