#include "platform/report/chain.h"

#include <atomic>

#include "platform/report/htmlwriter.h"
#include "platform/report/pdfwriter.h"
#include "platform/report/windowpositions.h"
#include "platform/core/safefile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>

namespace mz::report {

namespace {
std::atomic<WindowPositionStore *> g_positions{nullptr};
}

WindowPositionStore &defaultWindowPositions()
{
    static MemoryWindowPositionStore memory;
    WindowPositionStore *set = g_positions.load();
    return set ? *set : memory;
}

void setDefaultWindowPositions(WindowPositionStore *store) { g_positions.store(store); }

QString noticeCaption() { return QStringLiteral(" Obvestilo"); }

QString noticeText(Notice notice)
{
    switch (notice) {
    case Notice::Empty: return QStringLiteral("Izpis je prazen.|Ni ničesar za tisk ali predogled.");
    case Notice::Cancelled: return QStringLiteral("Izpis je bil prekinjen.");
    case Notice::None: break;
    }
    return {};
}

namespace {

using Status = RunResult::Status;

// The thread every report is laid out and painted on, one run after another. It stays
// for the life of the program: the fonts a run measures and paints with are kept per
// thread (the toolkit's font cache, the measured fonts of textfit.cpp), and a new
// thread for each run would find them all anew. Never destroyed: it waits for the next
// run until the program ends.
class LayoutThread {
public:
    static LayoutThread &instance()
    {
        static LayoutThread *const thread = new LayoutThread;
        return *thread;
    }

    // Runs `task` on the thread and returns at once; `task` tells its own end.
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        ready_.notify_one();
    }

private:
    LayoutThread()
    {
        std::thread([this] {
            for (;;) {
                std::function<void()> task;
                {
                    std::unique_lock lock(mutex_);
                    ready_.wait(lock, [this] { return !tasks_.empty(); });
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                }
                run(task);
            }
        }).detach();
    }
    // A run that throws ends the program, as it did on a thread of its own.
    static void run(const std::function<void()> &task) noexcept { task(); }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

// Reads the records and lays them out (with `then` after it), on the layout thread while
// the caller's event loop keeps the progress window alive.
void layOut(ReportJob &job, BandWriter &writer, std::stop_source &stop, ProgressView *progress,
            const std::function<void()> &then = {})
{
    auto work = [&](RunControl &control) {
        job.layout(writer, control);
        if (then)
            then();
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        RunControl control(stop.get_token(), [progress](int p) { if (progress) progress->setPercent(p); });
        work(control);
        return;
    }
    QObject guard;
    QEventLoop loop;
    RunControl control(stop.get_token(), [&guard, progress](int p) {
        if (progress)
            QMetaObject::invokeMethod(&guard, [progress, p] { progress->setPercent(p); }, Qt::QueuedConnection);
    });
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    LayoutThread::instance().post([&] {
        work(control);
        QMetaObject::invokeMethod(&guard, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
    });
    loop.exec();
    // The run has told its end to the loop; it is over once it has let go of this frame.
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return done; });
}

// A document written from the report: a failure and a missing file are told with the
// target's own messages; only a file this run wrote is opened.
RunResult writeDocument(ReportJob &job, const DestinationChoice &choice, const ChainServices &services)
{
    RunResult result;
    result.path = choice.path;
    const QList<DocumentTarget *> targets = job.documentTargets();
    DocumentTarget *target = targets.value(choice.document);
    if (!target || choice.path.isEmpty()) {
        result.status = Status::Failed;
        result.error = QStringLiteral("no document target");
        return result;
    }
    DocumentTarget::Message failure;
    const bool written = target->write(choice.path, &failure);
    if (!written) {
        result.status = Status::Failed;
        result.error = failure.text;
        if (services.notify)
            services.notify(failure.caption, failure.text);
    }
    if (!QFileInfo::exists(choice.path)) {
        const DocumentTarget::Message m = target->missing(choice.path);
        if (services.notify)
            services.notify(m.caption, m.text);
    } else if (written && services.openDocument) {
        services.openDocument(choice.path);
    }
    return result;
}

RunResult output(ReportJob &job, const Document &doc, const ReportInfo &info, const DestinationChoice &choice,
                 const ChainServices &services)
{
    RunResult result;
    result.pages = doc.pageCount();
    switch (choice.destination) {
    case Destination::Document: {
        const int pages = result.pages;
        result = writeDocument(job, choice, services);
        result.pages = pages;
        break;
    }
    case Destination::Pdf:
    case Destination::Html: {
        result.path = choice.path;
        if (choice.path.isEmpty()) {
            result.status = Status::Failed;
            result.error = QStringLiteral("no output file");
            break;
        }
        const bool ok = choice.destination == Destination::Pdf
                            ? writePdf(doc, choice.path, PdfInfo::forReport(info.name), &result.error)
                            : writeHtml(doc, choice.path, HtmlTexts{}, &result.error);
        if (!ok)
            result.status = Status::Failed;
        break;
    }
    case Destination::Preview:
    case Destination::Printer:
        if (!services.pages || !services.pages->output(doc, info, choice.destination)) {
            result.status = Status::Failed;
            if (!services.pages)
                result.error = QStringLiteral("no preview or printer");
        }
        break;
    }
    return result;
}

} // namespace

