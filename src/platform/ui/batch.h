#pragma once
// The batch window: drives a job (platform/core/job.h, run by runJob() in one
// transaction) from a window.
//
// BatchWindow: the window's own fields, "OK" and "Prekini", a progress bar and a
// progress text. OK runs the job on a worker thread with the worker's own connection
// (the process database's, or a database file given); the window stays responsive,
// OK and the fields disabled while it runs, "Prekini" asks the job to stop. The job
// is given its inputs by value when it starts (a window sets it in beforeRun()) and
// hands its result back as a value: jobFinished and afterRun() carry it on the GUI
// thread, once per run, so no state is shared with the running job.

#include "platform/store/jobrun.h"
#include "platform/ui/window.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace mz {

class DateField;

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
    // A date entry on the window's fields, typed as the clerk types dates ("10.12.2012"
    // or "10122012") or picked from its calendar.
    DateField *addDateField(const QString &label, const QString &name, const QString &tip);
    // The date typed in `field`; when it is not a date, a warning naming the field's
    // label ("V polju »Datum izplačila« ni pravilen datum.") puts the focus back on it
    // and nothing is returned.
    std::optional<QDate> typedDate(DateField *field);
    // The job the next OK runs: a callable over (Store &, JobControl &) returning its
    // result (or nothing); set it in beforeRun() to give it the inputs of that run.
    template <class F> void setJob(F job) { job_ = toJob(std::move(job)); }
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
    // For a window that ends with its one run: a cancelled run gets its message, a failed
    // one the store's error and the window ends cancelled. True when the run handed back
    // no value, so the window's afterRun() has nothing more to show.
    bool endedWithoutValue(const JobResult &result);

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
    Job job_;
    QString databasePath_;
    bool closeWhenDone_ = true;
    QThread *thread_ = nullptr;
    std::shared_ptr<Control> control_;
    std::shared_ptr<JobResult> pending_;
    JobResult result_;
};

} // namespace mz
