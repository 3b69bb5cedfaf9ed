#pragma once
// The window a report shows while it reads its records: its caption ("Napredovanje..."),
// a bar, the report's progress text, the per cent and its cancel button ("Prekini"). Its place
// is kept under the report's name.

#include "platform/report/chain.h"
#include "platform/report/windowpositions.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mz::report::ui {

class ProgressWindow : public QDialog, public ProgressView {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr, WindowPositionStore &positions = defaultWindowPositions());

    void open(const ReportInfo &info, std::function<void()> cancel) override;
    void setPercent(int percent) override;
    void close() override;

    QPushButton *cancelButton() const { return cancel_; }
    QProgressBar *bar() const { return bar_; }
    QLabel *percentLabel() const { return percent_; }
    QLabel *textLabel() const { return text_; }

protected:
    void reject() override; // Esc and the title bar's close: as "Prekini"

private:
    void savePosition();

    WindowPositionStore &positions_;
    QString name_;
    std::function<void()> onCancel_;
    QLabel *text_;
    QProgressBar *bar_;
    QLabel *percent_;
    QPushButton *cancel_;
};

} // namespace mz::report::ui
