/*
 * Shows a running report's progress and passes on a request to cancel it. open() sets the window
 * up afresh for a report, setPercent() moves the bar, and close() stores the position and hides
 * the window, so one object can serve several runs. Cancelling only calls the callback given to
 * open(); the window stays up until close().
 */
#include "platform/report/ui/progresswindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace mz::report::ui {

ProgressWindow::ProgressWindow(QWidget *parent, WindowPositionStore &positions)
    : QDialog(parent), positions_(positions)
{
    setWindowTitle(QStringLiteral("Napredovanje..."));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    percent_ = new QLabel(this);
    percent_->setAlignment(Qt::AlignCenter);
    cancel_ = new QPushButton(QStringLiteral("Prekini"), this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    layout->addWidget(percent_);
    layout->addWidget(cancel_, 0, Qt::AlignCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Disabled first, so a second click cannot ask again while the report is stopping; open()
        // enables it for the next run.
        cancel_->setEnabled(false);
        if (onCancel_)
            onCancel_();
    });
    setMinimumWidth(280);
}

void ProgressWindow::open(const ReportInfo &info, std::function<void()> cancel)
{
    name_ = info.name;
    onCancel_ = std::move(cancel);
    text_->setText(info.progressText);
    setWindowTitle(info.progressTitle);
    cancel_->setText(info.cancelText);
    cancel_->setEnabled(true);
    setPercent(0);
    // The size must be settled before the clamping below, which uses width() and height().
    adjustSize();
    if (auto pos = positions_.position(name_)) {
        // Back where it was last closed, inside the visible desktop.
        QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
        // No screen contains the point when its monitor is gone; the primary screen's area then
        // applies.
        if (QScreen *s = QGuiApplication::screenAt(*pos))
            area = s->availableGeometry();
        QPoint p = *pos;
        if (area.isValid()) {
            // With an area from 0 to 1919 and a window 280 wide, a stored x of 1800 becomes 1639.
            // The inner max() keeps the bounds in order when the window is wider than the area,
            // and it then starts at the left edge.
            p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() - width())));
            p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        }
        move(p);
    }
    show();
}

void ProgressWindow::setPercent(int percent)
{
    bar_->setValue(percent);
    percent_->setText(QStringLiteral("%1%").arg(percent));
}

void ProgressWindow::savePosition()
{
    // The name is empty until open() has run, and there is nothing to store a position under.
    if (!name_.isEmpty())
        positions_.setPosition(name_, pos());
}

void ProgressWindow::close()
{
    savePosition();
    hide();
}

// Does not call QDialog::reject(), so Esc leaves the window visible; once cancelling has been
// asked for, it does nothing.
void ProgressWindow::reject()
{
    if (cancel_->isEnabled())
        cancel_->click();
}

} // namespace mz::report::ui