QList<DestinationOption> destinationOptions(ReportJob &job)
{
    QList<DestinationOption> out{{Destination::Preview, -1, QStringLiteral("Predogled"), {}, {}},
                                 {Destination::Printer, -1, QStringLiteral("Tiskalnik"), {}, {}}};
    const QList<DocumentTarget *> targets = job.documentTargets();
    for (int i = 0; i < targets.size(); ++i) {
        // a report named for what it shows (a month's) names its documents so too
        QString name = targets[i]->fileName();
        if (!job.info().fileName.trimmed().isEmpty())
            name = proposedFileName(job.info(), QFileInfo(name).suffix());
        out << DestinationOption{Destination::Document, i, targets[i]->label(), name, targets[i]->fileFilter()};
    }
    out << DestinationOption{Destination::Pdf, -1, QStringLiteral("PDF"), {}, {}}
        << DestinationOption{Destination::Html, -1, QStringLiteral("HTML"), {}, {}};
    return out;
}

RunResult runReport(ReportJob &job, const ChainServices &services)
{
    std::optional<DestinationChoice> choice;
    if (services.chooser)
        choice = services.chooser->choose(job.info(), destinationOptions(job));
    if (!choice)
        return RunResult{Status::DestinationCancelled, Notice::None, 0, {}, {}};
    return runReport(job, *choice, services);
}

RunResult runReport(ReportJob &job, const DestinationChoice &choice, const ChainServices &services)
{
    const ReportInfo &info = job.info();
    BandWriter writer(info.page, info.margins);
    writer.setTitle(info.title);
    std::stop_source stop;

    if (services.progress)
        services.progress->open(info, [stop]() mutable { stop.request_stop(); });
    RunResult result;
    Document doc;
    int laidOut = 0;
    int completed = 0;
    if (choice.destination == Destination::Pdf && !choice.path.isEmpty()) {
        // A PDF is written as its pages are laid out, under a temporary name that replaces
        // the file only when the report is complete and on the disk.
        result.path = choice.path;
        QString error;
        bool began = false;
        const bool written = replaceFileSafely(choice.path, [&](const QString &temporary, QString *why) {
            began = true;
            PdfStream pdf(temporary, PdfInfo::forReport(info.name));
            writer.setPageSink(&pdf);
            bool ended = false;
            layOut(job, writer, stop, services.progress, [&] {
                laidOut = writer.pageCount();
                completed = writer.completedPages();
                if (stop.stop_requested() || laidOut == 0) {
                    // The pages painted so far are let go here, on the thread that painted
                    // them: their fonts do not outlive it. The file is thrown away.
                    pdf.end(nullptr);
                    return;
                }
                writer.finish();
                ended = pdf.end(why);
            });
            writer.setPageSink(nullptr);
            return ended;
        }, &error);
        if (!began) {
            // No temporary file beside the target (a folder gone, no rights): nothing was laid out.
            if (services.progress)
                services.progress->close();
            result.status = Status::Failed;
            result.error = error;
            return result;
        }
        if (!written && !stop.stop_requested() && laidOut > 0) {
            result.status = Status::Failed;
            result.error = error;
        }
        result.pages = laidOut;
    } else {
        layOut(job, writer, stop, services.progress, [&] {
            laidOut = writer.pageCount();
            completed = writer.completedPages();
        });
    }
    if (services.progress)
        services.progress->close();

    if (stop.stop_requested()) {
        // Pages already printed are thrown away; a run stopped before its
        // first page was finished counts as empty.
        result = RunResult{};
        result.status = Status::Cancelled;
        result.notice = completed > 0 ? Notice::Cancelled : Notice::Empty;
    } else if (laidOut == 0) {
        result = RunResult{};
        result.status = Status::Empty;
        result.notice = Notice::Empty;
    } else if (choice.destination != Destination::Pdf || choice.path.isEmpty()) {
        doc = writer.finish();
        result = output(job, doc, info, choice, services);
    }
    if (result.notice != Notice::None && services.notify)
        services.notify(noticeCaption(), noticeText(result.notice));
    return result;
}

} // namespace mz::report
