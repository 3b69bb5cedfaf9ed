/*
 * Runs a job on a worker thread and brings its result back to the GUI thread. start() gives the
 * thread copies of the job and the path and shares with it only the control and a result slot;
 * progress and cancel requests pass through the control. onThreadFinished() joins the thread,
 * takes the result out of the slot and hands it to jobFinished and then afterRun(). A non-null
 * thread_ is the mark of a run in progress, and start(), stop(), closing and the destructor all go
 * by it.
 */
#include "platform/ui/batch.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/store/database.h"
#include "platform/ui/datefield.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace mz {

namespace {

JobResult failedJob(const QString &error)
{
    JobResult r;
    r.outcome = JobResult::Failed;
    r.error = error;
    return r;
}

} // namespace

// Progress from the worker thread reaches the window through queued calls, one per
// percent (and the last step) rather than one per row.
class BatchWindow::Control : public JobControl {
public:
    explicit Control(BatchWindow *w) : window_(w) {}

protected:
    void shown(qint64 done, qint64 total, const QString &text) override
    {
        // Rounded down and capped at 100: 5 of 200 steps gives 2, and so does step 4, so only the
        // first of them is sent. Without a total it is -1 and no report is held back.
        const int percent = total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : -1;
        if (total > 0 && percent == shownPercent_ && done < total)
            return;
        shownPercent_ = percent;
        // The widgets may be touched only on the GUI thread, so the call is queued to the window's
        // thread, with the values copied into it.
        QPointer<BatchWindow> w = window_;
        QMetaObject::invokeMethod(
            window_, [w, done, total, text] { if (w) w->onProgress(done, total, text); }, Qt::QueuedConnection);
    }

private:
    BatchWindow *window_;
    // Neither a percentage nor the -1 of a missing total, so the first report counts as a change.
    int shownPercent_ = -2;
};

BatchWindow::BatchWindow(const QString &procedure, Context &ctx, QWidget *parent) : Window(procedure, ctx, parent)
{
    build();
}

BatchWindow::BatchWindow(const QString &procedure, QWidget *parent) : Window(procedure, parent) { build(); }

// Blocks until the job has noticed the request and the thread has ended: the control holds a plain
// pointer to this window, and deleting a QThread that still runs would end the program.
BatchWindow::~BatchWindow()
{
    if (thread_) {
        control_->requestCancel();
        thread_->wait();
        delete thread_;
    }
}

