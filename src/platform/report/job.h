#pragma once
// What the report chain runs: a report's three texts, its page and the work
// that reads its records and lays them out.

#include "platform/report/bandwriter.h"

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
    PageSetup page = PageSetup::a4();
    Margins margins;
    QString progressTitle = QStringLiteral("Napredovanje..."); // the progress window's caption
    QString cancelText = QStringLiteral("Prekini");            // its cancel button
};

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

class ReportJob {
public:
    virtual ~ReportJob() = default;
    virtual const ReportInfo &info() const = 0;
    // Reads the records and prints their bands into `writer`; returns early,
    // leaving the writer as it is, when control.cancelled().
    virtual void layout(BandWriter &writer, RunControl &control) = 0;
};

} // namespace mz::report
