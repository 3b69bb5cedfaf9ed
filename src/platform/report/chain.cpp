#include "platform/report/chain.h"

#include <atomic>

#include "platform/report/htmlwriter.h"
#include "platform/report/pdfwriter.h"
#include "platform/report/windowpositions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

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

QString noticeCaption() { return QStringLiteral("Please note..."); }

QString noticeText(Notice notice)
{
    switch (notice) {
    case Notice::Empty: return QStringLiteral("|Report is empty!||Nothing to print or preview.|");
    case Notice::Cancelled: return QStringLiteral("|Report was canceled!|");
    case Notice::None: break;
    }
    return {};
}

namespace {

using Status = RunResult::Status;

// Reads the records and lays them out, on a worker thread while the caller's
// event loop keeps the progress window alive.
void layOut(ReportJob &job, BandWriter &writer, std::stop_source &stop, ProgressView *progress)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        RunControl control(stop.get_token(), [progress](int p) { if (progress) progress->setPercent(p); });
        job.layout(writer, control);
        return;
    }
    QObject guard;
    QEventLoop loop;
    RunControl control(stop.get_token(), [&guard, progress](int p) {
        if (progress)
            QMetaObject::invokeMethod(&guard, [progress, p] { progress->setPercent(p); }, Qt::QueuedConnection);
    });
    std::jthread worker([&] {
        job.layout(writer, control);
        QMetaObject::invokeMethod(&guard, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

RunResult output(const Document &doc, const ReportInfo &info, const DestinationChoice &choice,
                 const ChainServices &services)
{
    RunResult result;
    result.pages = doc.pageCount();
    switch (choice.destination) {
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

RunResult runReport(ReportJob &job, const ChainServices &services)
{
    std::optional<DestinationChoice> choice;
    if (services.chooser)
        choice = services.chooser->choose(job.info());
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
    layOut(job, writer, stop, services.progress);
    if (services.progress)
        services.progress->close();

    RunResult result;
    if (stop.stop_requested()) {
        // Pages already printed are thrown away; a run stopped before its
        // first page was finished counts as empty.
        result.status = Status::Cancelled;
        result.notice = writer.completedPages() > 0 ? Notice::Cancelled : Notice::Empty;
    } else {
        Document doc = writer.finish();
        if (doc.empty()) {
            result.status = Status::Empty;
            result.notice = Notice::Empty;
        } else {
            result = output(doc, info, choice, services);
        }
    }
    if (result.notice != Notice::None && services.notify)
        services.notify(noticeCaption(), noticeText(result.notice));
    return result;
}

} // namespace mz::report
