#pragma once
// The report chain with its windows: the destination question ("Izberi
// Tiskalnik"), the printer and save dialogs, the progress window, the preview
// and the notices. A report in the program runs with
//   mz::report::ui::runReport(report, parentWidget);

#include "platform/report/chain.h"
#include "platform/report/windowpositions.h"

#include <QDialog>

#include <functional>

#include <memory>

class QButtonGroup;
class QPrinter;

namespace mz::report::ui {

class DestinationDialog : public QDialog {
    Q_OBJECT
public:
    // The standard destinations: preview, printer, PDF, HTML.
    explicit DestinationDialog(const ReportInfo &info, QWidget *parent = nullptr);
    DestinationDialog(const ReportInfo &info, const QList<DestinationOption> &options, QWidget *parent = nullptr);
    Destination destination() const;
    void setDestination(Destination d);
    // The chosen one of the options.
    DestinationOption option() const;
    void setOption(int index);
    QList<DestinationOption> options() const { return options_; }

private:
    QButtonGroup *group_;
    QList<DestinationOption> options_;
};

// The save dialog (caption, proposed file name, filter); an empty answer cancels.
using SaveDialog = std::function<QString(QWidget *parent, const QString &caption, const QString &proposed,
                                         const QString &filter)>;
// How a written document is opened; by default with the desktop's application.
using DocumentOpener = std::function<void(const QString &path)>;

// Asks where the pages go and, for the printer, PDF and HTML, the printer or
// the file (the save dialog opens in the data folder); shows the preview or
// prints. Each run starts from the system's printer as it is configured and
// changes none of its settings.
class WindowOutput : public DestinationChooser, public PageOutput {
public:
    explicit WindowOutput(QWidget *parent = nullptr);
    ~WindowOutput() override;

    std::optional<DestinationChoice> choose(const ReportInfo &info) override;
    std::optional<DestinationChoice> choose(const ReportInfo &info, const QList<DestinationOption> &options) override;

    // Tests stand in for the save dialog and the desktop (empty: the real ones).
    static void setSaveDialog(SaveDialog dialog);
    static void setDocumentOpener(DocumentOpener opener);
    static DocumentOpener documentOpener();
    bool output(const Document &doc, const ReportInfo &info, Destination destination) override;

private:
    QWidget *parent_;
    std::unique_ptr<QPrinter> printer_;
};

RunResult runReport(ReportJob &job, QWidget *parent = nullptr,
                    WindowPositionStore &positions = defaultWindowPositions());

} // namespace mz::report::ui
