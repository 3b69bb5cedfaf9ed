#pragma once
// Batch jobs and their window.
//
// A job is a function over a Store and a JobControl; runJob() runs it inside one
// transaction: it commits when the job returns, and rolls back when the job throws
// or was cancelled, so a table is never left half-built. runJob() needs no window.
//
// BatchWindow: the window's own fields, "OK" and "Prekini", a progress bar and a
// progress text. OK runs the job on a worker thread with the worker's own connection
// (the process database's, or a database file given); the window stays responsive,
// OK and the fields disabled while it runs, "Prekini" asks the job to stop. The final
// message shows on the GUI thread.

#include "platform/ui/window.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace mz {

// Thrown by JobControl::checkCancelled() to stop a job.
class JobCancelled : public std::runtime_error {
public:
    JobCancelled() : std::runtime_error("cancelled") {}
};

class JobControl {
public:
    virtual ~JobControl() = default;
    // progress: `done` of `total` steps (total 0: unknown), and a text ("" keeps it)
    virtual void progress(qint64 done, qint64 total, const QString &text = {}) { (void)done, (void)total, (void)text; }
    bool cancelRequested() const { return cancel_.load(); }
    void requestCancel() { cancel_.store(true); }
    // Throws JobCancelled when a cancel was asked for.
    void checkCancelled() const
    {
        if (cancel_.load())
            throw JobCancelled();
    }

private:
    std::atomic<bool> cancel_{false};
};

using BatchJob = std::function<void(Store &store, JobControl &control)>;

struct JobResult {
    enum Outcome { Done, Failed, Cancelled };
    Outcome outcome = Done;
    QString error;     // the failure's text
};

// Runs `job` in one transaction on `store`.
JobResult runJob(Store &store, const BatchJob &job, JobControl &control);

class BatchWindow : public Window {
    Q_OBJECT
public:
    BatchWindow(const QString &procedure, Context &ctx, QWidget *parent = nullptr);
    explicit BatchWindow(const QString &procedure, QWidget *parent = nullptr);
    ~BatchWindow() override;

    // The window's own fields go into this layout.
    QFormLayout *fieldsLayout() const { return fields_; }
    QWidget *fieldsArea() const { return fieldsArea_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }
    QProgressBar *progressBar() const { return bar_; }
    QLabel *progressLabel() const { return text_; }

    // A right-aligned number entry on the window's fields ("&Leto:", "LETO", its tip).
    QLineEdit *addNumberField(const QString &label, const QString &name, const QString &tip, int maxLength);
    void setJob(BatchJob job) { job_ = std::move(job); }
    // The job's database file; by default the process database's connection of the
    // worker thread.
    void setDatabasePath(const QString &path) { databasePath_ = path; }
    // Whether a finished job closes the window (on by default).
    void setCloseWhenDone(bool on) { closeWhenDone_ = on; }

    bool isRunning() const { return thread_ != nullptr; }
    const JobResult &lastResult() const { return result_; }

    // The final messages.
    static QString doneText();
    static QString failedText(const QString &error);
    static QString cancelledText();

public slots:
    // OK: checks (beforeRun), then starts the job.
    void start();
    // "Prekini": stops a running job, or closes the window.
    void stop();

signals:
    void jobFinished(const mz::JobResult &result);

protected:
    // F2 starts the job (while OK is enabled), F10 stops it or closes the window.
    bool keyCommand(QWidget *w, QKeyEvent *e) override;
    // Reads and checks the window's fields before the job starts; false stops.
    virtual bool beforeRun() { return true; }
    // Shows the final message (beeping first); closes the window after a done job.
    virtual void afterRun(const JobResult &result);

    void closeEvent(QCloseEvent *event) override;

private:
    class Control;
    void build();
    void setRunning(bool on);
    void onProgress(qint64 done, qint64 total, const QString &text);
    void onThreadFinished();

    QWidget *fieldsArea_;
    QFormLayout *fields_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QProgressBar *bar_;
    QLabel *text_;
    BatchJob job_;
    QString databasePath_;
    bool closeWhenDone_ = true;
    QThread *thread_ = nullptr;
    std::shared_ptr<Control> control_;
    std::shared_ptr<JobResult> pending_;
    JobResult result_;
};

} // namespace mz

Q_DECLARE_METATYPE(mz::JobResult)