void BatchWindow::build()
{
    // Lets jobFinished carry its result over queued connections too.
    qRegisterMetaType<mz::JobResult>();
    setEnterMovesToNextField(true);
    auto *outer = new QVBoxLayout(this);
    fieldsArea_ = new QWidget(this);
    fields_ = new QFormLayout(fieldsArea_);
    outer->addWidget(fieldsArea_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    outer->addWidget(bar_);
    text_ = new QLabel(this);
    outer->addWidget(text_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Prekini"), this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    outer->addLayout(buttons);
    // the window's own fields come after its buttons in the order of Tab: the keyboard
    // starts in the first of them
    setOpeningField(fieldsArea_);
    connect(ok_, &QPushButton::clicked, this, &BatchWindow::start);
    connect(cancel_, &QPushButton::clicked, this, &BatchWindow::stop);
}

QString BatchWindow::doneText() { return QStringLiteral("Obdelava je končana."); }
QString BatchWindow::failedText(const QString &error)
{
    return QStringLiteral("Obdelava ni uspela:|%1||Podatki so ostali taki, kot so bili.").arg(error);
}
QString BatchWindow::cancelledText()
{
    return QStringLiteral("Obdelava je bila prekinjena.|Podatki so ostali taki, kot so bili.");
}

// "Prekini" stays enabled, being the way to stop a run. The state of OK also decides whether F2
// starts one.
void BatchWindow::setRunning(bool on)
{
    ok_->setEnabled(!on);
    fieldsArea_->setEnabled(!on);
}

void BatchWindow::start()
{
    // The disabled OK button does not cover direct calls of this public slot, so a second run is
    // refused here too.
    if (thread_ || hasEnded())
        return;
    if (!beforeRun() || !job_)   // beforeRun() may set the job with this run's inputs
        return;
    // Each run gets a new control and result slot, so a cancel asked of the last run cannot stop
    // this one.
    control_ = std::make_shared<Control>(this);
    pending_ = std::make_shared<JobResult>();
    bar_->setValue(0);
    text_->clear();
    setRunning(true);

    // The thread captures these copies instead of `this`, so it reads no member of the window; the
    // shared pointers keep the control and the slot alive while it needs them.
    Job job = job_;
    const QString path = databasePath_;
    auto control = control_;
    auto result = pending_;
    thread_ = QThread::create([job, path, control, result] {
        try {
            if (!path.isEmpty()) {
                // Created inside the thread and gone at the end of this block, before the thread's
                // connections are closed below.
                Store store(path);
                *result = runJob(store, job, *control);
            } else if (Database *db = Database::instance()) {
                *result = runJob(db->store(), job, *control);
            } else {
                *result = failedJob(QStringLiteral("Podatki niso odprti."));
            }
        } catch (const std::exception &e) {
            *result = failedJob(QString::fromUtf8(e.what()));
        }
        // Must run on the worker itself, as it closes the calling thread's connections; it is
        // reached after a caught exception as well.
        Database::closeThisThreadsConnections();
    });
    // Connected before the start, so that even a very short job is heard. The signal comes from
    // the worker while the window belongs to the GUI thread, so the slot runs queued, on the GUI
    // thread.
    connect(thread_, &QThread::finished, this, &BatchWindow::onThreadFinished);
    thread_->start();
}

// During a run this only asks: the window stays open, and the outcome arrives through
// onThreadFinished() once the job gives way.
void BatchWindow::stop()
{
    if (thread_) {
        control_->requestCancel();
        return;
    }
    finish(RequestCancelled);
}

// Without a total the bar stays as it was, and an empty text leaves the last one standing.
void BatchWindow::onProgress(qint64 done, qint64 total, const QString &text)
{
    if (total > 0) {   // the bar counts the steps themselves; it shows their percentage
        bar_->setRange(0, int(std::min<qint64>(total, INT_MAX)));
        bar_->setValue(int(std::min<qint64>(done, INT_MAX)));
    }
    if (!text.isEmpty())
        text_->setText(text);
}

void BatchWindow::onThreadFinished()
{
    // The signal is emitted just before the thread really ends, so it is joined before it is
    // deleted. The join also makes the worker's writes to the slot visible here, without a lock.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    result_ = std::move(*pending_);
    pending_.reset();
    // The window is back in its idle state before anyone hears of the result, so a listener or
    // afterRun() finds isRunning() false and may close it or start again.
    setRunning(false);
    if (result_.outcome == JobResult::Done)
        bar_->setValue(bar_->maximum());
    emit jobFinished(result_);
    afterRun(result_);
}

// Only a done job closes the window. After a failure or a cancel it stays open with its fields
// enabled, so the inputs can be changed and run again.
void BatchWindow::afterRun(const JobResult &result)
{
    switch (result.outcome) {
    case JobResult::Done:
        message(this, QStringLiteral(" Obvestilo"), doneText(), MessageIcon::Information, OkButton, NoButton, true);
        if (closeWhenDone_)
            finish(RequestCompleted);
        break;
    case JobResult::Failed:
        message(this, QStringLiteral(" Napaka!"), failedText(result.error), MessageIcon::Error, OkButton, NoButton,
                true);
        break;
    case JobResult::Cancelled:
        message(this, QStringLiteral(" Opozorilo!"), cancelledText(), MessageIcon::Warning, OkButton, NoButton,
                true);
        break;
    }
}

bool BatchWindow::endedWithoutValue(const JobResult &result)
{
    if (result.outcome == JobResult::Cancelled) {
        // Named with its class on purpose: a virtual call would land in the override that is
        // asking, and go round without end.
        BatchWindow::afterRun(result);   // nothing was written
        return true;
    }
    if (result.outcome == JobResult::Failed) {
        // The result carries only the error's text, so it is wrapped in an exception again for the
        // report, which adds the procedure's name.
        errors::reportStoreError(this, threadKey(), StoreError(result.error.toStdString()));
        finish(RequestCancelled);
        return true;
    }
    return false;
}

// Closing during a run turns into a cancel request and the window stays; it has to be closed again
// once the job has ended. When the session is ending the close is not held back.
void BatchWindow::closeEvent(QCloseEvent *event)
{
    if (thread_ && !sessionEnding()) {
        control_->requestCancel();
        event->ignore();
        return;
    }
    Window::closeEvent(event);
}

bool BatchWindow::keyCommand(QWidget *w, QKeyEvent *e)
{
    // Keys of the numeric keypad carry a modifier of their own, which must not count as Shift or
    // Ctrl would.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (e->key() == Qt::Key_F2) {
            // F2 is used up even while OK is disabled, so it does not go on to the base window
            // during a run.
            if (okButton()->isEnabled())
                start();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            stop();
            return true;
        }
        // Esc leaves the window as "Prekini" does, but never stops a running job
        if (e->key() == Qt::Key_Escape && !isRunning()) {
            stop();
            return true;
        }
    }
    return Window::keyCommand(w, e);
}

// Sets no validator, so the text need not be a number. addRow() makes the label and ties it to the
// entry, which is what lets an "&" in it work.
QLineEdit *BatchWindow::addNumberField(const QString &label, const QString &name, const QString &tip, int maxLength)
{
    auto *edit = new QLineEdit(fieldsArea());
    edit->setObjectName(name);
    edit->setToolTip(tip);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaxLength(maxLength);
    setSelectsOnFocus(edit);
    fieldsLayout()->addRow(label, edit);
    return edit;
}

DateField *BatchWindow::addDateField(const QString &label, const QString &name, const QString &tip)
{
    auto *edit = new DateField(fieldsArea());
    edit->setObjectName(name);
    edit->setToolTip(tip);
    fieldsLayout()->addRow(label, edit);
    return edit;
}

std::optional<QDate> BatchWindow::typedDate(DateField *field)
{
    const QDate d = field->date();
    if (d.isValid())
        return d;
    QString label;
    if (auto *l = qobject_cast<QLabel *>(fieldsLayout()->labelForField(field)))
        label = l->text();
    // "&Datum izplačila:" is named in the message as "Datum izplačila".
    label.remove(QLatin1Char('&'));
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    message(this, QStringLiteral(" Opozorilo!"),
            QStringLiteral("V polju »%1« ni pravilen datum.|Vpišite ga kot 10.12.2012.").arg(label.trimmed()),
            MessageIcon::Warning);
    field->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

} // namespace mz
