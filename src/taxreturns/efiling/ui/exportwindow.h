#pragma once
// The window of an e-filing file: the clerk confirms or types the file's path, writes
// the file ("Pripravi XML datoteko"), looks at it ("Pregled XML datoteke") or closes
// the window ("F10 &Prekini").
//
// On opening, the path global is reset to the default name in the data folder (a path
// typed in an earlier window is not kept); the entry is taken into the global when a
// button uses it. One flavour of the window closes after an export, the other stays
// open until the clerk closes it.

#include "platform/core/globals.h"
#include "platform/ui/window.h"
#include "taxreturns/efiling/frame.h"

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace taxreturns::efiling::ui {

struct ExportWindowSpec {
    QString procedure;                        // "W_REK1_XML"
    QString title;                            // "Priprava XML datoteke za eDavki - REK1"
    mz::Global<QString> *pathGlobal = nullptr;
    QString defaultFileName;                  // "REK1.XML"
    bool closeAfterExport = false;
    QString prompt = QStringLiteral("Ime datoteke za eDavke:");
    // The return to write, made when an export starts.
    std::function<std::unique_ptr<ReturnFile>()> makeReturn;
    // Or a document of another kind (no envelope), made when an export starts.
    std::function<std::unique_ptr<XmlDocument>()> makeDocument;
};

class ExportWindow : public mz::Window {
    Q_OBJECT
public:
    ExportWindow(ExportWindowSpec spec, mz::Context &ctx);

    QLineEdit *pathEntry() const { return path_; }
    QPushButton *exportButton() const { return export_; }
    QPushButton *viewButton() const { return view_; }
    QPushButton *closeButton() const { return close_; }
    // The last export's result (tests).
    const ExportResult &lastResult() const { return last_; }

    void exportFile();
    void viewFile();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    QString takePath();

    ExportWindowSpec spec_;
    QLineEdit *path_ = nullptr;
    QPushButton *export_ = nullptr;
    QPushButton *view_ = nullptr;
    QPushButton *close_ = nullptr;
    ExportResult last_;
};

// The default path: the file's name in the data folder (the current folder).
QString defaultExportPath(const QString &fileName);

} // namespace taxreturns::efiling::ui
