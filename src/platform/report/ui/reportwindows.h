#pragma once
// The report chain with its windows: the destination question ("Izberi
// Tiskalnik"), the printer and save dialogs, the progress window, the preview
// and the notices. A report in the program runs with
//   mz::report::ui::runReport(report, parentWidget);

#include "platform/report/chain.h"
#include "platform/report/windowpositions.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QPrinter;

namespace mz::report::ui {

class DestinationDialog : public QDialog {
    Q_OBJECT
public:
    explicit DestinationDialog(const ReportInfo &info, QWidget *parent = nullptr);
    Destination destination() const;
    void setDestination(Destination d);

private:
    QButtonGroup *group_;
};

// Asks where the pages go and, for the printer, PDF and HTML, the printer or
// the file (the save dialog opens in the data folder); shows the preview or
// prints. Each run starts from the system's printer as it is configured and
// changes none of its settings.
class WindowOutput : public DestinationChooser, public PageOutput {
public:
    explicit WindowOutput(QWidget *parent = nullptr);
    ~WindowOutput() override;

    std::optional<DestinationChoice> choose(const ReportInfo &info) override;
    bool output(const Document &doc, const ReportInfo &info, Destination destination) override;

private:
    QWidget *parent_;
    std::unique_ptr<QPrinter> printer_;
};

RunResult runReport(ReportJob &job, QWidget *parent = nullptr,
                    WindowPositionStore &positions = defaultWindowPositions());

} // namespace mz::report::ui
