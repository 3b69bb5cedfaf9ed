/*
 * Connects the report chain to windows: asks where a report should go, then prints it or opens a
 * preview. choose() runs the destination dialog and whatever follows it, a print dialog or a file
 * dialog, and cancelling at any step yields no choice. For the printer it keeps the configured
 * QPrinter in printer_, which output() uses up, so the two must be called in that order. The file
 * dialog and the document opener are replaceable functions shared by all WindowOutput objects.
 */
#include "platform/report/ui/reportwindows.h"

#include "platform/report/ui/notice.h"
#include "platform/report/ui/previewwindow.h"
#include "platform/report/ui/printing.h"
#include "platform/report/ui/progresswindow.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/modal.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mz::report::ui {

namespace {

// The order matters: it is the order of the radio buttons, and the first one starts out checked.
QList<DestinationOption> standardOptions()
{
    return {{Destination::Preview, -1, QStringLiteral("Predogled"), {}, {}},
            {Destination::Printer, -1, QStringLiteral("Tiskalnik"), {}, {}},
            {Destination::Pdf, -1, QStringLiteral("PDF"), {}, {}},
            {Destination::Html, -1, QStringLiteral("HTML"), {}, {}}};
}

QString realSaveDialog(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter)
{
    // The callback's signature carries no suffix, so it is taken from the proposed name:
    // "list.pdf" gives "pdf".
    QString suffix = QFileInfo(proposed).suffix();
    return filedialog::saveFile(parent, caption, proposed, filter, suffix);
}

// fromLocalFile() keeps characters such as "#" or "%" in a path from being read as URL syntax.
void desktopOpen(const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// Returned by reference so that setSaveDialog() can replace it; the real dialog is put in on first
// use.
SaveDialog &saveDialog()
{
    static SaveDialog d = realSaveDialog;
    return d;
}

DocumentOpener &opener()
{
    static DocumentOpener o = desktopOpen;
    return o;
}

} // namespace

// An empty function brings the real dialog back. The change applies to every WindowOutput,
// including existing ones.
void WindowOutput::setSaveDialog(SaveDialog dialog) { saveDialog() = dialog ? std::move(dialog) : realSaveDialog; }
void WindowOutput::setDocumentOpener(DocumentOpener o) { opener() = o ? std::move(o) : desktopOpen; }
DocumentOpener WindowOutput::documentOpener() { return opener(); }

DestinationDialog::DestinationDialog(const ReportInfo &info, QWidget *parent)
    : DestinationDialog(info, standardOptions(), parent)
{
}

DestinationDialog::DestinationDialog(const ReportInfo &info, const QList<DestinationOption> &options, QWidget *parent)
    : QDialog(parent), options_(options)
{
    setWindowTitle(info.dialogTitle);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(info.title, this));
    group_ = new QButtonGroup(this);
    for (int i = 0; i < options_.size(); ++i) {
        auto *b = new QRadioButton(options_[i].label, this);
        // The button's id is the option's index; option() and setOption() rely on that.
        group_->addButton(b, i);
        layout->addWidget(b);
    }
    if (!options_.isEmpty())
        group_->button(0)->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("V redu"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Prekini"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide enough for the window manager to show the whole title beside its buttons
    // (a narrow dialog showed "Izberi … kalnik").
    setMinimumWidth(std::max(sizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2 + 160));
}

// With no button checked the id is -1, and value() then returns a default-constructed option
// instead of reading out of range.
DestinationOption DestinationDialog::option() const { return options_.value(group_->checkedId()); }

Destination DestinationDialog::destination() const { return option().destination; }

// An index without a button leaves the present choice alone.
void DestinationDialog::setOption(int index)
{
    if (QAbstractButton *b = group_->button(index))
        b->setChecked(true);
}

// Checks the first option with this destination. Where several options share one, the later ones
// can be reached only through setOption().
void DestinationDialog::setDestination(Destination d)
{
    for (int i = 0; i < options_.size(); ++i)
        if (options_[i].destination == d) {
            setOption(i);
            return;
        }
}

WindowOutput::WindowOutput(QWidget *parent) : parent_(parent) {}

// Deleting printer_ needs QPrinter as a complete type, which it is here.
WindowOutput::~WindowOutput() = default;

std::optional<DestinationChoice> WindowOutput::choose(const ReportInfo &info)
{
    return choose(info, standardOptions());
}

std::optional<DestinationChoice> WindowOutput::choose(const ReportInfo &info, const QList<DestinationOption> &options)
{
    // Only the window that asked for the report waits for the answer.
    DestinationDialog dialog(info, options);
    if (waitForDialog(dialog, parent_) != QDialog::Accepted)
        return std::nullopt;
    const DestinationOption chosen = dialog.option();
    // The path stays empty for the preview and the printer; the file destinations fill it in
    // below.
    DestinationChoice choice{chosen.destination, {}, chosen.document};
    switch (choice.destination) {
    case Destination::Preview:
        break;
    case Destination::Printer: {
        // Kept in the member because the pages are printed later, by output(), with the settings
        // made in the dialog below.
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(printJobName(info));
        // The report's preferred printer is taken only if the system knows it; otherwise the
        // QPrinter keeps the one it started with, and the user can still change it in the dialog.
        if (!info.printer.trimmed().isEmpty() && !QPrinterInfo::printerInfo(info.printer.trimmed()).isNull())
            printer_->setPrinterName(info.printer.trimmed());
        QPrintDialog print(printer_.get());
        // output() prints the whole document, so a page range chosen here would have no effect.
        print.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (waitForDialog(print, parent_) != QDialog::Accepted)
            return std::nullopt;
        break;
    }
    case Destination::Pdf:
    case Destination::Html: {
        const bool pdf = choice.destination == Destination::Pdf;
        choice.path = saveDialog()(parent_, pdf ? QStringLiteral("Shrani PDF") : QStringLiteral("Shrani HTML"),
                                   proposedFileName(info, pdf ? QStringLiteral("pdf") : QStringLiteral("html")),
                                   pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("HTML (*.html *.htm)"));
        if (choice.path.isEmpty())
            return std::nullopt;
        break;
    }
    case Destination::Document:
        // Unlike PDF and HTML, this kind brings its own label, file name and filter in the option.
        choice.path = saveDialog()(parent_, QStringLiteral("Shrani ") + chosen.label, chosen.fileName, chosen.filter);
        if (choice.path.isEmpty())
            return std::nullopt;
        break;
    }
    return choice;
}

// Prints for Destination::Printer; any other destination opens a preview. For the preview, true
// means that the window was opened: it does not wait for the user to close it.
bool WindowOutput::output(const Document &doc, const ReportInfo &info, Destination destination)
{
    if (destination == Destination::Printer) {
        // No printer is held unless choose() went through the printer branch before.
        if (!printer_)
            return false;
        const bool ok = printDocument(doc, *printer_);
        // The printer serves one job; printing again takes another choose().
        printer_.reset();
        if (ok && info.onPrinted)
            info.onPrinted(1, doc.pageCount());
        return ok;
    }
    // The preview stands on its own: the list that started the report stays usable and
    // another report may be previewed beside it. It goes with the frame (or with the
    // window that started it when that one has no frame).
    auto *preview = new PreviewWindow(doc, info, parent_ ? parent_->window() : nullptr);
    // No pointer to the window is kept, so it has to delete itself when closed.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(Qt::NonModal);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return true;
}

// Runs the chain with windows for every service; the one WindowOutput fills two of them. It and
// the progress window live on this stack frame and end with the call, whereas a preview opened
// meanwhile stays.
RunResult runReport(ReportJob &job, QWidget *parent, WindowPositionStore &positions)
{
    WindowOutput output(parent);
    ProgressWindow progress(parent, positions);
    // The qualified name selects the chain's own runReport(), which takes the services, not this
    // function.
    return mz::report::runReport(job, ChainServices{&output, &progress, &output, noticeBoxes(parent), opener()});
}

} // namespace mz::report::ui
