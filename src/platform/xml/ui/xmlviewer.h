#pragma once
// The program's own viewer of an XML file: the file's text, read-only. A path typed by
// the clerk is only ever read here, never handed to the desktop to open.

#include "platform/ui/window.h"

class QPlainTextEdit;

namespace mz::xml {

class XmlViewer : public mz::Window {
    Q_OBJECT
public:
    explicit XmlViewer(const QString &path, QWidget *parent = nullptr);
    QString path() const { return path_; }
    QPlainTextEdit *textView() const { return view_; }

protected:
    // A file that is missing or cannot be read is said so, and the viewer ends.
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    QString path_;
    QPlainTextEdit *view_ = nullptr;
};

// Shows the file for `caller` (the caller waits until the viewer is closed).
void viewFile(const QString &path, QWidget *caller);

} // namespace mz::xml
