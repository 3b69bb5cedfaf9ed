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

enum class Destination { Preview, Printer, Pdf, Html };

struct DestinationChoice {
    Destination destination = Destination::Preview;
    QString path; // the output file for Pdf and Html
};

class DestinationChooser {
public:
    virtual ~DestinationChooser() = default;
    // Nothing when the user cancels.
    virtual std::optional<DestinationChoice> choose(const ReportInfo &info) = 0;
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

QString noticeCaption(); // "Please note..."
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
};

// Asks the destination, then runs.
RunResult runReport(ReportJob &job, const ChainServices &services);
// Runs to the given destination without asking.
RunResult runReport(ReportJob &job, const DestinationChoice &choice, const ChainServices &services = {});

} // namespace mz::report
