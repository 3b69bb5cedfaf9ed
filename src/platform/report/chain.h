#pragma once
// The report chain: the destination is asked before a record is read, the
// records are read and laid out on a worker thread behind a progress window,
// the pages go to the chosen output, and a notice tells when nothing was
// printed or the run was cancelled.
//
// The windows (destination question, progress, preview, printer) come in
// through the interfaces below; mz_report_ui supplies them, tests fake them.

#include "platform/report/job.h"
#include "platform/report/pagemodel.h"

#include <QString>

#include <functional>
#include <optional>

namespace mz::report {

enum class Destination { Preview, Printer, Pdf, Html, Document };

struct DestinationChoice {
    Destination destination = Destination::Preview;
    QString path;      // the output file for Pdf, Html and Document
    int document = -1; // Document: which of the report's documentTargets()
};

// What the destination choice offers a report, in order: preview, printer, the
// report's own documents, PDF, HTML.
struct DestinationOption {
    Destination destination;
    int document = -1;
    QString label;
    QString fileName; // Document: proposed in the save dialog
    QString filter;   // Document: the save dialog's filter
};
QList<DestinationOption> destinationOptions(ReportJob &job);

class DestinationChooser {
public:
    virtual ~DestinationChooser() = default;
    // Nothing when the user cancels.
    virtual std::optional<DestinationChoice> choose(const ReportInfo &info) = 0;
    // The same among `options` (destinationOptions() of the report): a report with
    // documents of its own offers them too.
    virtual std::optional<DestinationChoice> choose(const ReportInfo &info, const QList<DestinationOption> &options)
    {
        return choose(info);
    }
};

// The progress window. Called on the thread that runs the chain.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    // `cancel` stops the run; the window calls it for its "Prekini" button.
    virtual void open(const ReportInfo &info, std::function<void()> cancel) = 0;
    virtual void setPercent(int percent) = 0;
    virtual void close() = 0;
};

// Shows the pages in the preview or prints them. False when they could not be printed.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    virtual bool output(const Document &doc, const ReportInfo &info, Destination destination) = 0;
};

// Shows a message box: its caption and its text with "|" for a line break.
using Notifier = std::function<void(const QString &caption, const QString &text)>;

enum class Notice { None, Empty, Cancelled };

QString noticeCaption(); // " Obvestilo"
QString noticeText(Notice notice);

struct RunResult {
    enum class Status { Done, Empty, Cancelled, DestinationCancelled, Failed };
    Status status = Status::Done;
    Notice notice = Notice::None;
    int pages = 0;      // pages that went to the output
    QString path;       // the file written, for Pdf and Html
    QString error;      // why a run Failed
};

struct ChainServices {
    DestinationChooser *chooser = nullptr;
    ProgressView *progress = nullptr;
    PageOutput *pages = nullptr;
    Notifier notify;
    // Opens a document this run has written with the desktop's application for it.
    std::function<void(const QString &path)> openDocument;
};

// Asks the destination, then runs.
RunResult runReport(ReportJob &job, const ChainServices &services);
// Runs to the given destination without asking.
RunResult runReport(ReportJob &job, const DestinationChoice &choice, const ChainServices &services = {});

} // namespace mz::report
