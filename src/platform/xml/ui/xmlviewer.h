#pragma once
// The program's one viewer of a text file: an XML file of the e-filing windows, the
// income-tax files. The file's text, read-only, in a fixed-pitch font, with a search and
// a print-out through the report chain. The file is read whole and closed at once, so
// the viewer never keeps it from being replaced or emptied. A path typed by the clerk is
// only ever read here, never handed to the desktop to open.

#include "platform/report/job.h"
#include "platform/ui/window.h"

#include <QStringList>

#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace mz::xml {

enum class TextEncoding { Utf8, Cp1250 };

// What a viewer is: the procedure it runs as, its caption, its messages' caption, the
// text of its close button and how its file's bytes are read.
struct ViewerSpec {
    QString procedure = QStringLiteral("W_XML_Pregled");
    QString title;
    QString messageCaption = QStringLiteral("XML datoteka!");
    QString closeText = QStringLiteral("&Zapri");
    TextEncoding encoding = TextEncoding::Utf8;
};

class XmlViewer : public mz::Window {
    Q_OBJECT
public:
    // The XML viewer ("Pregled XML datoteke - <path>").
    explicit XmlViewer(const QString &path, QWidget *parent = nullptr);
    XmlViewer(const QString &path, ViewerSpec spec, QWidget *parent = nullptr);
    QString path() const { return path_; }
    QPlainTextEdit *textView() const { return view_; }
    QLineEdit *searchField() const { return search_; }

    // Selects the next place of `text` after the cursor, from the top again past the end
    // (case not regarded); false, with the cursor left where it was, when there is none.
    bool find(const QString &text);
    // The file's lines as a report, under the viewer's caption.
    std::unique_ptr<mz::report::ReportJob> printout() const;

protected:
    // A file that is missing or cannot be read is said so, and the viewer ends.
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    void findTyped();
    void print();

    QString path_;
    ViewerSpec spec_;
    QStringList lines_;
    QPlainTextEdit *view_ = nullptr;
    QLineEdit *search_ = nullptr;
};

// Shows the XML file for `caller` (the caller waits until the viewer is closed).
void viewFile(const QString &path, QWidget *caller);

} // namespace mz::xml
