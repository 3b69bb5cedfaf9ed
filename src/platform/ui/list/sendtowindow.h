#pragma once
// The "SendTo" window: offers a list's rows to the clipboard, a CSV file or a
// spreadsheet file. The rows are gathered when the user sends, so they are the rows
// the list shows at that moment.

#include "platform/ui/list/sheet.h"

#include <QDialog>
#include <functional>

class QRadioButton;
class QPushButton;

namespace mz::list {

class SendToWindow : public QDialog {
    Q_OBJECT
public:
    enum Target { Clipboard, Csv, Xlsx };
    // Asks for the file to write; an empty answer cancels. The default opens a save
    // dialog on this window, starting in the data folder (the current directory).
    using FileChooser = std::function<void(SendToWindow *, Target, const QString &suggested,
                                           std::function<void(const QString &)> done)>;

    SendToWindow(std::function<Sheet()> rows, const QString &header, QWidget *parent = nullptr);

    void setTarget(Target t);
    Target target() const;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Reports a failure to the user; the default shows a message box on this window.
    void setErrorHandler(std::function<void(const QString &)> h) { onError_ = std::move(h); }
    QPushButton *sendButton() const { return send_; }

    // Sends to the chosen target (a file after the file is chosen); `sent` tells when done.
    void send();

signals:
    void sent(const QString &pathOrEmpty);

private:
    void writeFile(Target t, const QString &path);

    std::function<Sheet()> rows_;
    QString header_;
    QRadioButton *clipboard_ = nullptr;
    QRadioButton *csv_ = nullptr;
    QRadioButton *xlsx_ = nullptr;
    QPushButton *send_ = nullptr;
    FileChooser chooser_;
    std::function<void(const QString &)> onError_;
};

} // namespace mz::list
