/*
 * Builds the message box for a notice, either handed out unshown or shown and waited for.
 * noticeBoxes() wraps the waiting form as a callback.
 */
#include "platform/report/ui/notice.h"

#include "platform/ui/modal.h"

#include <QMessageBox>

#include <memory>

namespace mz::report::ui {

QString messageText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return out;
}

QMessageBox *makeNoticeBox(QWidget *parent, const QString &caption, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Information, caption, messageText(text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

void showNotice(QWidget *parent, const QString &caption, const QString &text)
{
    // Only the window that started the report waits for the notice.
    std::unique_ptr<QMessageBox> box(makeNoticeBox(nullptr, caption, text));
    // The unique_ptr owns this box; deleting itself on close as well would free it twice.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    mz::waitForDialog(*box, parent);
}

Notifier noticeBoxes(QWidget *parent)
{
    // Holds the bare pointer, so `parent` must outlive the returned notifier.
    return [parent](const QString &caption, const QString &text) { showNotice(parent, caption, text); };
}

} // namespace mz::report::ui
