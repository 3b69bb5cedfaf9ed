#pragma once
// What the report chain runs: a report's three texts, its page and the work
// that reads its records and lays them out.

#include "platform/report/bandwriter.h"

#include <QList>
#include <QString>

#include <functional>
#include <stop_token>

namespace mz::report {

struct ReportInfo {
    ReportInfo() = default;
    ReportInfo(QString name, QString progressText, QString title, PageSetup page = PageSetup::a4(),
               Margins margins = {})
        : name(std::move(name)), progressText(std::move(progressText)), title(std::move(title)), page(page),
          margins(margins)
    {
    }

    QString name;         // the report procedure's name: PDF title, window-position key
    QString progressText; // shown in the progress window
    QString title;        // the previewer's title
    QString fileName;     // the name a saved copy is proposed under, without its suffix
                          // ("Plačilne liste 2012-11"); the title when blank
    PageSetup page = PageSetup::a4();
    Margins margins;
    QString progressTitle = QStringLiteral("Napredovanje..."); // the progress window's caption
    QString cancelText = QStringLiteral("Prekini");            // its cancel button
    QString printer; // the printer the print dialog starts on; blank: the system's default
    QString printJobName; // the document's name in the printer's queue; blank: the report's name
    QString dialogTitle = QStringLiteral("Izberi Tiskalnik"); // the destination choice's caption
    // Told, on the caller's thread, which pages went to a printer (from 1, both ends
    // included): the printer destination's whole document, or a range printed from the
    // preview. Reports whose pages are documents in their own right (payment orders)
    // record that they were printed.
    std::function<void(int fromPage, int toPage)> onPrinted;
};

// The name the printer's queue shows for the report.
inline QString printJobName(const ReportInfo &info)
{
    return info.printJobName.trimmed().isEmpty() ? info.name : info.printJobName;
}

// The file name a PDF or HTML copy of the report is proposed under: its file name, else
// its title, else its name, without the characters a file name cannot hold.
inline QString proposedFileName(const ReportInfo &info, const QString &suffix)
{
    QString base = !info.fileName.trimmed().isEmpty() ? info.fileName
                 : !info.title.trimmed().isEmpty()    ? info.title
                                                      : info.name;
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        base.replace(c, u'-');
    base = base.trimmed();
    return suffix.isEmpty() ? base : base + u'.' + suffix;
}

// The file name of a report of one period (a month, or a year's further runs numbered
// past 12), so that each period's copy is proposed under a name of its own: `base`, the
// year and the two-digit month ("REK - 1 2012-13").
inline QString periodFileName(const QString &base, int year, int month)
{
    return QStringLiteral("%1 %2-%3").arg(base.trimmed()).arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

// Handed to the work on the worker thread: the cancel flag and the progress.
class RunControl {
public:
    explicit RunControl(std::stop_token stop = {}, std::function<void(int)> onPercent = {})
        : stop_(std::move(stop)), onPercent_(std::move(onPercent))
    {
    }

    bool cancelled() const { return stop_.stop_requested(); }
    std::stop_token stopToken() const { return stop_; }

    // done of total records; a total below 1 (unknown) shows no per cent.
    void progress(qint64 done, qint64 total)
    {
        if (total < 1 || !onPercent_)
            return;
        const int percent = int(std::min<qint64>(100, done * 100 / total));
        if (percent != lastPercent_) {
            lastPercent_ = percent;
            onPercent_(percent);
        }
    }

private:
    std::stop_token stop_;
    std::function<void(int)> onPercent_;
    int lastPercent_ = -1;
};

// A document a report can be written to besides its pages (a word-processor
// document, a workbook), offered in the destination choice after the printer and
// before PDF and HTML. It is written from what the report read while laying out.
class DocumentTarget {
public:
    virtual ~DocumentTarget() = default;
    virtual QString label() const = 0;      // as the destination choice lists it
    virtual QString fileName() const = 0;   // proposed in the save dialog
    virtual QString fileFilter() const = 0; // the save dialog's filter
    // A message of the target's own: its caption and text ("|" a line break).
    struct Message {
        QString caption;
        QString text;
    };
    // Writes the file (an existing one is replaced only by a complete new one);
    // false with the message to show when it could not be written.
    virtual bool write(const QString &path, Message *failure) = 0;
    // The message when no file stands at `path` after writing.
    virtual Message missing(const QString &path) const = 0;
};

class ReportJob {
public:
    virtual ~ReportJob() = default;
    virtual const ReportInfo &info() const = 0;
    // Reads the records and prints their bands into `writer`; returns early,
    // leaving the writer as it is, when control.cancelled().
    virtual void layout(BandWriter &writer, RunControl &control) = 0;
    // The documents this report can also be written to, in the order offered.
    virtual QList<DocumentTarget *> documentTargets() { return {}; }
};

} // namespace mz::report
